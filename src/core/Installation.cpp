#include "core/Installation.h"

#include "core/Globals.h"
#include "core/Schema.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void copyResourceIfMissing(const QString& resource, const QString& target) {
    if (QFileInfo::exists(target) || !QFile::exists(resource))
        return;
    if (!QFile::copy(resource, target))
        throw AppError(75, QStringLiteral("Could not write '%1'.").arg(target));
    // Resource copies are read-only; the practice may edit its own copy (the web page's links).
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
}

void makeFolder(const QString& folder) {
    if (!folder.isEmpty() && !QDir().mkpath(folder))
        throw AppError(76, QStringLiteral("Could not create the folder '%1'.").arg(folder));
}

} // namespace

void provisionFolders(const QString& appFolder, const QString& dbFolder, bool createDatabaseFile) {
    makeFolder(appFolder);
    copyResourceIfMissing(QStringLiteral(":/help/") + HelpFileName, appFolder + HelpFileName);
    copyResourceIfMissing(QStringLiteral(":/help/") + LocalWebPageName, appFolder + LocalWebPageName);
    if (!createDatabaseFile)
        return;
    makeFolder(dbFolder);
    const QString path = dbFolder + DatabaseFileName;
    if (!QFileInfo::exists(path))
        createDatabase(path);
}
