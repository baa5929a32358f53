#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "cases/frmLink.h"
#include "common/OlderDatabase.h"
#include "common/OtherComputer.h"
#include "common/UnreadableFile.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Application.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/LinkServer.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"
#include "start/Main.h"
#include "start/TitleForm.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocalServer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Every start begins with no settings file and no data folder, as on a fresh machine.
class StartProcedure : public ::testing::Test {
protected:
    void SetUp() override {
        QFile::remove(Settings::fileName(QStringLiteral("Vantrel")));
        QDir(defaultDataFolder()).removeRecursively();
        resetSharedState();
    }
    void TearDown() override {
        Forms::unloadAll();
        resetSharedState();
    }
    // A leftover file last written secondsAgo, as an interrupted start or import leaves one.
    static void leaveFile(const QString& path, int secondsAgo) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
        file.flush();
        file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                         QFileDevice::FileModificationTime);
    }
    static void save(const char* section, const char* key, const QString& value) {
        Settings::SaveSetting("Vantrel", section, key, value);
    }
    // A new database in the folder, which the settings name as the database folder; its path.
    static QString newDatabaseIn(const QTemporaryDir& dir) {
        const QString path = dir.path() + "/Tavrin.db";
        createDatabase(path);
        save("Paths", "DBFPath", dir.path() + "/");
        return path;
    }
    FakeDialogs dialogs;
};

} // namespace

TEST_F(StartProcedure, FirstStartUsesTheDataFolderAndCreatesItsFiles) {
    Main();
    const QString folder = defaultDataFolder();
    EXPECT_TRUE(folder.endsWith("/Vantrel/"));
    EXPECT_EQ(AppFolder, folder);
    EXPECT_EQ(DbFolder, folder);
    EXPECT_EQ(LinkedMode, "0");
    EXPECT_EQ(DatabasePath, folder + "Tavrin.db");
    EXPECT_EQ(HelpFilePath, folder + "Tavrin.html");
    EXPECT_EQ(EditionSuffix, "NW");
    EXPECT_TRUE(WinDir.endsWith('/'));
    for (const char* name : {"Tavrin.db", "Tavrin.html", "Zelvar Local Web.htm"})
        EXPECT_TRUE(QFileInfo::exists(folder + name)) << name;
    EXPECT_EQ(Forms::get<ECGTrace>().Caption(), "Vantrel Vet 2.0.35 NW");
    EXPECT_TRUE(Forms::get<ECGTrace>().NetWorkECG->isEnabled());
    EXPECT_TRUE(Forms::get<ECGTrace>().DataLocn->isEnabled());
    // Reading the settings created none of them.
    EXPECT_FALSE(QFileInfo::exists(Settings::fileName(QStringLiteral("Vantrel"))) &&
                 QSettings(Settings::fileName(QStringLiteral("Vantrel")), QSettings::IniFormat)
                     .contains("Paths/AppPath"));
    EXPECT_EQ(RateLimit, 160.0f);
    EXPECT_EQ(QrsLimit, 55.0f);
    EXPECT_EQ(RHeightLimit, 2.75f);
}

TEST_F(StartProcedure, ExistingFilesAreNeverOverwritten) {
    const QString folder = defaultDataFolder();
    QDir().mkpath(folder);
    QFile page(folder + "Zelvar Local Web.htm");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<p>our own links</p>");
    page.close();
    Main();
    QFile again(folder + "Zelvar Local Web.htm");
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "<p>our own links</p>");
}

TEST_F(StartProcedure, FolderSettingsAreUsedAsStored) {
    QTemporaryDir other;
    const QString withoutSlash = other.path() + "/cases";
    save("Paths", "AppPath", other.path() + "/");
    save("Paths", "DBFPath", withoutSlash);
    Main();
    EXPECT_EQ(DatabasePath, withoutSlash + "Tavrin.db");
    EXPECT_EQ(HelpFilePath, other.path() + "/Tavrin.html");
    // A database folder named by the settings is never given a new database of its own accord, and the
    // missing file is reported, not a crash.
    EXPECT_FALSE(QFileInfo::exists(DatabasePath));
    bool reported = false;
    for (const DialogRecord& r : dialogs.records)
        reported |= r.text.contains("Tavrin.db");
    EXPECT_TRUE(reported);
}

TEST_F(StartProcedure, AFileThatIsNoDatabaseIsReported) {
    QTemporaryDir other;
    save("Paths", "DBFPath", other.path() + "/");
    QFile bogus(other.path() + "/Tavrin.db");
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("this is not a database");
    bogus.close();
    Main();
    bool reported = false;
    for (const DialogRecord& r : dialogs.records)
        reported |= r.kind == "MsgBox" && r.text.contains("Tavrin.db");
    EXPECT_TRUE(reported);
}

