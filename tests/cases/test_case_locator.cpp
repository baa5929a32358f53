// The case locator: the sorted listing, the surname search as the user types, loading and deleting cases.
#include "CaseFixture.h"
#include "cases/LocCli.h"
#include "common/ListItems.h"
#include "core/OpenCase.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <functional>

namespace {

class LocatorTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        addCase(2, "Smith", "Rex", "Labrador");
        addCase(3, "SMITHERS", "Tom", "Persian", "C");
        addCase(4, "O'Brien", "Bess", "Collie");
        addCase(5, "100% Pets", "Max", "Boxer");
        addCase(6, "Lee_Ann", "Kit", "Siamese", "C");
        addCase(7, "Leeds", "Pip", "Pug");
        addCase(8, "Smyth", "Ace", "Beagle");
    }
    // What Open Case does: connect, press LoadList; the window itself is modal, so tests call its handlers.
    LocCli& openLocator() {
        LocCli& w = Forms::get<LocCli>();
        w.Data1->DatabaseName = DatabasePath;
        w.Data1->Refresh();
        w.LoadList_Click();
        w.Show();
        return w;
    }
    static QStringList lines(LocCli& w) { return items(w.ClientListing); }
    // Types text key by key; a letter with no key of its own arrives as a key event carrying just its text.
    static void type(QWidget* box, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(box, char(c.unicode()));
            } else {
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &key);
            }
        }
    }
    static void select(LocCli& w, const QString& line) {
        const auto found = findRows(w.ClientListing, line, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << line.toStdString();
        w.ClientListing->setCurrentIndex(found[0]);
    }
};

TEST_F(LocatorTest, ListsEveryCaseSortedWithTheCount) {
    LocCli& w = openLocator();
    const QStringList listed = lines(w);
    ASSERT_EQ(listed.size(), 8);
    EXPECT_EQ(listed.first(), "100% Pets, Max, Boxer (CASE:5)");
    EXPECT_EQ(listed[1], "Example, Rex, " + field(1, "Breed").toString() + " (CASE:1)");
    EXPECT_TRUE(listed.indexOf("Smith, Rex, Labrador (CASE:2)") <
                listed.indexOf("SMITHERS, Tom, Persian (CASE:3)"));
    EXPECT_EQ(w.ItemsFound->text(), " 8");
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// An imported or damaged row without a surname, animal name or breed is listed with the field blank, and
// opens from the list and from the recent-case entry the opening adds.
TEST_F(LocatorTest, CaseWithAnEmptyNameOrBreedIsListedBlankAndOpens) {
    const QVariant null(QMetaType::fromType<QString>());
    const struct {
        int caseNo;
        QVariant surname, animalName, breed;
        const char* line;
        const char* details; // the client details' first and third lines
        const char* recent;
    } cases[] = {
        {9, null, "Bess", "Mutt", ", Bess, Mutt (CASE:9)", "Bess \r\nDog, M\r\nMutt", "Case# 9, Bess "},
        {10, "Nobody", null, "Mutt", "Nobody, , Mutt (CASE:10)", " Nobody\r\nDog, M\r\nMutt",
         "Case# 10,  Nobody"},
        {11, "Grey", "Dot", null, "Grey, Dot,  (CASE:11)", "Dot Grey\r\nDog, M\r\n", "Case# 11, Dot Grey"},
    };
    for (const auto& c : cases)
        addCase(c.caseNo, c.surname, c.animalName, c.breed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LocCli& w = openLocator();
        EXPECT_EQ(lines(w).size(), 11);
        select(w, c.line);
        w.ClientListing_DblClick();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::loaded<LocCli>());
        EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), c.caseNo);
        EXPECT_TRUE(main->CliDetails->text().startsWith(c.details)) << main->CliDetails->text().toStdString();
        EXPECT_EQ(main->RecentCli[1]->text(), c.recent);
        EXPECT_EQ(currentCase().surname, c.surname.toString());
        EXPECT_EQ(currentCase().animalName, c.animalName.toString());
    }
    // The recent entries open them again, the names read from their captions.
    main->RecentCli_Click(3);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 9);
    EXPECT_EQ(currentCase().surname, "");
    EXPECT_EQ(currentCase().animalName, "Bess");
    main->RecentCli_Click(2);
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 10);
    EXPECT_EQ(currentCase().surname, "Nobody");
    EXPECT_EQ(currentCase().animalName, "");
    // A search finds a case by its surname whatever else it lacks; one without a surname has none to find.
    LocCli& w = openLocator();
    w.Narrower->setFocus();
    QTest::keyClicks(w.Narrower, "nob");
    EXPECT_EQ(lines(w), QStringList("Nobody, , Mutt (CASE:10)"));
    EXPECT_EQ(caseCount(), 11);
}

