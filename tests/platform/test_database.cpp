#include "database_fixture.h"

#include "common/OtherComputer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <functional>
#include <limits>
#include <malloc.h>

#include <sqlite3.h>

namespace {

struct OpenCase {
    const char* name;
    const char* file;    // relative to the temporary folder
    const char* content; // nullptr: no file
    int error;
    const char* text;
};

} // namespace

TEST(DatabaseOpen, RefusesMissingFilesAndFilesThatAreNotOurDatabases) {
    QTemporaryDir dir;
    {
        // An SQLite file without the meta table.
        auto other = Database::create(dir.filePath("other.db"));
        other->Execute("CREATE TABLE t (a)");
    }
    const OpenCase cases[] = {
        {"missing file", "Tavrin.db", nullptr, 3024, "Could not find file '%1'."},
        {"missing folder", "no/such/Tavrin.db", nullptr, 3044, nullptr},
        {"text file", "notes.db", "Plain text, not a database.\n", 3343,
         "Unrecognized database format '%1'."},
        {"empty file", "empty.db", "", 3343, nullptr},
        {"SQLite without meta", "other.db", nullptr, 3343, nullptr},
    };
    for (const OpenCase& c : cases) {
        const QString file = dir.filePath(c.file);
        if (c.content) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const bool existed = QFile::exists(file);
        try {
            Database::open(file, ";pwd=secret");
            ADD_FAILURE() << c.name << ": opened";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, c.error) << c.name;
            if (c.text) {
                EXPECT_EQ(e.description, QString(c.text).arg(file)) << c.name;
            }
        }
        EXPECT_EQ(QFile::exists(file), existed) << c.name << ": open must never create a file";
    }
}

using DatabaseTest = DatabaseFixture;

// Held until the program ends, as the program's shared database is: the test program must still exit
// cleanly after QtSql's own list of connections is gone.
static std::shared_ptr<Database> keptToTheEnd;

TEST_F(DatabaseTest, ADatabaseKeptInAStaticOutlivesTheApplication) {
    keptToTheEnd = db;
    EXPECT_EQ(keptToTheEnd->OpenRecordset("CLIENT")->RecordCount(), 3);
}

TEST_F(DatabaseTest, NamesTablesAndFieldsInDefinitionOrder) {
    EXPECT_EQ(db->tableNames(), QStringList({"meta", "CLIENT", "Measure K9"}));
    EXPECT_EQ(db->fieldNames("[Measure K9]"),
              QStringList({"Disease", "P-R Int >", "Abdomen: 'Ground Glass'"}));
    EXPECT_EQ(db->fieldNames("client").first(), "CaseNo");
    EXPECT_EQ(db->resolveTable("client"), "CLIENT");
}

