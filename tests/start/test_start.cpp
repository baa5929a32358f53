// The start: the splash's load and routing by the link mode, its animation, and the disclaimer.
#include "cases/CaseDetails.h"
#include "cases/CaseFixture.h"
#include "cases/CaseText.h"
#include "cases/LinkTestClient.h"
#include "cases/frmLink.h"
#include "core/Disclaimer.h"
#include "core/OpenCase.h"
#include "platform/LinkServer.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "start/TitleForm.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString setting(const QString& section, const QString& key) {
    return Settings::GetSetting("Vantrel", section, key, "<none>");
}

// Resets the case state and settings that the start reads. Each test begins at case number 0, with
// no species, the CLIENT record source, terms not yet agreed to and ten placeholder recent-case
// entries.
class StartTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        // The caption checks expect this edition suffix at the end of the version text.
        EditionSuffix = "NW";
        currentCase().caseNo = 0;
        currentCase().species.clear();
        main->Data1->RecordSource = "CLIENT";
        main->Data1->DatabaseName.clear();
        // With "1" the start shows the disclaimer, and with "0" it goes straight to the main
        // window; tests that want the second route save "0" themselves.
        Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "1");
        // Fills all ten recent slots with "?", so a slot a test does not set reads back as "?".
        for (int n = 1; n <= 10; ++n)
            Settings::SaveSetting("Vantrel", "Recent", QString("Case %1").arg(n), "?");
    }
    // Closes the shared link server before the base tear-down, so a server left listening by a
    // linked start does not reach the next test.
    void TearDown() override {
        LinkServer::shared().close();
        CaseFixture::TearDown();
    }
};

// The caption joins the program name, version and suffix, and the stamp is the version with a
// leading space. This plain test has no fixture to reset the suffix, so it clears the suffix
// itself at the end.
TEST(SplashTexts, VersionCaptionAndStamp) {
    EditionSuffix = "NW";
    EXPECT_EQ(SplashVersionCaption(), "Vantrel Vet 2.0.35 NW");
    EXPECT_EQ(VersionStamp(), " 2.0.35");
    EditionSuffix.clear();
}

TEST_F(StartTest, NormalStartShowsTheDisclaimerOverTheHiddenMainWindow) {
    // Sets currver to the same stamp VersionStamp returns; the test then expects no dialog and the
    // stamp left as it was.
    db()->Execute("UPDATE [PERSONAL] SET [currver] = ' 2.0.35'");
    Settings::SaveSetting("Vantrel", "Recent", "Case 1", "Case# 1, Rex Example");
    TitleForm& splash = Forms::get<TitleForm>();
    splash.Show();
    // All dialog texts are joined and printed only on failure, to show which messages came up.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(splash.Label1->text(), "Vantrel Vet 2.0.35 NW");
    EXPECT_EQ(splash.Label2->text(), "Vantrel Vet 2.0.35 NW");
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(db()->OpenRecordset("PERSONAL")->Field("currver").toString(), " 2.0.35");
    // RecentCli is indexed from 1: slot 1 takes the saved entry and slot 2 keeps the fixture's
    // "?".
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 1, Rex Example");
    EXPECT_EQ(main->RecentCli[2]->text(), "?");
    // The start loads case 1 from the CLIENT table even though the fixture set caseNo to 0, and
    // the names, species "D" and size "M" come from that row.
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(currentCase().surname, "Example");
    EXPECT_EQ(currentCase().animalName, "Rex");
    EXPECT_EQ(currentCase().species, "D");
    EXPECT_EQ(currentCase().sizeCode, "M");
    EXPECT_TRUE(currentCase().ageText.isEmpty());
    EXPECT_FLOAT_EQ(RateLimit, 160); // the size limits wait for a later opening
    EXPECT_TRUE(main->CliDetails->text().startsWith("Rex Example\r\nM\r\n"));
    EXPECT_EQ(DisclaimerSetting, "1");
    ASSERT_TRUE(Forms::loaded<Disclaimer>());
    EXPECT_TRUE(Forms::get<Disclaimer>().isVisible());
    EXPECT_TRUE(Forms::get<Disclaimer>().windowFlags() & Qt::WindowStaysOnTopHint);
    // The main window stays hidden while the terms are up; agreeing shows it, as the disclaimer
    // tests check.
    EXPECT_FALSE(main->isVisible());
    EXPECT_FALSE(LinkServer::shared().isListening()); // no link in a normal start
}

