#include "diagnosis/frmFilters.h"

#include "core/Globals.h"
#include "diagnosis/DiffDx.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"

#include <QCloseEvent>
#include <QVBoxLayout>

frmFilters::frmFilters(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Filter Selection"));
    Help::setTopic(this, 2027);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        FilterOp[static_cast<size_t>(i)] = new QRadioButton(Diagnosis::FilterNames[i], this);
        FilterOp[static_cast<size_t>(i)]->setObjectName(QStringLiteral("FilterOp%1").arg(i));
        Help::setTopic(FilterOp[static_cast<size_t>(i)], 2027);
    }
    for (int i : {1, 2, 3, 0})
        layout->addWidget(FilterOp[static_cast<size_t>(i)]);
    FilterOp[0]->setChecked(true);
    CContinue = new QPushButton(QStringLiteral("&Continue"), this);
    CContinue->setObjectName(QStringLiteral("CContinue"));
    CContinue->setDefault(true);
    layout->addWidget(CContinue);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(CContinue, &QPushButton::clicked, this, &frmFilters::CContinue_Click);
}

void frmFilters::CContinue_Click() {
    for (int16_t i = 0; i < 4; ++i) {
        if (FilterOp[static_cast<size_t>(i)]->isChecked()) {
            DiagnosisFilterNo = i;
            DiagnosisFilterName = FilterOp[static_cast<size_t>(i)]->text();
        }
    }
    Unload();
}

void frmFilters::closeEvent(QCloseEvent* event) {
    event->ignore();
    Dialogs::MsgBox(QStringLiteral("Pleae choose 'Continue'to close this window"), Dialogs::vbCritical,
                    MsgTitle);
}
