// The import of an older database: choosing the file, the append with renumbering of clashing case
// numbers, the compaction, the refusals that change nothing, a failure part-way, and the return.
#include "CaseFixture.h"
#include "cases/frmImport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

QByteArray fileHash(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class ImportTest : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        ASSERT_TRUE(oldDir.isValid());
        oldPath = oldDir.filePath("TAVRIN.DB");
        createDatabase(oldPath);
        {
            auto old = Database::open(oldPath);
            addOldCase(*old, 7, "Jones", "Bella", "2024-09-15", "1 High St", "Lowtown");
            addOldCase(*old, 8, "Price", "Sooty", QVariant(), QVariant(), QVariant());
        }
        addCase(2, "Smith", "Rex", "Labrador");
        oldHash = fileHash(oldPath);
    }

    static void addOldCase(Database& db, int caseNo, const QString& surname, const QString& animal,
                           const QVariant& dob, const QVariant& street, const QVariant& town) {
        db.Execute(
            "INSERT INTO [CLIENT] ([CaseNo],[Surname],[AnimalName],[Species],[Sex],[Breed],[Age],[Size],"
            "[DOB],[Street],[TownSub],[Rate]) VALUES (?,?,?,'D','F','Collie',' 1yrs  5mths','M',?,?,?,?)",
            {caseNo, surname, animal, dob, street, town, 120});
    }

    frmImport& openImport() {
        frmImport& w = Forms::get<frmImport>();
        w.Show();
        return w;
    }
    frmImport& chooseOld(const QString& path) {
        frmImport& w = openImport();
        dialogs.answerOpenFile(path);
        w.LocateOld_Click();
        return w;
    }
    QStringList casesOf(const QString& sql = "SELECT CaseNo, Surname FROM CLIENT ORDER BY CaseNo") {
        QStringList out;
        QSqlQuery q = db()->run(sql, {});
        while (q.next())
            out << q.value(0).toString() + " " + q.value(1).toString();
        return out;
    }
    QStringList leftoverFiles() {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".import-");
    }

    QTemporaryDir oldDir;
    QString oldPath;
    QByteArray oldHash;
};

TEST(ImportedCaseNumbers, KeepFreeNumbersAndGiveClashesTheNextAfterTheLast) {
    struct Case {
        const char* what;
        QList<int> existing;
        QList<QVariant> imported;
        QList<int> expected;
        int renumbered;
    };
    const Case cases[] = {
        {"no clash", {1, 2}, {5, 3}, {5, 3}, 0},
        {"clashes after the highest in use", {1, 2, 3}, {2, 9, 3}, {10, 9, 11}, 2},
        {"no usable number", {1}, {QVariant(), 0, 40000, "x"}, {2, 3, 4, 5}, 4},
        {"nothing to import", {1}, {}, {}, 0},
        {"up to the highest number", {32766}, {1, 32766}, {1, 32767}, 1},
    };
    for (const Case& c : cases) {
        int renumbered = -1;
        EXPECT_EQ(ImportedCaseNumbers(c.existing, c.imported, renumbered), c.expected) << c.what;
        EXPECT_EQ(renumbered, c.renumbered) << c.what;
    }
    int renumbered = -1;
    try {
        ImportedCaseNumbers({1, 32767}, {1, 5}, renumbered);
        ADD_FAILURE() << "no refusal past 32767";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description,
                  "1 of the cases to import have case numbers already in use, and the next free "
                  "numbers after the last case (32767) would pass 32767, the highest a case can "
                  "have. Nothing was imported.");
    }
    EXPECT_EQ(renumbered, -1);
}

TEST_F(ImportTest, ChoosingTheFileChecksItsNameWhateverTheCapitals) {
    frmImport& w = chooseOld(oldPath);
    EXPECT_EQ(w.LocationOfOld->text(), oldPath);
    EXPECT_EQ(dialogs.recordsOf("OpenFile").last().filter, "Database Files Files (*.db)|*.db");

    w.LocateOld_Click(); // cancelled: nothing said, nothing changed
    dialogs.answerOpenFile(oldDir.filePath("Other.db"));
    w.LocateOld_Click();
    EXPECT_EQ(dialogs.texts(), QStringList({"you have not specified the location of Tavrin.db"}));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
    EXPECT_EQ(w.LocationOfOld->text(), oldPath);
}