// A first case without a surname or animal name (an imported or damaged row) starts with those names blank.
TEST_F(StartTest, AFirstCaseWithoutNamesStartsWithTheNamesBlank) {
    db()->Execute("UPDATE [CLIENT] SET [Surname] = NULL, [AnimalName] = NULL WHERE [CaseNo] = 1");
    // Non-empty earlier names would still show if the start kept them instead of blanking them.
    currentCase().surname = "Old";
    currentCase().animalName = "Old";
    Forms::get<TitleForm>().Show();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(currentCase().surname, "");
    EXPECT_EQ(currentCase().animalName, "");
    EXPECT_EQ(currentCase().species, "D");
    // With both names blank, the details text begins with a space before the first line break,
    // followed by the size "M".
    EXPECT_TRUE(main->CliDetails->text().startsWith(" \r\nM\r\n")) << main->CliDetails->text().toStdString();
}

// A first case without a species (an imported or damaged row) starts as a case whose species is not
// recorded, without a message, and nothing of an earlier species stays.
TEST_F(StartTest, AFirstCaseWithoutASpeciesStartsWithTheSpeciesBlank) {
    db()->Execute("UPDATE [CLIENT] SET [Species] = NULL WHERE [CaseNo] = 1");
    // An earlier species of "C" proves the blank comes from the row and is not left over.
    currentCase().species = "C";
    Forms::get<TitleForm>().Show();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(currentCase().species, "");
}

TEST_F(StartTest, AgreedDisclaimerGoesStraightToTheMainWindow) {
    // "0" means the terms were agreed to for good, so the start skips them.
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    Forms::get<TitleForm>().Show();
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(Forms::get<Disclaimer>().isVisible()); // loaded, hidden
}

// An "&" in a name of the recent-case list ("Smith & Sons", "&xtra") is shown as stored and gives its entry
// no menu key, so Alt+F X still reaches Exit. The caption is read back as stored, when the entry is chosen
// and when the list is saved at exit, whether it came from the settings or from a case opened.
TEST_F(StartTest, AnAmpersandInARecentCaseIsShownAsStoredAndTakesNoMenuKey) {
    // Skips the terms so the main window is shown and can take focus for the key presses below.
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    addCase(12, "Smith & Sons", "Rex", "Boxer");
    addCase(13, "&xtra", "Tom", "Pug");
    // Case 12 enters the list through the settings and case 13 through pushRecentCase, which
    // covers both ways an entry gets its caption.
    const QString fromSettings = "Case# 12, Rex Smith & Sons", opened = "Case# 13, Tom &xtra";
    Settings::SaveSetting("Vantrel", "Recent", "Case 1", fromSettings);
    Forms::get<TitleForm>().Show();
    ASSERT_TRUE(main->isVisible());
    // Pushing case 13 puts it in slot 1 and moves the entry from the settings down to slot 2.
    main->pushRecentCase(RecentCaseCaption(13, "Tom", "&xtra"));

    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(main->FFile);
    ASSERT_NE(menu, nullptr);
    const auto shown = [&](QAction* item) {
        QAccessibleInterface* entry = menu->child(int(main->FFile->actions().indexOf(item)));
        return entry ? entry->text(QAccessible::Name) : QString("<none>");
    };
    EXPECT_EQ(shown(main->RecentCli[1]), opened);
    EXPECT_EQ(shown(main->RecentCli[2]), fromSettings);

    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // Queues a No answer to the exit question before the keys are pressed, so the program keeps
    // running after Exit is reached.
    dialogs.answerMsgBox(Dialogs::vbNo);
    // Alt+F opens the File menu, and X must then reach Exit, which would fail if "&xtra" had taken
    // X as its menu key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), main->FFile);
    QTest::keyClick(main->FFile, Qt::Key_X);
    QCoreApplication::processEvents();
    // The exit question being the only dialog shows that X chose Exit and not a recent entry.
    EXPECT_EQ(dialogs.texts(), QStringList("Do you really want to exit the Vantrel?"));
    // Closes any popup still open so it does not affect the clicks that follow.
    if (QApplication::activePopupWidget())
        QApplication::activePopupWidget()->close();

    // Choosing an entry opens its case from the caption, so the ampersand must come back unchanged
    // for the surname to be "Smith & Sons".
    main->RecentCli_Click(2);
    EXPECT_EQ(currentCase().caseNo, 12);
    EXPECT_EQ(currentCase().animalName, "Rex");
    EXPECT_EQ(currentCase().surname, "Smith & Sons");
    main->RecentCli_Click(1);
    EXPECT_EQ(currentCase().caseNo, 13);
    EXPECT_EQ(currentCase().surname, "&xtra");

    // Yes lets Unload go on, and the list saved at exit keeps both captions as stored, in their
    // pushed order.
    dialogs.answerMsgBox(Dialogs::vbYes);
    EXPECT_TRUE(main->Unload());
    EXPECT_EQ(setting("Recent", "Case 1"), opened);
    EXPECT_EQ(setting("Recent", "Case 2"), fromSettings);
}