// A start without a usable database says so once: the file, what is wrong, and what to do. Every command
// that needs the database then says the same, once, and does nothing else.
TEST_F(StartProcedure, AStartWithoutAUsableDatabaseSaysSoOnceAndCommandsSayTheSame) {
    const struct {
        const char* state;
        std::function<QString(const QString& dir)> make; // gives the database folder setting
        const char* says;
    } states[] = {
        {"missing", [](const QString& dir) { return dir + "/"; }, "the file does not exist"},
        {"not a database",
         [](const QString& dir) {
             QFile junk(dir + "/Tavrin.db");
             EXPECT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write("this is not a database");
             return dir + "/";
         },
         "is not a Vantrel Vet database"},
        {"lacking tables",
         [](const QString& dir) {
             auto made = Database::create(dir + "/Tavrin.db");
             made->Execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)");
             made->Execute("INSERT INTO meta VALUES ('schema_version', '1')");
             return dir + "/";
         },
         "lacks the table CLIENT"},
        {"a file in place of the folder",
         [](const QString& dir) {
             QFile file(dir + "/cases");
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             return dir + "/cases/";
         },
         "is a file, not a folder"},
    };
    for (const auto& st : states) {
        SetUp();
        QTemporaryDir dir;
        const QString folder = st.make(dir.path());
        save("Paths", "DBFPath", folder);
        Main();
        const QStringList boxes = dialogs.texts();
        ASSERT_EQ(boxes.size(), 1) << st.state << ": " << boxes.join("|").toStdString();
        const QString message = boxes[0];
        for (const QString& part :
             {folder + "Tavrin.db", QString(st.says), QString("File > Network the Vantrel")})
            EXPECT_TRUE(message.contains(part)) << st.state << ": " << message.toStdString();

        ECGTrace& main = Forms::get<ECGTrace>();
        main.RecentCli[1]->setText("Case# 1, Rex Example");
        for (QAction* command :
             {main.NewCase, main.OpenRec, main.EditAnCli, main.RecentCli[1], main.mnuPersonalize,
              main.MenuRhythm, main.Morphology, main.HxMenu, main.ClinMenu, main.MenuDiffDx, main.Review,
              main.Disprofile, main.mnuFeatureLookup, main.ImportOld}) {
            dialogs.clear();
            command->trigger();
            EXPECT_EQ(dialogs.texts(), QStringList{message})
                << st.state << ": " << command->objectName().toStdString();
        }
        dialogs.clear();
        main.Hidden2->click(); // the practice program's case arrives
        EXPECT_EQ(dialogs.texts(), QStringList{message}) << st.state;
        TearDown();
        dialogs.clear();
    }
}

// Choosing a good database with Network the Vantrel ends that state.
TEST_F(StartProcedure, ChoosingAGoodDatabaseEndsTheStateWithoutOne) {
    QTemporaryDir empty;
    save("Paths", "DBFPath", empty.path() + "/");
    Main();
    ASSERT_EQ(dialogs.texts().size(), 1);
    QTemporaryDir good;
    createDatabase(good.path() + "/Tavrin.db");
    dialogs.clear();
    dialogs.answerOpenFile(good.path() + "/Tavrin.db");
    ECGTrace& main = Forms::get<ECGTrace>();
    main.NetWorkECG->trigger();
    EXPECT_EQ(currentCase().surname, "Example");
    dialogs.clear();
    main.NewCase->trigger();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(Forms::loaded<CaseDetails>() && Forms::get<CaseDetails>().isVisible());
}

// A database that another computer is writing to at start (holding it whole, or while the start would bring
// it up to date) is no fault of the file: the message says to wait and try again, never to restore a backup
// (which would lose every case stored since), and the next command checks the database afresh.
TEST_F(StartProcedure, ADatabaseInUseAtStartIsCheckedAfreshByTheNextCommand) {
    const struct {
        const char* hold;
        bool older;
    } holds[] = {{"BEGIN EXCLUSIVE", false}, {"BEGIN IMMEDIATE", true}};
    for (const auto& h : holds) {
        SCOPED_TRACE(h.hold);
        SetUp();
        dialogs.clear();
        QTemporaryDir dir;
        const QString path = dir.path() + "/Tavrin.db";
        if (h.older)
            makeFirstVersionDatabase(path);
        else
            createDatabase(path);
        save("Paths", "DBFPath", dir.path() + "/");
        {
            OtherComputer other(path);
            other.exec(h.hold);
            Main();
            other.exec("ROLLBACK");
        }
        const QStringList boxes = dialogs.texts();
        ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
        for (const QString& part : {path, QString("another computer"), QString("try again")})
            EXPECT_TRUE(boxes[0].contains(part)) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains("backup")) << boxes[0].toStdString();
        EXPECT_FALSE(boxes[0].contains("damaged")) << boxes[0].toStdString();
        if (h.older) {
            EXPECT_EQ(schemaVersion(path), 1);
        }

        // The other computer is done: the next command finds the database usable and goes ahead.
        dialogs.clear();
        ECGTrace& main = Forms::get<ECGTrace>();
        main.NewCase->trigger();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_TRUE(DatabaseProblem.isEmpty());
        EXPECT_TRUE(Forms::loaded<CaseDetails>() && Forms::get<CaseDetails>().isVisible());
        EXPECT_EQ(schemaVersion(path), Schema::CurrentVersion);
        EXPECT_EQ(currentCase().surname, "Example");
        ASSERT_TRUE(main.Data1->recordset() && main.Data1->recordset()->hasCurrent());
        EXPECT_EQ(main.Data1->DatabaseName, path);
        TearDown();
    }
}

