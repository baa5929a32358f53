// The rhythm wizard: the query after every tick, its messages, Clear all Boxes, and wizard tables that do
// not fit the window.
#include "CaseFixture.h"
#include "cases/RhythmWiz.h"
#include "common/ListItems.h"
#include "common/OlderDatabase.h"
#include "core/DatabaseCheck.h"
#include "core/ReferenceData.h"
#include "platform/Help.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <algorithm>

namespace {

// Records what the list showed when each message box came up.
class WatchingDialogs : public FakeDialogs {
public:
    // Tests RhythmWiz, whose boxes Check1[1..43] each stand for a column of the Rhythm Wizard
    // table after its first column, Rhythm. A tick or untick runs RhythmWizardSql, which lists
    // only the rows holding 1 in every ticked column, sorted by name whatever the capitals. The
    // same query gives the short-list and no-match messages. The fixture replaces the shipped rows
    // with setRows, and WatchingDialogs records what the list held when each message box came up.
    // A canine opening (ReList_Click) lists every row, while a feline opening (Data1->Refresh)
    // lists none until the first tick.
    QListWidget* list = nullptr;
    QList<QStringList> listAtBox;
    int msgBox(const QString& prompt, int style, const QString& title, int helpTopic) override {
        // The snapshot is taken before the box is handled, so it shows the list from before the
        // query refills it. With no list set, it records an empty list.
        listAtBox.append(list ? items(list) : QStringList());
        return FakeDialogs::msgBox(prompt, style, title, helpTopic);
    }
};

// The trailing space is part of the message and must match exactly.
const QString ShortList = "You now have quite a short list, consider using the Help file for final "
                          "identification of the rhythm, if so press the F1 key now. ";
const QString NoMatch =
    "No rhythms correspond to this combination of features. Try a different combination "
    "or enter fewer features at a time.(You may also be miss-identifying certain features)";

class RhythmWizTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        columns = db()->fieldNames("Rhythm Wizard");
        // There are 44 columns: Rhythm plus one column for each of the 43 boxes.
        ASSERT_EQ(columns.size(), 44);
    }

    // Replaces the shipped rows: each rhythm with 1 in the columns of the given boxes.
    void setRows(const QList<QPair<QString, QList<int>>>& rows) {
        // Each row fills only the name column and its given box columns. Every other column gets
        // the table's default.
        db()->Execute("DELETE FROM [Rhythm Wizard]");
        for (const auto& [name, boxes] : rows) {
            // Column names go in quoted with quoteName, and values are bound as parameters rather
            // than spliced into the statement.
            QStringList names{quoteName(columns[0])};
            QStringList marks{"?"};
            QVariantList values{name};
            for (int box : boxes) {
                names << quoteName(columns[box]);
                marks << "?";
                values << 1;
            }
            db()->Execute("INSERT INTO [Rhythm Wizard] (" + names.join(",") + ") VALUES (" + marks.join(",") +
                              ")",
                          values);
        }
    }
    void setTestRows() {
        // Box 8 is shared by three sinus rows, box 15 by two of them and box 26 by Sinus
        // Arrhythmia alone. The tests below rely on this narrowing from three rows to two to one.
        setRows({{"Sinus Tachycardia", {3, 4, 8, 34}},
                 {"atrial flutter", {1, 36, 38}},
                 {"Normal Sinus Rhythm", {3, 4, 8, 15, 32}},
                 {"Sinus Arrhythmia", {3, 4, 8, 15, 26}},
                 {"Ventricular Tachycardia", {13, 16, 19, 35}}});
    }

    // What the rhythm checklists do before showing the wizard.
    RhythmWiz& openCanine() {
        RhythmWiz& w = Forms::get<RhythmWiz>();
        w.Data1->DatabaseName = DatabasePath;
        // ReList_Click fills the list with every row, as a canine opening does.
        w.ReList_Click();
        w.Show();
        return w;
    }
    RhythmWiz& openFeline() {
        RhythmWiz& w = Forms::get<RhythmWiz>();
        w.Data1->DatabaseName = DatabasePath;
        // Refresh alone lists nothing; the feline test expects an empty list here.
        w.Data1->Refresh();
        w.Show();
        return w;
    }
    static QStringList listed(const RhythmWiz& w) { return items(w.List1); }

    QStringList columns;
};

const QStringList AllTestRhythms = {"atrial flutter", "Normal Sinus Rhythm", "Sinus Arrhythmia",
                                    "Sinus Tachycardia", "Ventricular Tachycardia"};

