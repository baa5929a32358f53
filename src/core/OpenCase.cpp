/*
 * Keeps the single open case and watches the row control registered for it. Each Reposition of
 * that control is compared, as database name and case number, with the last position seen. changed
 * is emitted only when the two differ, and windows tied through closeOnChange then unload.
 */
#include "core/OpenCase.h"

#include "core/Conversions.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Forms.h"
#include "platform/Recordset.h"

int16_t CaseNoOf(const Recordset& rs) {
    return CInt(rs.Field(QStringLiteral("CaseNo")).toDouble());
}

void OpenCase::setRowControl(DataControl* control) {
    // The old control is cut off first, so its later repositions no longer reach this case.
    if (rowControl_)
        disconnect(rowControl_, nullptr, this, nullptr);
    rowControl_ = control;
    // The new control's position becomes the one already shown, so registering a control emits no
    // changed.
    shown_ = id();
    if (control)
        connect(control, &DataControl::Reposition, this, &OpenCase::rowShown);
}

DataControl& OpenCase::rowControl() const {
    if (!rowControl_)
        throw AppError(ErrNo::NoCurrentRecord);
    return *rowControl_;
}

Recordset* OpenCase::row() const {
    if (!rowControl_)
        return nullptr;
    Recordset* rs = rowControl_->recordset();
    // A recordset without a current row, such as an empty one, counts as no row.
    return rs && rs->hasCurrent() ? rs : nullptr;
}

OpenCaseId OpenCase::id() const {
    if (!rowControl_)
        return {};
    OpenCaseId now{rowControl_->DatabaseName, std::nullopt};
    if (Recordset* rs = row())
        now.caseNo = CaseNoOf(*rs);
    return now;
}

void OpenCase::rowShown() {
    const OpenCaseId now = id();
    if (now == shown_)
        return;
    shown_ = now;
    emit changed();
}

void OpenCase::closeOnChange(Form* window) {
    connect(this, &OpenCase::changed, window, [window] { window->Unload(); });
}

void OpenCase::clear() {
    caseNo = 0;
    surname.clear();
    animalName.clear();
    ageText.clear();
    species.clear();
    sizeCode.clear();
}

OpenCase& currentCase() {
    static OpenCase open;
    return open;
}