// With no case shown (the database could not be used at start), the measurement boxes take no typing and open
// no calculator: what was typed would belong to no case and vanish when the next command shows one.
TEST_F(StartProcedure, WithNoCaseShownTheMeasurementBoxesTakeNoTyping) {
    QTemporaryDir dir;
    const QString path = newDatabaseIn(dir);
    save("Options", "Disclaimer", "0");
    OtherComputer other(path);
    other.exec("BEGIN EXCLUSIVE");
    Main();
    ASSERT_EQ(dialogs.texts().size(), 1);
    ECGTrace& main = Forms::get<ECGTrace>();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    dialogs.clear();
    for (QLineEdit* box : {main.PHeight, main.RateTx, main.EAxisTx}) {
        box->setFocus();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, box);
        QTest::keyClicks(focus, "0.4");
        QTest::keyClick(focus, Qt::Key_Return); // a calculator, where a case is shown
        QTest::keyClick(focus, Qt::Key_Tab);
        EXPECT_EQ(box->text(), "") << box->objectName().toStdString();
    }
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join("|").toStdString();

    // The other computer is done: the next command shows the first case, whose boxes take typing.
    other.exec("ROLLBACK");
    main.NewCase->trigger();
    ASSERT_TRUE(DatabaseProblem.isEmpty());
    EXPECT_EQ(main.PHeight->text(), ".3");
    for (QLineEdit* box : main.measureBoxes())
        EXPECT_FALSE(box->isReadOnly()) << box->objectName().toStdString();
}

// A case asked for by the practice program while another computer is writing to the database is not lost,
// whether the database was in use from the start or only as the record number arrived: the next command that
// finds the database usable shows that case, not the first one.
TEST_F(StartProcedure, ALinkedCaseAskedForWhileTheDatabaseIsInUseIsShownOnceItIsFree) {
    for (const bool heldAtStart : {true, false}) {
        SCOPED_TRACE(heldAtStart ? "held at start" : "held as the record number arrives");
        SetUp();
        dialogs.clear();
        QTemporaryDir dir;
        const QString path = newDatabaseIn(dir);
        save("LinkData", "Linked", "2");
        {
            OtherComputer other(path);
            other.exec(
                "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, LinkedRecNo, Morph, Rhythm, "
                "Hx, Clin) VALUES (2, 'Jones', 'Bess', 'D', 4711, 'No Data', 'No Data', 'No Data', "
                "'No Data')");
            if (heldAtStart)
                other.exec("BEGIN EXCLUSIVE");
            Main();
            ASSERT_EQ(dialogs.texts().size(), heldAtStart ? 1 : 0) << dialogs.texts().join("|").toStdString();
            if (!heldAtStart)
                other.exec("BEGIN EXCLUSIVE");
            // The practice program's record number arrives, as the link window hands it over.
            dialogs.clear();
            LinkedRecNoText = "4711";
            Forms::get<ECGTrace>().Hidden2_Click();
            ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join("|").toStdString();
            EXPECT_TRUE(dialogs.texts()[0].contains(path + " cannot be used just now"))
                << dialogs.texts()[0].toStdString();
            other.exec("ROLLBACK");
        }
        dialogs.clear();
        ECGTrace& main = Forms::get<ECGTrace>();
        main.NewCase->trigger();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(currentCase().surname, "Jones");
        EXPECT_TRUE(main.CliDetails->text().contains("Jones")) << main.CliDetails->text().toStdString();

        // Once shown, the linked case is not shown again by a later recovery.
        Forms::unload<CaseDetails>();
        main.showFirstCase();
        EXPECT_EQ(currentCase().surname, "Example");
        TearDown();
    }
}