// The database finds the rows for the prefix's leading letters, and the rule decides on each: the search
// keeps exactly the surnames the rule keeps among all rows, including rows written or changed by any other
// program (the index needs no help from this one), accents, look-alike letters and wildcards.
TEST_F(LocatorTest, SearchKeepsExactlyWhatTheRuleKeepsAmongAllRows) {
    const QVariant null(QMetaType::fromType<QString>());
    const QStringList surnames = {
        "smithers", "S",       "s~",         "~Tilde",     "Tab\tby",     "",    "Kelly",
        "Sk",       "Émile",   "émile",      "eMILE",      "Eliot",       "Zed", "[ab] Co",
        "\\x",      "Q\"uote", "Sm\u00F6rg", "\u017Fmith", "\u212Aelvin", "Ske", "sm\u212Aith"};
    int caseNo = 30;
    for (const QString& surname : surnames)
        addCase(caseNo++, surname, "Pet", "Mutt");
    addCase(caseNo++, null, "Pet", "Mutt");
    // Names changed after they were stored.
    db()->Execute("UPDATE [CLIENT] SET [Surname] = 'Ostler' WHERE [Surname] = 'Zed'");
    db()->Execute("UPDATE [CLIENT] SET [Surname] = 'Östler' WHERE [Surname] = 'Eliot'");
    const QStringList typed = {"s",
                               "S",
                               "sm",
                               "smi",
                               "SMITH",
                               "s~",
                               "~",
                               "t",
                               "tab\t",
                               "k",
                               "ke",
                               "sk",
                               "\u212A",
                               "\u017F",
                               "\u017Fm",
                               "é",
                               "É",
                               "e",
                               "ö",
                               "Ö",
                               "ost",
                               "öst",
                               "o",
                               "*",
                               "*e",
                               "s*h",
                               "sm?th",
                               "?",
                               "[",
                               "\\",
                               "q\"",
                               "o'",
                               "100%",
                               "1%",
                               "lee_",
                               "le_",
                               "zed",
                               "",
                               "sm\u00F6",
                               "smö*",
                               "x'); DROP TABLE CLIENT; --"};
    const auto kept = [](QSqlQuery q, const std::function<bool(const QVariant&)>& keeps) {
        QStringList found;
        while (q.next())
            if (keeps(q.value(1)))
                found << q.value(1).toString() + "#" + q.value(0).toString();
        found.sort();
        return found;
    };
    int found = 0;
    for (const QString& prefix : typed) {
        SCOPED_TRACE(prefix.toStdString());
        const ListingQuery search = SurnameSearchQuery(prefix);
        const SurnameSearch sought(prefix);
        const QStringList bySearch =
            kept(db()->run(search.sql, search.params), [&](const QVariant& s) { return sought.keeps(s); });
        const QRegularExpression rule = SurnameSearchExpression(prefix);
        const QStringList byRule =
            kept(db()->run(CaseListingSql(), {}), [&](const QVariant& s) { return SurnameSought(s, rule); });
        EXPECT_EQ(bySearch, byRule);
        found += int(byRule.size());
    }
    EXPECT_GT(found, 0);
    EXPECT_EQ(caseCount(), caseNo - 30 + 8);
}

// The search asks the database for the prefix through its surname index, reading no table row.
TEST_F(LocatorTest, SearchIsAnsweredFromTheSurnameIndex) {
    const ListingQuery search = SurnameSearchQuery("Smi");
    QSqlQuery plan = db()->run("EXPLAIN QUERY PLAN " + search.sql, search.params);
    QStringList steps;
    while (plan.next())
        steps << plan.value(3).toString();
    ASSERT_FALSE(steps.isEmpty());
    for (const QString& step : steps)
        EXPECT_FALSE(step.startsWith("SCAN")) << step.toStdString();
    EXPECT_EQ(steps.filter("USING COVERING INDEX CLIENT_SurnameKey").size(), 2)
        << steps.join("|").toStdString();
}

