#pragma once
// The splash window. Its load finishes the start: stamps the running version into the practice details,
// fills the recent-case menu, opens the first stored case and routes by the link mode to the disclaimer, the
// main window, a new linked case or the practice-link window. A 75 ms timer animates it and closes it.
#include "platform/Forms.h"

#include <QString>
#include <cstdint>
#include <optional>

class QFrame;
class QLabel;
class Timer;

// "Vantrel Vet 2.0.35 NW": the title followed by the untrimmed major number, whose blank separates them.
QString SplashVersionCaption();
// " 2.0.35": the version stamped into the practice details (field currver).
QString VersionStamp();

class TitleForm : public Form {
    Q_OBJECT
public:
    explicit TitleForm(QWidget* parent = nullptr);
    void Form_Load() override;
    // Shows the splash (modeless, on top of the program's windows) but under the disclaimer, when the start
    // shows it: that is the window the user must answer.
    void ShowUnderDisclaimer();

    QLabel* Label1;
    QLabel* Label2;
    QFrame* LLine[14];
    Timer* Timer1;

    void Timer1_Timer();

    int16_t LineIndex = 0;
    int16_t Cycle = 0;

private:
    void stampVersion();
    void fillRecentCases();
    void openFirstCase();
    void route();
};