namespace {

// Something that keeps a database file from being used for as long as it lives.
using Hold = std::shared_ptr<void>;

// Why a database cannot be used, how to bring it about, and what the message must say of it.
struct Unusable {
    const char* reason;
    std::function<Hold(const QString& dir)> make; // the database is dir + "/Tavrin.db"
    QStringList says;
    bool restoreFromBackup;  // only a damaged file is to be restored
    bool canBeChosen;        // a file that can be picked in the file dialog
    const char* within = ""; // the database's folder below the temporary folder
};

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

std::vector<Unusable> unusableDatabases() {
    const auto database = [](const QString& dir) {
        createDatabase(dir + "/Tavrin.db");
        return dir + "/Tavrin.db";
    };
    const QStringList damaged{"is not a Vantrel Vet database, or it is damaged",
                              "Restore the file from a backup"};
    const QStringList permission{"Ask for permission to read and write"};
    return {
        {"in use by another computer",
         [=](const QString& dir) {
             auto other = std::make_shared<OtherComputer>(database(dir));
             other->exec("BEGIN EXCLUSIVE");
             return Hold(other);
         },
         {"another computer is writing to it", "Wait a moment, then try again"},
         false,
         true},
        {"made by a newer version",
         [=](const QString& dir) {
             Database::open(database(dir))
                 ->Execute("UPDATE meta SET value = '9' WHERE key = 'schema_version'");
             return Hold();
         },
         {"was made by a newer version of Vantrel Vet",
          "Install the current version of Vantrel Vet on this computer"},
         false,
         true},
        {"not readable",
         [=](const QString& dir) { return Hold(std::make_shared<UnreadableFile>(database(dir))); },
         QStringList{"you may not read the file"} + permission, false, true},
        {"read-only file",
         [=](const QString& dir) { return Hold(std::make_shared<ReadOnlyPath>(database(dir))); },
         QStringList{"read-only"} + permission, false, true},
        {"read-only folder",
         [=](const QString& dir) {
             database(dir);
             return Hold(std::make_shared<ReadOnlyPath>(dir));
         },
         QStringList{"read-only"} + permission, false, true},
        {"folder not connected",
         [](const QString& dir) {
             QDir(dir).removeRecursively();
             return Hold();
         },
         {"cannot be found", "Connect the drive"},
         false,
         false},
        {"share folder this user may not open",
         [=](const QString& dir) {
             database(dir);
             return Hold(std::make_shared<RestrictedPath>(dir, 0000, 0755));
         },
         QStringList{"you may not open the folder"} + permission, false, true},
        {"folder above the share this user may not open",
         [=](const QString& dir) {
             database(dir);
             return Hold(std::make_shared<RestrictedPath>(QFileInfo(dir).absolutePath(), 0000, 0755));
         },
         QStringList{"you may not open the folder"} + permission, false, true, "/share"},
        {"folder above the share readable but not traversable",
         [=](const QString& dir) {
             database(dir);
             return Hold(std::make_shared<RestrictedPath>(QFileInfo(dir).absolutePath(), 0600, 0755));
         },
         QStringList{"you may not open the folder"} + permission, false, true, "/share"},
        {"empty file",
         [](const QString& dir) {
             writeFile(dir + "/Tavrin.db", {});
             return Hold();
         },
         damaged, true, true},
        {"not a database",
         [](const QString& dir) {
             writeFile(dir + "/Tavrin.db", "this is not a database");
             return Hold();
         },
         damaged, true, true},
        {"lacking a table",
         [=](const QString& dir) {
             Database::open(database(dir))->Execute("DROP TABLE PERSONAL");
             return Hold();
         },
         {"lacks the table PERSONAL", "Restore the file from a backup"},
         true,
         true},
    };
}

} // namespace

// Every reason a database cannot be used is found at start and by File > Network the Vantrel alike, and said
// in the same words, once: the file, what is wrong, and the advice that fits it.
TEST_F(StartProcedure, EveryReasonADatabaseCannotBeUsedIsSaidAlikeAtStartAndOnAMove) {
    for (const Unusable& u : unusableDatabases()) {
        SCOPED_TRACE(u.reason);
        SetUp();
        dialogs.clear();
        QTemporaryDir dir;
        const QString folder = dir.path() + u.within;
        QDir().mkpath(folder);
        const QString path = folder + "/Tavrin.db";
        QString atStart;
        {
            const Hold hold = u.make(folder);
            save("Paths", "DBFPath", folder + "/");
            Main();
            const QStringList boxes = dialogs.texts();
            ASSERT_EQ(boxes.size(), 1) << boxes.join("|").toStdString();
            atStart = boxes[0];
        }
        EXPECT_TRUE(atStart.startsWith(path + " cannot be used")) << atStart.toStdString();
        for (const QString& part : u.says)
            EXPECT_TRUE(atStart.contains(part)) << atStart.toStdString();
        EXPECT_EQ(atStart.contains("backup"), u.restoreFromBackup) << atStart.toStdString();
        // Only what is really gone is called missing.
        EXPECT_EQ(atStart.contains("does not exist") || atStart.contains("cannot be found"), !u.canBeChosen)
            << atStart.toStdString();
        TearDown();
        if (!u.canBeChosen)
            continue;

        // The same file chosen with File > Network the Vantrel from a start on a good database.
        SetUp();
        QTemporaryDir again;
        QDir().mkpath(again.path() + u.within);
        const QString chosen = again.path() + u.within + "/Tavrin.db";
        Main();
        const QString before = DatabasePath;
        dialogs.clear();
        {
            const Hold hold = u.make(again.path() + u.within);
            dialogs.answerOpenFile(chosen);
            Forms::get<ECGTrace>().NetWorkECG->trigger();
        }
        const QStringList boxes = dialogs.texts();
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_EQ(boxes.last().toStdString(),
                  QString(atStart).replace(dir.path(), again.path()).toStdString());
        EXPECT_EQ(DatabasePath, before);
        EXPECT_EQ(Settings::GetSetting("Vantrel", "Paths", "DBFPath", "(none)"), "(none)");
        EXPECT_EQ(Forms::get<ECGTrace>().Data1->DatabaseName, before);
        TearDown();
    }
}

