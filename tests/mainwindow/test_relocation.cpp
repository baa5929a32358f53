// Moving the program to a copy of its database in another folder.
#include "MainWindowFixture.h"
#include "common/OlderDatabase.h"
#include "core/OpenCase.h"

#include "cases/CaseDetails.h"
#include "diagnosis/Generator.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class Relocation : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        DbFolder = dir.path() + "/";
        currentCase().species = "D";
        currentCase().animalName = "Rex";
        w->SumMeasure->setPlainText("ANALYSIS (Canine)\r\n");
    }
    // A second database in a folder of its own whose first case is a cat.
    QString serverCopy() {
        QDir().mkpath(server.path() + "/vet");
        const QString copy = server.path() + "/vet/Tavrin.db";
        createDatabase(copy);
        Database::open(copy)->Execute(
            "UPDATE CLIENT SET Surname = 'Moss', AnimalName = 'Tibbles', Species = 'C', "
            "Sex = 'F/N', Breed = 'Persian', Age = ' 2yrs  0mths', Size = NULL");
        return copy;
    }
    QString savedFolder() { return Settings::GetSetting("Vantrel", "Paths", "DBFPath", "(none)"); }
    void relocate(const QString& chosen) {
        dialogs->answerOpenFile(chosen);
        w->NetWorkECG_Click();
    }
};

} // namespace

TEST_F(Relocation, MovesToTheChosenCopyAndShowsItsFirstCase) {
    Settings::SaveSetting("Vantrel", "Paths", "DBFPath", "(none)");
    const QString copy = serverCopy();
    relocate(copy);
    ASSERT_EQ(dialogs->records.size(), 3); // the guidance, the file dialog, the success
    EXPECT_EQ(dialogs->records[0].text,
              "Please locate the file named 'Tavrin.db' on your network server. The current setting is: " +
                  path);
    EXPECT_EQ(
        dialogs->records[2].text,
        "You have successfully completed resetting the location of the database'Tavrin.db' to the server "
        "at: " +
            copy);
    EXPECT_EQ(dialogs->records[2].icon, Dialogs::vbExclamation);
    EXPECT_EQ(DatabasePath, copy);
    EXPECT_EQ(DbFolder, server.path() + "/vet/");
    EXPECT_EQ(savedFolder(), server.path() + "/vet/");
    EXPECT_EQ(w->CliDetails->text(), "Tibbles Moss\r\nF/N\r\nPersian\r\n 2yrs  0mths");
    EXPECT_EQ(currentCase().species, "C");
    EXPECT_EQ(currentCase().surname, "Moss");
    // The case shown is analysed as by every opener; a cat leaves the dog limits of the case before.
    EXPECT_TRUE(w->SumMeasure->toPlainText().startsWith("ANALYSIS (Feline)"))
        << w->SumMeasure->toPlainText().toStdString();
    EXPECT_EQ(RateLimit, 160.0f);
    EXPECT_EQ(currentCase().sizeCode, "M");
}

TEST_F(Relocation, RefusalsLeaveEverythingAsItWas) {
    const QString copy = serverCopy();
    QFile bogus(server.path() + "/other/Tavrin.db");
    QDir().mkpath(server.path() + "/other");
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a database");
    bogus.close();
    const struct {
        QString chosen; // "" cancels the dialog
        QString message;
    } cases[] = {
        {"", errorText(ErrNo::CancelError)},
        {server.path() + "/vet/TAVRIN.DB",
         "You have failed to reset the location of 'Tavrin.db'. the previous setting remains intact."},
        {server.path() + "/missing/Tavrin.db", "Please try again, cannot locate the specified file"},
        {server.path() + "/other/Tavrin.db", ""},
    };
    for (const auto& c : cases) {
        dialogs->clear();
        Settings::SaveSetting("Vantrel", "Paths", "DBFPath", "(old)");
        relocate(c.chosen);
        ASSERT_FALSE(dialogs->records.isEmpty()) << c.chosen.toStdString();
        const DialogRecord& last = dialogs->records.last();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(last.text, c.message) << c.chosen.toStdString();
        }
        EXPECT_EQ(last.icon, Dialogs::vbCritical) << c.chosen.toStdString();
        EXPECT_EQ(DatabasePath, path) << c.chosen.toStdString();
        EXPECT_EQ(DbFolder, dir.path() + "/") << c.chosen.toStdString();
        EXPECT_EQ(savedFolder(), "(old)") << c.chosen.toStdString();
    }
    (void)copy;
}

