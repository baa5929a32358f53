#pragma once
// The practice details printed on every report: the single row of PERSONAL, edited in six bound boxes.
#include "platform/Forms.h"

class DataControl;
class QLineEdit;
class QPushButton;

class Personalisation : public Form {
    Q_OBJECT
public:
    explicit Personalisation(QWidget* parent = nullptr);
    void Form_Unload(int& cancel) override;

    // The opener points it at the database and refreshes it before showing the window.
    DataControl* Data1;
    QLineEdit* Surgery;
    QLineEdit* Address1;
    QLineEdit* Address2;
    QLineEdit* TelephoneNumber;
    QLineEdit* FaxNumber;
    QLineEdit* eMailAddress;
    QPushButton* Done;
    QPushButton* HHelp;

    void Done_Click();
    void HHelp_Click();
    void Surgery_GotFocus();
    void Address1_GotFocus();
    void Address2_GotFocus();
    void TelephoneNumber_GotFocus();
    void FaxNumber_GotFocus();
    void eMailAddress_GotFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool closingByBox_ = false; // the window manager's close box, not Done
    bool entering_ = false;     // the window was just shown: its first focus is entering a box
};
