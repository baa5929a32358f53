// Another practice computer reading the shared file while this one commits: every way into the analysis and
// every writer is refused for that moment only. Nothing is left open on the file, the case does not look
// analysed when its analysis was not stored, and what is written afterwards is committed.
#include "MainWindowFixture.h"
#include "common/ListItems.h"
#include "common/OtherComputer.h"
#include "core/OpenCase.h"

#include "cases/CaseDetails.h"
#include "cases/Checklist.h"
#include "cases/LocCli.h"
#include "diagnosis/Generator.h"
#include "diagnosis/frmFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTimer>

namespace {

const QString BusyEntryText = "The database is in use by another computer or window";
const QString BusyAnalysisText = "the analysis of this case could not be stored just now";

class BusyDatabase : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Case 20: a small dog known to the practice program as record 820.
        database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Sex, Age, Size, "
                            "LinkedRecNo, [R Ht], Rate, Analysis) VALUES (20, 'Grey', 'Dot', 'D', 'F', "
                            "' 3yrs  0mths', 'S', 820, 1, 120, 'ANALYSIS (Canine)\r\n')");
        waitBriefly(*database());
    }

    // The program waits a moment for a lock, not the five seconds of a practice.
    static void waitBriefly(Database& db) { db.Execute("PRAGMA busy_timeout = 50"); }

    // Case 1 shown afresh and analysed, with no other window open.
    void startOver() {
        Forms::unload<Generator>();
        Forms::unload<CaseDetails>();
        DatabasePath = path;
        LinkedMode = "0";
        openCase(1, "D", "M");
        w->Hidden_Click();
        w->Photograph();
        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu})
            a->setChecked(false);
        dialogs->clear();
    }

    // The checklist opened by a findings command, with its first box ticked and Done pressed once the other
    // computer reads.
    void tickAndDone(QAction* command, const std::function<void()>& beginRead) {
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Checklist*>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            form->box(form->design().firstIndex)->setChecked(true);
            beginRead();
            form->Done->click();
            if (form->isVisible())
                form->CCancel->click();
        });
        command->trigger();
        settle();
    }
};

// When the other computer begins its read.
enum class Reads {
    Before,    // before the command
    OnceShown, // once the command has shown its case: its analysis is the first commit under the read
    InCommand, // where the command itself says, just before the commit to be refused
};

using BeginRead = std::function<void()>;

} // namespace