// A move that the settings file cannot remember would last only until the next start, which would then go
// back to the old database without a word: it is refused, and the program stays on the database it shows.
TEST_F(Relocation, AMoveTheSettingsFileCannotRememberIsRefused) {
    const QString copy = serverCopy();
    const QString file = Settings::fileName("Vantrel");
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be: nothing can be written there
    const QString surname = currentCase().surname;
    relocate(copy);
    QDir(file).removeRecursively();
    ASSERT_FALSE(dialogs->records.isEmpty());
    const DialogRecord& last = dialogs->records.last();
    EXPECT_TRUE(last.text.contains(file)) << last.text.toStdString();
    EXPECT_TRUE(last.text.contains("was not changed")) << last.text.toStdString();
    EXPECT_EQ(last.icon, Dialogs::vbCritical);
    EXPECT_EQ(DatabasePath, path);
    EXPECT_EQ(DbFolder, dir.path() + "/");
    EXPECT_EQ(w->Data1->DatabaseName, path);
    EXPECT_EQ(currentCase().surname, surname);
}

// A database of this program that lacks what the program needs would stop the next start: it is refused
// before the setting, the shared paths or the main window change.
TEST_F(Relocation, ADatabaseLackingWhatTheProgramNeedsIsRefused) {
    const struct {
        const char* damage;
        const char* lacks; // what the message names
    } damages[] = {
        {"DROP TABLE CLIENT", "lacks the table CLIENT that Vantrel Vet needs."},
        {"DROP TABLE PERSONAL", "lacks the table PERSONAL that Vantrel Vet needs."},
        {"DROP TABLE [Measure Fel]", "lacks the table Measure Fel that Vantrel Vet needs."},
        {"ALTER TABLE CLIENT DROP COLUMN Telephone", "lacks the field [Telephone] of table CLIENT that"},
        {"DELETE FROM CLIENT", "its case table holds no case."},
        {"UPDATE meta SET value = '9' WHERE key = 'schema_version'", "(schema version 9; this program reads"},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.damage);
        QTemporaryDir server;
        const QString copy = server.path() + "/Tavrin.db";
        createDatabase(copy);
        Database::open(copy)->Execute(d.damage);
        Settings::SaveSetting("Vantrel", "Paths", "DBFPath", "(old)");
        dialogs->clear();
        relocate(copy);
        ASSERT_EQ(dialogs->records.size(), 3); // the guidance, the file dialog, the refusal
        const DialogRecord& refusal = dialogs->records.last();
        EXPECT_TRUE(refusal.text.startsWith(copy + " cannot be used: ")) << refusal.text.toStdString();
        EXPECT_TRUE(refusal.text.contains(d.lacks)) << refusal.text.toStdString();
        EXPECT_EQ(refusal.icon, Dialogs::vbCritical);
        EXPECT_EQ(DatabasePath, path);
        EXPECT_EQ(DbFolder, dir.path() + "/");
        EXPECT_EQ(savedFolder(), "(old)");
        EXPECT_EQ(w->Data1->DatabaseName, path);
        EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 1);
    }
}

// The first case of the new database opens even with empty fields (cases imported without sex or age).
TEST_F(Relocation, AFirstCaseWithEmptyFieldsStillOpens) {
    const QString copy = serverCopy();
    Database::open(copy)->Execute("UPDATE CLIENT SET Sex = NULL, Age = NULL, Size = NULL, Species = 'D'");
    relocate(copy);
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[2].icon, Dialogs::vbExclamation) << dialogs->records[2].text.toStdString();
    EXPECT_EQ(DatabasePath, copy);
    EXPECT_EQ(w->CliDetails->text(), "Tibbles Moss\r\n\r\nPersian\r\n");
    EXPECT_EQ(currentCase().surname, "Moss");
    EXPECT_EQ(currentCase().species, "D");
    EXPECT_EQ(currentCase().sizeCode, "");
}

