// Opening and creating cases: New Case, Open Case, the edit of the open case's details, the recent-case
// entries and the two hidden buttons through which a practice-management program reaches them.
#include "cases/CaseDetails.h"
#include "cases/CaseText.h"
#include "cases/LocCli.h"
#include "cases/frmImport.h"
#include "core/Conversions.h"
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

void showInformation(const AppError& e) {
    Dialogs::MsgBox(e.description, Dialogs::vbInformation, MsgTitle);
}

} // namespace

CaseToOpen ECGTrace::readCaseToOpen(const QString& sql, const QVariantList& params) const {
    std::unique_ptr<Recordset> rs =
        Database::open(DatabasePath, DatabaseConnect())->OpenRecordset(sql, params);
    if (!rs->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord);
    CaseToOpen c;
    c.caseNo = CaseNoOf(*rs);
    c.surname = FieldText(*rs, QStringLiteral("Surname"));
    c.animalName = FieldText(*rs, QStringLiteral("AnimalName"));
    c.ageText = FieldText(*rs, QStringLiteral("Age"));
    c.species = FieldText(*rs, QStringLiteral("Species"));
    c.sizeCode = FieldText(*rs, QStringLiteral("Size"));
    c.details = ClientDetailsOfRow(*rs, SpeciesWord(c.species), c.ageText);
    return c;
}

void ECGTrace::setMeasurementsOpen(bool open) {
    for (QLineEdit* e : boxes_)
        e->setReadOnly(!open);
}

void ECGTrace::showCase(const CaseToOpen& c) {
    const QString previousName = Data1->DatabaseName;
    const QString previousConnect = Data1->Connect;
    const QString previousSource = Data1->RecordSource;
    const auto restore = [&] {
        Data1->DatabaseName = previousName;
        Data1->Connect = previousConnect;
        Data1->RecordSource = previousSource;
    };
    Data1->DatabaseName = DatabasePath;
    Data1->Connect = DatabaseConnect();
    Data1->RecordSource = CaseRecordSource(c.caseNo);
    try {
        Data1->Refresh(); // a failed refresh keeps the open case's row
    } catch (const AppError&) {
        restore();
        throw;
    }
    if (!Data1->recordset()->hasCurrent()) {
        // Deleted since it was read: the open case comes back.
        restore();
        Data1->Refresh();
        throw AppError(ErrNo::NoCurrentRecord);
    }
    ++casesShown_;
    setMeasurementsOpen(true);
    currentCase().caseNo = c.caseNo;
    currentCase().surname = c.surname;
    currentCase().animalName = c.animalName;
    currentCase().ageText = c.ageText;
    currentCase().species = c.species;
    CliDetails->setText(c.details);
    // A cat leaves the dog limits and size as they were.
    if (currentCase().species == QLatin1String("D")) {
        currentCase().sizeCode = c.sizeCode;
        ApplyDogSizeLimits();
    }
}

// The findings screens count as not yet visited for the next case.
static void untickFindings(ECGTrace& w) {
    for (QAction* a : {w.MenuRhythm, w.Morphology, w.HxMenu, w.ClinMenu})
        a->setChecked(false);
}

void ECGTrace::startShownCase() {
    untickFindings(*this);
    resetMeasureColours();
    MarkAnalysisStale(SumMeasure);
    Hidden->click();
    PhotoIn->click();
    selectSummaryTab('A');
    focusFirstMeasurement();
}

void ECGTrace::NewCase_Click() {
    if (!DatabaseReady())
        return;
    // Starting over gives up a new case being entered: only after the question its Cancel asks.
    if (Forms::loaded<CaseDetails>() && !Forms::get<CaseDetails>().mayDiscardNewCase())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    try {
        untickFindings(*this);
        // The case being left is written first, so that the marker below stays on the screen and never
        // replaces the analysis stored with that case.
        PhotoOut->click();
        MarkAnalysisStale(SumMeasure);

        // A case window still open (a half-entered case or an edit) is closed first: its pending row would be
        // dropped by the refresh below, and Done would then write the entries over the last stored case.
        Forms::unload<CaseDetails>();
        CaseDetails& details = Forms::get<CaseDetails>();
        for (DataControl* data : {details.Data1, details.Data2, details.Data3, details.Data4})
            data->DatabaseName = DatabasePath;
        for (DataControl* data : {details.Data1, details.Data2, details.Data3, details.Data4})
            data->Refresh();
        // The entry fields stay hidden until Add New Record shows them.
        const QList<QWidget*> entryFields = {details.SSurname, details.AnName,  details.TelNo,
                                             details.SSpecies, details.Breed,   details.Sex,
                                             details.AAge,     details.DogSize, details.CalcAge};
        for (QWidget* w : entryFields)
            w->hide();

        const std::optional<double> mode = NumericValue(LinkedMode);
        if (!mode)
            throw AppError(ErrNo::TypeMismatch);
        if (*mode == 1) {
            details.Show(0);
            details.AddNewRec->click();
        } else {
            // A run that waits for the practice-management program (mode 2) still lets the vet start a case
            // of their own, the same way as a normal run.
            details.Show(0);
            details.AddNewRec->setFocus();
        }
    } catch (const AppError& e) {
        showInformation(e);
    }
}