TEST(RhythmWizardSql, NamesTheColumnsByOrdinalQuotedAsIdentifiers) {
    // The fields are Rhythm and F1 to F43, so ordinal i names fields[i].
    QStringList fields{"Rhythm"};
    for (int i = 1; i <= 43; ++i)
        fields << QString("F%1").arg(i);
    // With no ticks there is no WHERE clause. Ticks 2 and 41 give [F2]=1 AND [F41]=1.
    EXPECT_EQ(RhythmWizardSql(fields, {}),
              "Select * FROM [Rhythm Wizard] ORDER BY [Rhythm] COLLATE NOCASE ASC");
    EXPECT_EQ(RhythmWizardSql(fields, {2, 41}),
              "Select * FROM [Rhythm Wizard] WHERE [F2]=1 AND [F41]=1 ORDER BY [Rhythm] COLLATE NOCASE ASC");
    // A name containing "]" cannot stay in brackets, so it is quoted with double quotes and
    // remains a single identifier.
    fields[5] = "a]=1 OR [b";
    EXPECT_EQ(RhythmWizardSql(fields, {5}),
              "Select * FROM [Rhythm Wizard] WHERE \"a]=1 OR [b\"=1 ORDER BY [Rhythm] COLLATE NOCASE ASC");
}

TEST_F(RhythmWizTest, CanineOpensWithEveryShippedRhythmInNameOrderFelineWithNone) {
    const int rows = db()->OpenRecordset("SELECT COUNT(*) FROM [Rhythm Wizard]")->Field(0).toInt();
    ASSERT_GT(rows, 2);
    RhythmWiz& dog = openCanine();
    QStringList names = listed(dog);
    EXPECT_EQ(names.size(), rows);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(dialogs.records.isEmpty());
    dog.Done_Click();
    // Pending events are processed so the canine window's close finishes before the feline one
    // opens.
    QApplication::processEvents();

    RhythmWiz& cat = openFeline();
    EXPECT_EQ(cat.List1->count(), 0);
    EXPECT_TRUE(cat.tickedBoxes().isEmpty());
    cat.Check1[8]->setChecked(true); // the first tick lists
    EXPECT_GT(cat.List1->count(), 0);
}

// A database made while the rows of premature ventricular complexes lacked "P: None (or some missing)" lists
// them for a trace of premature complexes without a P wave once the start has brought it up to date.
TEST_F(RhythmWizTest, ADatabaseWithEarlierRowsListsByTheShippedRowsOnceTheStartHasCheckedIt) {
    const QString older = dir.filePath("older/Tavrin.db");
    QDir().mkpath(QFileInfo(older).path());
    makeThirdVersionDatabase(older);
    // CheckDatabase is run on the older database first and must report no fault.
    ASSERT_EQ(CheckDatabase(older).fault, DatabaseFault::None);

    RhythmWiz& w = Forms::get<RhythmWiz>();
    w.Data1->DatabaseName = older;
    w.ReList_Click();
    w.Show();
    // A box's index is the feature's position among the wizard columns plus one, because the boxes
    // start at 1.
    const QStringList wizardColumns = ReferenceData::loadFeatureColumns().wizard;
    for (const char* feature :
         {"P: None (or some missing)", "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape"})
        w.Check1[wizardColumns.indexOf(feature) + 1]->setChecked(true);
    EXPECT_TRUE(listed(w).contains("Ventricular Premature Complexes")) << listed(w).join(", ").toStdString();
}

TEST_F(RhythmWizTest, EachTickNarrowsToTheRhythmsShowingEveryTickedFeature) {
    setTestRows();
    WatchingDialogs watch;
    RhythmWiz& w = openCanine();
    watch.list = w.List1;
    EXPECT_EQ(listed(w), AllTestRhythms); // name order whatever the capitals

    w.Check1[8]->setChecked(true);
    // Three rows match, and no message appears for three.
    EXPECT_EQ(listed(w), QStringList({"Normal Sinus Rhythm", "Sinus Arrhythmia", "Sinus Tachycardia"}));
    EXPECT_TRUE(watch.records.isEmpty());

    w.Check1[15]->setChecked(true);
    EXPECT_EQ(listed(w), QStringList({"Normal Sinus Rhythm", "Sinus Arrhythmia"}));
    // Two rows bring the short-list message once, with an information icon, the wizard's title and
    // help topic 1135.
    ASSERT_EQ(watch.records.size(), 1);
    EXPECT_EQ(watch.records[0].text, ShortList);
    EXPECT_EQ(watch.records[0].icon, Dialogs::vbInformation);
    EXPECT_EQ(watch.records[0].title, "Message from the Vantrel");
    EXPECT_EQ(watch.records[0].helpTopic, 1135);
    // The message comes before the list is filled.
    EXPECT_EQ(watch.listAtBox[0].size(), 3);

    w.Check1[26]->setChecked(true);
    EXPECT_EQ(listed(w), QStringList({"Sinus Arrhythmia"}));
    // Narrowing to one row adds no further message.
    EXPECT_EQ(watch.records.size(), 1);
}