// The copy chosen need not hold the case open before the move: its first case is shown, the edit window of
// the case left closes, and measurements and the case commands go on working.
TEST_F(Relocation, AMoveToACopyWithoutTheOpenCaseShowsItsFirstCase) {
    database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size) "
                        "VALUES (20, 'Grey', 'Dot', 'D', 'S')");
    openCase(20, "D", "S");
    w->EditAnCli_Click();
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    const QString copy = serverCopy(); // holds case 1 only
    relocate(copy);
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[2].icon, Dialogs::vbExclamation);
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    ASSERT_TRUE(w->Data1->recordset()->hasCurrent());
    EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 1);
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(w->CliDetails->text(), "Tibbles Moss\r\nF/N\r\nPersian\r\n 2yrs  0mths");

    dialogs->clear();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    focus(w->RateTx);
    w->RateTx->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "150");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(dialogs->texts(), QStringList());
    QSqlQuery rate = Database::open(copy)->run("SELECT Rate, Analysis FROM CLIENT WHERE CaseNo = 1", {});
    ASSERT_TRUE(rate.next());
    EXPECT_EQ(rate.value(0).toInt(), 150);
    EXPECT_TRUE(rate.value(1).toString().startsWith("ANALYSIS (Feline)\r\n"));
    EXPECT_TRUE(rate.value(1).toString().contains("Bradycardia\r\n"));
}

// A window left on no row (its case deleted by another computer, then the window read again) still lets the
// vet leave it for another case, with a measurement changed.
TEST_F(Relocation, LeavingACaseThatHasNoRowGoesThrough) {
    database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size) "
                        "VALUES (20, 'Grey', 'Dot', 'D', 'S')");
    openCase(20, "D", "S");
    w->Photograph();
    Database::open(path)->Execute("DELETE FROM CLIENT WHERE CaseNo = 20"); // another computer
    relocate(dir.path() + "/TAVRIN.DB"); // refused: the window reads its source again and finds no row
    ASSERT_FALSE(w->Data1->recordset()->hasCurrent());
    w->RHtTx->setText("1.5"); // differs from the snapshot
    w->RecentCli[3]->setText("Case# 1, Rex Smith");
    dialogs->clear();
    w->RecentCli[3]->trigger();
    settle();
    EXPECT_EQ(dialogs->texts(), QStringList());
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 1);
}

// A move to a file whose first case has the open case's number is still a change of case: the details window
// closes, and a generator left open does not score the new file's case as its own. Its refusals name the
// file its case belongs to, since the main window now shows a case of the same number.
TEST_F(Relocation, WindowsOfTheCaseLeftKeepToItAfterAMoveToACaseOfTheSameNumber) {
    w->EditAnCli_Click();
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    Generator& g = Forms::get<Generator>();
    g.Show();
    const QString caption = g.Caption();
    const QString before = DatabasePath;
    relocate(serverCopy());
    ASSERT_EQ(currentCase().caseNo, 1);
    ASSERT_EQ(currentCase().animalName, "Tibbles");
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    for (QPushButton* command : {g.Run, g.DrawGraphs}) {
        dialogs->clear();
        command->click();
        ASSERT_EQ(dialogs->records.size(), 1) << command->objectName().toStdString();
        EXPECT_EQ(dialogs->records[0].text.toStdString(),
                  ("This window holds the differential of " + caption + " of the database " +
                   QDir::toNativeSeparators(before) + ", while the main window now works on the database " +
                   QDir::toNativeSeparators(DatabasePath) +
                   ". Please close this window and generate the differential of the open case.")
                      .toStdString());
    }
    QSqlQuery moved =
        Database::open(DatabasePath)->run("SELECT [Full Diff Dx] FROM CLIENT WHERE CaseNo = 1", {});
    ASSERT_TRUE(moved.next());
    EXPECT_TRUE(moved.value(0).toString().isEmpty());
}

