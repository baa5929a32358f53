/*
 * Creates the program and database folders and fills them with the bundled help file, local web
 * page and a new database, and checks folder settings. provisionFolders runs each of its two parts
 * on its own, collecting every AppError instead of stopping at the first. copyResourceIfMissing
 * and makeFolder raise the numbered errors that these parts collect. ProgramFolderOf and
 * FolderSettingProblem only look at the text and the file system and change nothing.
 */
#include "core/Installation.h"

#include "core/Globals.h"
#include "core/Schema.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <functional>

namespace {

void copyResourceIfMissing(const QString& resource, const QString& target) {
    // Returns without copying when the target already exists, so an installed or edited file is
    // kept, or when the resource is not in the program.
    if (QFileInfo::exists(target) || !QFile::exists(resource))
        return;
    if (!QFile::copy(resource, target))
        throw AppError(75, QStringLiteral("Could not write '%1'.").arg(target));
    // Resource copies are read-only; the practice may edit its own copy (the web page's links).
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
}

void makeFolder(const QString& folder) {
    // An empty folder is passed over. mkpath also succeeds when the folder is already there, so a
    // second start raises nothing.
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw AppError(76, QStringLiteral("Could not create the folder '%1'.").arg(folder));
}

} // namespace

QString ProgramFolderOf(const QString& setting) {
    // "C:/Data" gives "C:/Data/"; "C:/Data/" and "" come back unchanged.
    if (setting.isEmpty() || setting.endsWith(QLatin1Char('/')))
        return setting;
    return setting + QLatin1Char('/');
}

QString FolderSettingProblem(const QString& value, bool mustExist) {
    // A relative path is refused even when mustExist is false.
    if (!QDir::isAbsolutePath(value))
        return QStringLiteral("is not a full path");
    if (!mustExist)
        return {};
    const QFileInfo folder(value);
    if (!folder.exists())
        return QStringLiteral("names a folder that does not exist");
    if (!folder.isDir())
        return QStringLiteral("names a file, not a folder");
    return {};
}

void provisionFolders(const QString& appFolder, const QString& dbFolder, bool fillProgramFolder,
                      bool createDatabaseFile) {
    QStringList problems;
    // Only the first error's number is kept; later errors add only their text.
    int firstNumber = 0;
    // Each part is tried on its own: a program folder that cannot be made does not keep the database from
    // being created, nor the other way round.
    const auto attempt = [&](const std::function<void()>& part) {
        try {
            part();
        } catch (const AppError& e) {
            if (problems.isEmpty())
                firstNumber = e.number;
            problems << e.description;
        }
    };
    if (fillProgramFolder) {
        attempt([&] {
            makeFolder(appFolder);
            copyResourceIfMissing(QStringLiteral(":/help/") + HelpFileName, appFolder + HelpFileName);
            copyResourceIfMissing(QStringLiteral(":/help/") + LocalWebPageName, appFolder + LocalWebPageName);
        });
    }
    if (createDatabaseFile) {
        attempt([&] {
            makeFolder(dbFolder);
            const QString path = dbFolder + DatabaseFileName;
            // Leftovers of an interrupted creation are removed before the existence check, so they
            // are not taken for a finished database and left in place.
            removeUnfinishedDatabases(path);
            if (!QFileInfo::exists(path))
                createDatabase(path);
        });
    }
    // Two failed parts give one error with the first part's number and both descriptions, one on
    // each line.
    if (!problems.isEmpty())
        throw AppError(firstNumber, problems.join(QStringLiteral("\r\n")));
}