TEST_F(LocatorTest, SearchAsTheUserTypesWithWildcardsAndLiteralCharacters) {
    struct Case {
        QString typed;
        QStringList surnames; // the surnames listed, in order
    };
    const Case cases[] = {
        {"s", {"Smith", "SMITHERS", "Smyth"}},
        {"smi", {"Smith", "SMITHERS"}},
        {"SMITH", {"Smith", "SMITHERS"}},
        {"o'", {"O'Brien"}},     // a quote is just a character
        {"100%", {"100% Pets"}}, // % typed by the user stands for itself
        {"1%", {}},
        {"lee_", {"Lee_Ann"}}, // so does _
        {"le_", {}},
        {"sm?th", {"Smith", "SMITHERS", "Smyth"}},
        {"*ee", {"Lee_Ann", "Leeds"}},
        {QString::fromUtf8("öz"), {QString::fromUtf8("Öztürk")}}, // accented letters in any capitals too
        {"\"", {}},
        {"x'); DROP TABLE CLIENT; --", {}},
    };
    addCase(20, QString::fromUtf8("Öztürk"), "Zed", "Akita");
    for (const Case& c : cases) {
        LocCli& w = openLocator();
        w.Narrower->setFocus();
        type(w.Narrower, c.typed.chopped(1));
        dialogs.clear();
        type(w.Narrower, c.typed.right(1));
        EXPECT_EQ(w.Narrower->text(), c.typed);
        QStringList surnames;
        for (size_t i = 0; i < w.listed().size(); ++i)
            surnames << w.listed().surname(i);
        EXPECT_EQ(surnames, c.surnames) << c.typed.toStdString();
        EXPECT_EQ(lines(w).size(), c.surnames.size());
        // A search that finds nothing is no error: the list is empty and the count says so.
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(w.ItemsFound->text(), Str(c.surnames.size())) << c.typed.toStdString();
        Forms::unloadAll();
        main = &Forms::get<ECGTrace>();
    }
    EXPECT_EQ(caseCount(), 9);
}

TEST_F(LocatorTest, BackspaceWidensTheSearchAndOtherKeysAreRefused) {
    LocCli& w = openLocator();
    w.Narrower->setFocus();
    QTest::keyClicks(w.Narrower, "smi");
    EXPECT_EQ(w.listed().size(), 2u);
    QTest::keyClick(w.Narrower, Qt::Key_Backspace);
    QTest::keyClick(w.Narrower, Qt::Key_Backspace);
    EXPECT_EQ(w.Narrower->text(), "s");
    EXPECT_EQ(w.listed().size(), 3u);
    QTest::keyClick(w.Narrower, Qt::Key_Backspace);
    EXPECT_EQ(w.listed().size(), 8u); // an empty box lists all
    dialogs.clear();
    QTest::keyClick(w.Narrower, Qt::Key_Backspace); // empty box: nothing
    EXPECT_EQ(w.listed().size(), 8u);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    QKeyEvent control(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "\x03");
    QApplication::sendEvent(w.Narrower, &control);
    QKeyEvent accented(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xe9)));
    QApplication::sendEvent(w.Narrower, &accented);
    EXPECT_EQ(dialogs.texts(), QStringList(2, "Not a valid key stroke to search upon!"));
    EXPECT_EQ(dialogs.last().title, MsgTitle);
    EXPECT_EQ(w.Narrower->text(), QString(QChar(0xe9))); // the key is kept all the same
}

TEST_F(LocatorTest, ChoosingACaseLoadsItIntoTheMainWindow) {
    LocCli& w = openLocator();
    select(w, "Smith, Rex, Labrador (CASE:2)");
    EXPECT_EQ(currentCase().caseNo, 2);
    EXPECT_EQ(currentCase().surname, "Smith");
    EXPECT_EQ(currentCase().animalName, "Rex");
    w.ClientListing_DblClick();
    EXPECT_FALSE(Forms::loaded<LocCli>());
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 2);
    EXPECT_EQ(main->CliDetails->text(), "Rex Smith\r\nDog, M\r\nLabrador\r\n 2yrs  1mths\r\nTel: 555");
    EXPECT_EQ(currentCase().ageText, " 2yrs  1mths");
    EXPECT_EQ(currentCase().sizeCode, "L");
    EXPECT_FLOAT_EQ(QrsLimit, 60);
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 2, Rex Smith");
    EXPECT_EQ(main->RecentCli[2]->text(), "Case1");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