TEST_F(ImportTest, BeginningWithoutAFileOnlySaysSo) {
    const QByteArray before = fileHash(DatabasePath);
    frmImport& w = openImport();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(),
              QStringList({"You must first locate the old database! Read the directions above."}));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbInformation);
    EXPECT_EQ(w.Info->text(), "");
    EXPECT_TRUE(w.RReturn->isEnabled());
    EXPECT_EQ(fileHash(DatabasePath), before);
}

TEST_F(ImportTest, AppendsTheOldCasesRenumbersClashesAndCompactsInPlace) {
    frmImport& w = chooseOld(oldPath);
    QStringList progress;
    bool returnEnabled = true;
    w.stageHook = [&](ImportStage) {
        progress << w.Info->text();
        returnEnabled = returnEnabled && w.RReturn->isEnabled();
    };
    // Free pages that the compaction gives back.
    db()->Execute("CREATE TABLE scratch (x)");
    for (int i = 0; i < 200; ++i)
        db()->Execute("INSERT INTO scratch VALUES (?)", {QString(2000, 'x')});
    db()->Execute("DROP TABLE scratch");
    auto freePages = [this] {
        QSqlQuery q = db()->run("PRAGMA freelist_count", {});
        return q.next() ? q.value(0).toInt() : -1;
    };
    ASSERT_GT(freePages(), 0);
    auto mainRecordset = main->Data1->recordset();
    ASSERT_NE(mainRecordset, nullptr);

    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(progress, QStringList({"Importing....", "Compacting...."}));
    EXPECT_FALSE(returnEnabled);
    EXPECT_EQ(w.Info->text(), "Finished");
    EXPECT_TRUE(w.RReturn->isEnabled());
    // The old example case 1 met the current case 1 and took the next number after the last case.
    EXPECT_EQ(dialogs.texts(),
              QStringList({"1 of the 3 imported cases had a case number already in use; they "
                           "were given the next free numbers after the last case."}));
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "7 Jones", "8 Price", "9 Example"}));
    EXPECT_EQ(field(7, "Street").toString(), "1 High St");
    EXPECT_EQ(field(7, "Rate").toDouble(), 120);
    // Same file name, the old file untouched, no work files left, and the main window still reads and writes.
    EXPECT_EQ(schemaVersion(DatabasePath), Schema::CurrentVersion);
    EXPECT_EQ(freePages(), 0);
    EXPECT_EQ(fileHash(oldPath), oldHash);
    EXPECT_TRUE(leftoverFiles().isEmpty()) << leftoverFiles().join(", ").toStdString();
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 1);
    db()->Execute("UPDATE CLIENT SET Surname = 'After' WHERE CaseNo = 8");
    EXPECT_EQ(
        Database::open(DatabasePath)->OpenRecordset("SELECT Surname FROM CLIENT WHERE CaseNo = 8")->Field(0),
        "After");
}

TEST_F(ImportTest, RefusalsSayWhyAndChangeNothing) {
    const QString notOurs = dir.filePath("notours/Tavrin.db");
    QDir(dir.path()).mkpath("notours");
    {
        QFile f(notOurs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Surname,Animal\nSmith,Rex\n");
    }
    QTemporaryDir other;
    const QString withoutClient = other.filePath("a/Tavrin.db");
    const QString newer = other.filePath("b/Tavrin.db");
    const QString extraColumn = other.filePath("c/Tavrin.db");
    for (const char* sub : {"a", "b", "c"})
        QDir(other.path()).mkpath(sub);
    for (const QString& p : {withoutClient, newer, extraColumn})
        createDatabase(p);
    {
        Database::open(withoutClient)->Execute("DROP TABLE CLIENT");
        Database::open(newer)->Execute("UPDATE meta SET value = '99' WHERE key = 'schema_version'");
        Database::open(extraColumn)->Execute("ALTER TABLE CLIENT ADD COLUMN [Microchip] TEXT");
    }
    struct Case {
        QString path;
        QString message;
    };
    const Case cases[] = {
        {DatabasePath, DatabasePath +
                           " is the database this program is using now. Choose the Tavrin.db of the "
                           "earlier installation to import its cases. Nothing was changed."},
        {notOurs, notOurs + " is not a database of this program, so there are no cases to import from it. "
                            "Nothing was changed."},
        {withoutClient,
         withoutClient +
             " has no Client table, so there are no cases to import from it. Nothing was changed."},
        {newer, newer +
                    " was made by a newer version of Vantrel Vet (schema version 99; this program reads up "
                    "to version 1). Nothing was changed."},
        {extraColumn,
         "The Client table of " + extraColumn +
             " has columns that the case table of this program does not have (Microchip), so its "
             "cases cannot be imported whole. Nothing was changed."},
    };
    const QByteArray before = fileHash(DatabasePath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.clear();
        frmImport& w = chooseOld(c.path);
        ASSERT_EQ(w.LocationOfOld->text(), c.path);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts(), QStringList({c.message}));
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(w.Info->text(), "");
        EXPECT_TRUE(w.RReturn->isEnabled());
        EXPECT_EQ(fileHash(DatabasePath), before);
    }
    EXPECT_EQ(caseCount(), 2);
}