TEST_F(StartProcedure, AProgramFolderThatCannotBeMadeDoesNotStopTheDatabase) {
    save("Paths", "AppPath", "/dev/null/app/");
    Main();
    const QString folder = defaultDataFolder();
    EXPECT_TRUE(QFileInfo::exists(folder + "Tavrin.db"));
    EXPECT_EQ(currentCase().surname, "Example"); // the start went on with the new database
    QStringList reported;
    for (const DialogRecord& r : dialogs.records) {
        if (r.text.contains("/dev/null/app"))
            reported << r.text;
    }
    EXPECT_EQ(reported.size(), 1) << dialogs.texts().join("|").toStdString();
}

TEST_F(StartProcedure, AProgramFolderNamedWithoutItsFinalSlashIsUsedAsAFolder) {
    QTemporaryDir parent;
    QDir().mkpath(parent.path() + "/app");
    save("Paths", "AppPath", parent.path() + "/app");
    Main();
    EXPECT_EQ(AppFolder, parent.path() + "/app/");
    EXPECT_EQ(HelpFilePath, parent.path() + "/app/Tavrin.html");
    EXPECT_EQ(QDir(parent.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join("|").toStdString();
}

// A folder setting that names no usable folder (an older installation's Windows path, a relative path, a
// folder that is gone) is said once and not used: the program's own folder serves, and nothing is made
// under the folder the program was started in.
TEST_F(StartProcedure, FolderSettingsThatNameNoUsableFolderAreReportedOnceAndNotUsed) {
    QTemporaryDir elsewhere;
    QFile file(elsewhere.path() + "/a-file");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const struct {
        const char* key;
        QString value;
    } cases[] = {
        {"AppPath", "C:\\Program Files\\Vantrel 2\\"},
        {"AppPath", "vantrel-programs/"},
        {"AppPath", ""},
        {"AppPath", elsewhere.path() + "/gone/"},
        {"AppPath", elsewhere.path() + "/a-file"},
        {"DBFPath", "C:\\Program Files\\Vantrel 2\\"},
        {"DBFPath", "vantrel-data/"},
    };
    QTemporaryDir startedIn;
    const QString savedCurrent = QDir::currentPath();
    QDir::setCurrent(startedIn.path());
    const QString folder = defaultDataFolder();
    for (const auto& c : cases) {
        SetUp();
        save("Paths", c.key, c.value);
        Main();
        const QString where = QString("%1=%2").arg(c.key, c.value);
        EXPECT_EQ(AppFolder, folder) << where.toStdString();
        EXPECT_EQ(DbFolder, folder) << where.toStdString();
        for (const char* name : {"Tavrin.db", "Tavrin.html", "Zelvar Local Web.htm"})
            EXPECT_TRUE(QFileInfo::exists(folder + name)) << where.toStdString() << " " << name;
        EXPECT_EQ(QDir(startedIn.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList())
            << where.toStdString();
        EXPECT_EQ(dialogs.texts().filter(where).size(), 1) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(currentCase().surname, "Example")
            << where.toStdString(); // the start went on with the database
        TearDown();
        dialogs.clear();
    }
    QDir::setCurrent(savedCurrent);
}

// A settings file that cannot be read is said once, naming it, and left as it is; the start goes on with the
// program's own folder.
TEST_F(StartProcedure, ASettingsFileThatCannotBeReadIsSaidOnceAndLeftAsItIs) {
    QTemporaryDir practice;
    save("Paths", "DBFPath", practice.path() + "/");
    save("Recent", "Case 1", "12 Rex Smith");
    const QString file = Settings::fileName("Vantrel");
    const auto contents = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    {
        UnreadableFile unreadable(file);
        Main();
    }
    EXPECT_EQ(dialogs.texts().filter(file + " cannot be read").size(), 1)
        << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(DbFolder, defaultDataFolder());
    EXPECT_EQ(currentCase().surname, "Example"); // the start went on
    EXPECT_EQ(contents(), before);
}

// A folder where the settings file should be is said once at start as what it is; the start goes on with
// the program's own folder.
TEST_F(StartProcedure, AFolderInPlaceOfTheSettingsFileIsSaidToBeAFolder) {
    const QString file = Settings::fileName("Vantrel");
    ASSERT_TRUE(QDir().mkpath(file));
    Main();
    QDir(file).removeRecursively();
    const QStringList said = dialogs.texts().filter(file);
    ASSERT_EQ(said.size(), 1) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(said[0].contains(file + " is a folder, not a file")) << said[0].toStdString();
    EXPECT_EQ(DbFolder, defaultDataFolder());
    EXPECT_EQ(currentCase().surname, "Example");
}

// A link setting other than "0", "1" or "2" is said once at start and set back to "0"; the start is a
// normal one, and the next start says nothing.
TEST_F(StartProcedure, AnUnknownLinkSettingIsReportedOnceAndReset) {
    for (const QString& value : {QString("abc"), QString(""), QString("1x"), QString("3")}) {
        SetUp();
        dialogs.clear();
        save("LinkData", "Linked", value);
        Main();
        EXPECT_EQ(LinkedMode, "0");
        EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked"), "0");
        EXPECT_EQ(dialogs.texts().filter("Linked=" + value + " ").size(), 1)
            << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(dialogs.texts().contains("Type mismatch"));
        EXPECT_TRUE(Forms::loaded<Disclaimer>() && Forms::get<Disclaimer>().isVisible());
        TearDown();
        dialogs.clear();
        Main();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        TearDown();
    }
}

TEST_F(StartProcedure, WhatAnInterruptedFirstStartLeftIsRemoved) {
    const QString folder = defaultDataFolder();
    QDir().mkpath(folder);
    const auto leave = [&](const QString& name, int secondsAgo) { leaveFile(folder + name, secondsAgo); };
    leave(".Tavrin.db-1b4e28ba-2fa1-11d2-883f-0016d3cca427.part", 3600);
    leave(".Tavrin.db-1b4e28ba-2fa1-11d2-883f-0016d3cca427.part-journal", 3600);
    leave(".Tavrin.db-9c5b94b1-35ad-49bb-b118-8e8fc24abf80.part", 0); // another start, still writing
    leave(".Tavrin.db-notes.txt", 3600);                              // not one of ours
    Main();
    EXPECT_TRUE(QFileInfo::exists(folder + "Tavrin.db"));
    EXPECT_EQ(QDir(folder).entryList({".Tavrin.db-*"}, QDir::Files | QDir::Hidden),
              QStringList({".Tavrin.db-9c5b94b1-35ad-49bb-b118-8e8fc24abf80.part", ".Tavrin.db-notes.txt"}));
}

// An import stopped by a crash leaves its working copies (client data, as large as the database) beside the
// database: the next start removes them, whatever folder the database is in. One still being written may
// be another computer's import under way and is left alone.
TEST_F(StartProcedure, WhatAnInterruptedImportLeftIsRemoved) {
    QTemporaryDir shared;
    QDir().mkpath(defaultDataFolder());
    for (const QString& folder : {defaultDataFolder(), shared.path() + "/"}) {
        SetUp();
        if (folder != defaultDataFolder()) {
            createDatabase(folder + "Tavrin.db");
            save("Paths", "DBFPath", folder);
        }
        QDir().mkpath(folder);
        const auto leave = [&](const QString& name, int secondsAgo) { leaveFile(folder + name, secondsAgo); };
        const QString crashed = ".Tavrin.db.import-1b4e28ba-2fa1-11d2-883f-0016d3cca427";
        const QString running = ".Tavrin.db.import-9c5b94b1-35ad-49bb-b118-8e8fc24abf80";
        leave(crashed + "-copy", 3600);
        leave(crashed + "-copy-journal", 3600);
        leave(crashed + "-compacted", 3600);
        leave(running + "-copy", 3600);
        leave(running + "-copy-journal", 0);        // still being written
        leave(".Tavrin.db.import-notes.txt", 3600); // not one of ours
        Main();
        EXPECT_EQ(QDir(folder).entryList({".Tavrin.db.import-*"}, QDir::Files | QDir::Hidden),
                  QStringList({".Tavrin.db.import-9c5b94b1-35ad-49bb-b118-8e8fc24abf80-copy",
                               ".Tavrin.db.import-9c5b94b1-35ad-49bb-b118-8e8fc24abf80-copy-journal",
                               ".Tavrin.db.import-notes.txt"}))
            << folder.toStdString();
        TearDown();
    }
}

TEST_F(StartProcedure, TheDisclaimerIsTheWindowToAnswerOverTheSplash) {
    Main();
    ASSERT_TRUE(Forms::loaded<Disclaimer>());
    Disclaimer& terms = Forms::get<Disclaimer>();
    ASSERT_TRUE(terms.isVisible());
    EXPECT_TRUE(Forms::get<TitleForm>().isVisible());
    for (int waited = 0; QApplication::activeWindow() != &terms && waited < 1000; waited += 10)
        QTest::qWait(10);
    EXPECT_EQ(QApplication::activeWindow(), &terms);
}

namespace {

// Runs the event loop until the splash has closed, or for ceilingMs at most: on a loaded machine (the
// sanitizer build beside other work) its timer's passes take longer than their nominal time.
void runEventLoopUntilTheSplashCloses(int ceilingMs) {
    QElapsedTimer waited;
    waited.start();
    while (Forms::loaded<TitleForm>() && waited.elapsed() < ceilingMs)
        QTest::qWait(20);
}

// A start whose message boxes stay open while the user reads them: their event loops run the splash's timer,
// which must never close the splash under its own load.
struct SlowStart {
    const char* mode;
    bool otherCopyHoldsTheLink;
};

void PrintTo(const SlowStart& start, std::ostream* out) {
    *out << start.mode << (start.otherCopyHoldsTheLink ? " with another copy" : "");
}

class StartWithSlowAnswers : public StartProcedure, public ::testing::WithParamInterface<SlowStart> {
protected:
    void SetUp() override {
        StartProcedure::SetUp();
        savedEnd = endProgramAction();
        endProgramAction() = [this] { ++ended; };
    }
    void TearDown() override {
        LinkServer::shared().close();
        endProgramAction() = savedEnd;
        StartProcedure::TearDown();
    }
    std::function<void()> savedEnd;
    int ended = 0;
};

TEST_P(StartWithSlowAnswers, EveryBoxHeldOpenLeavesTheStartWhole) {
    const QString stored = GetParam().mode;
    // A link setting that is not 0, 1 or 2 is set back to 0: a normal start.
    const QString mode = QStringList{"0", "1", "2"}.contains(stored) ? stored : QString("0");
    const bool otherCopy = GetParam().otherCopyHoldsTheLink;
    // A database folder without a database gives a box; another copy holding the link gives one more in the
    // linked modes.
    QTemporaryDir emptyFolder;
    save("Paths", "DBFPath", emptyFolder.path() + "/");
    save("LinkData", "Linked", stored);
    QLocalServer otherCopyServer;
    if (otherCopy) {
        ASSERT_TRUE(otherCopyServer.listen(Link::defaultServerName()));
    }
    // Long enough for the first tick, and in a normal start for the splash's three passes (about 3.2 s in
    // all) to end inside the box.
    dialogs.holdOpen(mode == "0" ? 3500 : 150);
    Main();
    EXPECT_GE(dialogs.recordsOf("MsgBox").size(), 1) << dialogs.texts().join("|").toStdString();
    dialogs.holdOpen(0);
    ASSERT_TRUE(Forms::loaded<TitleForm>()); // nothing closed the splash during its load
    EXPECT_TRUE(Forms::get<TitleForm>().isVisible());
    runEventLoopUntilTheSplashCloses(15000);
    EXPECT_FALSE(Forms::loaded<TitleForm>());
    if (otherCopy) {
        // The link is the other copy's: this one says so and ends, showing no window.
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(dialogs.texts().last().endsWith("This copy of Vantrel Vet will close."))
            << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::get<ECGTrace>().isVisible());
        EXPECT_FALSE(Forms::loaded<frmLink>());
        return;
    }
    EXPECT_EQ(ended, 0);
    if (mode == "2") {
        EXPECT_TRUE(Forms::loaded<frmLink>() && Forms::get<frmLink>().isVisible());
    } else if (mode == "1") {
        EXPECT_TRUE(Forms::get<ECGTrace>().isVisible());
    } else {
        EXPECT_TRUE(Forms::loaded<Disclaimer>() && Forms::get<Disclaimer>().isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(LinkModes, StartWithSlowAnswers,
                         ::testing::Values(SlowStart{"0", false}, SlowStart{"1", false},
                                           SlowStart{"2", false}, SlowStart{"abc", false},
                                           SlowStart{"7", false}, SlowStart{"1", true},
                                           SlowStart{"2", true}));

} // namespace

namespace {

// A command or step the vet did not ask to change anything, and the hold another computer keeps on the file
// while it runs: a writer keeps even reads out, a reader keeps out only the commit of a write.
struct UnaskedChange {
    const char* what;
    const char* lock; // what the other computer runs: "BEGIN EXCLUSIVE", or a read inside a transaction
    std::function<void(ECGTrace&)> step;
    bool beforeStart = false; // the hold is taken before the start, and the start is the step
};

const char* const Writer = "BEGIN EXCLUSIVE";
const char* const Reader = "BEGIN; SELECT count(*) FROM CLIENT";

} // namespace

// Opening, listing, reviewing and the start's own steps store things on the way (the open case, an
// analysis, the version number) but change nothing the vet asked to change: a database in use by another
// computer is said in the words of what could not be done, never as "the change could not be made".
TEST_F(StartProcedure, ABusyDatabaseIsSaidInTheWordsOfWhatTheVetAskedFor) {
    const auto chooseInLocator = [](ECGTrace& main, OtherComputer& other) {
        QTimer::singleShot(0, [&] {
            LocCli& locator = Forms::get<LocCli>();
            other.exec(Writer);
            const QModelIndexList rows =
                locator.ClientListing->model()->match(locator.ClientListing->model()->index(0, 0),
                                                      Qt::DisplayRole, "(CASE:12)", 1, Qt::MatchEndsWith);
            ASSERT_EQ(rows.size(), 1);
            locator.ClientListing->setCurrentIndex(rows[0]);
            locator.LoadCase_Click();
            Forms::unload<LocCli>();
        });
        main.OpenRec->trigger();
    };
    std::unique_ptr<OtherComputer> other;
    const std::vector<UnaskedChange> steps = {
        {"the start's stamp of the version number", Reader, [](ECGTrace&) {}, true},
        {"Open Case", Writer, [](ECGTrace& main) { main.OpenRec->trigger(); }},
        {"a case chosen in the locator", "", [&](ECGTrace& main) { chooseInLocator(main, *other); }},
        {"a recent case", Writer,
         [](ECGTrace& main) {
             main.RecentCli[3]->setText("Case# 12, Bess Jones");
             main.RecentCli_Click(3);
         }},
        {"a recent case whose analysis cannot be stored", Reader,
         [](ECGTrace& main) {
             main.RecentCli[3]->setText("Case# 12, Bess Jones");
             main.RecentCli_Click(3);
         }},
        {"the linked case handed over", Reader,
         [](ECGTrace& main) {
             LinkedRecNoText = "4711";
             main.Hidden2_Click();
         }},
        {"Animal and Client Details", Writer, [](ECGTrace& main) { main.EditAnCli->trigger(); }},
        {"Review", Writer, [](ECGTrace& main) { main.Review->trigger(); }},
        {"Rhythm Data", Writer, [](ECGTrace& main) { main.MenuRhythm->trigger(); }},
        {"Clinical Data", Writer, [](ECGTrace& main) { main.ClinMenu->trigger(); }},
        {"Disease Profiles", Writer, [](ECGTrace& main) { main.Disprofile->trigger(); }},
        {"the first case after a move", Reader, [&](ECGTrace& main) { main.NetWorkECG->trigger(); }},
    };
    for (const UnaskedChange& s : steps) {
        SCOPED_TRACE(s.what);
        SetUp();
        dialogs.clear();
        QTemporaryDir dir;
        const QString path = newDatabaseIn(dir);
        QTemporaryDir moveTo;
        const QString movePath = moveTo.path() + "/Tavrin.db";
        createDatabase(movePath);
        const QString held = QString(s.what).contains("move") ? movePath : path;
        other = std::make_unique<OtherComputer>(held);
        other->exec("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size, LinkedRecNo, Morph, "
                    "Rhythm, Hx, Clin) VALUES (12, 'Jones', 'Bess', 'D', 'M', 4711, 'No Data', 'No Data', "
                    "'No Data', 'No Data')");
        // The program's own connection waits for no one, so each refusal comes at once.
        const std::shared_ptr<Database> own = Database::open(held);
        own->Execute("PRAGMA busy_timeout = 0");
        const auto hold = [&] {
            for (const QString& sql : QString(s.lock).split("; ", Qt::SkipEmptyParts))
                other->exec(sql);
        };
        if (s.beforeStart)
            hold();
        Main();
        if (!s.beforeStart) {
            dialogs.clear();
            dialogs.answerOpenFile(movePath);
            hold();
            // Windows that open all the same close at once.
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [] {
                if (QWidget* modal = QApplication::activeModalWidget())
                    modal->close();
            });
            closer.start(20);
            deliverShowingErrors([&] { return s.step(Forms::get<ECGTrace>()), true; });
        }
        const QString said = dialogs.texts().join("|");
        EXPECT_TRUE(said.contains("in use by another computer")) << said.toStdString();
        EXPECT_FALSE(said.contains("the change could not be made")) << said.toStdString();
        other->exec("ROLLBACK");
        other.reset();
        TearDown();
    }
}