// Opening a case the recent list already holds moves it to the top instead of listing it twice.
TEST_F(LocatorTest, ACaseLoadedAgainMovesToTheTopOfTheRecentCases) {
    main->RecentCli[3]->setText("Case# 2, Rex Smith");
    LocCli& w = openLocator();
    select(w, "Smith, Rex, Labrador (CASE:2)");
    w.ClientListing_DblClick();
    QStringList recent;
    for (size_t n = 1; n <= 4; ++n)
        recent << main->RecentCli[n]->text();
    EXPECT_EQ(recent, QStringList({"Case# 2, Rex Smith", "Case1", "Case2", "Case4"}));
}

TEST_F(LocatorTest, CaseWithoutTelephoneOrSexStillLoads) {
    addCase(10, "Grey", "Dot", "Pug");
    db()->Execute("UPDATE [CLIENT] SET [Telephone] = NULL, [Sex] = NULL WHERE [CaseNo] = 10");
    LocCli& w = openLocator();
    select(w, "Grey, Dot, Pug (CASE:10)");
    w.ClientListing_DblClick();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_FALSE(Forms::loaded<LocCli>());
    EXPECT_EQ(main->CliDetails->text(), "Dot Grey\r\nDog, \r\nPug\r\n 2yrs  1mths\r\nTel: ");
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 10, Dot Grey");
}

// A line longer than the list gives up its middle: the case number at its end stays in view, with no
// scroll bar to hide it behind.
TEST_F(LocatorTest, ALongLineKeepsItsCaseNumberInView) {
    addCase(12, "Featherstonehaugh-Smythe", "Bartholomew Jr", "Nova Scotia Duck Tolling Retriever");
    LocCli& w = openLocator();
    QTest::qWait(20);
    const auto found = findRows(w.ClientListing, "(CASE:12)", Qt::MatchEndsWith);
    ASSERT_EQ(found.size(), 1);
    const QString line = found[0].data().toString();
    const int room = w.ClientListing->visualRect(found[0]).width();
    const QFontMetrics metrics(w.ClientListing->font());
    ASSERT_GT(metrics.horizontalAdvance(line), room); // the line does not fit
    EXPECT_FALSE(w.ClientListing->horizontalScrollBar()->isVisible());
    const QString shown = metrics.elidedText(line, w.ClientListing->textElideMode(), room);
    EXPECT_TRUE(shown.endsWith("(CASE:12)")) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith("Featherstonehaugh-Smythe")) << shown.toStdString();
}

TEST_F(LocatorTest, SurnameWithACommaIsTakenFromTheCaseNotTheLine) {
    addCase(10, "Smith, Jr", "Bo", "Pug");
    LocCli& w = openLocator();
    select(w, "Smith, Jr, Bo, Pug (CASE:10)");
    EXPECT_EQ(currentCase().caseNo, 10);
    EXPECT_EQ(currentCase().surname, "Smith, Jr");
    EXPECT_EQ(currentCase().animalName, "Bo");
}

TEST_F(LocatorTest, RightButtonOverARowOpensThePopUpMenu) {
    LocCli& w = openLocator();
    EXPECT_EQ(w.LoadCase->text(), "&Load this Case");
    EXPECT_EQ(w.DeleteCase->text(), "&Delete this Case");
    QTest::mouseClick(w.ClientListing->viewport(), Qt::LeftButton);
    EXPECT_FALSE(w.Hidden->isVisible());
    const QPoint onFirst = w.ClientListing->visualRect(w.ClientListing->model()->index(0, 0)).center();
    QTest::mouseClick(w.ClientListing->viewport(), Qt::RightButton, {}, onFirst);
    EXPECT_TRUE(w.Hidden->isVisible());
    w.Hidden->hide();
    // Below the last line there is no case for the menu to act on.
    const QPoint belowAll(5, w.ClientListing->viewport()->height() - 2);
    ASSERT_FALSE(w.ClientListing->indexAt(belowAll).isValid());
    QTest::mouseClick(w.ClientListing->viewport(), Qt::RightButton, {}, belowAll);
    EXPECT_FALSE(w.Hidden->isVisible());
}

