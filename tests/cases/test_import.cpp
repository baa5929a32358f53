// The import of an older database: choosing the file, the append with renumbering of clashing case
// numbers, the compaction, the refusals that change nothing, a failure part-way, and the return.
#include "CaseFixture.h"
#include "cases/CaseDetails.h"
#include "cases/CaseText.h"
#include "cases/frmImport.h"
#include "core/OpenCase.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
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
    // Another older database with the same case numbers and animals, seen again at a later visit.
    QString otherOldDatabase() {
        const QString another = dir.filePath("second/Tavrin.db");
        EXPECT_TRUE(QDir(dir.path()).mkpath("second"));
        EXPECT_TRUE(QFile::copy(oldPath, another));
        Database::open(another)->Execute("UPDATE [CLIENT] SET [Date] = '2019-06-01'");
        return another;
    }
    QStringList leftoverFiles() {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".import-");
    }

    QTemporaryDir oldDir;
    QString oldPath;
    QByteArray oldHash;
};

TEST(ImportedCaseNumbers, KeepFreeNumbersAndGiveTheOthersTheLowestFree) {
    struct Case {
        const char* what;
        QSet<int> inUse;
        QList<QVariant> imported;
        QList<int> expected;
        QList<int> renumbered;
    };
    const Case cases[] = {
        {"no clash", {1, 2}, {5, 3}, {5, 3}, {}},
        {"clashes take the gaps", {1, 2, 3, 9}, {2, 9, 3}, {4, 5, 6}, {0, 1, 2}},
        // A number kept further on is never handed to an earlier clash.
        {"kept numbers first", {1}, {1, 2}, {3, 2}, {0}},
        {"no usable number",
         {1},
         {QVariant(), 0, -4, 2.5, 40000, "x", ""},
         {2, 3, 4, 5, 6, 7, 8},
         {0, 1, 2, 3, 4, 5, 6}},
        {"a number as text", {1}, {"12"}, {12}, {}},
        {"the highest number taken", {1, 32767}, {32767, 5}, {2, 5}, {0}},
        {"nothing to import", {1}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const CaseNumbering n = ImportedCaseNumbers(c.inUse, c.imported);
        EXPECT_EQ(n.numbers, c.expected) << c.what;
        EXPECT_EQ(n.renumbered, c.renumbered) << c.what;
    }
    QSet<int> full;
    for (int n = 1; n <= 32766; ++n)
        full.insert(n);
    EXPECT_EQ(ImportedCaseNumbers(full, {7}).numbers, QList<int>({32767}));
    try {
        ImportedCaseNumbers(full, {7, 8});
        ADD_FAILURE() << "no refusal with one number free for two cases";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description,
                  "2 cases to import need a new case number, as theirs is already in use or cannot be used, "
                  "but only 1 of the numbers from 1 to 32767 are free. Nothing was imported.");
    }
}

TEST(RenumberedCaseLines, GiveTheOldNumberAsItWasAndTheTextsUnchanged) {
    const QList<RenumberedCase> cases = {
        {12, 3, "Smith", "Rex"},
        {QVariant(), 4, "Jones", "Tib"},
        {"  ", 5, "O'Brien", ""},
        {"%4", 6, "%1 Brown", "Kit %2"},
    };
    EXPECT_EQ(RenumberedCaseLines(cases), QStringList({"Old number 12, now case 3: Smith, Rex",
                                                       "Old number (none), now case 4: Jones, Tib",
                                                       "Old number (none), now case 5: O'Brien, ",
                                                       "Old number %4, now case 6: %1 Brown, Kit %2"}));
}

