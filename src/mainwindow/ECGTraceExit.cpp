// What the open case keeps when the program ends.
#include "cases/CaseText.h"
#include "core/Analysis.h"
#include "core/Globals.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"

#include <QDir>

namespace {

// Why a write at exit failed, in words for a program that is closing: there is no command left to advise.
QString whyNotStored(const AppError& e) {
    switch (e.number) {
    case DbErrNo::ReadOnly:
        return QStringLiteral("the file or its folder is read-only");
    case DbErrNo::Locked:
        // A computer that only reads it holds the write back too.
        return QStringLiteral("another computer was using it");
    case DbErrNo::DiskFull:
        return QStringLiteral("the disk holding it is full");
    case DbErrNo::CannotOpen:
        return QStringLiteral("the file or its folder could not be opened");
    case DbErrNo::DiskError:
    case ErrNo::PathNotFound:
        return QStringLiteral("its folder could not be reached (a network drive may not be connected)");
    default:
        return QStringLiteral("it could not be written");
    }
}

// The one message: the case, the file and why, what was not stored, and what to do when the case is next
// open. notStored lists the measurements ("R Ht 2.5"); markLost adds the changed mark, without which Review
// would take the stored differential for current.
QString notStoredText(const QString& caseInWords, const QString& file, const QString& why,
                      QStringList notStored, bool markLost) {
    const bool measurements = !notStored.isEmpty();
    if (markLost)
        notStored << QStringLiteral("the mark that its measurements changed since its last differential");
    QString text = QStringLiteral("Vantrel Vet could not store the last changes to ") + caseInWords +
                   QStringLiteral(" in the database ") + QDir::toNativeSeparators(file) +
                   QStringLiteral(": ") + why + QStringLiteral(". Not stored: ") +
                   notStored.join(QStringLiteral("; ")) + QStringLiteral(".");
    if (measurements)
        text += QStringLiteral(" Enter the measurements again when the case is next open.");
    if (markLost)
        text += QStringLiteral(" Generate its differential again before you review it.");
    return text;
}

// What was typed for a case that another computer deleted: there is no case left to enter it in again.
QString deletedCaseNotStoredText(const QString& caseInWords, const QString& file,
                                 const QStringList& notStored) {
    return QStringLiteral("Vantrel Vet could not store the last changes to ") + caseInWords +
           QStringLiteral(" in the database ") + QDir::toNativeSeparators(file) +
           QStringLiteral(": the case has been deleted on another computer. Not stored: ") +
           notStored.join(QStringLiteral("; ")) + QStringLiteral(".");
}

} // namespace

void ECGTrace::storeOpenCaseAtExit() {
    // On no row (the case deleted on another computer) there is nothing left to store.
    if (!currentCase().id().caseNo)
        return;
    const bool markDue = !snapshot_.changedBoxes(measureTexts()).isEmpty();
    // A changed box meets the rule it meets when it is left; what it would refuse is named, not stored.
    QStringList typed, refused, refusedFields;
    for (size_t i = 0; i < boxes_.size(); ++i) {
        if (!Data1->boundChanged(boxes_[i]))
            continue;
        const QString text = boxes_[i]->text();
        if (const QString words = refusedMeasureInWords(static_cast<MeasureBox>(i), text); words.isEmpty()) {
            typed << measureClientFields()[i] + QLatin1Char(' ') + text.trimmed();
        } else {
            refused << words;
            refusedFields << measureClientFields()[i];
        }
    }
    if (!markDue && typed.isEmpty() && refused.isEmpty())
        return;
    const QString caseInWords = openCaseInWords();
    try {
        writeOpenRow([&](Recordset& rs) {
            // A refused box keeps the stored value, so that the others are stored.
            for (const QString& field : refusedFields)
                rs.SetField(field, rs.Field(field));
            if (markDue)
                rs.SetField(QStringLiteral("Modified"), true);
        });
    } catch (const AppError& e) {
        // A case deleted on another computer needs no mark, but what was typed for it is lost and said so.
        if (e.number == DbErrNo::RecordDeleted) {
            if (!typed.isEmpty() || !refused.isEmpty())
                Dialogs::MsgBox(deletedCaseNotStoredText(caseInWords, Data1->DatabaseName, typed + refused),
                                Dialogs::vbExclamation, MsgTitle);
            return;
        }
        Dialogs::MsgBox(
            notStoredText(caseInWords, Data1->DatabaseName, whyNotStored(e), typed + refused, markDue),
            Dialogs::vbCritical, MsgTitle);
        return;
    }
    if (!refused.isEmpty())
        Dialogs::MsgBox(notStoredText(caseInWords, Data1->DatabaseName,
                                      QStringLiteral("a measurement box holds what it would refuse"), refused,
                                      false),
                        Dialogs::vbExclamation, MsgTitle);
}