TEST_F(ImportTest, AFailurePartWayLeavesTheDatabaseExactlyAsItWas) {
    const QByteArray before = fileHash(DatabasePath);
    for (ImportStage failAt : {ImportStage::Importing, ImportStage::Compacting}) {
        dialogs.clear();
        frmImport& w = chooseOld(oldPath);
        w.stageHook = [failAt](ImportStage stage) {
            if (stage == failAt)
                throw AppError(ErrNo::PathFileAccess, "Disk full.");
        };
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        EXPECT_EQ(
            dialogs.texts(),
            QStringList({"The import did not complete, and the database was left as it was. Disk full."}));
        EXPECT_TRUE(w.RReturn->isEnabled());
        EXPECT_EQ(fileHash(DatabasePath), before);
        EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith"}));
        EXPECT_TRUE(leftoverFiles().isEmpty());
    }
}

TEST_F(ImportTest, ReturnShowsTheCaseWithWhatHasAValueAndRestartsTheTimer) {
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    struct Case {
        int caseNo;
        QString details;
        QString age;
    };
    const Case cases[] = {
        // Date of birth, street and town: six lines, the age from the date of birth.
        {7, "Bella Jones\r\nF\r\nCollie\r\n 1 Yr(s) 5.88 Mth(s)\r\n1 High St\r\nLowtown",
         " 1 Yr(s) 5.88 Mth(s)"},
        // None of the three: the stored age, and no empty lines.
        {8, "Sooty Price\r\nF\r\nCollie\r\n 1yrs  5mths", " 1yrs  5mths"},
    };
    for (const Case& c : cases) {
        main->Timer1->setEnabled(false);
        CurrentCaseNo = int16_t(c.caseNo);
        dialogs.clear();
        Forms::get<frmImport>().RReturn_Click();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::loaded<frmImport>());
        EXPECT_EQ(main->CliDetails->text(), c.details);
        EXPECT_EQ(CurrentAgeText, c.age);
        EXPECT_EQ(CurrentCaseNo, c.caseNo);
        EXPECT_EQ(CurrentSurname, c.caseNo == 7 ? "Jones" : "Price");
        EXPECT_EQ(CurrentSpecies, "D");
        EXPECT_EQ(DogSizeCode, "M");
        EXPECT_EQ(main->SumMeasure->toPlainText(), "****Press tab key to refresh analysis");
        EXPECT_TRUE(main->Timer1->Enabled());
        EXPECT_EQ(main->Timer1->Interval(), 200);
    }
}

TEST_F(ImportTest, TheFileMenuOpensTheImportWindow) {
    ASSERT_TRUE(main->ImportOld->isEnabled());
    EXPECT_EQ(main->ImportOld->text(), "&Import Old Database...");
    EXPECT_TRUE(main->FFile->actions().contains(main->ImportOld));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        frmImport& w = Forms::get<frmImport>();
        shown = w.isVisible() && w.isModal();
        EXPECT_FALSE(main->Timer1->Enabled());
        w.close();
    });
    main->ImportOld->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(main->Timer1->Enabled());
    EXPECT_EQ(main->Timer1->Interval(), 200);
}

} // namespace