TEST_F(RhythmWizTest, BoxesSharingACaptionAskForTheirOwnColumns) {
    setTestRows();
    RhythmWiz& w = openCanine();
    struct Case {
        int box;
        QStringList rhythms;
    };
    // Each box is ticked alone and unticked again. Box 24 matches nothing because no test row has
    // column 24.
    const Case cases[] = {
        {8, {"Normal Sinus Rhythm", "Sinus Arrhythmia", "Sinus Tachycardia"}}, // P: Normal configuration
        {15, {"Normal Sinus Rhythm", "Sinus Arrhythmia"}},                     // QRS: Normal configuration
        {26, {"Sinus Arrhythmia"}},                                            // R-R: Varies cyclically
        {24, {}},                                                              // P-R: Varies cyclically
    };
    for (const Case& c : cases) {
        w.Check1[c.box]->setChecked(true);
        EXPECT_EQ(listed(w), c.rhythms) << "box " << c.box;
        w.Check1[c.box]->setChecked(false);
    }
    // The paired boxes carry the same caption but sit in different groups; only their columns tell
    // them apart.
    EXPECT_EQ(w.Check1[8]->text(), w.Check1[15]->text());
    EXPECT_EQ(w.Check1[24]->text(), w.Check1[26]->text());
    EXPECT_NE(w.Check1[8]->parentWidget(), w.Check1[15]->parentWidget());
}

TEST_F(RhythmWizTest, NoMatchEmptiesTheListAndOnlyUntickingBringsRowsBack) {
    setTestRows();
    RhythmWiz& w = openCanine();
    // Box 1 belongs only to atrial flutter.
    w.Check1[1]->setChecked(true);
    EXPECT_EQ(listed(w), QStringList({"atrial flutter"}));
    dialogs.clear();

    w.Check1[13]->setChecked(true);
    // No row holds both 1 and 13, so the message appears and the list is emptied.
    EXPECT_EQ(dialogs.texts(), QStringList({NoMatch}));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbInformation);
    EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
    EXPECT_EQ(w.List1->count(), 0);

    w.Check1[19]->setChecked(true);
    // Ticking more while nothing matches repeats the message and the list stays empty.
    EXPECT_EQ(dialogs.texts(), QStringList({NoMatch, NoMatch}));
    EXPECT_EQ(w.List1->count(), 0);

    w.Check1[1]->setChecked(false);
    // Unticking 1 leaves 13 and 19, which only Ventricular Tachycardia holds.
    EXPECT_EQ(listed(w), QStringList({"Ventricular Tachycardia"}));
}

TEST_F(RhythmWizTest, ClearAllBoxesQueriesAgainForEachBoxItClears) {
    setTestRows();
    RhythmWiz& w = openCanine();
    w.Check1[1]->setChecked(true);
    w.Check1[13]->setChecked(true);
    w.Check1[36]->setChecked(true);
    dialogs.clear();

    // A real mouse click is used so the button's signal runs as it would for the user.
    QTest::mouseClick(w.ClearAllBoxes, Qt::LeftButton);
    // Clearing box 1 leaves 13 and 36, which match nothing; clearing 13 leaves the flutter; then everything.
    EXPECT_EQ(dialogs.texts(), QStringList({NoMatch}));
    // All three boxes end up clear, and the last query lists every row.
    EXPECT_TRUE(w.tickedBoxes().isEmpty());
    EXPECT_EQ(listed(w), AllTestRhythms);
}

TEST_F(RhythmWizTest, ColumnNamesReachTheQueryOnlyAsIdentifiers) {
    // A wizard table whose column names would change the query if they were spliced in as text.
    QStringList names = columns;
    // Both hostile names would change the statement if they were spliced in as text.
    names[2] = "x]=1 OR [Rhythm";
    names[3] = "\"; DROP TABLE CLIENT; --";
    QStringList defs;
    for (const QString& n : names)
        defs << quoteName(n) + (defs.isEmpty() ? " TEXT" : " INTEGER DEFAULT 0");
    db()->Execute("DROP TABLE [Rhythm Wizard]");
    db()->Execute("CREATE TABLE [Rhythm Wizard] (" + defs.join(", ") + ")");
    columns = names;
    // setRows reads the replaced column names, so the inserts also go through the hostile names.
    setRows({{"Two", {2}}, {"Three", {3}}, {"Both", {2, 3}}, {"Neither", {5}}});

    RhythmWiz& w = openCanine();
    w.Check1[2]->setChecked(true);
    // Rows with 1 in the second column, sorted by name.
    EXPECT_EQ(listed(w), QStringList({"Both", "Two"}));
    w.Check1[3]->setChecked(true);
    EXPECT_EQ(listed(w), QStringList({"Both"}));
    // CLIENT still exists and still holds its one case.
    EXPECT_EQ(caseCount(), 1);
}