TEST_F(DatabaseTest, MovesLikeADynaset) {
    auto rs = db->OpenRecordset("CLIENT");
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->BOF_());
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 1); // first row current at open

    rs->MoveNext();
    rs->MoveNext();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 13);
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    EXPECT_EQ(errorOf([&] { rs->Field("CaseNo"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 13);

    rs->MoveFirst();
    rs->MovePrevious();
    EXPECT_TRUE(rs->BOF_());
    EXPECT_FALSE(rs->EOF_());
    EXPECT_EQ(errorOf([&] { rs->MovePrevious(); }), 3021);
    rs->MoveNext();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 13);
}

TEST_F(DatabaseTest, TableOrderIsRowidOrderEvenWhereAnIndexCouldServe) {
    db->Execute("CREATE INDEX BySurname ON CLIENT (Surname)");
    const char* sources[] = {"CLIENT", "Select * from [Client]", "SELECT * FROM CLIENT WHERE Surname > '';",
                             "SELECT Surname, CaseNo FROM CLIENT"};
    for (const char* source : sources) {
        auto rs = db->OpenRecordset(source);
        QStringList order;
        for (; !rs->EOF_(); rs->MoveNext())
            order << rs->Text("CaseNo");
        EXPECT_EQ(order.join(','), "1,12,13") << source;
    }
    auto sorted = db->OpenRecordset("SELECT * FROM CLIENT ORDER BY Surname");
    EXPECT_EQ(sorted->Text("Surname"), "Adams");
}

TEST_F(DatabaseTest, EmptyRecordsetIsBothEofAndBof) {
    auto rs = db->OpenRecordset("SELECT * FROM CLIENT WHERE CaseNo = ?", {999});
    EXPECT_TRUE(rs->EOF_());
    EXPECT_TRUE(rs->BOF_());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(errorOf([&] { rs->MoveFirst(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MoveLast(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Field(0); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->SetField("Surname", "x"); }), 3021);
}

TEST_F(DatabaseTest, FieldsByNameWithoutRegardToCaseAndByOrdinal) {
    auto rs = db->OpenRecordset("Select * FROM [CLIENT] WHERE CASENO = 12");
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(rs->FieldCount(), 8); // the rowid used for writing back is not a field
    EXPECT_EQ(rs->FieldName(0), "CaseNo");
    EXPECT_EQ(rs->Field("SURNAME").toString(), "O'Brien");
    EXPECT_EQ(rs->Field(1).toString(), "O'Brien");
    EXPECT_EQ(rs->Field("[p-r intv]").toDouble(), 0.06);
    EXPECT_TRUE(rs->Field("Modified").toBool());
    EXPECT_FALSE(rs->Field("Rate").isValid()); // Null is a null QVariant
    EXPECT_EQ(errorOf([&] { rs->Field("NoSuchField"); }), 3265);
    EXPECT_EQ(errorOf([&] { rs->Field(8); }), 3265);
    EXPECT_EQ(errorOf([&] { db->OpenRecordset("NoSuchTable"); }), 3078);
}

TEST_F(DatabaseTest, TextRefusesNullAndGivesNumbersWithTheirLeadingZero) {
    auto rs = db->OpenRecordset("CLIENT");
    EXPECT_EQ(rs->Text("Surname"), "Smith");
    EXPECT_EQ(rs->Text("CaseNo"), "1");
    EXPECT_EQ(rs->Text("P-R Intv"), "0.5");
    EXPECT_EQ(errorOf([&] { rs->Text("Analysis"); }), 94);
}

TEST_F(DatabaseTest, EditWritesTheCurrentRowOfASelectWithWhere) {
    auto rs = db->OpenRecordset("SELECT * FROM [Client]WHERE [LinkedRecNo] = ?", {502});
    ASSERT_TRUE(rs->Updatable());
    rs->Edit();
    rs->SetField("surname", "O'Neill; DROP TABLE CLIENT");
    rs->SetField("Rate", "");        // empty text into a number field: Null
    rs->SetField("Modified", false); // stored as 0
    EXPECT_EQ(rs->Field("Surname").toString(), "O'Neill; DROP TABLE CLIENT"); // the edit buffer
    rs->Update();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 12").toString(),
              "O'Neill; DROP TABLE CLIENT");
    EXPECT_TRUE(stored("SELECT Rate IS NULL FROM CLIENT WHERE CaseNo = 12").toBool());
    EXPECT_EQ(stored("SELECT Modified FROM CLIENT WHERE CaseNo = 12").toInt(), 0);
    EXPECT_EQ(stored("SELECT count(*) FROM CLIENT").toInt(), 3);
    EXPECT_EQ(rs->Field("Modified").toInt(), 0);
}

TEST_F(DatabaseTest, NumberFieldsRefuseTextThatIsNotANumber) {
    auto rs = db->OpenRecordset("CLIENT");
    rs->Edit();
    EXPECT_EQ(errorOf([&] { rs->SetField("Rate", "fast"); }), 13);
    rs->SetField("Rate", " 95.5 ");
    rs->SetField("Modified", true);
    rs->SetField("Surname", 42); // a number into a text field is just stored
    rs->Update();
    EXPECT_EQ(stored("SELECT Rate FROM CLIENT WHERE CaseNo = 1").toDouble(), 95.5);
    EXPECT_EQ(stored("SELECT Modified FROM CLIENT WHERE CaseNo = 1").toInt(), 1);
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "42");
}

TEST_F(DatabaseTest, WritingNeedsEditOrAddNew) {
    auto rs = db->OpenRecordset("CLIENT");
    EXPECT_EQ(errorOf([&] { rs->SetField("Surname", "x"); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);
    EXPECT_EQ(errorOf([&] { rs->CancelUpdate(); }), 3020);

    rs->Edit();
    rs->SetField("Surname", "Changed");
    rs->CancelUpdate();
    EXPECT_EQ(rs->Field("Surname").toString(), "Smith");
    EXPECT_EQ(errorOf([&] { rs->Update(); }), 3020);

    rs->Edit();
    rs->SetField("Surname", "Dropped");
    rs->MoveNext(); // a move drops the pending change of a bare recordset
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");
}

TEST_F(DatabaseTest, QueriesThatReadMoreThanOneTableOrComputeAreReadOnly) {
    const char* sources[] = {
        "SELECT count(*) AS n FROM CLIENT",
        "SELECT DISTINCT Surname FROM CLIENT",
        "SELECT c.Surname FROM CLIENT c",
        "SELECT Surname FROM CLIENT, meta",
        "SELECT Surname FROM CLIENT UNION SELECT key FROM meta",
    };
    for (const char* source : sources) {
        auto rs = db->OpenRecordset(source);
        EXPECT_FALSE(rs->Updatable()) << source;
        EXPECT_EQ(errorOf([&] { rs->Edit(); }), 3027) << source;
    }
    auto list =
        db->OpenRecordset("SELECT Surname, AnimalName AS Pet, upper(Surname) AS Shout FROM CLIENT ORDER BY "
                          "Surname, CaseNo");
    ASSERT_TRUE(list->Updatable());
    EXPECT_EQ(list->Field("Surname").toString(), "Adams");
    list->Edit();
    EXPECT_EQ(errorOf([&] { list->SetField("Shout", "X"); }), 3164);
    list->SetField("Surname", "Adamson");
    list->Update();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 13").toString(), "Adamson");
}

TEST_F(DatabaseTest, AddNewAppendsTheRowAndKeepsTheCurrentRow) {
    auto rs = db->OpenRecordset("CLIENT");
    rs->MoveNext();
    rs->AddNew();
    EXPECT_FALSE(rs->Field("CaseNo").isValid());
    rs->SetField("CaseNo", 14);
    rs->SetField("Surname", "Brown");
    rs->Update();

    EXPECT_EQ(rs->Field("CaseNo").toInt(), 12); // still the row current before AddNew
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveLast();
    EXPECT_EQ(rs->Field("Surname").toString(), "Brown");
    EXPECT_EQ(rs->Field("Modified").toInt(), 0); // the table's default, read back
    EXPECT_EQ(rs->Bookmark(), rs->LastModified());
    EXPECT_EQ(stored("SELECT CaseNo FROM CLIENT WHERE rowid = ?", {rs->LastModified()}).toInt(), 14);

    rs->AddNew();
    rs->SetField("CaseNo", 15);
    rs->CancelUpdate();
    EXPECT_EQ(stored("SELECT count(*) FROM CLIENT").toInt(), 4);
}

TEST_F(DatabaseTest, DeleteLeavesNoCurrentRowUntilTheNextMove) {
    auto rs = db->OpenRecordset("CLIENT");
    rs->MoveNext();
    rs->Delete();
    EXPECT_EQ(errorOf([&] { rs->Field("CaseNo"); }), 3021);
    EXPECT_EQ(errorOf([&] { rs->Delete(); }), 3021);
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveNext();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 13);
    EXPECT_EQ(stored("SELECT count(*) FROM CLIENT WHERE CaseNo = 12").toInt(), 0);

    rs->Delete(); // the last row
    rs->MoveNext();
    EXPECT_TRUE(rs->EOF_());
    rs->MovePrevious();
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 1);
}

TEST_F(DatabaseTest, UpdateOfARowChangedByAnotherWriterRaises3197AndSucceedsWhenRepeated) {
    auto mine = db->OpenRecordset("SELECT * FROM CLIENT WHERE CaseNo = 1");
    EXPECT_EQ(mine->Field("AnimalName").toString(), "Rex");
    auto other = db->OpenRecordset("CLIENT");
    other->Edit();
    other->SetField("AnimalName", "Rexy");
    other->Update();

    mine->Edit();
    mine->SetField("Analysis", "Normal sinus rhythm");
    EXPECT_EQ(errorOf([&] { mine->Update(); }), 3197);
    EXPECT_EQ(stored("SELECT Analysis IS NULL FROM CLIENT WHERE CaseNo = 1").toInt(), 1);

    mine->Edit(); // the usual answer: edit and update again
    mine->Update();
    EXPECT_EQ(stored("SELECT Analysis FROM CLIENT WHERE CaseNo = 1").toString(), "Normal sinus rhythm");
    EXPECT_EQ(stored("SELECT AnimalName FROM CLIENT WHERE CaseNo = 1").toString(), "Rexy");
    EXPECT_EQ(mine->Field("AnimalName").toString(), "Rexy");

    // Edit and update with nothing set is a plain commit and raises nothing when nobody else wrote.
    mine->Edit();
    mine->Update();
    EXPECT_EQ(errorOf([&] {
                  other->Edit();
                  other->Update();
              }),
              3197);

    // A change between Edit and Update is seen as well.
    mine->Edit();
    db->Execute("UPDATE CLIENT SET Modified = 1 WHERE CaseNo = 1");
    EXPECT_EQ(errorOf([&] { mine->Update(); }), 3197);
}

TEST_F(DatabaseTest, NamesWithBlanksSignsAndQuotes) {
    auto rs = db->OpenRecordset("measure k9");
    EXPECT_EQ(rs->Field("p-r int >").toInt(), 1);
    EXPECT_EQ(rs->Field(2).toInt(), 0);
    rs->Edit();
    rs->SetField("Abdomen: 'Ground Glass'", 1);
    rs->Update();
    auto byQuery = db->OpenRecordset("SELECT * FROM [Measure K9] WHERE [P-R Int >] = ? AND Disease = ?",
                                     {1, "Mitral valve disease"});
    ASSERT_EQ(byQuery->RecordCount(), 1);
    EXPECT_EQ(byQuery->Field("ABDOMEN: 'GROUND GLASS'").toInt(), 1);
    db->Execute("UPDATE [Measure K9] SET [P-R Int >] = ? WHERE [Abdomen: 'Ground Glass'] <> 0", {0});
    EXPECT_EQ(db->RecordsAffected(), 1);
}

TEST_F(DatabaseTest, RollbackLeavesNothingAndNestedTransactionsAreSavepoints) {
    db->BeginTrans();
    auto rs = db->OpenRecordset("CLIENT");
    rs->AddNew();
    rs->SetField("CaseNo", 20);
    rs->Update();
    db->Execute("DELETE FROM CLIENT WHERE CaseNo = ?", {1});
    db->Rollback();
    EXPECT_EQ(stored("SELECT group_concat(CaseNo) FROM CLIENT").toString(), "1,12,13");

    db->BeginTrans();
    db->Execute("UPDATE CLIENT SET Surname = 'Kept' WHERE CaseNo = 1");
    db->BeginTrans();
    db->Execute("UPDATE CLIENT SET Surname = 'Undone' WHERE CaseNo = 12");
    db->Rollback();
    db->CommitTrans();
    EXPECT_EQ(stored("SELECT group_concat(Surname) FROM CLIENT").toString(), "Kept,O'Brien,Adams");
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(errorOf([&] { db->Rollback(); }), 3034);
}

TEST_F(DatabaseTest, RollbackOfATransactionTheEngineAlreadyEndedIsNotAnError) {
    db->BeginTrans();
    db->BeginTrans();
    // What SQLite does on its own after a full disk or an I/O error.
    QSqlQuery(db->connection()).exec("ROLLBACK");
    EXPECT_NO_THROW(db->Rollback());
    EXPECT_EQ(db->transactionDepth(), 0);
    db->BeginTrans();
    db->Execute("UPDATE CLIENT SET Surname = 'After' WHERE CaseNo = 1");
    db->CommitTrans();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "After");
}

