// The main window's two ways into the generator: the gate a case must pass before a differential is
// generated, and the review of the differential stored with the case.
#include "cases/CaseText.h"
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "diagnosis/Generator.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Dialogs.h"

namespace {

void refuse(const QString& text) {
    Dialogs::MsgBox(text, Dialogs::vbCritical, MsgTitle);
}

// The generator's data control on the open case's row.
void pointAtOpenCase(Generator& g) {
    g.Data3->DatabaseName = DatabasePath;
    g.Data3->RecordSource = CaseRecordSource(currentCase().caseNo);
    g.Data3->Refresh();
}

} // namespace

void ECGTrace::MenuDiffDx_Click() {
    if (!DatabaseReady())
        return;
    if (refuseWhileNewCasePending())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    // Stopped before the checks: after a refusal the blink waits for a measurement box's focus.
    Timer1->setInterval(0);
    Timer1->setEnabled(false);
    const QString zero = QStringLiteral("0");
    for (QLineEdit* b : {RHtTx, QRSWidthTx, THtTx, QTIntvTx, RateTx}) {
        if (b->text() == zero) {
            refuse(QStringLiteral("You have not correctly entered your trace measurements.") +
                   QStringLiteral(" please check them. (In particular you cannot have zero values ") +
                   QStringLiteral("for R wave Height, QRS Width, T wave Height, QT Interval or Rate.)"));
            return;
        }
    }
    // The analysis leaves out a value its box would refuse; the differential would score it as nothing.
    if (const QStringList refused = refusedMeasuresInWords(measureTexts()); !refused.isEmpty()) {
        refuse(correctMeasuresFirstText(refused));
        return;
    }
    const std::pair<QAction*, const char*> screens[] = {{MenuRhythm, "Rhythm"},
                                                        {Morphology, "Morphology"},
                                                        {HxMenu, "Historical data"},
                                                        {ClinMenu, "Clinical data"}};
    for (const auto& [item, name] : screens) {
        if (!item->isChecked()) {
            refuse(QStringLiteral(
                       "You must first access the %1 screen before you can generate a differential diagnosis")
                       .arg(QString::fromLatin1(name)));
            return;
        }
    }
    if (SumMeasure->toPlainText().contains(QStringLiteral("****"))) {
        refuse(QStringLiteral(
            "You must first generate a current analysis before you can generate the differential"));
        return;
    }
    try {
        writeOpenRow([](Recordset&) {});
        // The case stays marked as changed until a new differential is stored with it: a run stopped by the
        // database or a number prompt that draws nothing leaves the last differential stale for Review.
        PhotoOut->click();
        PhotoIn->click();
        // A generator left open in review mode offers no run, and one of another case holds that case's
        // differential: start it afresh.
        if (Forms::loaded<Generator>() &&
            (!Forms::get<Generator>().Run->isEnabled() || !Forms::get<Generator>().belongsToOpenCase())) {
            Forms::unload<Generator>();
            // Its unload starts the blink again; it rests while the new generator runs.
            Timer1->setInterval(0);
            Timer1->setEnabled(false);
        }
        Generator& g = Forms::get<Generator>();
        pointAtOpenCase(g);
        g.Show();
        g.Run->click();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbInformation, MsgTitle);
    }
}

void ECGTrace::Review_Click() {
    if (!DatabaseReady())
        return;
    if (refuseWhileNewCasePending())
        return;
    // A measurement typed but not yet checked is checked first, as leaving its box would.
    if (!settleMeasurementBox())
        return;
    const BusyWording busy(QStringLiteral("the case could not be reviewed"));
    bool modified = false;
    try {
        writeOpenRow([](Recordset&) {});
        PhotoOut->click();
        modified = currentRow(*Data1).Field(QStringLiteral("Modified")).toBool();
    } catch (const AppError& e) {
        // The case row could not be saved or read: say so rather than review a differential unchecked.
        refuse(e.description);
        return;
    }
    if (modified) {
        refuse(QStringLiteral("Some data has been modified since the last differential was generated. ") +
               QStringLiteral("As a result the store differential does not correspond to the data input. ") +
               QStringLiteral("You must REGENERATE a new differential based upon this modified data."));
        return;
    }
    // A generator still open for another case gives way to one of the open case.
    if (Forms::loaded<Generator>() && !Forms::get<Generator>().belongsToOpenCase())
        Forms::unload<Generator>();
    Timer1->setInterval(0);
    Timer1->setEnabled(false);
    Generator& g = Forms::get<Generator>();
    g.Run->setEnabled(false);
    g.Graph->setVisible(false);
    g.DrawGraphs->setVisible(true);
    g.DrawGraphsMenu->setVisible(true);
    g.GraphMenu->setVisible(false);
    g.RunMenu->setVisible(false);
    g.RReturn->setVisible(true);
    g.Done->setVisible(false);
    g.ReturnMenu->setVisible(true);
    g.DoneMenu->setVisible(false);
    g.Info->setText(QStringLiteral("In review mode. Please click upon 'Draw Graphs'"));
    pointAtOpenCase(g);
    g.Show();
    g.repaint();
    g.DrawGraphs->click();
}
