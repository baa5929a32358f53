#include "core/Main.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Installation.h"
#include "core/Schema.h"
#include "core/TitleForm.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Help.h"
#include "platform/Settings.h"

#include <QFileInfo>

#include <exception>
#include <functional>

namespace {

// Runs one step of the start; an error shows its text (OK only, no icon, the application's title) and the
// start goes on with the next step.
void step(const std::function<void()>& body) {
    try {
        body();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbOKOnly);
    } catch (const std::exception& e) {
        Dialogs::MsgBox(QString::fromLocal8Bit(e.what()), Dialogs::vbOKOnly);
    }
}

QString setting(const char* section, const char* key, const QString& def) {
    return Settings::GetSetting(SettingsApp, QString::fromLatin1(section), QString::fromLatin1(key), def);
}

} // namespace

void Main() {
    step([] {
        ECGTrace& main = Forms::get<ECGTrace>();
        main.NetWorkECG->setEnabled(true);
        main.DataLocn->setEnabled(true);
    });
    step([] { EditionSuffix = QStringLiteral("NW"); });
    step([] {
        Forms::get<ECGTrace>().setCaption(AppTitle + QLatin1Char(' ') + Trim(VersionStamp()) +
                                          QLatin1Char(' ') + EditionSuffix);
    });
    step([] { WinDir = GetWindowsFolder().toUpper(); });
    const QString folderDefault = defaultDataFolder();
    step([&] { AppFolder = ProgramFolderOf(setting("Paths", "AppPath", folderDefault)); });
    step([&] { DbFolder = setting("Paths", "DBFPath", folderDefault); });
    step([] { LinkedMode = setting("LinkData", "Linked", QStringLiteral("0")); });
    step([] {
        DatabasePath = DbFolder + DatabaseFileName;
        HelpFilePath = AppFolder + HelpFileName;
    });
    // First start: the default folder receives what an installation puts there. A database folder that the
    // settings name is the practice's own and is never filled with a new database behind its back.
    step([&] { provisionFolders(AppFolder, DbFolder, DbFolder == folderDefault); });
    // A database written by an older version of the program is brought up to date before any window reads it.
    step([] {
        if (QFileInfo::exists(DatabasePath))
            upgradeDatabase(*Database::open(DatabasePath, DatabaseConnect()));
    });
    step([] { Help::setHelpFile(HelpFilePath); });
    step([] { Forms::get<TitleForm>().ShowUnderDisclaimer(); });
}