// A new case being entered belongs to the file it was begun in: the move waits until it is stored or given
// up, so that it is never stored in one file while the main window goes on in another.
TEST_F(Relocation, AMoveWaitsForANewCaseBeingEntered) {
    LinkedMode = "0";
    CaseDetails& details = beginNewCase();
    dialogs->clear();
    relocate(serverCopy());
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text,
              "A new case is being entered. Store it with Done, or close its window "
              "to give it up, before you move the database.");
    EXPECT_EQ(DatabasePath, path);
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(details.SSurname->text(), "Hart");
    EXPECT_EQ(currentCase().id().database, path);
    EXPECT_EQ(currentCase().id().caseNo, 1);
}

// A copy made by an earlier version of the program is brought up to date when the program moves to it.
TEST_F(Relocation, AnOlderCopyIsUpgradedOnTheMove) {
    QDir().mkpath(server.path() + "/vet");
    const QString copy = server.path() + "/vet/Tavrin.db";
    makeFirstVersionDatabase(copy);
    relocate(copy);
    ASSERT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(dialogs->records[2].icon, Dialogs::vbExclamation) << dialogs->records[2].text.toStdString();
    EXPECT_EQ(DatabasePath, copy);
    auto moved = Database::open(copy);
    EXPECT_EQ(schemaVersion(*moved), Schema::CurrentVersion);
    EXPECT_EQ(caseTableIndexes(*moved), QStringList(Schema::SurnameKeyIndex));
}

// The folder remembered is the chosen file's own, so the next start opens the file the window worked on, even
// where a folder above it holds a database of the same name; only a file named Tavrin.db is taken.
TEST_F(Relocation, TheFolderRememberedIsTheChosenFilesOwn) {
    const QString keep = server.path() + "/keep";
    QDir().mkpath(keep + "/Tavrin.db-old");
    createDatabase(keep + "/Tavrin.db");
    const QString inner = keep + "/Tavrin.db-old/Tavrin.db";
    createDatabase(inner);
    Database::open(inner)->Execute("UPDATE CLIENT SET Surname = 'Inner'");
    relocate(inner);
    ASSERT_EQ(dialogs->records.size(), 3) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(dialogs->records[2].icon, Dialogs::vbExclamation) << dialogs->records[2].text.toStdString();
    EXPECT_EQ(DatabasePath, inner);
    EXPECT_EQ(currentCase().surname, "Inner");
    EXPECT_EQ(savedFolder(), keep + "/Tavrin.db-old/");
    EXPECT_EQ(DbFolder, keep + "/Tavrin.db-old/");
    // What the next start opens is the file the window works on.
    EXPECT_EQ(QFileInfo(savedFolder() + "Tavrin.db").canonicalFilePath(),
              QFileInfo(inner).canonicalFilePath());

    // A file whose name only holds the database's name is not taken.
    const QString named = keep + "/Tavrin.db-old.db";
    QFile::copy(inner, named);
    Settings::SaveSetting("Vantrel", "Paths", "DBFPath", "(old)");
    dialogs->clear();
    relocate(named);
    ASSERT_FALSE(dialogs->records.isEmpty());
    EXPECT_EQ(dialogs->records.last().text,
              "You have failed to reset the location of 'Tavrin.db'. the previous setting remains intact.");
    EXPECT_EQ(DatabasePath, inner);
    EXPECT_EQ(savedFolder(), "(old)");
}

TEST(PathFromLocn, IsTheFolderBeforeTheFileNameInAnyLetterCase) {
    EXPECT_EQ(ECGTrace::PathFromLocn("/srv/vet/Tavrin.db"), "/srv/vet/");
    EXPECT_EQ(ECGTrace::PathFromLocn("/SRV/DATA/TAVRIN.DB"), "/SRV/DATA/");
    EXPECT_EQ(ECGTrace::PathFromLocn("/keep/Tavrin.db-old/Tavrin.db"), "/keep/Tavrin.db-old/");
    try {
        ECGTrace::PathFromLocn("/srv/vet/cases.db");
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number, 5);
    }
}
