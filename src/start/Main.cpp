#include "start/Main.h"

#include "cases/frmImport.h"
#include "core/Conversions.h"
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/Installation.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "platform/Help.h"
#include "platform/Settings.h"
#include "start/TitleForm.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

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

// The folder a "Paths" setting names, or the default folder when the setting cannot be used; why it cannot
// is added to `unused`.
QString folderSetting(const char* key, const QString& folderDefault, bool mustExist, QStringList& unused) {
    const QString value = setting("Paths", key, folderDefault);
    // The program's own folder is made at start when missing.
    const bool ownFolder = ProgramFolderOf(value) == folderDefault;
    const QString problem = ownFolder ? QString() : FolderSettingProblem(value, mustExist);
    if (problem.isEmpty())
        return value;
    unused << QStringLiteral("%1=%2 %3.").arg(QLatin1String(key), value, problem);
    return folderDefault;
}

void reportUnusedFolderSettings(const QStringList& unused, const QString& folderDefault) {
    if (unused.isEmpty())
        return;
    QString text =
        QStringLiteral("In the settings file %1:\r\n%2\r\nVantrel Vet uses its own folder %3 instead.")
            .arg(Settings::fileName(SettingsApp), unused.join(QStringLiteral("\r\n")), folderDefault);
    if (!unused.filter(QRegularExpression(QStringLiteral("^DBFPath="))).isEmpty())
        text += QStringLiteral(" To use the practice's database, choose it with File > Network the Vantrel.");
    Dialogs::MsgBox(text, Dialogs::vbExclamation, MsgTitle);
}

// A settings file that is there but cannot be read gives every setting its default, the database folder
// included: said once, so that cases are not quietly kept in another database.
void reportUnreadableSettings(const QString& folderDefault) {
    if (!Settings::cannotBeRead(SettingsApp))
        return;
    const QString file = Settings::fileName(SettingsApp);
    const QString text =
        QFileInfo(file).isDir()
            ? Settings::folderInPlaceOf(file) +
                  QStringLiteral(" Vantrel Vet starts with its own folder %1; start it again once the folder "
                                 "is out of the way.")
                      .arg(folderDefault)
            : QStringLiteral("The settings file %1 cannot be read. Vantrel Vet starts with its own folder "
                             "%2 and leaves the file unchanged. Check that you may read and write the "
                             "file, then start Vantrel Vet again.")
                  .arg(file, folderDefault);
    Dialogs::MsgBox(text, Dialogs::vbExclamation, MsgTitle);
}

// The link mode of this start. A value other than "0", "1" or "2" (left by a practice program, or typed by
// hand) is said once and set back to "0", so that it does not trouble every later start.
QString startLinkMode() {
    const QString stored = setting("LinkData", "Linked", QStringLiteral("0"));
    if (stored == QLatin1String("0") || stored == QLatin1String("1") || stored == QLatin1String("2"))
        return stored;
    QString text =
        QStringLiteral("The link setting Linked=%1 in the settings file %2 is not 0, 1 or 2. Vantrel "
                       "Vet starts without the practice-management link and sets it back to 0.")
            .arg(stored, Settings::fileName(SettingsApp));
    try {
        Settings::SaveSetting(SettingsApp, QStringLiteral("LinkData"), QStringLiteral("Linked"),
                              QStringLiteral("0"));
    } catch (const AppError& e) {
        text += QStringLiteral("\r\n") + e.description;
    }
    Dialogs::MsgBox(text, Dialogs::vbExclamation, MsgTitle);
    return QStringLiteral("0");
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
    // A folder setting that cannot be used is said once, and the program's own folder serves instead. A
    // database folder that is missing may be a network share not yet connected: it is kept, and the start
    // says that the database cannot be reached.
    step([&] { reportUnreadableSettings(folderDefault); });
    QStringList unusedSettings;
    step([&] { AppFolder = ProgramFolderOf(folderSetting("AppPath", folderDefault, true, unusedSettings)); });
    step([&] { DbFolder = folderSetting("DBFPath", folderDefault, false, unusedSettings); });
    step([&] { reportUnusedFolderSettings(unusedSettings, folderDefault); });
    step([] { LinkedMode = startLinkMode(); });
    step([] {
        DatabasePath = DbFolder + DatabaseFileName;
        HelpFilePath = AppFolder + HelpFileName;
    });
    // First start: the default folder receives what an installation puts there. Folders that the settings
    // name are the practice's own and are never filled behind its back.
    step([&] {
        provisionFolders(AppFolder, DbFolder, AppFolder == folderDefault, DbFolder == folderDefault);
    });
    step([] { RemoveImportLeftovers(DatabasePath); });
    // A database written by an older version of the program is brought up to date before any window reads it.
    // One that cannot be used is said once here; the windows then leave it alone.
    step([] {
        DatabaseProblem = PrepareDatabase(DatabasePath);
        if (!DatabaseProblem.isEmpty())
            Dialogs::MsgBox(DatabaseProblem, Dialogs::vbCritical, MsgTitle);
    });
    step([] { Help::setHelpFile(HelpFilePath); });
    step([] { Forms::get<TitleForm>().ShowUnderDisclaimer(); });
}
