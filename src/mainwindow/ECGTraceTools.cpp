// The Tools menu: the disease profiles and the ECG feature lookup, both shown modally over the main
// window with the marker blink stopped; they restart it when they close.
#include "core/DatabaseCheck.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Timer.h"
#include "reports/Profile.h"
#include "reports/frmFeatures.h"

#include <QPushButton>
#include <QRadioButton>

void ECGTrace::Disprofile_Click() {
    if (!DatabaseReady())
        return;
    Timer1->setInterval(0);
    Timer1->setEnabled(false);
    auto& profiles = Forms::get<Profile>();
    {
        const BusyWording busy(QStringLiteral("the disease profiles could not be shown"));
        try {
            for (DataControl* data :
                 {profiles.Data1, profiles.Data2, profiles.Data3, profiles.Data4, profiles.Data5}) {
                data->DatabaseName = DatabasePath;
                data->Connect = DatabaseConnect();
                data->Refresh();
            }
        } catch (const AppError& e) {
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        }
        profiles.LoadList->click();
    }
    profiles.Show(1);
}

void ECGTrace::mnuFeatureLookup_Click() {
    if (!DatabaseReady())
        return;
    Timer1->setInterval(0);
    Timer1->setEnabled(false);
    auto& lookup = Forms::get<frmFeatures>();
    {
        const BusyWording busy(QStringLiteral("the feature lookup could not be opened"));
        try {
            for (DataControl* data : {lookup.Data1, lookup.Data2}) {
                data->DatabaseName = DatabasePath;
                data->Connect = DatabaseConnect();
                data->Refresh();
            }
        } catch (const AppError& e) {
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        }
        if (currentCase().species == QLatin1String("D"))
            lookup.Species[0]->setChecked(true);
        else if (currentCase().species == QLatin1String("C"))
            lookup.Species[1]->setChecked(true);
    }
    lookup.Show(1);
}