// The sentence on measurements the boxes refuse counts the cases and the values alike.
TEST(ImportSummary, SaysHowManyCasesAndValuesTheBoxesRefuse) {
    const RenumberedCase jones{7, 7, "Jones", "Bella"};
    const RenumberedCase price{8, 8, "Price", "Sooty"};
    const struct {
        QList<RefusedValuesCase> cases;
        const char* sentence;
    } rows[] = {
        {{{jones, {"P Ht 1000000 (outside -10 to 10 mV)"}}},
         " 1 case holds a measurement that its box refuses. It was stored as the old file held it, and the "
         "import window names the case and the value, so that it can be corrected."},
        {{{jones, {"P Ht 1000000 (outside -10 to 10 mV)", "R Ht abc (not a number)"}}},
         " 1 case holds measurements that their boxes refuse. They were stored as the old file held "
         "them, and the import window names the case and the values, so that they can be corrected."},
        {{{jones, {"P Ht 1000000 (outside -10 to 10 mV)"}},
          {price, {"Rate 5000 (outside 0 to 1000 beats per minute)"}}},
         " 2 cases hold measurements that their boxes refuse. They were stored as the old file held "
         "them, and the import window names each case and value, so that they can be corrected."},
    };
    for (const auto& row : rows) {
        ImportResult result;
        result.imported = 2;
        result.refusedValues = row.cases;
        EXPECT_EQ(ImportSummary(result).toStdString(),
                  std::string("2 cases were added to this database. Each kept its case number.") +
                      row.sentence);
    }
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

// The chosen file's path shows as it is spelled, whatever its folders' names hold.
TEST_F(ImportTest, TheChosenPathShowsAsItIsSpelled) {
    const QString path = dir.filePath("<b>old</b> &amp; new/Tavrin.db");
    frmImport& w = chooseOld(path);
    w.LocationOfOld->setSelection(0, int(path.size()));
    EXPECT_EQ(w.LocationOfOld->selectedText(), path);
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
    // The old example case 1 met the current case 1 and took the lowest free number.
    EXPECT_EQ(dialogs.texts(),
              QStringList({"3 cases were added to this database. 1 case was given a new case number, as the "
                           "old one was already in use or could not be used. The import window lists the old "
                           "and the new number of each, with the surname and the animal, so that paper files "
                           "can be matched."}));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbInformation);
    EXPECT_EQ(w.CaseList->toPlainText(), "Old number 1, now case 3: Example, Rex");
    EXPECT_TRUE(w.CaseList->isVisibleTo(&w));
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "3 Example", "7 Jones", "8 Price"}));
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
                    "to version " +
                    QString::number(Schema::CurrentVersion) + "). Nothing was changed."},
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

TEST_F(ImportTest, AFailureWhileAppendingLeavesTheDatabaseAsItWasAndOneWhileCompactingKeepsTheCases) {
    const QByteArray before = fileHash(DatabasePath);
    frmImport& w = chooseOld(oldPath);
    w.stageHook = [](ImportStage stage) {
        if (stage == ImportStage::Importing)
            throw AppError(ErrNo::PathFileAccess, "Disk full.");
    };
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(),
              QStringList({"The import did not complete, and the database was left as it was. Disk full."}));
    EXPECT_EQ(fileHash(DatabasePath), before);
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith"}));
    // Nothing was imported, so the same file may be tried again.
    for (QPushButton* b : {w.LocateOld, w.Command1, w.RReturn})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    dialogs.clear();
    w.stageHook = [](ImportStage stage) {
        if (stage == ImportStage::Compacting)
            throw AppError(ErrNo::PathFileAccess, "Disk full.");
    };
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("3 cases were added to this database."));
    // The cause comes first, so that its advice to try again is never read as "import again".
    EXPECT_TRUE(
        dialogs.texts()[0].endsWith("The database could not be compacted afterwards: Disk full. The "
                                    "cases are stored all the same, so do not import this file again."))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "3 Example", "7 Jones", "8 Price"}));
    EXPECT_TRUE(leftoverFiles().isEmpty());
}