TEST_F(DatabaseTest, TransactionGuardCommitsOnlyWhenTold) {
    try {
        Database::Transaction work(*db);
        db->Execute("UPDATE CLIENT SET Surname = 'Lost' WHERE CaseNo = 1");
        throw AppError(5);
    } catch (const AppError&) {
    }
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");
    {
        Database::Transaction work(db);
        db->Execute("UPDATE CLIENT SET Surname = 'Kept' WHERE CaseNo = 1");
        work.commit();
    }
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Kept");
    EXPECT_EQ(db->transactionDepth(), 0);
}

// A commit refused because another computer is still reading (busy after the time-out) stores nothing and
// leaves no transaction open, however the work was begun: what is written afterwards is committed, and the
// other computer can read and write.
TEST_F(DatabaseTest, ACommitRefusedWhileAnotherComputerReadsLeavesNoTransactionOpen) {
    const struct {
        const char* how;
        std::function<void()> work; // writes Surname 'Lost' on case 1 and commits
    } ways[] = {
        {"paired calls",
         [&] {
             db->BeginTrans();
             db->Execute("UPDATE CLIENT SET Surname = 'Lost' WHERE CaseNo = 1");
             db->CommitTrans();
         }},
        {"guard",
         [&] {
             Database::Transaction work(*db);
             db->Execute("UPDATE CLIENT SET Surname = 'Lost' WHERE CaseNo = 1");
             work.commit();
         }},
        {"guard holding writes",
         [&] {
             Database::Transaction work(*db, Database::Transaction::HoldWrites);
             db->Execute("UPDATE CLIENT SET Surname = 'Lost' WHERE CaseNo = 1");
             work.commit();
         }},
        {"guard inside a guard",
         [&] {
             Database::Transaction outer(*db);
             {
                 Database::Transaction inner(*db);
                 db->Execute("UPDATE CLIENT SET Surname = 'Lost' WHERE CaseNo = 1");
                 inner.commit();
             }
             outer.commit();
         }},
    };
    db->Execute("PRAGMA busy_timeout = 50");
    OtherComputer other(path);
    int later = 100;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        other.beginRead();
        EXPECT_EQ(errorOf(w.work), DbErrNo::Locked);
        EXPECT_EQ(db->transactionDepth(), 0);
        other.endRead();
        EXPECT_EQ(other.value("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");

        ++later;
        db->Execute("UPDATE CLIENT SET Rate = ? WHERE CaseNo = 1", {later});
        {
            Database::Transaction work(*db);
            db->Execute("UPDATE CLIENT SET AnimalName = ? WHERE CaseNo = 1", {QString::number(later)});
            work.commit();
        }
        EXPECT_EQ(other.value("SELECT Rate FROM CLIENT WHERE CaseNo = 1").toInt(), later);
        EXPECT_EQ(other.value("SELECT AnimalName FROM CLIENT WHERE CaseNo = 1").toString(),
                  QString::number(later));
        other.exec("UPDATE CLIENT SET Surname = 'Smith' WHERE CaseNo = 12");
    }
}