void ECGTrace::Hidden1_Click() {
    NewCase_Click();
}

void ECGTrace::OpenRec_Click() {
    if (!DatabaseReady())
        return;
    // A new case being entered lives only in the case window: opening another case would throw it away.
    if (refuseWhileNewCasePending())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    QList<bool> ticks;
    for (QAction* a : {MenuRhythm, Morphology, HxMenu, ClinMenu})
        ticks << a->isChecked();
    const QString analysis = SumMeasure->toPlainText();
    const int shownBefore = casesShown_;

    LocCli& locator = Forms::get<LocCli>();
    bool listed = false;
    try {
        // The locator's own commands (opening, deleting a case) have their own words.
        const BusyWording busy(QStringLiteral("the list of cases could not be opened"));
        untickFindings(*this);
        // Its handler is called, not its button pressed: an error must not pass through the button's click.
        PhotoOut_Click(); // before the marker, as New Case does
        MarkAnalysisStale(SumMeasure);

        locator.Data1->DatabaseName = DatabasePath;
        locator.Data1->Refresh();
        locator.LoadList->click();
        listed = true;
    } catch (const AppError& e) {
        // Said here rather than passed up through the button pressed: the open case stays as it was.
        Forms::unload<LocCli>();
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
    if (listed)
        locator.Show(1);

    // Closed without a case loaded: the open case is shown as it was, its findings screens still visited.
    if (casesShown_ == shownBefore) {
        qsizetype i = 0;
        for (QAction* a : {MenuRhythm, Morphology, HxMenu, ClinMenu})
            a->setChecked(ticks[i++]);
        SumMeasure->setPlainText(analysis);
    }
}

void ECGTrace::EditAnCli_Click() {
    if (!DatabaseReady())
        return;
    // A new case being entered lives only in the case window, which the edit would take over.
    if (refuseWhileNewCasePending())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    const BusyWording busy(QStringLiteral("the animal and client details could not be shown"));
    try {
        // A case window left open (an earlier edit, or New Case before Add New Record) is closed first.
        Forms::unload<CaseDetails>();
        CaseDetails& details = Forms::get<CaseDetails>();
        details.Data1->DatabaseName = DatabasePath;
        details.Data1->RecordSource = CaseRecordSource(currentCase().caseNo);
        details.Data1->Refresh();
        details.Data2->DatabaseName = DatabasePath;
        details.Data2->Refresh();
        details.Data3->DatabaseName = DatabasePath;
        details.Data3->Refresh();

        details.setCaption(QStringLiteral("Edit Client and / or Animal Details"));
        details.AddNewRec->hide();
        details.Done->hide();
        details.CCancel->hide();
        details.Hidden->click();
        details.UUpdate->show();
        details.Show(0);
        // The edit belongs to this case: another case shown closes it before its Update could write these
        // details over that case.
        currentCase().closeOnChange(&details);

        // Opening the edit marks the case as changed since its last differential, saved or not.
        markCaseModified();
    } catch (const AppError& e) {
        showInformation(e);
    }
}

void ECGTrace::RecentCli_Click(int index) {
    if (!DatabaseReady())
        return;
    // A new case being entered lives only in the case window: opening another case would throw it away.
    if (refuseWhileNewCasePending())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    const BusyWording busy(QStringLiteral("the case could not be opened"));
    try {
        commitOpenCase();
        PhotoOut->click();

        // "Case# 12, Rex Smith": the number from the 7th character up to the comma, the animal name up to the
        // first blank after ", ", the surname after it. The names come from the caption.
        const QString caption = RecentCaseItemCaption(RecentCli[size_t(index)]);
        const int comma = InStr(caption, QStringLiteral(","));
        const int16_t caseNo = CInt(Val(Mid(caption, 7, comma - 7)));
        const QString rest = Mid(caption, comma + 2);
        CaseToOpen chosen = readCaseToOpen(CaseRecordSource(caseNo));
        chosen.animalName = Mid(rest, 1, InStr(rest, QStringLiteral(" ")) - 1);
        chosen.surname = Mid(rest, int(chosen.animalName.size()) + 2);

        // Up to here the open case is untouched: a case that cannot be opened leaves it as it was.
        showCase(chosen);
        startShownCase();
    } catch (const AppError& e) {
        if (e.number == ErrNo::NoCurrentRecord) {
            Dialogs::MsgBox(
                QStringLiteral(
                    "This record no longer exists and must have been deleted. Please choose again."),
                Dialogs::vbCritical, MsgTitle);
            return;
        }
        Dialogs::MsgBox(QStringLiteral("Error no ") + Str(e.number) + QStringLiteral(" => ") + e.description,
                        Dialogs::vbInformation, MsgTitle);
    }
}

void ECGTrace::Hidden2_Click() {
    // The link hands the record number over once: while the database cannot be used the case stays asked for,
    // and the next command that finds the database usable shows it (through showFirstCase).
    linkedCaseWaiting_ = true;
    if (!DatabaseReady())
        return;
    if (std::exchange(linkedCaseWaiting_, false))
        openLinkedCase();
}

void ECGTrace::openLinkedCase() {
    const BusyWording busy(QStringLiteral("the case could not be opened"));
    try {
        // The record number comes from another program: it reaches the query only as a bound number, and a
        // text that is not a number finds no case. From here on the source selects the case by its number.
        showCase(readCaseToOpen(QStringLiteral("SELECT * FROM [Client] WHERE [LinkedRecNo] = ?"),
                                {LinkNumber(LinkedRecNoText)}));
        MarkAnalysisStale(SumMeasure);
        Hidden->click();
        PHeight->setFocus();
    } catch (const AppError& e) {
        if (e.number == ErrNo::NoCurrentRecord) {
            Dialogs::MsgBox(
                QStringLiteral("There are no existing linked records for this animal / ") +
                    QStringLiteral("client. The Vantrel will now close and return you ") +
                    QStringLiteral("to your management application. Next time request a New Case ") +
                    QStringLiteral("rather than an Existing Case.'."),
                Dialogs::vbCritical, MsgTitle);
            // The program ends all the same: a settings file that cannot take the reset is said, not thrown.
            try {
                Settings::SaveSetting(SettingsApp, QStringLiteral("LinkData"), QStringLiteral("Linked"),
                                      QStringLiteral("0"));
            } catch (const AppError& failed) {
                Dialogs::MsgBox(failed.description, Dialogs::vbCritical, MsgTitle);
            }
            EndProgram();
            return;
        }
        if (e.number == DbErrNo::Locked) {
            // Another computer is writing: the database is checked afresh by the next command, which then
            // shows the case.
            DatabaseProblem = DatabaseFaultMessage(DatabasePath, {DatabaseFault::Busy, {}});
            linkedCaseWaiting_ = true;
            Dialogs::MsgBox(DatabaseProblem, Dialogs::vbCritical, MsgTitle);
            return;
        }
        Dialogs::MsgBox(e.description + QStringLiteral(" **(Error no. ") + Str(e.number) +
                            QStringLiteral(")"),
                        Dialogs::vbCritical, MsgTitle);
    }
}

void ECGTrace::ImportOld_Click() {
    if (!DatabaseReady())
        return;
    // A new case's number is not stored yet: an imported case would take it.
    if (refuseWhileNewCasePending())
        return;
    // Its Return shows the stored row again: a measurement typed and not yet left is stored first.
    if (!settleMeasurementBox())
        return;
    // The import appends and compacts, so nothing else may work on the database meanwhile: the window is
    // modal and the marker timer rests until its Return starts it again.
    Timer1->setEnabled(false);
    Forms::get<frmImport>().Show(1);
    if (!Timer1->Enabled())
        restartMarkerBlink();
}
