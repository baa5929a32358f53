#include "core/DatabaseCheck.h"

#include "core/Globals.h"
#include "core/MainWindowCalls.h"
#include "core/Schema.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {

// The reason an error of opening or checking the database gives.
DatabaseCheck classify(const QString& path, const AppError& e) {
    const QFileInfo file(path);
    // A file behind a folder this user may not open looks missing; told so, the vet would choose another
    // database and split the practice's cases over two files.
    if (e.number == ErrNo::PathNotFound || e.number == ErrNo::DatabaseNotFound) {
        if (const QString refused = RefusedFolder(path); !refused.isEmpty())
            return {DatabaseFault::FolderRefused, QDir::toNativeSeparators(refused)};
    }
    switch (e.number) {
    case ErrNo::PathNotFound: {
        const QFileInfo folder(file.absolutePath());
        const QString shown = QDir::toNativeSeparators(folder.filePath());
        if (folder.exists() && !folder.isDir())
            return {DatabaseFault::FolderIsFile, shown};
        return {DatabaseFault::FolderMissing, shown};
    }
    case ErrNo::DatabaseNotFound:
        return {file.isDir() ? DatabaseFault::FileIsFolder : DatabaseFault::FileMissing, {}};
    case DbErrNo::CannotOpen:
        return {DatabaseFault::NotReadable, {}};
    case DbErrNo::ReadOnly:
        return {DatabaseFault::ReadOnly, {}};
    case DbErrNo::Locked:
        return {DatabaseFault::Busy, {}};
    case DbErrNo::UnrecognizedFormat:
        return {DatabaseFault::Damaged, {}};
    case DbErrNo::DiskError:
        return {DatabaseFault::DiskError, {}};
    default:
        return {DatabaseFault::Other, e.description};
    }
}

// A write, never committed: a file or folder that cannot be written, or a file another computer is writing
// to, is found now rather than in the middle of the vet's work.
void tryWrite(Database& db) {
    if (db.transactionDepth() > 0)
        return; // the program is writing to it already
    Database::Transaction trial(db, Database::Transaction::HoldWrites);
    // A value that differs from the stored one, or the engine would skip the write.
    db.Execute(QStringLiteral("UPDATE [meta] SET [value] = [value] || '.' WHERE [key] = ?"),
               {Schema::VersionKey});
}

// Whether looking at path is refused for want of a right (not because something on the way is missing).
bool accessRefused(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == EACCES;
}

} // namespace

QString RefusedFolder(const QString& path) {
    QString beyond = QFileInfo(path).absoluteFilePath();
    if (!accessRefused(beyond))
        return {};
    // The nearest folder above that can be looked at is the one that refuses to be searched.
    for (;;) {
        const QString folder = QFileInfo(beyond).absolutePath();
        if (folder == beyond)
            return {};
        if (!accessRefused(folder))
            return folder;
        beyond = folder;
    }
}

DatabaseCheck CheckDatabase(const QString& path) {
    try {
        const std::shared_ptr<Database> database = Database::open(path, DatabaseConnect());
        const int version = schemaVersion(*database);
        if (version > Schema::CurrentVersion)
            return {DatabaseFault::NewerVersion, unusableReason(*database)};
        if (version > 0 && version < Schema::CurrentVersion) {
            try {
                upgradeDatabase(*database);
            } catch (const AppError& e) {
                // An upgrade that misses a table says what the file lacks rather than the engine's words.
                const QString lacks = isMissingTableOrColumn(e) ? unusableReason(*database) : QString();
                if (lacks.isEmpty())
                    throw;
                return {DatabaseFault::Damaged, lacks};
            }
        }
        if (const QString reason = unusableReason(*database); !reason.isEmpty())
            return {DatabaseFault::Damaged, reason};
        tryWrite(*database);
        return {};
    } catch (const AppError& e) {
        return classify(path, e);
    }
}

QString DatabaseFaultMessage(const QString& path, const DatabaseCheck& check) {
    const QString choose = QStringLiteral("Choose the practice's database with File > Network the Vantrel.");
    const QString permission = QStringLiteral("Ask for permission to read and write %1, then try again.");
    QString reason;
    QString advice;
    switch (check.fault) {
    case DatabaseFault::None:
        return {};
    case DatabaseFault::FolderMissing:
        reason = QStringLiteral("its folder %1 cannot be found (a network drive may not be connected)")
                     .arg(check.detail);
        advice = QStringLiteral("Connect the drive, then try again.");
        break;
    case DatabaseFault::FolderIsFile:
        reason = QStringLiteral("%1 is a file, not a folder").arg(check.detail);
        advice = choose;
        break;
    case DatabaseFault::FolderRefused:
        reason = QStringLiteral("you may not open the folder %1").arg(check.detail);
        advice = permission.arg(QStringLiteral("the database in that folder"));
        break;
    case DatabaseFault::FileMissing:
        reason = QStringLiteral("the file does not exist");
        advice = choose;
        break;
    case DatabaseFault::FileIsFolder:
        reason = QStringLiteral("it is a folder, not a database file");
        advice = choose;
        break;
    case DatabaseFault::NotReadable:
        reason = QStringLiteral("you may not read the file");
        advice = permission.arg(QStringLiteral("the file"));
        break;
    case DatabaseFault::ReadOnly:
        reason = QStringLiteral("the file or its folder is read-only, so no case could be stored in it");
        advice = permission.arg(QStringLiteral("the file and its folder"));
        break;
    case DatabaseFault::Busy:
        reason = QStringLiteral("another computer is writing to it");
        advice = QStringLiteral("Nothing was changed. Wait a moment, then try again.");
        break;
    case DatabaseFault::NewerVersion:
        reason = check.detail;
        advice = QStringLiteral("Install the current version of Vantrel Vet on this computer.");
        break;
    case DatabaseFault::Damaged:
        reason = check.detail.isEmpty() ? QStringLiteral("it is not a Vantrel Vet database, or it is damaged")
                                        : check.detail;
        advice = QStringLiteral("Restore the file from a backup, or choose another database with File > "
                                "Network the Vantrel.");
        break;
    case DatabaseFault::DiskError:
        reason = QStringLiteral("it could not be read (a disk or network error)");
        advice = QStringLiteral("Check the disk or the network connection, then try again.");
        break;
    case DatabaseFault::Other:
        return QStringLiteral("%1 cannot be used. %2").arg(QDir::toNativeSeparators(path), check.detail);
    }
    const QString when = check.fault == DatabaseFault::Busy ? QStringLiteral(" just now") : QString();
    return QStringLiteral("%1 cannot be used%2: %3. %4")
        .arg(QDir::toNativeSeparators(path), when, reason, advice);
}

QString PrepareDatabase(const QString& path) {
    return DatabaseFaultMessage(path, CheckDatabase(path));
}

bool DatabaseReady() {
    if (DatabaseProblem.isEmpty())
        return true;
    // What made the database unusable may have passed (another computer done writing, a drive connected).
    DatabaseProblem = PrepareDatabase(DatabasePath);
    if (!DatabaseProblem.isEmpty()) {
        Dialogs::MsgBox(DatabaseProblem, Dialogs::vbCritical, MsgTitle);
        return false;
    }
    try {
        if (MainWindowCalls* main = mainWindow())
            main->showFirstCase();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return false;
    }
    return true;
}