// A second computer sharing the database: a connection of its own, opened before the import, that stores a
// case while the import runs or after it. The store either lands in the database or is refused, and the
// writer is told which; what it was told was stored is never lost.
TEST_F(ImportTest, AnotherComputersCaseIsKeptOrRefusedNeverLost) {
    enum When { WhileAppending, WhileCompacting, AfterTheImport };
    for (When when : {WhileAppending, WhileCompacting, AfterTheImport}) {
        SCOPED_TRACE(int(when));
        db()->Execute("DELETE FROM CLIENT WHERE CaseNo > 2");
        // So that the same file imports each time.
        db()->Execute("DELETE FROM ImportedDatabases");
        db()->Execute("DELETE FROM ImportedCases");
        const QString name = QString("other-computer-%1").arg(int(when));
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
            other.setDatabaseName(DatabasePath);
            other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
            ASSERT_TRUE(other.open());
            bool stored = false;
            QString refusal;
            const auto storeCase = [&] {
                QSqlQuery q(other);
                stored = q.exec("INSERT INTO CLIENT (CaseNo, Surname) VALUES (500, 'Other')");
                refusal = q.lastError().databaseText();
            };
            frmImport& w = chooseOld(oldPath);
            w.stageHook = [&](ImportStage stage) {
                if ((stage == ImportStage::Importing && when == WhileAppending) ||
                    (stage == ImportStage::Compacting && when == WhileCompacting))
                    storeCase();
            };
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            if (when == AfterTheImport)
                storeCase();
            EXPECT_EQ(w.Info->text(), "Finished");
            EXPECT_EQ(caseCount(), stored ? 6 : 5);
            if (stored)
                EXPECT_EQ(field(500, "Surname").toString(), "Other");
            else
                EXPECT_TRUE(refusal.contains("locked")) << refusal.toStdString();
            // Read back the way a third computer would, from the file.
            QSqlQuery q(other);
            ASSERT_TRUE(q.exec("SELECT count(*) FROM CLIENT"));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), stored ? 6 : 5);
            Forms::unload<frmImport>();
            other.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

TEST_F(ImportTest, BeginImportingImportsOnceWhateverIsClicked) {
    frmImport& w = chooseOld(oldPath);
    QStringList enabledWhileImporting;
    w.stageHook = [&](ImportStage) {
        for (QPushButton* b : {w.LocateOld, w.Command1, w.RReturn})
            if (b->isEnabled())
                enabledWhileImporting << b->text();
    };
    // A double click as the window system delivers it: press, release, double-click press, release.
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    QTest::mouseDClick(w.Command1, Qt::LeftButton);
    QTest::mouseRelease(w.Command1, Qt::LeftButton);
    EXPECT_TRUE(enabledWhileImporting.isEmpty()) << enabledWhileImporting.join(", ").toStdString();
    EXPECT_EQ(caseCount(), 5);
    EXPECT_EQ(dialogs.texts().size(), 1);

    // Once done, only another file can be imported.
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    w.Command1_Click();
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_TRUE(w.LocateOld->isEnabled());
    EXPECT_TRUE(w.RReturn->isEnabled());
    dialogs.answerOpenFile(oldPath);
    w.LocateOld_Click();
    EXPECT_FALSE(w.Command1->isEnabled());
    EXPECT_EQ(caseCount(), 5);

    const QString another = otherOldDatabase();
    dialogs.answerOpenFile(another);
    w.LocateOld_Click();
    EXPECT_TRUE(w.Command1->isEnabled());
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(caseCount(), 8);
}

// The cases of an old database are imported once, even when the compaction after them failed: the same file
// chosen again in a new import window, a copy of it elsewhere, a compacted copy and the file with other
// tables changed are refused, saying when and how many; another database imports as before, and an import
// that cannot be recorded stores no case.
TEST_F(ImportTest, TheSameCasesAreImportedOnceWhereverTheFileIs) {
    frmImport& first = chooseOld(oldPath);
    first.stageHook = [](ImportStage stage) {
        if (stage == ImportStage::Compacting)
            throw AppError(ErrNo::PathFileAccess, "Disk full.");
    };
    QTest::mouseClick(first.Command1, Qt::LeftButton);
    ASSERT_EQ(caseCount(), 5);
    first.RReturn_Click();
    QApplication::processEvents();
    Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 5)));

    const auto copied = [this](const QString& sub, const QString& name) {
        EXPECT_TRUE(QDir(dir.path()).mkpath(sub));
        const QString path = dir.filePath(sub + "/" + name);
        EXPECT_TRUE(QFile::copy(oldPath, path));
        return path;
    };
    const QString copy = copied("copy", "Tavrin.db");
    const QString compacted = dir.filePath("compacted/tavrin.db");
    QDir(dir.path()).mkpath("compacted");
    Database::open(oldPath)->Execute("VACUUM INTO ?", {compacted});
    const QString practiceChanged = copied("practice", "TAVRIN.DB");
    Database::open(practiceChanged)->Execute("UPDATE [PERSONAL] SET [Surgery] = 'Hill Vets'");
    for (const QString& path : {oldPath, copy, compacted, practiceChanged}) {
        SCOPED_TRACE(path.toStdString());
        Forms::unload<frmImport>();
        dialogs.clear();
        frmImport& w = chooseOld(path);
        ASSERT_TRUE(w.Command1->isEnabled());
        const QByteArray before = fileHash(DatabasePath);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        const QString from = path == oldPath ? QString() : ", from " + oldPath;
        EXPECT_EQ(
            dialogs.texts(),
            QStringList({"The cases in " + path +
                         " were already imported into this database on 15/03/2026 at 10:30 (3 cases" + from +
                         "). Importing them again would store each case a second time under a new "
                         "number. Nothing was changed."}));
        EXPECT_EQ(w.Info->text(), "");
        EXPECT_EQ(fileHash(DatabasePath), before);
        EXPECT_EQ(caseCount(), 5);
    }

    // A recording that fails takes the cases with it.
    const QString another = otherOldDatabase();
    db()->Execute("CREATE TRIGGER refuse BEFORE INSERT ON [ImportedDatabases] BEGIN SELECT RAISE(ABORT, "
                  "'no room'); END");
    Forms::unload<frmImport>();
    dialogs.clear();
    frmImport& w = chooseOld(another);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("The import did not complete, and the database was left as it "
                                              "was."))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(caseCount(), 5);

    db()->Execute("DROP TRIGGER refuse");
    dialogs.clear();
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("3 cases were added")) << dialogs.texts()[0].toStdString();
    EXPECT_EQ(caseCount(), 8);
    QStringList records;
    QSqlQuery q = db()->run("SELECT Cases, Imported, Path FROM ImportedDatabases ORDER BY Imported", {});
    while (q.next())
        records << q.value(0).toString() + " " + q.value(1).toString() + " " + q.value(2).toString();
    EXPECT_EQ(records, QStringList({"3 2026-03-15 10:30:00 " + oldPath, "3 2026-04-02 09:05:00 " + another}));
}

