#include "platform/Database.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <QSqlDriver>

#include <cstdio>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>

// One QtSql connection per database file, shared by every Database opened on it.
struct Database::Connection {
    QString name;
    QSqlDatabase db;
    int depth = 0; // open transactions (savepoints inside the outer one)
    dev_t device = 0;
    ino_t inode = 0;

    bool released = false;

    void release() {
        if (released)
            return;
        released = true;
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    ~Connection() { release(); }
};

namespace {

// The engine's own handle of an open connection; nullptr once it is closed.
sqlite3* engineOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() ? *static_cast<sqlite3* const*>(handle.data()) : nullptr;
}

QHash<QString, std::weak_ptr<Database::Connection>>& connections() {
    static QHash<QString, std::weak_ptr<Database::Connection>> open;
    return open;
}

bool fileIdentity(const QString& path, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

AppError fileNotFound(const QString& path) {
    return AppError(ErrNo::DatabaseNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}

// What a folder that cannot be reached is said to be, and what to do: nothing that would lead the vet to
// another file, which would split the practice's cases.
QString outOfReach(const QString& folder) {
    return folder.trimmed() +
           QStringLiteral(" cannot be reached (a network drive may not be connected, or the folder "
                          "was moved or renamed). Connect the drive, then try again.");
}

AppError pathNotFound(const QString& folder) {
    return AppError(ErrNo::PathNotFound,
                    outOfReach(QStringLiteral("The folder %1").arg(QDir::toNativeSeparators(folder))));
}

AppError unrecognized(const QString& path) {
    return AppError(DbErrNo::UnrecognizedFormat,
                    QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

// A Database kept in a static lives longer than QtSql's list of connections; the connections are
// therefore closed as the application object goes, not when the last Database goes at exit.
void releaseAll() {
    for (const std::weak_ptr<Database::Connection>& c : std::as_const(connections()))
        if (auto conn = c.lock())
            conn->release();
    connections().clear();
}

// Opens the file through an SQLite URI so that a file removed in the meantime is never created again.
std::shared_ptr<Database::Connection> connectTo(const QString& file, bool create) {
    static int counter = 0;
    static const bool cleanup = (qAddPostRoutine(releaseAll), true);
    Q_UNUSED(cleanup);
    auto conn = std::make_shared<Database::Connection>();
    conn->name = QStringLiteral("vantrel-db-%1").arg(++counter);
    conn->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn->name);
    conn->db.setDatabaseName(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) +
                             (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
    conn->db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!conn->db.open()) {
        // A file that cannot be opened at all is one the user may not read, or one the disk cannot deliver.
        const AppError e = Database::errorFor(conn->db.lastError(), {}, file);
        throw create || e.number != DbErrNo::EngineError ? e : unrecognized(file);
    }
    return conn;
}

// Our databases carry a `meta` table; reading the catalogue also fails for a file that is not SQLite. A file
// another computer is writing to, or one the disk or network cannot deliver, says nothing of what it is: that
// failure is raised as it is.
void requireMetaTable(QSqlDatabase& db, const QString& path) {
    QSqlQuery q(db);
    const QString sql = QStringLiteral(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'meta' COLLATE NOCASE");
    if (!q.exec(sql)) {
        const AppError e = Database::errorFor(q.lastError(), sql, path);
        if (e.number == DbErrNo::Locked || e.number == DbErrNo::DiskError || e.number == DbErrNo::CannotOpen)
            throw e;
        throw unrecognized(path);
    }
    if (!q.next() || q.value(0).toInt() != 1)
        throw unrecognized(path);
}

QString stripQuotes(QString name) {
    name = name.trimmed();
    if (name.size() >= 2 &&
        ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"') ||
         (name.front() == '`' && name.back() == '`')))
        name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

QString quoteName(const QString& name) {
    if (!name.contains(']'))
        return '[' + name + ']';
    return '"' + QString(name).replace('"', QStringLiteral("\"\"")) + '"';
}

Database::Database(const QString& path, const QString& connect, std::shared_ptr<Connection> conn)
    : path_(path), connect_(connect), conn_(std::move(conn)) {}

Database::~Database() = default;

std::shared_ptr<Database> Database::open(const QString& path, const QString& connect) {
    if (path.isEmpty())
        throw fileNotFound(path);
    QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw pathNotFound(info.absolutePath());
    dev_t device = 0;
    ino_t inode = 0;
    if (!info.isFile() || !fileIdentity(info.absoluteFilePath(), device, inode))
        throw fileNotFound(path);
    if (!info.isReadable())
        throw AppError(
            DbErrNo::CannotOpen,
            QStringLiteral("Cannot open the file '%1'. You need permission to read it.").arg(path));

    const QString key = info.canonicalFilePath();
    std::shared_ptr<Connection> conn = connections().value(key).lock();
    // A file replaced under the same name gets a connection of its own.
    if (!conn || conn->device != device || conn->inode != inode) {
        conn = connectTo(key, false);
        requireMetaTable(conn->db, path);
        conn->device = device;
        conn->inode = inode;
        connections().insert(key, conn);
    }
    return std::shared_ptr<Database>(new Database(path, connect, std::move(conn)));
}

std::shared_ptr<Database> Database::create(const QString& path) {
    QFileInfo info(path);
    if (path.isEmpty() || !info.absoluteDir().exists())
        throw pathNotFound(info.absolutePath());
    if (info.exists())
        throw AppError(58, QStringLiteral("File already exists"));
    auto conn = connectTo(info.absoluteFilePath(), true);
    // SQLite writes the file lazily; the first statement puts it on disk.
    QSqlQuery q(conn->db);
    if (!q.exec(QStringLiteral("PRAGMA user_version = 0")))
        throw errorFor(q.lastError(), q.lastQuery());
    const QString key = info.canonicalFilePath();
    fileIdentity(key, conn->device, conn->inode);
    connections().insert(key, conn);
    return std::shared_ptr<Database>(new Database(path, {}, std::move(conn)));
}

void Database::replaceFile(const QString& path, const QString& replacement) {
    const QString key = QFileInfo(path).canonicalFilePath();
    if (key.isEmpty())
        throw fileNotFound(path);
    std::shared_ptr<Connection> conn = connections().value(key).lock();
    if (conn && conn->depth > 0)
        throw AppError(
            DbErrNo::Locked,
            QStringLiteral("The database '%1' cannot be replaced while a transaction is open on it.")
                .arg(path));
    QFile::setPermissions(replacement, QFile::permissions(key));
    if (conn)
        conn->db.close();
    const bool renamed =
        ::rename(QFile::encodeName(replacement).constData(), QFile::encodeName(key).constData()) == 0;
    if (conn) {
        if (!conn->db.open() || !fileIdentity(key, conn->device, conn->inode)) {
            // The next open makes a connection of its own.
            connections().remove(key);
            throw unrecognized(path);
        }
    }
    if (!renamed)
        throw AppError(
            ErrNo::PathFileAccess,
            QStringLiteral("The database '%1' could not be replaced by '%2'.").arg(path, replacement));
}

QSqlDatabase& Database::connection() {
    return conn_->db;
}

AppError Database::errorFor(const QSqlError& error, const QString& sql, const QString& file) {
    const QString detail = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The statement helps whoever looks after the program, not the person at the desk: it goes to the log.
    qWarning().noquote() << "Database error:" << detail << "(engine code" << error.nativeErrorCode()
                         << ") in:" << sql;
    auto withDetail = [&](int number) { return AppError(number, errorText(number) + " (" + detail + ")"); };
    if (detail.contains(QLatin1String("no such table")))
        return withDetail(DbErrNo::NoSuchTable);
    if (detail.contains(QLatin1String("no such column")))
        return withDetail(DbErrNo::UnknownColumn);
    if (detail.contains(QLatin1String("syntax error")) || detail.contains(QLatin1String("incomplete input")))
        return withDetail(3075);
    if (detail.contains(QLatin1String("UNIQUE constraint")))
        return AppError(ErrNo::DuplicateKey);
    return engineFailure(error.nativeErrorCode().toInt(), detail, file);
}

namespace {

QString& busyCouldNot() {
    static QString couldNot = QStringLiteral("the change could not be made");
    return couldNot;
}

const QString WaitAndTryAgain = QStringLiteral("Wait a moment and try again.");

QString& busyAdvice() {
    static QString advice = WaitAndTryAgain;
    return advice;
}

} // namespace

BusyWording::BusyWording(const QString& couldNot, const QString& advice)
    : previousCouldNot_(std::exchange(busyCouldNot(), couldNot)),
      previousAdvice_(std::exchange(busyAdvice(), advice.isEmpty() ? WaitAndTryAgain : advice)) {}

BusyWording::~BusyWording() {
    busyCouldNot() = previousCouldNot_;
    busyAdvice() = previousAdvice_;
}

QString BusyWording::text() {
    return QStringLiteral("The database is in use by another computer or window, so %1 just now. %2")
        .arg(busyCouldNot(), busyAdvice());
}

AppError engineFailure(int engineCode, const QString& detail, const QString& file) {
    const QString named = file.isEmpty() ? QString() : QDir::toNativeSeparators(file) + QLatin1Char(' ');
    // A file renamed or deleted under the open connection, and the input/output errors of a disk or network
    // drive that went away, say only that the file is out of reach: another database would split the
    // practice's cases, a backup would lose the latest ones.
    const bool unreachable = engineCode == SQLITE_READONLY_DBMOVED ||
                             ((engineCode & 0xff) == SQLITE_IOERR && engineCode != SQLITE_IOERR_NOMEM);
    if (unreachable)
        return AppError(DbErrNo::DiskError,
                        outOfReach(QStringLiteral("The folder of the database ") + named));
    // Extended codes carry the primary code in their low byte.
    switch (engineCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return AppError(DbErrNo::Locked, BusyWording::text());
    case SQLITE_READONLY:
        return AppError(
            DbErrNo::ReadOnly,
            QStringLiteral("The database %1cannot be written: the file or its folder is read-only. "
                           "Ask for permission to write to it, then try again.")
                .arg(named));
    case SQLITE_FULL:
        return AppError(DbErrNo::DiskFull, QStringLiteral("The disk holding the database is full; free some "
                                                          "space and try again."));
    // Only a damaged file is to be restored from a backup.
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return AppError(DbErrNo::UnrecognizedFormat,
                        QStringLiteral("The database file is damaged. Restore it from a backup, or choose "
                                       "another database with File > Network the Vantrel."));
    case SQLITE_CANTOPEN:
        return AppError(DbErrNo::CannotOpen,
                        QStringLiteral("The database file or its folder could not be opened. Check that the "
                                       "disk or network folder is there and that you may use it, and try "
                                       "again."));
    default:
        break;
    }
    // A locked file named in words only (a driver that gives no code).
    if (detail.contains(QLatin1String("locked")))
        return engineFailure(SQLITE_BUSY, detail, file);
    if (detail.contains(QLatin1String("readonly")))
        return engineFailure(SQLITE_READONLY, detail, file);
    return AppError(DbErrNo::EngineError,
                    QStringLiteral("The database could not carry out the work (%1). Try again; if this keeps "
                                   "happening, ask whoever looks after the practice's computers for help.")
                        .arg(detail));
}

bool isMissingTableOrColumn(const AppError& e) {
    return e.number == DbErrNo::NoSuchTable || e.number == DbErrNo::UnknownColumn ||
           e.number == DbErrNo::ItemNotFound;
}

QSqlQuery Database::run(const QString& sql, const QVariantList& params, bool forwardOnly) const {
    QSqlQuery q(conn_->db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        throw errorFor(q.lastError(), sql, path_);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw errorFor(q.lastError(), sql, path_);
    return q;
}

Database::Statement::Statement(const Database& db, const QString& sql) : db_(db), sql_(sql) {
    sqlite3* engine = engineOf(db_.conn_->db);
    if (!engine)
        throw AppError(DbErrNo::ObjectClosed);
    if (sqlite3_prepare16_v2(engine, sql_.utf16(), int(sql_.size() * sizeof(char16_t)), &stmt_, nullptr) !=
        SQLITE_OK) {
        const AppError e = failure();
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw e;
    }
}

Database::Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Database::Statement::exec(std::initializer_list<qint64> values) {
    int i = 0;
    for (qint64 v : values)
        sqlite3_bind_int64(stmt_, ++i, v);
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_DONE || result == SQLITE_ROW) {
        sqlite3_reset(stmt_);
        return;
    }
    const AppError error = failure(); // before the reset, which may change the connection's last error
    sqlite3_reset(stmt_);
    throw error;
}

// The engine's last error on the connection, worded as every other failed statement is.
AppError Database::Statement::failure() const {
    sqlite3* engine = engineOf(db_.conn_->db);
    const QSqlError error(QString(),
                          QString::fromUtf16(static_cast<const char16_t*>(sqlite3_errmsg16(engine))),
                          QSqlError::StatementError, QString::number(sqlite3_extended_errcode(engine)));
    return errorFor(error, sql_, db_.path_);
}

void Database::Execute(const QString& sql, const QVariantList& params) {
    QSqlQuery q = run(sql, params);
    recordsAffected_ = q.numRowsAffected();
}

std::unique_ptr<Recordset> Database::OpenRecordset(const QString& source, const QVariantList& params) {
    return std::make_unique<Recordset>(shared_from_this(), source, params);
}

void Database::BeginTrans() {
    begin(false);
}

void Database::begin(bool holdWrites) {
    const int depth = conn_->depth;
    if (depth > 0)
        Execute(QStringLiteral("SAVEPOINT vt_%1").arg(depth));
    else
        Execute(holdWrites ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    conn_->depth = depth + 1;
}

// The depth the innermost open transaction was begun at.
int Database::innermostTransaction() const {
    if (conn_->depth == 0)
        throw AppError(
            DbErrNo::NoTransaction,
            "You tried to commit or rollback a transaction without first beginning a transaction.");
    return conn_->depth - 1;
}

void Database::CommitTrans() {
    const int depth = innermostTransaction();
    try {
        Execute(depth == 0 ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE vt_%1").arg(depth));
    } catch (const AppError&) {
        // The engine keeps a transaction whose commit it refused (another computer still reading after the
        // busy time-out) open. Nothing would end it: every later write would nest inside it and be lost, and
        // its lock would keep the other computers out. It is rolled back, and the caller hears that the work
        // was not stored.
        abandonInnermost();
        throw;
    }
    conn_->depth = depth;
}

void Database::abandonInnermost() {
    try {
        Rollback();
    } catch (const AppError&) {
        // The commit's error is the one to report; the depth has dropped all the same.
    }
}

void Database::Rollback() {
    const int depth = innermostTransaction();
    if (!inEngineTransaction()) {
        // The engine ends the whole transaction by itself after some errors (a full disk, an I/O error);
        // then there is nothing left to roll back.
        conn_->depth = 0;
        return;
    }
    conn_->depth = depth;
    if (depth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
    } else {
        Execute(QStringLiteral("ROLLBACK TO vt_%1").arg(depth));
        Execute(QStringLiteral("RELEASE vt_%1").arg(depth));
    }
}

// Whether the engine still holds a transaction open on this connection.
bool Database::inEngineTransaction() const {
    sqlite3* engine = engineOf(conn_->db);
    return engine && sqlite3_get_autocommit(engine) == 0;
}

Database::Transaction::Transaction(Database& db, Lock lock) : db_(db) {
    db_.begin(lock == HoldWrites);
}

Database::Transaction::~Transaction() {
    if (!open_)
        return;
    try {
        db_.Rollback();
    } catch (const AppError&) {
        // A destructor must not throw; the error that left the block is the one to report.
    }
}

void Database::Transaction::commit() {
    open_ = false; // a refused commit rolls its own work back
    db_.CommitTrans();
}

int Database::transactionDepth() const {
    return conn_->depth;
}

QStringList Database::tableNames() const {
    QStringList names;
    QSqlQuery q = run(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' ORDER BY rowid"),
        {});
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QString Database::resolveTable(const QString& name) const {
    QSqlQuery q =
        run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
            {stripQuotes(name)});
    return q.next() ? q.value(0).toString() : QString();
}

QList<Database::FieldInfo> Database::fieldInfo(const QString& table) const {
    QList<FieldInfo> fields;
    QSqlQuery q =
        run(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {stripQuotes(table)});
    while (q.next())
        fields.append({q.value(0).toString(), q.value(1).toString()});
    return fields;
}

QStringList Database::fieldNames(const QString& table) const {
    QStringList names;
    for (const FieldInfo& f : fieldInfo(table))
        names << f.name;
    return names;
}