TEST_F(DatabaseTest, OneConnectionPerFileSoTransactionsCoverEveryOpener) {
    auto second = Database::open(path, ";pwd=other");
    db->BeginTrans();
    auto rs = second->OpenRecordset("CLIENT");
    rs->Edit();
    rs->SetField("Surname", "Inside");
    rs->Update();
    db->Rollback();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");
    EXPECT_EQ(second->path(), path);
}

TEST_F(DatabaseTest, ReplacingTheFileMovesEveryOpenerToTheNewFile) {
    auto second = Database::open(path);
    const QString copy = dir.filePath("Copy.db");
    db->Execute("VACUUM INTO ?", {copy});
    {
        auto other = Database::open(copy);
        other->Execute("UPDATE CLIENT SET Surname = 'Replaced' WHERE CaseNo = 1");
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);

    // Not while a transaction is open: nothing moves.
    db->BeginTrans();
    EXPECT_EQ(errorOf([&] { Database::replaceFile(path, copy); }), 3260);
    db->Rollback();
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");

    Database::replaceFile(path, copy);
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::WriteGroup),
              QFile::ReadGroup | QFile::WriteGroup);
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Replaced");
    second->Execute("UPDATE CLIENT SET Surname = 'Written' WHERE CaseNo = 12");
    EXPECT_EQ(Database::open(path)->OpenRecordset("SELECT Surname FROM CLIENT WHERE CaseNo = 12")->Field(0),
              "Written");

    // A replacement that is not there leaves the file and its connection as they were.
    EXPECT_EQ(errorOf([&] { Database::replaceFile(path, dir.filePath("Missing.db")); }), 75);
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 12").toString(), "Written");
}