// The old computer went on for a while after the first import: it gained a case, and one case's row changed
// (its analysis stored). Importing the file again adds those two only, and says how many were already in the
// database and when they came. The changed case has the number and names of one imported from this file
// before, so the list names it as a possible second copy. Once every case is in, the file is refused.
TEST_F(ImportTest, AFileImportedAgainAddsOnlyTheCasesItGainedOrChanged) {
    frmImport& first = chooseOld(oldPath);
    QTest::mouseClick(first.Command1, Qt::LeftButton);
    ASSERT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "3 Example", "7 Jones", "8 Price"}));
    Forms::unload<frmImport>();

    {
        auto old = Database::open(oldPath);
        addOldCase(*old, 9, "Hill", "Pip", QVariant(), QVariant(), QVariant());
        old->Execute("UPDATE [CLIENT] SET [Analysis] = 'ANALYSIS (Canine)' WHERE [CaseNo] = 8");
    }
    Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 5)));
    dialogs.clear();
    frmImport& again = chooseOld(oldPath);
    QTest::mouseClick(again.Command1, Qt::LeftButton);
    EXPECT_EQ(
        dialogs.texts().join('|').toStdString(),
        "2 cases were added to this database. 2 cases of this file were already in it (imported on "
        "15/03/2026 at 10:30), so they were not added again. 1 case was given a new case number, as the "
        "old one was already in use or could not be used. The import window lists the old and the new "
        "number of each, with the surname and the animal, so that paper files can be matched. 1 case "
        "differs from a case of the same old number and names imported from this file before: it was "
        "added all the same, and the import window names it, so that a second copy can be looked for.");
    EXPECT_EQ(again.CaseList->toPlainText().toStdString(),
              "Old number 8, now case 4: Price, Sooty\n"
              "Case 4 (old number 8): Price, Sooty differs from the case of that number and names imported "
              "from this file on 15/03/2026 at 10:30: look for a second copy");
    EXPECT_EQ(casesOf(),
              QStringList({"1 Example", "2 Smith", "3 Example", "4 Price", "7 Jones", "8 Price", "9 Hill"}));
    EXPECT_EQ(field(4, "Analysis").toString(), "ANALYSIS (Canine)");
    Forms::unload<frmImport>();

    // Every case is in now: the same file, and the file that lost a case since, are refused.
    dialogs.clear();
    frmImport& third = chooseOld(oldPath);
    QTest::mouseClick(third.Command1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts().join('|').toStdString(),
              "The cases in " + oldPath.toStdString() +
                  " were already imported into this database on 02/04/2026 at 09:05 (4 cases). Importing "
                  "them again would store each case a second time under a new number. Nothing was changed.");
    Database::open(oldPath)->Execute("DELETE FROM [CLIENT] WHERE [CaseNo] = 7");
    dialogs.clear();
    QTest::mouseClick(third.Command1, Qt::LeftButton);
    EXPECT_EQ(
        dialogs.texts().join('|').toStdString(),
        "The cases in " + oldPath.toStdString() +
            " were already imported into this database (3 cases: 1 imported on 15/03/2026 at 10:30, 2 "
            "imported on 02/04/2026 at 09:05). Importing them again would store each case a second time "
            "under a new number. Nothing was changed.");
    EXPECT_EQ(caseCount(), 7);
}

