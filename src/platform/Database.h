#pragma once
// One open database file (SQLite through QtSql), shared by the windows through std::shared_ptr.
//
// Every Database opened on the same file shares one connection, so a transaction begun by one window
// covers the writes of every recordset and data control on that file, as with one default workspace.
// Table and field names are compared without regard to case; values are always bound parameters.
#include "platform/AppError.h"
#include "platform/Recordset.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

#include <initializer_list>
#include <memory>

class QSqlError;
class QSqlQuery;
struct sqlite3_stmt;

// Error numbers of the database layer beyond those in AppError.h.
namespace DbErrNo {
constexpr int NoEditInProgress = 3020;   // Update, CancelUpdate or SetField without Edit or AddNew
constexpr int ReadOnly = 3027;           // Edit, AddNew or Delete on a recordset that cannot be updated
constexpr int NoTransaction = 3034;      // CommitTrans or Rollback without BeginTrans
constexpr int UnknownColumn = 3061;      // a statement naming a column its table does not have
constexpr int CannotOpen = 3051;         // a file the user may not read
constexpr int NoSuchTable = 3078;        // unknown table or query
constexpr int InvalidBookmark = 3159;    // setBookmark to a row the recordset does not hold
constexpr int FieldNotUpdatable = 3164;  // a computed column of a query
constexpr int RecordDeleted = 3167;      // Update of a row that another writer deleted
constexpr int Locked = 3260;             // the file is locked by another writer
constexpr int ItemNotFound = 3265;       // unknown field name or ordinal
constexpr int UnrecognizedFormat = 3343; // a file that is not one of our databases
constexpr int ObjectClosed = 3420;       // a recordset used after Close
constexpr int EngineError = 3146;        // any other failure of the database engine
constexpr int DiskFull = 61;             // the disk holding the database is full
constexpr int DiskError = 57;            // the file could not be read or written (disk or network)
} // namespace DbErrNo

class Database : public std::enable_shared_from_this<Database> {
public:
    // Opens an existing database file. Never creates a file: a missing folder raises 3044, a missing file
    // 3024, a file that is not an SQLite database with our `meta` table 3343. The connect string
    // (";pwd=...") is kept for a server database and has no effect on SQLite.
    static std::shared_ptr<Database> open(const QString& path, const QString& connect = {});
    // Creates a new, empty database file (no tables) for the schema builder; AppError 58 when it exists.
    static std::shared_ptr<Database> create(const QString& path);
    // Puts the file `replacement` in place of the database file at `path` in one rename (it takes the old
    // file's permissions), so a crash leaves either file whole under the name. Every Database open on
    // `path` reads the new file afterwards: their shared connection is closed around the rename and opened
    // again. AppError 3260 while a transaction is open on it, 75 when the rename fails; either way the old
    // file stays in place and the connection on it works.
    static void replaceFile(const QString& path, const QString& replacement);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QString path() const { return path_; }
    QString connect() const { return connect_; }
    QSqlDatabase& connection();

    // Runs one statement with `?` parameters bound in order; AppError on failure.
    void Execute(const QString& sql, const QVariantList& params = {});
    // Number of rows changed by the last Execute.
    int RecordsAffected() const { return recordsAffected_; }
    // A table name (all rows in table order) or SELECT text with `?` parameters (see Recordset.h).
    std::unique_ptr<Recordset> OpenRecordset(const QString& source, const QVariantList& params = {});

    // Nested transactions are savepoints inside the outer one. A rollback of a transaction the engine
    // already ended on its own (a full disk, an I/O error) is not an error: the depth still drops by one,
    // so the caller's first error is the one reported. A commit that fails rolls its transaction back, so
    // the depth drops by one whether it succeeds or not.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const;

    // A transaction for one block of work: begun on construction, committed by commit(), rolled back by
    // the destructor when commit() was not reached (an exception left the block).
    // HoldWrites takes the file's write lock at once, so that what the block reads cannot be changed by
    // another connection before it commits: other writers wait (the busy time-out) and are then refused
    // with 3260, and so is the block itself when another writer holds the lock. Nested, it is a savepoint.
    class Transaction {
    public:
        enum Lock { OnFirstWrite, HoldWrites };
        explicit Transaction(Database& db, Lock lock = OnFirstWrite);
        explicit Transaction(const std::shared_ptr<Database>& db, Lock lock = OnFirstWrite)
            : Transaction(*db, lock) {}
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& db_;
        bool open_ = true;
    };

    QStringList tableNames() const;
    QStringList fieldNames(const QString& table) const; // definition order
    // The stored spelling of a table name given in any case, with or without brackets; "" when unknown.
    QString resolveTable(const QString& name) const;

    struct FieldInfo {
        QString name;
        QString declaredType;
    };
    QList<FieldInfo> fieldInfo(const QString& table) const;

    // Runs a prepared statement; AppError on failure. Used by the recordsets.
    QSqlQuery run(const QString& sql, const QVariantList& params, bool forwardOnly = true) const;
    // Builds the AppError for a failed statement on the database `file` (named where the words need it):
    // engine failures in plain words (engineFailure); the statement and the engine's own text go to the log
    // (stderr).
    static AppError errorFor(const QSqlError& error, const QString& sql, const QString& file = {});

    // A statement of whole-number values prepared once on the engine itself and run many times, as the
    // single-row updates of a walk are: through the query layer each run would cost several times the
    // engine's own work. Raises AppError as run() does; the statement ends with the object, which must not
    // outlive the Database.
    class Statement {
    public:
        Statement(const Database& db, const QString& sql);
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        // Binds the values to the statement's `?` in order and runs it once.
        void exec(std::initializer_list<qint64> values);

    private:
        AppError failure() const;
        const Database& db_;
        QString sql_;
        sqlite3_stmt* stmt_ = nullptr;
    };

    struct Connection;

private:
    Database(const QString& path, const QString& connect, std::shared_ptr<Connection> conn);
    void begin(bool holdWrites);
    void abandonInnermost();
    int innermostTransaction() const;
    bool inEngineTransaction() const;
    QString path_;
    QString connect_;
    std::shared_ptr<Connection> conn_;
    int recordsAffected_ = 0;
};

// The one place that puts a failure of the engine (its result code, extended or not, and its text) into
// words a person can act on: a full disk, a database locked by another computer, a read-only file (named when
// `file` is given) or a damaged one, a disk or network error; anything else with the engine's text, never the
// statement.
AppError engineFailure(int engineCode, const QString& detail, const QString& file = {});

// A database in use by another computer is said in the words of what the vet asked for. A command that was
// not asked to change anything (opening a case, listing cases, a review, the start) holds one naming what
// could not be done: the writes it makes on the way (the open case stored, an analysis) are not the vet's
// change, and "the change could not be made" would tell of one. The innermost one living is used.
class BusyWording {
public:
    // couldNot: "the case could not be opened"; advice: what to do, "Wait a moment and try again." when
    // empty.
    explicit BusyWording(const QString& couldNot, const QString& advice = {});
    ~BusyWording();
    BusyWording(const BusyWording&) = delete;
    BusyWording& operator=(const BusyWording&) = delete;
    // The message for a database in use by another computer, in the words of the innermost one living.
    static QString text();

private:
    QString previousCouldNot_;
    QString previousAdvice_;
};

// Whether an error says only that a table or a column is not there (nothing was changed), as opposed to a
// failure of the engine (a full disk, a lock) that may have ended the open transaction.
bool isMissingTableOrColumn(const AppError& e);

// A table or field name quoted for SQL text: [name], or "name" when the name holds a closing bracket.
QString quoteName(const QString& name);
