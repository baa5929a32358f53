// Opening and creating cases.
#include "mainwindow/ECGTrace.h"

void ECGTrace::NewCase_Click() {}

void ECGTrace::OpenRec_Click() {}

void ECGTrace::EditAnCli_Click() {}

void ECGTrace::RecentCli_Click(int index) {
    (void)index;
}

void ECGTrace::Hidden1_Click() {}

void ECGTrace::Hidden2_Click() {}
