// Moving to a copy of the database in another folder, such as a network server the practice's computers
// share.
#include "cases/CaseDetails.h"
#include "cases/CaseText.h"
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <QFileInfo>

#include <utility>

QString ECGTrace::PathFromLocn(const QString& Locn) {
    // The file's own folder: a folder above it may hold the name too ("keep/Tavrin.db-old/Tavrin.db").
    const qsizetype slash = Locn.lastIndexOf(QLatin1Char('/'));
    if (Locn.mid(slash + 1).compare(DatabaseFileName, Qt::CaseInsensitive) != 0)
        throw AppError(ErrNo::InvalidArgument);
    return Locn.left(slash + 1);
}

bool ECGTrace::refuseWhileNewCasePending(const QString& refusal) {
    if (!Forms::loaded<CaseDetails>() || !Forms::get<CaseDetails>().newCasePending())
        return false;
    Dialogs::MsgBox(refusal.isEmpty() ? QStringLiteral("A new case is being entered. Store it with Done, or "
                                                       "close its window to give it up, first.")
                                      : refusal,
                    Dialogs::vbExclamation, MsgTitle);
    return true;
}

void ECGTrace::NetWorkECG_Click() {
    // A new case is stored in the file it was begun in; moved meanwhile, it would be stored in one file while
    // this window goes on in the other.
    if (refuseWhileNewCasePending(
            QStringLiteral("A new case is being entered. Store it with Done, or close its "
                           "window to give it up, before you move the database.")))
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    try {
        Dialogs::MsgBox(QStringLiteral("Please locate the file named '") + DatabaseFileName +
                            QStringLiteral("' on") +
                            QStringLiteral(" your network server. The current setting is: ") + DatabasePath,
                        Dialogs::vbInformation, MsgTitle);
        const QString chosen =
            Dialogs::OpenFile(QString(), QStringLiteral("Database Files Files (*.db)|*.db"));
        // Only the database's own name: a file or folder that merely holds it names another file.
        if (QFileInfo(chosen).fileName() != DatabaseFileName) {
            Dialogs::MsgBox(QStringLiteral("You have failed to reset the location of '") + DatabaseFileName +
                                QStringLiteral("'.") +
                                QStringLiteral(" the previous setting remains intact."),
                            Dialogs::vbCritical, MsgTitle);
            showRowOfSource();
            return;
        }
        // Everything is checked before anything changes, so a failed move never leaves the paths pointing at
        // a file that cannot serve.
        // A file behind a folder this user may not open is not missing: the check below says why it cannot
        // be used.
        if (!QFileInfo(chosen).isFile() && RefusedFolder(chosen).isEmpty())
            throw AppError(ErrNo::FileNotFound);
        const QString folder = PathFromLocn(chosen);
        // The next start opens the folder's file: it must be the one this window is about to work on.
        if (QFileInfo(folder + DatabaseFileName).canonicalFilePath() != QFileInfo(chosen).canonicalFilePath())
            throw AppError(
                ErrNo::NotADatabase,
                QStringLiteral("%1 cannot be remembered as the database's folder: the file there is "
                               "not %2. The location of the database was not changed.")
                    .arg(folder, chosen));
        // Refused with the words the start uses; one made by an earlier version is brought up to date.
        if (const DatabaseCheck check = CheckDatabase(chosen); check.fault != DatabaseFault::None)
            throw AppError(ErrNo::NotADatabase, DatabaseFaultMessage(chosen, check));
        // The case shown is left as every opener leaves it: stored, and compared with its snapshot.
        commitOpenCase();
        PhotoOut->click();
        // Remembered first: a move the settings file cannot keep would be undone by the next start without a
        // word, so it is refused and the program stays on the database it shows.
        try {
            Settings::SaveSetting(SettingsApp, QStringLiteral("Paths"), QStringLiteral("DBFPath"), folder);
        } catch (const AppError& e) {
            throw AppError(e.number,
                           e.description + QStringLiteral(" The location of the database was not changed."));
        }
        DatabasePath = chosen;
        DbFolder = folder;
        DatabaseProblem.clear(); // found usable above
        Dialogs::MsgBox(
            QStringLiteral("You have successfully completed resetting the location of the database") +
                QStringLiteral("'") + DatabaseFileName + QStringLiteral("' to the server at: ") +
                DatabasePath,
            Dialogs::vbExclamation, MsgTitle);
        // The new file need not hold the case open in the old one: its first case is shown, as at the start.
        // A linked case still waiting was asked of the old file and is not looked for in the new one.
        linkedCaseWaiting_ = false;
        showFirstCase();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.number == ErrNo::FileNotFound
                            ? QStringLiteral("Please try again, cannot locate the specified file")
                            : e.description,
                        Dialogs::vbCritical, MsgTitle);
    }
}

void ECGTrace::showFirstCase() {
    const BusyWording busy(QStringLiteral("the first case could not be shown"));
    if (std::exchange(linkedCaseWaiting_, false)) {
        openLinkedCase();
        return;
    }
    const QString first = QStringLiteral("SELECT * FROM [CLIENT] ORDER BY rowid LIMIT 1");
    CaseToOpen c = readCaseToOpen(first);
    // The short form of the details, as at the start.
    c.details =
        ShortClientDetailsOfRow(*Database::open(DatabasePath, DatabaseConnect())->OpenRecordset(first));
    showCase(c);
    startShownCase();
}

void ECGTrace::showRowOfSource() {
    Data1->DatabaseName = DatabasePath;
    Data1->Connect = DatabaseConnect();
    Data1->Refresh();
    Recordset& rs = currentRow(*Data1);
    CliDetails->setText(ShortClientDetailsOfRow(rs));
    currentCase().species = FieldText(rs, QStringLiteral("Species"));
    currentCase().animalName = FieldText(rs, QStringLiteral("AnimalName"));
    currentCase().surname = FieldText(rs, QStringLiteral("Surname"));
    currentCase().caseNo = CaseNoOf(rs);
    MarkAnalysisStale(SumMeasure);
    // The dog limits stay as they are until the next case opening applies them.
    if (currentCase().species == QLatin1String("D"))
        currentCase().sizeCode = FieldText(rs, QStringLiteral("Size"));
}
