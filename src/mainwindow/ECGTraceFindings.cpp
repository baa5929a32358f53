// The findings screens: the Functions commands that open the rhythm, morphology, history and clinical
// checklists of the open case.
#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/MorphFelForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmFelForm.h"
#include "cases/RhythmK9Form.h"
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

namespace {

const QString Dog = QStringLiteral("D");
const QString Cat = QStringLiteral("C");

template <class DogForm, class CatForm> Checklist* windowFor(const QString& species) {
    if (species == Dog)
        return &Forms::get<DogForm>();
    if (species == Cat)
        return &Forms::get<CatForm>();
    return nullptr;
}

} // namespace

void ECGTrace::MenuRhythm_Click() {
    if (!DatabaseReady())
        return;
    showFindingsScreen(MenuRhythm, false, windowFor<RhythmK9Form, RhythmFelForm>,
                       QStringLiteral("Select * FROM [RHYTHM K9]"),
                       QStringLiteral("Select * FROM [RHYTHM FEL]"));
}

void ECGTrace::Morphology_Click() {
    if (!DatabaseReady())
        return;
    showFindingsScreen(Morphology, false, windowFor<MorphK9Form, MorphFelForm>,
                       QStringLiteral("Select * FROM [Morph K9]"),
                       QStringLiteral("Select * FROM [Morph FEL]"));
}

void ECGTrace::HxMenu_Click() {
    if (!DatabaseReady())
        return;
    showFindingsScreen(HxMenu, true, windowFor<HxForm, HxForm>, QStringLiteral("Select * FROM [Hx K9]"),
                       QStringLiteral("Select * FROM [Hx FEL]"));
}

void ECGTrace::ClinMenu_Click() {
    if (!DatabaseReady())
        return;
    showFindingsScreen(ClinMenu, true, windowFor<ClinForm, ClinForm>,
                       QStringLiteral("Select * FROM [Clin K9]"), QStringLiteral("Select * FROM [Clin FEL]"));
}

void ECGTrace::showFindingsScreen(QAction* item, bool hourglass, Checklist* (*windowFor)(const QString&),
                                  const QString& dogSource, const QString& catSource) {
    // The visited tick would count for the new case, whose findings were never shown.
    if (refuseWhileNewCasePending())
        return;
    if (currentCase().species != Dog && currentCase().species != Cat) {
        Dialogs::MsgBox(
            QStringLiteral("The open case is recorded neither as a dog nor as a cat, so there is no "
                           "checklist for it. Correct the species in the animal's details first."),
            Dialogs::vbExclamation, MsgTitle);
        return;
    }
    // Opening writes the case row, which would refuse a measurement typed but not yet checked.
    if (!settleMeasurementBox())
        return;
    // For the two long checklists the hourglass stays over this window while they are open.
    if (hourglass)
        setCursor(Qt::WaitCursor);
    // The checklist starts the marker again when it closes.
    Timer1->setInterval(0);
    Timer1->setEnabled(false);
    Checklist* form = nullptr;
    try {
        // Until it shows: its Done, the vet's change, has its own words.
        const BusyWording busy(QStringLiteral("the checklist could not be opened"));
        markCaseModified();
        form = windowFor(currentCase().species);
        form->Data1->DatabaseName = DatabasePath;
        form->Data1->Connect = DatabaseConnect();
        form->Data1->RecordSource = currentCase().species == Dog ? dogSource : catSource;
        form->Data1->Refresh();
        RequireChecklistRow(*form->Data1->recordset(), form->design().lastIndex());
    } catch (const AppError& e) {
        if (hourglass)
            unsetCursor();
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        if (form) {
            form->closeUnshown();
        } else {
            restartMarkerBlink();
        }
        return;
    }
    form->Show(1);
    item->setChecked(true);
    if (hourglass)
        unsetCursor();
}