// A right click chooses the case under the pointer before its menu opens, whatever was clicked before, so
// each command of the menu acts on the line the vet pointed at.
TEST_F(LocatorTest, PopUpActsOnTheCaseUnderThePointer) {
    const QString underPointer = "100% Pets, Max, Boxer (CASE:5)";
    enum class Command { Load, Delete };
    const struct {
        Command command;
        const char* clickedBefore; // nullptr: no left click at all
    } cases[] = {{Command::Delete, nullptr},
                 {Command::Delete, "Smyth, Ace, Beagle (CASE:8)"},
                 {Command::Load, nullptr},
                 {Command::Load, "Smyth, Ace, Beagle (CASE:8)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command == Command::Load ? "load" : "delete") + " after " +
                     (c.clickedBefore ? c.clickedBefore : "no click"));
        LocCli& w = openLocator();
        if (c.clickedBefore)
            select(w, c.clickedBefore);
        const auto found = findRows(w.ClientListing, underPointer, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QPoint onRow = w.ClientListing->visualRect(found[0]).center();
        QTest::mouseClick(w.ClientListing->viewport(), Qt::RightButton, {}, onRow);
        ASSERT_TRUE(w.Hidden->isVisible());
        w.Hidden->hide();
        EXPECT_EQ(w.ClientListing->currentIndex().data().toString(), underPointer);
        if (c.command == Command::Load) {
            w.LoadCase->trigger();
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
            EXPECT_FALSE(Forms::loaded<LocCli>());
            EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 5);
            EXPECT_EQ(main->RecentCli[1]->text(), "Case# 5, Max 100% Pets");
        } else {
            dialogs.answerMsgBox(Dialogs::vbNo);
            w.DeleteCase->trigger();
            EXPECT_EQ(dialogs.texts(),
                      QStringList({"Are you sure you want to delete Max 100% Pets's record (case 5) from the "
                                   "database?",
                                   "Max 100% Pets's record (case 5) remains intact"}));
            EXPECT_EQ(caseCount(), 8);
            w.Unload();
        }
        dialogs.clear();
    }
}

// The right button, pressed twice, neither loads the case under the pointer nor asks anything.
TEST_F(LocatorTest, RightDoubleClickLoadsNothing) {
    LocCli& w = openLocator();
    const QPoint onFirst = w.ClientListing->visualRect(w.ClientListing->model()->index(0, 0)).center();
    QTest::mouseDClick(w.ClientListing->viewport(), Qt::RightButton, {}, onFirst);
    w.Hidden->hide();
    EXPECT_TRUE(Forms::loaded<LocCli>());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
}

// Two cases may share their names: the question says which case goes.
TEST_F(LocatorTest, DeleteQuestionNamesTheCaseNumber) {
    addCase(9, "Smith", "Rex", "Labrador");
    LocCli& w = openLocator();
    const auto found = findRows(w.ClientListing, "Smith, Rex, Labrador (CASE:9)", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(w.ClientListing->viewport(), Qt::RightButton, {},
                      w.ClientListing->visualRect(found[0]).center());
    w.Hidden->hide();
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.DeleteCase->trigger();
    EXPECT_EQ(dialogs.texts().value(0),
              "Are you sure you want to delete Rex Smith's record (case 9) from the database?");
    EXPECT_EQ(field(9, "Surname").toString(), "<no row>");
    EXPECT_EQ(field(2, "Surname").toString(), "Smith");
}

// Keys as a keyboard sends them: Down from the search box, or in the list, lands on a case and selects it,
// so that Return (Done) opens it, also when the search left a single case.
TEST_F(LocatorTest, DownSelectsTheCaseItLandsOnAndReturnOpensIt) {
    const struct {
        const char* typed;
        int downs;
        int caseNo;
    } cases[] = {{"o'", 1, 4}, {"o'", 2, 4}, {"sm", 1, 2}, {"sm", 3, 8}, {"sm", 5, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " down " + std::to_string(c.downs));
        LocCli& w = openLocator();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Narrower->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        for (int i = 0; i < c.downs; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), w.ClientListing);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::loaded<LocCli>());
        EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), c.caseNo);
        dialogs.clear();
    }
    // Tabbing into a list of one case and pressing Down selects that case too.
    LocCli& w = openLocator();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Narrower->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "lee_");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w.ClientListing);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 6);
}