// Another computer sharing the file: a connection of its own.
TEST_F(DatabaseTest, ATransactionHoldingWritesKeepsOtherWritersOutUntilItEnds) {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-computer");
    other.setDatabaseName(path);
    other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=100");
    ASSERT_TRUE(other.open());
    const auto otherWrites = [&](int caseNo) {
        QSqlQuery q(other);
        return q.exec(QString("INSERT INTO CLIENT (CaseNo, Surname) VALUES (%1, 'Other')").arg(caseNo));
    };
    for (auto lock : {Database::Transaction::OnFirstWrite, Database::Transaction::HoldWrites}) {
        Database::Transaction transaction(*db, lock);
        // Before the first statement only a transaction holding writes keeps the other computer out.
        EXPECT_EQ(otherWrites(lock == Database::Transaction::HoldWrites ? 30 : 20),
                  lock == Database::Transaction::OnFirstWrite);
        db->Execute("INSERT INTO CLIENT (CaseNo, Surname) VALUES (?, 'Ours')", {int(lock) + 40});
        transaction.commit();
    }
    EXPECT_TRUE(otherWrites(31));
    QSqlQuery q(other);
    ASSERT_TRUE(q.exec("SELECT group_concat(CaseNo) FROM (SELECT CaseNo FROM CLIENT WHERE CaseNo > 13 "
                       "ORDER BY CaseNo)"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "20,31,40,41");
    q.finish();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-computer");
}

TEST_F(DatabaseTest, BadSqlRaisesAnError) {
    EXPECT_EQ(errorOf([&] { db->Execute("UPDATE NoSuchTable SET a = 1"); }), 3078);
    EXPECT_NE(errorOf([&] { db->Execute("UPDATE CLIENT SET"); }), 0);
}

TEST_F(DatabaseTest, ALargeCaseTableOpensAndListsQuickly) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "timings mean nothing under the sanitizers";
#endif
    // Alone it takes some 60 ms optimised; the limit leaves room for the other tests running beside it
    // (the browser tests start whole engine processes), so it only fails when the listing turns slow.
#ifdef NDEBUG
    constexpr qint64 kLimitMs = 400;
#else
    constexpr qint64 kLimitMs = 1000; // an unoptimised build
#endif
    // As wide as the program's case table: some 45 fields, long texts among them.
    for (int i = 0; i < 37; ++i)
        db->Execute(
            QString("ALTER TABLE CLIENT ADD COLUMN [Extra %1] %2").arg(i).arg(i % 2 ? "REAL" : "TEXT"));
    db->BeginTrans();
    for (int i = 0; i < 32764; ++i)
        db->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Rate, Analysis, [Extra 0], [Extra 1]) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {100 + i, QString("Surname%1").arg(i), "Rex", 120.5, QString(200, 'a'), "No Data", 1.5});
    db->CommitTrans();

    // The best of three runs, so that other work on the machine does not decide the outcome.
    qint64 tableMs = std::numeric_limits<qint64>::max();
    qint64 listMs = tableMs;
    int listed = 0;
    for (int run = 0; run < 3; ++run) {
        listed = 0;
        QElapsedTimer timer;
        timer.start();
        auto rs = db->OpenRecordset("CLIENT");
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            listed += rs->Field("Surname").toString().isEmpty() ? 0 : 1;
        rs->MoveFirst();
        for (int i = 0; i < rs->FieldCount(); ++i)
            rs->Field(i);
        tableMs = std::min(tableMs, timer.restart());

        auto list =
            db->OpenRecordset("SELECT Surname, AnimalName, CaseNo FROM CLIENT ORDER BY Surname, AnimalName");
        for (list->MoveFirst(); !list->EOF_(); list->MoveNext())
            listed += list->Field("Surname").toString().isEmpty() ? 0 : 1;
        listMs = std::min(listMs, timer.elapsed());
    }

    EXPECT_EQ(listed, 2 * 32767);
    EXPECT_LT(tableMs, kLimitMs) << "opening and listing the table took " << tableMs << " ms";
    EXPECT_LT(listMs, kLimitMs) << "the sorted listing took " << listMs << " ms";
}