// A case is skipped only when its whole row was imported before: another installation's case of the same
// number (another animal, or the same names seen at another visit) is added; only a file at the path of an
// earlier import can hold a second copy of one of its cases.
TEST_F(ImportTest, ACaseIsNeverSkippedOnItsNumberAlone) {
    frmImport& first = chooseOld(oldPath);
    QTest::mouseClick(first.Command1, Qt::LeftButton);
    ASSERT_EQ(caseCount(), 5);
    Forms::unload<frmImport>();

    QDir(dir.path()).mkpath("second");
    const QString second = dir.filePath("second/Tavrin.db");
    createDatabase(second);
    {
        auto other = Database::open(second);
        other->Execute("DELETE FROM [CLIENT]");
        addOldCase(*other, 7, "Jones", "Bella", "2024-09-15", "1 High St", "Lowtown"); // the same row
        addOldCase(*other, 8, "Price", "Sooty", "2020-01-01", QVariant(), QVariant()); // the same names
        addOldCase(*other, 5, "Ward", "Rolo", QVariant(), QVariant(), QVariant());     // a number of its own
        other->Execute("INSERT INTO [CLIENT] ([CaseNo],[Surname],[AnimalName]) VALUES (1, 'Young', 'Dot')");
    }
    dialogs.clear();
    frmImport& w = chooseOld(second);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(
        dialogs.texts()[0].startsWith("3 cases were added to this database. 1 case of this file was "
                                      "already in it (imported on 15/03/2026 at 10:30), so it was not "
                                      "added again."))
        << dialogs.texts()[0].toStdString();
    EXPECT_FALSE(w.CaseList->toPlainText().contains("second copy"))
        << w.CaseList->toPlainText().toStdString();
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "3 Example", "4 Young", "5 Ward", "6 Price",
                                      "7 Jones", "8 Price"}));
}

// A database that an earlier version of the program brought cases into holds the digest of the whole file
// but none of each case. A later import of that file, grown by a case, adds the new case only: the others
// are found in the case table as they were imported.
TEST_F(ImportTest, CasesImportedBeforeEachCaseWasRecordedAreNotAddedAgain) {
    frmImport& first = chooseOld(oldPath);
    QTest::mouseClick(first.Command1, Qt::LeftButton);
    ASSERT_EQ(caseCount(), 5);
    Forms::unload<frmImport>();
    db()->Execute("DELETE FROM [" + Schema::ImportedCasesTable + "]");

    addOldCase(*Database::open(oldPath), 9, "Hill", "Pip", QVariant(), QVariant(), QVariant());
    Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 5)));
    dialogs.clear();
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("1 case was added to this database. 3 cases of this file were "
                                              "already in it (imported on 15/03/2026 at 10:30), so they were "
                                              "not added again. Each kept its case number."))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(casesOf(), QStringList({"1 Example", "2 Smith", "3 Example", "7 Jones", "8 Price", "9 Hill"}));
    Forms::unload<frmImport>();

    // Those cases are recorded now: an edit of one here does not let it in again.
    db()->Execute("UPDATE [CLIENT] SET [Rate] = 90 WHERE [CaseNo] = 7");
    addOldCase(*Database::open(oldPath), 10, "Lane", "Bo", QVariant(), QVariant(), QVariant());
    dialogs.clear();
    frmImport& third = chooseOld(oldPath);
    QTest::mouseClick(third.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("1 case was added to this database. 4 cases of this file were "
                                              "already in it (3 imported on 15/03/2026 at 10:30, 1 imported "
                                              "on 02/04/2026 at 09:05), so they were not added again."))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(caseCount(), 7);
}

