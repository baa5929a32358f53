#pragma once
// The diagnosis filter dialog: all diseases, or one class of them, chosen before every ranking. It closes
// only through Continue.
#include "platform/Forms.h"

#include <QPushButton>
#include <QRadioButton>
#include <array>

class frmFilters : public Form {
    Q_OBJECT
public:
    explicit frmFilters(QWidget* parent = nullptr);

    // Index i is filter number i; from top to bottom they stand 1, 2, 3, 0.
    std::array<QRadioButton*, 4> FilterOp{};
    QPushButton* CContinue;

    void CContinue_Click();

protected:
    // The close box and the system menu: refused with a message.
    void closeEvent(QCloseEvent* event) override;
};