TEST_F(RhythmWizTest, AWizardTableThatDoesNotFitGivesAClearMessageAndChangesNothing) {
    struct Case {
        const char* what;
        QString create; // "" = no table at all
        QString message;
    };
    // short43 ends up with Rhythm and F1 to F42, which is 43 columns. renamed has Name and F1 to
    // F43, which is 44.
    QStringList short43{"[Rhythm] TEXT"};
    QStringList renamed{"[Name] TEXT"};
    for (int i = 1; i <= 43; ++i) {
        if (i < 43)
            short43 << QString("[F%1] INTEGER").arg(i);
        renamed << QString("[F%1] INTEGER").arg(i);
    }
    const Case cases[] = {
        {"missing", "",
         "Error no.  3078 The database has no table Rhythm Wizard, so the wizard cannot list rhythms."},
        {"too few columns", "CREATE TABLE [Rhythm Wizard] (" + short43.join(",") + ")",
         "Error no.  3265 The table Rhythm Wizard has 43 columns where the wizard needs 44: Rhythm and one "
         "column "
         "for each of its 43 features. The rhythms cannot be listed."},
        {"no Rhythm column", "CREATE TABLE [Rhythm Wizard] (" + renamed.join(",") + ")",
         "Error no.  3265 The first column of the table Rhythm Wizard is \"Name\" where the wizard needs "
         "\"Rhythm\". The rhythms cannot be listed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db()->Execute("DROP TABLE IF EXISTS [Rhythm Wizard]");
        if (!c.create.isEmpty()) {
            db()->Execute(c.create);
            // One row of defaults is inserted, so the count afterwards shows the wizard deleted
            // nothing.
            db()->Execute("INSERT INTO [Rhythm Wizard] DEFAULT VALUES");
        }
        // The table list is recorded so the test can prove the wizard neither drops nor creates
        // tables.
        const QStringList tablesBefore = db()->tableNames();
        dialogs.clear();
        RhythmWiz& w = openCanine();
        EXPECT_EQ(dialogs.texts(), QStringList({c.message}));
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
        EXPECT_EQ(w.List1->count(), 0);
        w.Check1[7]->setChecked(true); // every tick says it again
        EXPECT_EQ(dialogs.texts().size(), 2);
        EXPECT_EQ(db()->tableNames(), tablesBefore);
        if (!c.create.isEmpty()) {
            EXPECT_EQ(db()->OpenRecordset("SELECT COUNT(*) FROM [Rhythm Wizard]")->Field(0).toInt(), 1);
        }
        // The window is closed and its events processed so the next case opens a new wizard.
        w.Done_Click();
        QApplication::processEvents();
    }
}

TEST_F(RhythmWizTest, EscClosesTheModalWizard) {
    RhythmWiz& w = Forms::get<RhythmWiz>();
    w.Data1->DatabaseName = DatabasePath;
    w.ReList_Click();
    bool closedByEsc = false;
    // A zero-delay timer runs once the modal loop of Show(1) is running. Show(1) returns only
    // after the window closes, so the lambda must close it one way or the other.
    QTimer::singleShot(0, [&w, &closedByEsc] {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Check1[8]->setFocus();
        if (QWidget* focus = QApplication::focusWidget())
            QTest::keyClick(focus, Qt::Key_Escape);
        closedByEsc = !w.isVisible();
        if (!closedByEsc)
            w.Done_Click(); // the modal wizard must end for the test to go on
    });
    w.Show(1);
    QApplication::processEvents();
    EXPECT_TRUE(closedByEsc);
    EXPECT_FALSE(Forms::loaded<RhythmWiz>());
}

TEST_F(RhythmWizTest, DoneClosesTheModalWizardAndTheNextOpeningStartsClear) {
    setTestRows();
    RhythmWiz& w = Forms::get<RhythmWiz>();
    w.Data1->DatabaseName = DatabasePath;
    w.ReList_Click();
    // The box is ticked and Done clicked inside the modal loop. The next opening must show every
    // row with no ticks.
    QTimer::singleShot(0, [&w] {
        w.Check1[8]->setChecked(true);
        QTest::mouseClick(w.Done, Qt::LeftButton);
    });
    w.Show(1);
    QApplication::processEvents();
    EXPECT_FALSE(Forms::loaded<RhythmWiz>());

    RhythmWiz& again = openCanine();
    EXPECT_TRUE(again.tickedBoxes().isEmpty());
    EXPECT_EQ(listed(again), AllTestRhythms);
}

// The definitions are reached by mouse (Help, then a click on the box) and by keyboard (F1 or Shift+F1 on the
// box that has the focus); the click that asks for a definition ticks nothing.
TEST_F(RhythmWizTest, HelpF1AndShiftF1ShowTheDefinitionOfABox) {
    RhythmWiz& w = openFeline();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Help enters what's-this mode. The next click shows the box's topic, does not tick it and
    // ends the mode.
    QTest::mouseClick(w.HHelp, Qt::LeftButton);
    ASSERT_TRUE(QWhatsThis::inWhatsThisMode());
    QTest::mouseClick(w.Check1[20], Qt::LeftButton);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1187);
    EXPECT_FALSE(w.Check1[20]->isChecked());
    EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::hideText();

    // F1 as well as Shift+F1: the checklist's label tells the vet to press F1.
    for (int box : {1, 36, 43})
        for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::NoModifier}) {
            // Asking for Done's definition replaces the last topic, so a stale match from the
            // previous round cannot pass.
            Help::showWhatsThis(w.Done); // forget the last definition
            QWhatsThis::hideText();
            w.Check1[box]->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, modifier);
            // RhythmWizardFeatures starts at box 1, so box b is entry b - 1.
            EXPECT_EQ(Help::lastWhatsThisTopic(), RhythmWizardFeatures[box - 1].topic) << "box " << box;
            QWhatsThis::hideText();
        }
    EXPECT_TRUE(w.tickedBoxes().isEmpty());
}