// At 75 ms per tick, ticks 1 to 13 light LLine[0] to LLine[12], and the fourteenth clears them.
// One pass is therefore 14 ticks, so three passes end at tick 42, and tick 43 finds Cycle at 3 and
// unloads the splash.
TEST_F(StartTest, SplashAnimatesThreePassesThenCloses) {
    TitleForm& splash = Forms::get<TitleForm>();
    EXPECT_EQ(splash.Timer1->Interval(), 75);
    // The ticks are called directly, so the test does not depend on real timer timing.
    for (int tick = 1; tick <= 13; ++tick)
        splash.Timer1_Timer();
    for (int i = 0; i < 13; ++i)
        EXPECT_FALSE(splash.LLine[i]->isHidden()) << i;
    EXPECT_TRUE(splash.LLine[13]->isHidden()); // never lit
    splash.Timer1_Timer();                     // the fourteenth clears the row
    for (QFrame* line : splash.LLine)
        EXPECT_TRUE(line->isHidden());
    for (int tick = 15; tick <= 42; ++tick)
        splash.Timer1_Timer();
    EXPECT_TRUE(Forms::loaded<TitleForm>());
    EXPECT_EQ(splash.Cycle, 3);
    splash.Timer1_Timer();
    EXPECT_FALSE(Forms::loaded<TitleForm>());
}

TEST_F(StartTest, LinkedNewCaseStartsAtOnceAndTakesPokes) {
    LinkedMode = "1";
    // Getting the form without calling Show is enough here, because loading it already runs the
    // linked route, showing the main window and the new case details.
    Forms::get<TitleForm>();
    EXPECT_TRUE(main->isVisible());
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    CaseDetails& details = Forms::get<CaseDetails>();
    EXPECT_TRUE(details.isVisible());
    EXPECT_EQ(details.Caption(), "New Case Details (To be Stored as Case number  2)");
    ASSERT_TRUE(LinkServer::shared().isListening());
    // Sends two POKE commands to the server's full name and waits; each should answer "OK" and set
    // the named control's text.
    const LinkReply reply = pokeAndWait({"POKE CaseDetails HiddenText 4711", "POKE CaseDetails Rate 130"},
                                        LinkServer::shared().fullServerName());
    EXPECT_EQ(reply.answers, QStringList({"OK", "OK"})) << reply.error.toStdString();
    EXPECT_EQ(details.HiddenText->text(), "4711");
    EXPECT_EQ(details.Rate->text(), "130");
    // The splash closes at its first tick (75 ms), which the answers may well come before.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 2000 ms in 10 ms steps, because the splash closes on its own timer tick.
    while (Forms::loaded<TitleForm>() && waited.elapsed() < 2000)
        QTest::qWait(10);
    EXPECT_FALSE(Forms::loaded<TitleForm>());
}