// An old case may hold measurements its boxes refuse (a slip of the old program, or another program's
// row). They are stored as the old file held them, and the list names the case and each such value; a value
// the boxes accept, and no value at all, are not named.
TEST_F(ImportTest, MeasurementsTheBoxesRefuseAreKeptAsStoredAndNamed) {
    {
        auto old = Database::open(oldPath);
        old->Execute("UPDATE [CLIENT] SET [P Ht] = 1000000, [R Ht] = 'abc', [T Ht] = 0.3 WHERE [CaseNo] = 7");
        old->Execute("UPDATE [CLIENT] SET [Q-T Intv] = '', [Rate] = NULL WHERE [CaseNo] = 8");
    }
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].endsWith(
        " 2 cases hold measurements that their boxes refuse. They were stored as the old file held them, and "
        "the import window names each case and value, so that they can be corrected."))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(
        w.CaseList->toPlainText().toStdString(),
        "Old number 1, now case 3: Example, Rex\n"
        "Case 7 (old number 7): Jones, Bella: P Ht 1000000 (outside -10 to 10 mV), R Ht abc (not a number): "
        "stored as the old file held them, though their boxes refuse them\n"
        "Case 8 (old number 8): Price, Sooty: Q-T Intv (no value): stored as the old file held it, "
        "though its box refuses it");
    EXPECT_EQ(field(7, "P Ht").toDouble(), 1000000);
    EXPECT_EQ(field(7, "R Ht").toString(), "abc");
    EXPECT_EQ(field(8, "Q-T Intv").toString(), "");
    EXPECT_TRUE(field(8, "Rate").isNull());
}

// The cases, the record of each and the record of the file are stored together or not at all.
TEST_F(ImportTest, ARecordOfTheCasesThatCannotBeStoredTakesTheCasesWithIt) {
    db()->Execute("CREATE TRIGGER refuse BEFORE INSERT ON [" + Schema::ImportedCasesTable +
                  "] BEGIN SELECT RAISE(ABORT, 'no room'); END");
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("The import did not complete"))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(caseCount(), 2);
    EXPECT_EQ(db()->OpenRecordset("SELECT COUNT(*) FROM [ImportedDatabases]")->Field(0).toInt(), 0);
}

// Numbers that clash or cannot be carried take the lowest free ones, also once the highest number is taken,
// and a new case is then numbered from the free ones too.
TEST_F(ImportTest, TheHighestNumberTakenLeavesTheFreeNumbersInUse) {
    {
        auto old = Database::open(oldPath);
        addOldCase(*old, 32767, "Top", "Max", QVariant(), QVariant(), QVariant());
    }
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(casesOf(),
              QStringList({"1 Example", "2 Smith", "3 Example", "7 Jones", "8 Price", "32767 Top"}));

    // A second older database whose numbers all clash.
    const QString another = otherOldDatabase();
    dialogs.clear();
    chooseOld(another);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("4 cases were added to this database. 4 cases were given a new "
                                              "case number"))
        << dialogs.texts()[0].toStdString();
    EXPECT_EQ(w.CaseList->toPlainText(), "Old number 1, now case 4: Example, Rex\n"
                                         "Old number 7, now case 5: Jones, Bella\n"
                                         "Old number 8, now case 6: Price, Sooty\n"
                                         "Old number 32767, now case 9: Top, Max");
    EXPECT_EQ(field(9, "Surname").toString(), "Top");
}

TEST_F(ImportTest, AnOldDatabaseWithoutCasesSaysSo) {
    Database::open(oldPath)->Execute("DELETE FROM CLIENT");
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList({"The old database holds no cases, so none were imported."}));
    EXPECT_EQ(caseCount(), 2);
    EXPECT_FALSE(w.CaseList->isVisibleTo(&w));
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
        {7, "Bella Jones\r\nF\r\nCollie\r\n 1 Yr(s) 6 Mth(s)\r\n1 High St\r\nLowtown", " 1 Yr(s) 6 Mth(s)"},
        // None of the three: the stored age, and no empty lines.
        {8, "Sooty Price\r\nF\r\nCollie\r\n 1yrs  5mths", " 1yrs  5mths"},
    };
    for (const Case& c : cases) {
        main->Timer1->setEnabled(false);
        currentCase().caseNo = int16_t(c.caseNo);
        dialogs.clear();
        Forms::get<frmImport>().RReturn_Click();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::loaded<frmImport>());
        EXPECT_EQ(main->CliDetails->text(), c.details);
        EXPECT_EQ(currentCase().ageText, c.age);
        EXPECT_EQ(currentCase().caseNo, c.caseNo);
        EXPECT_EQ(currentCase().surname, c.caseNo == 7 ? "Jones" : "Price");
        EXPECT_EQ(currentCase().species, "D");
        EXPECT_EQ(currentCase().sizeCode, "M");
        EXPECT_EQ(main->SumMeasure->toPlainText(), "****Press tab key to refresh analysis");
        EXPECT_TRUE(main->Timer1->Enabled());
        EXPECT_EQ(main->Timer1->Interval(), 200);
    }
}