TEST_F(LocatorTest, DoneWithoutASelectionAsksForOne) {
    LocCli& w = openLocator();
    w.Narrower->setFocus();
    QTest::keyClick(w.Narrower, Qt::Key_Escape); // Esc and Enter press Done
    QTest::keyClick(w.Narrower, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(), QStringList(2, "No Case selected, please click upon a case in the listing."));
    EXPECT_EQ(dialogs.last().title, "Vantrel Vet");
    EXPECT_TRUE(Forms::loaded<LocCli>());
    select(w, "Smyth, Ace, Beagle (CASE:8)");
    w.Cancel_Click();
    EXPECT_FALSE(Forms::loaded<LocCli>());
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 8, Ace Smyth");
}

TEST_F(LocatorTest, DeletionIsRefusedForTheOpenCaseAndConfirmedOtherwise) {
    LocCli& w = openLocator();
    w.DeleteCase_Click(); // nothing clicked yet: the main window's case
    EXPECT_TRUE(
        dialogs.texts().last().startsWith("This case is currently in use on your main screen and cannot"));
    select(w, "Example, Rex, " + field(1, "Breed").toString() + " (CASE:1)");
    w.DeleteCase_Click();
    EXPECT_EQ(dialogs.records.size(), 2);
    EXPECT_EQ(caseCount(), 8);

    select(w, "O'Brien, Bess, Collie (CASE:4)");
    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbNo);
    w.DeleteCase_Click();
    EXPECT_EQ(
        dialogs.texts(),
        QStringList({"Are you sure you want to delete Bess O'Brien's record (case 4) from the database?",
                     "Bess O'Brien's record (case 4) remains intact"}));
    EXPECT_EQ(dialogs.records[0].title, "Deletion of Record");
    EXPECT_EQ(dialogs.records[1].title, "No Deletion");
    EXPECT_EQ(caseCount(), 8);

    // A search after the click leaves the clicked case the one deleted.
    w.Narrower->setFocus();
    QTest::keyClicks(w.Narrower, "sm");
    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.DeleteCase_Click();
    EXPECT_EQ(field(4, "Surname").toString(), "<no row>");
    EXPECT_EQ(caseCount(), 7);
    EXPECT_EQ(dialogs.texts().last(),
              "Deletion completed. You must re-select a new case before you can return to the main window.");
    EXPECT_EQ(dialogs.last().title, "Deletion Confirmed");
    EXPECT_EQ(lines(w).size(), 7);     // the full listing again
    EXPECT_EQ(w.Narrower->text(), ""); // and the box, which narrowed it before, no longer does
    EXPECT_EQ(w.ItemsFound->text(), " 7");
}

TEST_F(LocatorTest, DeletedCaseCannotBeLoadedAndTheMainWindowKeepsItsCase) {
    LocCli& w = openLocator();
    select(w, "Smyth, Ace, Beagle (CASE:8)");
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.DeleteCase_Click();
    dialogs.clear();
    w.LoadCase_Click(); // the pop-up acts on the case last clicked, which is gone
    EXPECT_EQ(dialogs.texts(), QStringList("No current record."));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
    EXPECT_TRUE(Forms::loaded<LocCli>());
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 1);
}

TEST_F(LocatorTest, TheLastCaseCannotBeDeleted) {
    db()->Execute("DELETE FROM [CLIENT] WHERE [CaseNo] <> 2");
    currentCase().caseNo = 99; // the main window's case is gone already
    LocCli& w = openLocator();
    select(w, "Smith, Rex, Labrador (CASE:2)");
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.DeleteCase_Click();
    EXPECT_EQ(dialogs.texts().last(), "Cannot delete the last record in the database");
    EXPECT_EQ(dialogs.last().title, "No deletion possible");
    EXPECT_EQ(caseCount(), 1);
}

} // namespace
