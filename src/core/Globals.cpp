/*
 * Resets the shared state, finds the default data folder, builds the database connect string and
 * keeps the one cached database connection.
 */
#include "core/Globals.h"

#include "core/OpenCase.h"
#include "platform/Database.h"
#include "platform/Settings.h"

#include <QDir>
#include <QStandardPaths>

void resetSharedState() {
    currentCase().clear();
    AppFolder.clear();
    DbFolder.clear();
    DatabasePath.clear();
    HelpFilePath.clear();
    WinDir.clear();
    RateLimit = QrsLimit = RHeightLimit = 0;
    DisclaimerSetting.clear();
    LinkedMode.clear();
    LinkedRecNoText.clear();
    DiagnosisFilterNo = 0;
    DiagnosisFilterName.clear();
    EditionSuffix.clear();
    BreedPredispositionText.clear();
    DatabaseProblem.clear();
}

QString defaultDataFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Vantrel/");
}

QString DatabasePassword() {
    // A stored setting wins; the built-in text is used only when none is stored.
    return Settings::GetSetting(SettingsApp, QStringLiteral("Database"), QStringLiteral("Password"),
                                QStringLiteral("kfw4417tobyn"));
}

QString DatabaseConnect() {
    return QStringLiteral(";pwd=") + DatabasePassword();
}

std::shared_ptr<Database> db() {
    static std::shared_ptr<Database> open;
    // The connection lives in a function-local static. A change of DatabasePath replaces it, and
    // the cached pointer changes only once open has returned.
    if (!open || open->path() != DatabasePath)
        open = Database::open(DatabasePath, DatabaseConnect());
    return open;
}