// Heap in use, as the C library counts it; 0 under the sanitizers, whose allocator it does not see.
size_t heapInUse() {
#ifdef __SANITIZE_ADDRESS__
    return 0;
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and those mapped on their own
#endif
}

TEST_F(DatabaseTest, ShowingRowsOfAFullTableHoldsTheirBlocksOnly) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' allocator is not counted";
#endif
    for (int i = 0; i < 37; ++i)
        db->Execute(QString("ALTER TABLE CLIENT ADD COLUMN [Extra %1] TEXT").arg(i));
    db->Execute("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 32099) "
                "INSERT INTO CLIENT (CaseNo, Surname) SELECT i, 'Surname' || i FROM n");

    const size_t before = heapInUse();
    auto rs = db->OpenRecordset("CLIENT");
    for (auto move : {&Recordset::MoveFirst, &Recordset::MoveLast}) {
        ((*rs).*move)();
        for (int i = 0; i < rs->FieldCount(); ++i)
            rs->Field(i);
    }
    // The rowids (8 bytes a row) and a block of rows of each field at each end; a value for every row of
    // every field would be some 45 MB.
    const double heldMb = double(heapInUse() - before) / (1 << 20);
    EXPECT_LT(heldMb, 4.0);
    EXPECT_EQ(rs->Field("Surname").toString(), "Surname32099");
}

TEST_F(DatabaseTest, DeleteMovesTheValuesReadOfTheRowsAfterIt) {
    db->Execute("CREATE TABLE Many (n INTEGER, name TEXT)");
    db->Execute("WITH RECURSIVE s(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM s WHERE i < 1599) "
                "INSERT INTO Many SELECT i, 'Name' || i FROM s");
    auto rs = db->OpenRecordset("Many");
    // Names read for rows 0 to 1023 and from 1536 on, in blocks; rows 1024 to 1535 never read.
    const auto wasRead = [](int row) { return row < 1024 || row >= 1536; };
    int row = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext(), ++row)
        if (wasRead(row))
            rs->Field("name");
    // Another writer renames every row: rows read keep the names read, as a dynaset's cache does.
    db->Execute("UPDATE Many SET name = 'Changed'");

    rs->MoveFirst();
    for (int i = 0; i < 100; ++i)
        rs->MoveNext();
    rs->Delete();

    row = 0;
    for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext(), ++row) {
        const int original = row < 100 ? row : row + 1;
        ASSERT_EQ(rs->Field("n").toInt(), original) << "row " << row;
        EXPECT_EQ(rs->Field("name").toString(),
                  wasRead(original) ? QString("Name%1").arg(original) : QString("Changed"))
            << "row " << row;
    }
    EXPECT_EQ(row, 1599);
}