TEST_F(RhythmWizTest, EveryBoxAndButtonHasItsDefinition) {
    RhythmWiz& w = openFeline();
    // The buttons and two sample boxes must carry these help topics.
    EXPECT_EQ(Help::whatsThisTopicOf(w.HHelp), 1184);
    EXPECT_EQ(Help::whatsThisTopicOf(w.ClearAllBoxes), 1027);
    EXPECT_EQ(Help::whatsThisTopicOf(w.Done), 1046);
    EXPECT_EQ(Help::whatsThisTopicOf(w.Check1[20]), 1187);
    EXPECT_EQ(Help::whatsThisTopicOf(w.Check1[36]), 1188);
    EXPECT_EQ(w.Check1[20]->text(), "Some missing or none present");
    EXPECT_EQ(static_cast<QGroupBox*>(w.Check1[20]->parentWidget())->title(), "T wave features");
    // ReList is only used internally and is not shown to the user.
    EXPECT_FALSE(w.ReList->isVisible());
}

TEST_F(RhythmWizTest, EveryCaptionFitsAtTheWindowsOpeningSizeOnA1024PixelWideScreen) {
    RhythmWiz& w = openFeline();
    QApplication::processEvents();
    // The frame, border included, must fit a 1024-pixel-wide screen.
    EXPECT_LE(w.frameGeometry().width(), 1024);
    for (int i = 1; i <= 43; ++i) {
        EXPECT_GE(w.Check1[i]->width(), w.Check1[i]->sizeHint().width()) << "box " << i;
        EXPECT_GE(w.Check1[i]->height(), w.Check1[i]->sizeHint().height()) << "box " << i;
    }
    for (int f = 1; f <= 8; ++f)
        EXPECT_GE(w.Frame[f]->width(), w.Frame[f]->minimumSizeHint().width()) << "frame " << f;
    for (QPushButton* b : {w.ClearAllBoxes, w.Done, w.HHelp})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();

    // Every shipped rhythm is read whole, the longest names on more than one line.
    w.ReList_Click();
    ASSERT_GT(w.List1->count(), 0);
    // Each item is measured wrapped to the viewport width. A tall rectangle (1000) leaves room for
    // the full wrapped height, so the shown row must be at least that high and no wider than the
    // viewport.
    const int width = w.List1->viewport()->width();
    for (int i = 0; i < w.List1->count(); ++i) {
        const QListWidgetItem* item = w.List1->item(i);
        const QRect shown = w.List1->visualItemRect(item);
        const QRect needed =
            w.List1->fontMetrics().boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, item->text());
        EXPECT_LE(shown.right(), width) << item->text().toStdString();
        EXPECT_GE(shown.height(), needed.height()) << item->text().toStdString();
    }
}

} // namespace