TEST_F(StartTest, WaitingForThePracticeProgramShowsTheLinkWindow) {
    LinkedMode = "2";
    TitleForm& splash = Forms::get<TitleForm>();
    // In mode "2" the link window is shown and the server listens, while the main window stays
    // hidden.
    EXPECT_TRUE(Forms::loaded<frmLink>() && Forms::get<frmLink>().isVisible());
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(LinkServer::shared().isListening());
    splash.Timer1_Timer(); // a linked start closes the splash at once
    EXPECT_FALSE(Forms::loaded<TitleForm>());
}

TEST_F(StartTest, UnknownLinkModeStartsAsANormalStart) {
    // Each pair runs a full start. "abc" is not a number and raises "Type mismatch", while "7" is
    // a number with no route; both fall back to the normal route, showing the terms for "1" and
    // the main window for "0".
    for (const char* mode : {"abc", "7"}) {
        for (const char* disclaimer : {"1", "0"}) {
            const std::string where = std::string(mode) + " " + disclaimer;
            LinkedMode = mode;
            Settings::SaveSetting("Vantrel", "Options", "Disclaimer", disclaimer);
            dialogs.clear();
            TitleForm& splash = Forms::get<TitleForm>();
            const bool terms = QString(disclaimer) == "1";
            EXPECT_EQ(Forms::get<Disclaimer>().isVisible(), terms) << where;
            EXPECT_EQ(main->isVisible(), !terms) << where;
            EXPECT_FALSE(LinkServer::shared().isListening()) << where;
            EXPECT_EQ(dialogs.texts().contains("Type mismatch"), QString(mode) == "abc") << where;
            splash.Timer1_Timer();
            EXPECT_FALSE(Forms::loaded<TitleForm>()) << where;
            // Unloads every form and fetches the main window again, so the next pair starts from
            // fresh forms.
            Forms::unloadAll();
            main = &Forms::get<ECGTrace>();
        }
    }
}

TEST_F(StartTest, FailingStepsAreReportedAndTheStartGoesOn) {
    // Emptying CLIENT and PERSONAL makes every read of a first record fail.
    db()->Execute("DELETE FROM [CLIENT]");
    db()->Execute("DELETE FROM [PERSONAL]");
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    Forms::get<TitleForm>();
    // Each failed read is reported as "No current record." under MsgTitle, four times in all, and
    // the start still goes on to its route.
    EXPECT_EQ(dialogs.texts().count("No current record."), 4) << dialogs.texts().join("|").toStdString();
    for (const DialogRecord& r : dialogs.records)
        EXPECT_EQ(r.title, MsgTitle);
    EXPECT_EQ(currentCase().caseNo, 0);
    EXPECT_TRUE(currentCase().surname.isEmpty());
    EXPECT_TRUE(main->isVisible()); // the route still runs
}

// Adds nothing to the base fixture, so these tests start from CaseFixture's own state.
class DisclaimerTest : public CaseFixture {};