TEST(BoundText, ShowsNumbersWithoutLeadingZero) {
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(), ""},     {0.5, ".5"},
        {-0.2, "-.2"},        {12.0, "12"},
        {qint64(12), "12"},   {0.0, "0"},
        {double(0.1f), ".1"},                                  // a single-precision value: 7 digits
        {0.1, ".1"},          {1.0 / 3.0, ".333333333333333"}, // a double: 15 digits
        {120.5, "120.5"},     {QString("Rex"), "Rex"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boundText(c.value), QString(c.text)) << c.value.toString().toStdString();
}

namespace {

// What the program wrote to its log while it lived.
class LogCapture {
public:
    LogCapture() { previous_ = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines() {
        static QStringList all;
        return all;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    QtMessageHandler previous_ = nullptr;
};

} // namespace

// A failure of the engine says what happened and what to do in plain words; the statement that failed goes
// to the log, never into the message.
TEST_F(DatabaseTest, EngineFailuresGivePlainMessagesAndLogTheStatement) {
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-writer");
    other.setDatabaseName(path);
    ASSERT_TRUE(other.open());
    const struct {
        const char* fault;
        std::function<void()> make;
        std::function<void()> undo;
        const char* says;
    } faults[] = {
        {"disk full",
         [&] {
             const int pages = stored("PRAGMA page_count").toInt();
             db->Execute(QString("PRAGMA max_page_count = %1").arg(pages));
         },
         [&] { db->Execute("PRAGMA max_page_count = 1073741823"); }, "The disk holding the database is full"},
        {"read-only", [&] { db->Execute("PRAGMA query_only = 1"); },
         [&] { db->Execute("PRAGMA query_only = 0"); }, "cannot be written"},
        {"locked by another computer",
         [&] {
             db->Execute("PRAGMA busy_timeout = 0");
             QSqlQuery(other).exec("BEGIN EXCLUSIVE");
         },
         [&] {
             QSqlQuery(other).exec("ROLLBACK");
             db->Execute("PRAGMA busy_timeout = 5000");
         },
         "in use"},
    };
    for (const auto& f : faults) {
        f.make();
        LogCapture log;
        LogCapture::lines().clear();
        QString message;
        try {
            db->Execute("INSERT INTO CLIENT (CaseNo, Surname, Analysis) VALUES (?, ?, ?)",
                        {77, "Full", QString(20000, 'x')});
        } catch (const AppError& e) {
            message = e.description;
        }
        f.undo();
        EXPECT_TRUE(message.contains(f.says)) << f.fault << ": " << message.toStdString();
        // A file that cannot be written is named, so that the vet can ask for the right permission.
        if (QString(f.fault) == "read-only") {
            EXPECT_TRUE(message.contains(path)) << message.toStdString();
        }
        EXPECT_FALSE(message.contains("INSERT")) << f.fault << ": " << message.toStdString();
        EXPECT_TRUE(LogCapture::lines().join("\n").contains("INSERT INTO CLIENT")) << f.fault;
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-writer");
}

TEST_F(DatabaseTest, ADamagedFileIsSaidToBeDamaged) {
    Database::Transaction bulk(*db);
    for (int i = 0; i < 200; ++i)
        db->Execute("INSERT INTO CLIENT (CaseNo, Surname, Analysis) VALUES (?, 'Bulk', ?)",
                    {100 + i, QString(500, 'y')});
    bulk.commit();
    db.reset();
    {
        // Garbage over the pages after the first, which holds the catalogue.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 pageSize = 4096;
        ASSERT_GT(file.size(), 4 * pageSize);
        file.seek(pageSize);
        file.write(QByteArray(file.size() - pageSize, '\x5a'));
    }
    QString message;
    try {
        auto damaged = Database::open(path);
        damaged->OpenRecordset("SELECT count(*), max(length(Analysis)) FROM CLIENT")->MoveLast();
        damaged->Execute("UPDATE CLIENT SET Surname = 'x'");
    } catch (const AppError& e) {
        message = e.description;
    }
    EXPECT_TRUE(message.contains("damaged")) << message.toStdString();
    EXPECT_FALSE(message.contains("SELECT") || message.contains("UPDATE")) << message.toStdString();
}

namespace {

bool advisesBackup(const QString& message) {
    return message.contains("backup");
}

bool advisesAnotherDatabase(const QString& message) {
    return message.contains("another database") || message.contains("Network the Vantrel");
}

} // namespace

// Whatever the engine's code, following the advice can neither lose the practice's data (restoring a backup
// over a sound file) nor split it over two files (choosing another database while this one is only out of
// reach): only a damaged file is told either. The codes named here also say what happened.
TEST(EngineFailure, EveryCodeIsWordedSoThatFollowingTheAdviceLosesAndSplitsNoData) {
    const QString file = "/srv/practice/Tavrin.db";
    const QStringList unreachable{"/srv/practice/Tavrin.db", "cannot be reached", "Connect the drive"};
    const QStringList readOnly{"/srv/practice/Tavrin.db", "read-only", "Ask for permission"};
    const QStringList damaged{"damaged", "Restore it from a backup"};
    const struct {
        int code;
        QStringList says;
    } named[] = {
        {SQLITE_READONLY_DBMOVED, unreachable},
        {SQLITE_IOERR, unreachable},
        {SQLITE_IOERR_READ, unreachable},
        {SQLITE_IOERR_SHORT_READ, unreachable},
        {SQLITE_IOERR_WRITE, unreachable},
        {SQLITE_IOERR_FSYNC, unreachable},
        {SQLITE_IOERR_FSTAT, unreachable},
        {SQLITE_IOERR_LOCK, unreachable},
        {SQLITE_IOERR_RDLOCK, unreachable},
        {SQLITE_IOERR_CLOSE, unreachable},
        {SQLITE_IOERR_ACCESS, unreachable},
        {SQLITE_READONLY, readOnly},
        {SQLITE_READONLY_DIRECTORY, readOnly},
        {SQLITE_READONLY_ROLLBACK, readOnly},
        {SQLITE_BUSY, {"in use"}},
        {SQLITE_BUSY_TIMEOUT, {"in use"}},
        {SQLITE_LOCKED_SHAREDCACHE, {"in use"}},
        {SQLITE_FULL, {"is full"}},
        {SQLITE_CORRUPT, damaged},
        {SQLITE_CORRUPT_INDEX, damaged},
        {SQLITE_NOTADB, damaged},
        {SQLITE_ERROR, {"Try again"}},
        {SQLITE_NOMEM, {"Try again"}},
        {SQLITE_CONSTRAINT_NOTNULL, {"Try again"}},
    };
    for (const auto& n : named) {
        const QString message = engineFailure(n.code, "engine text", file).description;
        for (const QString& part : n.says)
            EXPECT_TRUE(message.contains(part)) << n.code << ": " << message.toStdString();
    }
    // Every primary code with every extended code the engine could add to it.
    for (int primary = 1; primary <= SQLITE_NOTADB; ++primary) {
        for (int extension = 0; extension < 64; ++extension) {
            const int code = primary | (extension << 8);
            const QString message = engineFailure(code, "engine text", file).description;
            const bool damagedFile = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
            EXPECT_EQ(advisesBackup(message), damagedFile) << code << ": " << message.toStdString();
            EXPECT_EQ(advisesAnotherDatabase(message), damagedFile) << code << ": " << message.toStdString();
        }
    }
}

// A database whose folder is renamed or disconnected while it is open is out of reach, not read-only.
TEST(EngineFailure, AFolderRenamedWhileTheDatabaseIsOpenIsSaidToBeOutOfReach) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("share"));
    const QString path = dir.filePath("share/Tavrin.db");
    {
        auto maker = Database::create(path);
        maker->Execute("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT)");
        maker->Execute("CREATE TABLE CLIENT (CaseNo INTEGER, Rate REAL)");
        maker->Execute("INSERT INTO CLIENT VALUES (1, 120)");
    }
    auto db = Database::open(path);
    ASSERT_EQ(db->OpenRecordset("CLIENT")->RecordCount(), 1);
    ASSERT_TRUE(QDir(dir.path()).rename("share", "gone"));
    QString message;
    try {
        db->Execute("UPDATE CLIENT SET Rate = 130");
    } catch (const AppError& e) {
        message = e.description;
    }
    QDir(dir.path()).rename("gone", "share");
    EXPECT_TRUE(message.contains("cannot be reached")) << message.toStdString();
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_FALSE(message.contains("read-only")) << message.toStdString();
    EXPECT_FALSE(advisesAnotherDatabase(message) || advisesBackup(message)) << message.toStdString();
}
