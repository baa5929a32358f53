#pragma once
// The practice-link window: shown when the program was started to open an animal's existing case, it waits
// for the practice-management program to hand over the animal's record number (link item HiddenText of the
// topic "frmLink"), then shows the main window and opens that case.
#include "platform/Forms.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class Timer;

// The gauge width in twips after a number of one-second ticks: 891 a step, back to 0 every sixth step.
int LinkGaugeTwips(int ticks);

class frmLink : public Form {
    Q_OBJECT
public:
    explicit frmLink(QWidget* parent = nullptr);
    void Form_Load() override;
    void Form_Unload(int& cancel) override;

    Timer* Timer1;
    QLineEdit* HiddenText; // never visible: the link item that receives the record number
    QLabel* LinkGauge;
    QLabel* Label1;

    void HiddenText_Change();
    void Timer1_Timer();

private:
    int16_t ticks_ = 0; // kept below 6: only the step of the gauge is needed
};