TEST_F(BusyDatabase, ACommitRefusedDuringAnotherComputersReadLosesNothingAfterIt) {
    struct Way {
        const char* name;
        Reads reads;
        std::function<void(const BeginRead&)> act;
        QString says;                       // a message that says so
        bool stale;                         // the analysis was not stored: the marker shows
        std::function<void()> then = [] {}; // the vet's next step once the other computer has finished
        bool onCopy = false;
    };
    const Way ways[] = {
        {"a box left", Reads::Before, [&](const BeginRead&) { enter(w->PHeight, "0.4"); }, BusyEntryText,
         true},
        {"a box settled by a command", Reads::Before,
         [&](const BeginRead&) {
             focus(w->PHeight);
             w->PHeight->selectAll();
             QTest::keyClicks(w->PHeight, "0.4");
             w->MenuDiffDx->trigger();
             settle();
         },
         BusyEntryText, true},
        {"the hidden button", Reads::Before, [&](const BeginRead&) { w->Hidden->click(); }, BusyAnalysisText,
         true},
        {"a recent case", Reads::OnceShown,
         [&](const BeginRead&) {
             w->RecentCli[4]->setText("Case# 20, Dot Grey");
             w->RecentCli_Click(4);
         },
         BusyAnalysisText, true},
        {"a linked case", Reads::OnceShown,
         [&](const BeginRead&) {
             LinkedMode = "2";
             LinkedRecNoText = "820";
             w->Hidden2_Click();
         },
         BusyAnalysisText, true},
        {"the case locator", Reads::OnceShown, [&](const BeginRead&) { openFromLocator(20); },
         BusyAnalysisText, true},
        {"Network the Vantrel", Reads::OnceShown,
         [&](const BeginRead&) {
             dialogs->answerOpenFile(server.path() + "/Tavrin.db");
             w->NetWorkECG_Click();
         },
         BusyAnalysisText, true, [] {}, true},
        {"New Case Done, its analysis", Reads::OnceShown,
         [&](const BeginRead&) { typeNewCase().Done->click(); }, BusyAnalysisText, true},
        {"the edit's Update, its analysis", Reads::OnceShown,
         [&](const BeginRead&) {
             w->EditAnCli_Click();
             Forms::get<CaseDetails>().UUpdate->click();
         },
         BusyAnalysisText, true},
        // New Case shows the marker until the case is stored and analysed.
        {"New Case Done, the new case", Reads::Before, [&](const BeginRead&) { typeNewCase().Done->click(); },
         BusyEntryText, true, [&] { Forms::get<CaseDetails>().Done->click(); }},
        {"a checklist's Done", Reads::InCommand,
         [&](const BeginRead& beginRead) { tickAndDone(w->Morphology, beginRead); }, BusyEntryText, false},
        {"the differential's run", Reads::InCommand,
         [&](const BeginRead& beginRead) {
             for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu})
                 a->setChecked(true);
             const auto filtered = QObject::connect(qApp, &QApplication::focusChanged, [&] {
                 if (Forms::loaded<frmFilters>() && Forms::get<frmFilters>().isVisible()) {
                     beginRead();
                     QTimer::singleShot(0, [] { Forms::get<frmFilters>().CContinue->click(); });
                 }
             });
             w->MenuDiffDx->trigger();
             QObject::disconnect(filtered);
         },
         BusyEntryText, false},
    };
    int rate = 130;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        startOver();
        const QString file = way.onCopy ? copyShowingFirst(20) : path;
        std::shared_ptr<Database> program = Database::open(file);
        waitBriefly(*program);
        auto other = std::make_unique<OtherComputer>(file);
        bool reading = false;
        const auto beginRead = [&] {
            if (!std::exchange(reading, true))
                other->beginRead();
        };
        QMetaObject::Connection shown;
        if (way.reads == Reads::Before)
            beginRead();
        else if (way.reads == Reads::OnceShown)
            shown = QObject::connect(w->Data1, &DataControl::Reposition, beginRead);

        way.act(beginRead);
        settle();
        QObject::disconnect(shown);
        ASSERT_TRUE(reading);
        EXPECT_EQ(program->transactionDepth(), 0);
        const QString said = dialogs->texts().join("|");
        if (!way.says.isEmpty()) {
            EXPECT_TRUE(said.contains(way.says)) << said.toStdString();
        }
        // Showing a case changes nothing the vet asked for.
        if (way.says == BusyAnalysisText) {
            EXPECT_FALSE(said.contains("the change could not be made")) << said.toStdString();
        }
        EXPECT_EQ(w->SumMeasure->toPlainText() == StaleAnalysisText, way.stale);
        other->endRead();
        way.then();
        settle();

        // Later work of this computer is committed, and the other computer reads and writes as usual.
        const int caseNo = currentCase().caseNo;
        ++rate;
        Forms::unload<Generator>();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        dialogs->clear();
        for (QLineEdit* box : w->measureBoxes())
            if (box->text().isEmpty())
                box->setText("0"); // a new case's empty boxes would each be refused on leaving
        enter(w->RateTx, QString::number(rate));
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(w->RateTx->text(), QString::number(rate));
        EXPECT_EQ(other->value("SELECT Rate FROM CLIENT WHERE CaseNo = ?", {caseNo}).toInt(), rate);
        const QString analysis =
            other->value("SELECT Analysis FROM CLIENT WHERE CaseNo = ?", {caseNo}).toString();
        EXPECT_TRUE(analysis.startsWith("ANALYSIS (Canine)")) << analysis.toStdString();
        if (way.stale && QString(way.name).startsWith("a box")) {
            EXPECT_EQ(other->value("SELECT [P Ht] FROM CLIENT WHERE CaseNo = ?", {caseNo}).toDouble(), 0.4);
        }
        EXPECT_EQ(program->transactionDepth(), 0);
        other->exec("UPDATE CLIENT SET Telephone = ? WHERE CaseNo = ?", {way.name, caseNo});
        EXPECT_EQ(other->value("SELECT Telephone FROM CLIENT WHERE CaseNo = ?", {caseNo}).toString(),
                  way.name);
        other.reset();
        program.reset();
    }
}

// A measurement left while another computer holds the file is neither stored nor analysed: the case must not
// look analysed, so the differential's gate asks for a fresh analysis and stores nothing stale.
TEST_F(BusyDatabase, AMeasurementLeftWhileTheFileIsHeldMustBeAnalysedBeforeTheDifferential) {
    for (const char* hold : {"BEGIN", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(hold);
        database()->Execute("UPDATE CLIENT SET [R Ht] = 1.8 WHERE CaseNo = 1");
        startOver();
        database()->Execute("UPDATE CLIENT SET Modified = 0 WHERE CaseNo = 1");
        const QVariant rHeight = clientField("R Ht");
        const QString analysis = clientField("Analysis").toString();
        ASSERT_FALSE(analysis.contains("Elevated R Wave Height"));
        OtherComputer other(path);
        other.exec(hold);
        other.value("SELECT count(*) FROM CLIENT");
        enter(w->RHtTx, "4");
        other.endRead();
        EXPECT_TRUE(dialogs->texts().join("|").contains(BusyEntryText))
            << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(w->SumMeasure->toPlainText(), StaleAnalysisText);

        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu})
            a->setChecked(true);
        dialogs->clear();
        w->MenuDiffDx->trigger();
        settle();
        EXPECT_EQ(dialogs->texts(),
                  QStringList(
                      "You must first generate a current analysis before you can generate the differential"));
        EXPECT_FALSE(Forms::loaded<Generator>());
        EXPECT_EQ(clientField("R Ht"), rHeight);
        EXPECT_EQ(clientField("Modified").toInt(), 0);
        EXPECT_EQ(clientField("Analysis").toString(), analysis);

        // Leaving a box again analyses and stores what the boxes hold.
        enter(w->RHtTx, "4");
        EXPECT_TRUE(w->SumMeasure->toPlainText().contains("Elevated R Wave Height"));
        EXPECT_EQ(clientField("R Ht").toDouble(), 4.0);
        EXPECT_TRUE(clientField("Analysis").toString().contains("Elevated R Wave Height"));
    }
}
