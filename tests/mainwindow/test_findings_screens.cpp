// The four findings commands of the Functions menu and toolbar: the checklist of the open case's species,
// the visited tick, "Modified", the stopped marker and the hourglass.
#include "MainWindowFixture.h"
#include "core/OpenCase.h"

#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmK9Form.h"

#include <QTimer>

namespace {

class FindingsScreens : public MainWindowFixture {
protected:
    // Starts a command and, once a checklist is open, notes what the main window shows and cancels it.
    struct Seen {
        QString window;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        bool timerTicking = true;
    };
    Seen runAndCancel(const std::function<void()>& command) {
        Seen seen;
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Checklist*>(QApplication::activeModalWidget());
            if (!form)
                return;
            seen.window = form->metaObject()->className();
            seen.cursor = w->cursor().shape();
            seen.timerTicking = w->Timer1->isTicking();
            form->CCancel->click();
        });
        command();
        settle();
        return seen;
    }
};

} // namespace

TEST_F(FindingsScreens, CancelStillTicksTheCommandAndMarksTheCase) {
    database()->Execute("UPDATE CLIENT SET Modified = 0");
    struct Command {
        QAction* item;
        const char* toolbarKey;
        const char* window;
        Qt::CursorShape cursor;
    };
    const Command commands[] = {
        {w->MenuRhythm, "Rhythm", "RhythmK9Form", Qt::ArrowCursor},
        {w->Morphology, "Wave", "MorphK9Form", Qt::ArrowCursor},
        {w->HxMenu, "Hx", "HxForm", Qt::WaitCursor},
        {w->ClinMenu, "Clinical", "ClinForm", Qt::WaitCursor},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.window);
        EXPECT_TRUE(c.item->isEnabled());
        EXPECT_TRUE(w->toolbarButton(c.toolbarKey)->isEnabled());
        const Seen seen = runAndCancel([&] { w->Toolbar1_ButtonClick(c.toolbarKey); });
        EXPECT_EQ(seen.window, c.window);
        EXPECT_EQ(seen.cursor, c.cursor); // the hourglass stays for the two long checklists only
        EXPECT_FALSE(seen.timerTicking);
        EXPECT_TRUE(c.item->isChecked());
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(w->Timer1->isTicking());
        // Choosing a ticked command again keeps its tick.
        runAndCancel([&] { c.item->trigger(); });
        EXPECT_TRUE(c.item->isChecked());
    }
    EXPECT_EQ(clientField("Modified").toInt(), 1);
    EXPECT_EQ(clientField("Morph").toString(), "No Data");
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_F(FindingsScreens, ACaseOfNoKnownSpeciesOpensNoChecklist) {
    currentCase().species = "X";
    const Seen seen = runAndCancel([&] { w->MenuRhythm->trigger(); });
    EXPECT_TRUE(seen.window.isEmpty());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_TRUE(dialogs->last().text.contains("neither as a dog nor as a cat"));
    EXPECT_FALSE(w->MenuRhythm->isChecked());
    EXPECT_TRUE(w->Timer1->isTicking());
}
