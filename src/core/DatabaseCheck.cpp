#include "core/DatabaseCheck.h"

#include "core/Globals.h"
#include "core/Schema.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// What is wrong with the file, in words that follow "cannot use the database <file>: ".
QString reasonOf(const QString& path, const AppError& e) {
    const QFileInfo file(path);
    switch (e.number) {
    case ErrNo::PathNotFound: {
        const QFileInfo folder(file.absolutePath());
        if (folder.exists() && !folder.isDir())
            return QStringLiteral("%1 is a file, not a folder")
                .arg(QDir::toNativeSeparators(folder.filePath()));
        return QStringLiteral("its folder %1 does not exist (a network folder may not be connected)")
            .arg(QDir::toNativeSeparators(folder.filePath()));
    }
    case ErrNo::DatabaseNotFound:
        return file.isDir() ? QStringLiteral("it is a folder, not a database file")
                            : QStringLiteral("the file does not exist");
    case DbErrNo::CannotOpen:
        return QStringLiteral("you may not read the file");
    case DbErrNo::UnrecognizedFormat:
        return QStringLiteral("the file is not a Vantrel Vet database, or it is damaged");
    default:
        return {};
    }
}

} // namespace

QString PrepareDatabase(const QString& path) {
    try {
        const std::shared_ptr<Database> database = Database::open(path, DatabaseConnect());
        const int version = schemaVersion(*database);
        if (version > 0 && version < Schema::CurrentVersion) {
            try {
                upgradeDatabase(*database);
            } catch (const AppError& e) {
                // An upgrade that misses a table says what the file lacks rather than the engine's words.
                if (isMissingTableOrColumn(e))
                    requireUsableDatabase(*database);
                throw;
            }
        }
        requireUsableDatabase(*database);
        return {};
    } catch (const AppError& e) {
        // Busy is no fault of the file: a backup put in its place would lose every case stored since.
        if (e.number == DbErrNo::Locked)
            return QStringLiteral(
                       "Vantrel Vet cannot use the database %1 just now: another computer is writing "
                       "to it. Nothing was changed. Wait a moment, then choose the database again "
                       "with File > Network the Vantrel, or start Vantrel Vet again.")
                .arg(QDir::toNativeSeparators(path));
        const QString reason = reasonOf(path, e);
        // The checks of the database's contents name the file themselves.
        const QString what = reason.isEmpty() ? e.description
                                              : QStringLiteral("Vantrel Vet cannot use the database %1: %2.")
                                                    .arg(QDir::toNativeSeparators(path), reason);
        return what + QStringLiteral("\r\nTo go on, choose the practice's database with File > Network the "
                                     "Vantrel, or restore the file from a backup.");
    }
}

bool DatabaseReady() {
    if (DatabaseProblem.isEmpty())
        return true;
    Dialogs::MsgBox(DatabaseProblem, Dialogs::vbCritical, MsgTitle);
    return false;
}