// An imported case without a surname or animal name is shown with those names blank.
TEST_F(ImportTest, ReturnShowsACaseWithoutNames) {
    frmImport& w = chooseOld(oldPath);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    db()->Execute("UPDATE [CLIENT] SET [Surname] = NULL, [AnimalName] = NULL WHERE [CaseNo] = 8");
    currentCase().caseNo = 8;
    currentCase().surname = "Old";
    currentCase().animalName = "Old";
    dialogs.clear();
    Forms::get<frmImport>().RReturn_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(main->CliDetails->text(), " \r\nF\r\nCollie\r\n 1yrs  5mths");
    EXPECT_EQ(currentCase().caseNo, 8);
    EXPECT_EQ(currentCase().surname, "");
    EXPECT_EQ(currentCase().animalName, "");
    EXPECT_EQ(currentCase().species, "D");
}

// Return to a case without a species (an imported old row) shows it as a case whose species is not recorded.
TEST_F(ImportTest, ReturnShowsACaseWithoutASpecies) {
    db()->Execute("UPDATE [CLIENT] SET [Species] = NULL WHERE [CaseNo] = 2");
    currentCase().caseNo = 2;
    currentCase().species = "C";
    openImport().RReturn_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(currentCase().species, "");
    EXPECT_EQ(currentCase().surname, "Smith");
}

// The import waits while a new case is being entered, so that no imported case takes the number the new
// case is to be stored under; once that case is given up the import runs, and Return shows the case the main
// window showed before.
TEST_F(ImportTest, WaitsForANewCaseBeingEnteredAndReturnsToTheCaseShownBefore) {
    main->Data1->RecordSource = CaseRecordSource(2);
    main->Data1->Refresh();
    currentCase().caseNo = 2;
    main->NewCase->trigger();
    CaseDetails& details = Forms::get<CaseDetails>();
    QTest::mouseClick(details.AddNewRec, Qt::LeftButton);
    ASSERT_TRUE(details.newCasePending());
    ASSERT_EQ(currentCase().caseNo, 3); // the number the old database's case 1 would be given
    details.SSurname->setText("Hart");

    const auto importAndReturn = [&] {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = Forms::loaded<frmImport>();
            if (!opened)
                return;
            frmImport& w = chooseOld(oldPath);
            QTest::mouseClick(w.Command1, Qt::LeftButton);
            QTest::mouseClick(w.RReturn, Qt::LeftButton);
        });
        main->ImportOld->trigger();
        QApplication::processEvents();
        return opened;
    };
    dialogs.clear();
    EXPECT_FALSE(importAndReturn());
    EXPECT_EQ(dialogs.texts(), QStringList("A new case is being entered. Store it with Done, or close its "
                                           "window to give it up, first."));
    EXPECT_EQ(caseCount(), 2);
    EXPECT_TRUE(details.newCasePending());
    EXPECT_EQ(details.SSurname->text(), "Hart");
    EXPECT_EQ(currentCase().caseNo, 3);

    details.close();
    QApplication::processEvents();
    ASSERT_EQ(currentCase().caseNo, 2);
    EXPECT_TRUE(importAndReturn());
    EXPECT_EQ(caseCount(), 5);
    EXPECT_EQ(field(3, "Surname").toString(), "Example");
    EXPECT_EQ(currentCase().caseNo, 2);
    EXPECT_EQ(currentCase().surname, "Smith");
    EXPECT_TRUE(main->CliDetails->text().startsWith("Rex Smith\r\n"))
        << main->CliDetails->text().toStdString();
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