TEST_F(DisclaimerTest, AgreeingSavesTheChoiceAndShowsTheMainWindow) {
    // A ticked PermAgree saves "0" so later starts skip the terms, and an unticked one saves "1"
    // so they show again. Either way Agree unloads the form and shows the main window, which is
    // hidden again for the next pass.
    for (bool tick : {true, false}) {
        Disclaimer& d = Forms::get<Disclaimer>();
        EXPECT_EQ(d.Caption(), "Zelvar Disclaimer");
        EXPECT_TRUE(
            d.Label1->text().startsWith("Every effort has been made to make this software as useful and "
                                        "accurate as possible.\r\n The differential diagnoses"));
        EXPECT_TRUE(d.Label1->text().endsWith(" terms, or upon 'Exit' if not."));
        // At start only Agree and Exit are offered, and the OK button stays hidden.
        EXPECT_TRUE(d.OK->isHidden());
        d.Show();
        d.PermAgree->setChecked(tick);
        d.Agree_Click();
        EXPECT_EQ(setting("Options", "Disclaimer"), tick ? "0" : "1");
        EXPECT_FALSE(Forms::loaded<Disclaimer>());
        EXPECT_TRUE(main->isVisible());
        main->hide();
    }
}

// With Agree and Exit hidden and OK shown, OK saves the choice and unloads the form without
// showing the main window.
TEST_F(DisclaimerTest, MenuRoleOkOnlySavesTheChoice) {
    Disclaimer& d = Forms::get<Disclaimer>();
    d.PermAgree->setChecked(true);
    d.Agree->hide();
    d.Exit->hide();
    d.OK->show();
    d.OK_Click();
    EXPECT_EQ(setting("Options", "Disclaimer"), "0");
    EXPECT_FALSE(Forms::loaded<Disclaimer>());
    EXPECT_FALSE(main->isVisible());
}

TEST_F(DisclaimerTest, ExitEndsTheProgramWithoutTouchingTheSettings) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "1");
    int ended = 0;
    // Swaps the end-program action for a counter so Exit does not stop the test process, and puts
    // the old action back before the checks.
    const auto previous = endProgramAction();
    endProgramAction() = [&] { ++ended; };
    Disclaimer& d = Forms::get<Disclaimer>();
    d.PermAgree->setChecked(true);
    d.Exit_Click();
    endProgramAction() = previous;
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(setting("Options", "Disclaimer"), "1");
    EXPECT_FALSE(main->isVisible());
}

// Closing the terms at start is leaving the program, also while the splash is still up; from the menu the
// close box only closes them.
TEST_F(DisclaimerTest, CloseBoxLeavesTheProgramOnlyAtStart) {
    // ended counts calls of the end-program action instead of letting the process end.
    int ended = 0;
    endProgramAction() = [&] { ++ended; };
    Disclaimer& atStart = Forms::get<Disclaimer>();
    atStart.Show();
    atStart.close();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(atStart.isVisible());
    Forms::unloadAll();

    // This form is set up like the menu role, with OK shown and Agree and Exit hidden; closing it
    // only unloads it, so the counter stays at 1.
    Disclaimer& fromMenu = Forms::get<Disclaimer>();
    fromMenu.Agree->hide();
    fromMenu.Exit->hide();
    fromMenu.OK->show();
    fromMenu.Show();
    fromMenu.close();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(Forms::loaded<Disclaimer>());
}

TEST_F(DisclaimerTest, AgreeingWhenTheSettingsCannotBeWrittenStillLetsTheUserIn) {
    // A folder where the settings file should be: nothing can be written there.
    const QString file = Settings::fileName("Vantrel");
    // Replacing the settings file with a folder of the same path makes the save of the choice
    // fail.
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
    Disclaimer& d = Forms::get<Disclaimer>();
    d.Show();
    d.PermAgree->setChecked(true);
    d.Agree_Click();
    // Removes the folder before the assertions, so a failed assertion does not leave it behind for
    // later tests.
    QDir(file).removeRecursively();
    // Exactly one message reports the failure and names the path, and the form still unloads and
    // shows the main window.
    ASSERT_EQ(dialogs.recordsOf("MsgBox").size(), 1);
    EXPECT_TRUE(dialogs.last().text.startsWith("Your choice could not be remembered. The settings file " +
                                               file + " is a folder, not a file."))
        << dialogs.last().text.toStdString();
    EXPECT_FALSE(Forms::loaded<Disclaimer>());
    EXPECT_TRUE(main->isVisible());
}

} // namespace
