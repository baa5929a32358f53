#pragma once
// The main window's ground with its data control on the database and its recent-case list filled: the ground
// the case windows are driven on.
#include "common/CaseRows.h"
#include "common/MainWindowGround.h"
#include "core/Conversions.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QAction>

class CaseFixture : public MainWindowGround {
protected:
    void prepareMainWindow() override {
        LinkedMode = "0";
        main->Data1->DatabaseName = DatabasePath;
        main->Data1->Connect = DatabaseConnect();
        main->Data1->Refresh();
        for (int n = 1; n <= 10; ++n)
            main->RecentCli[n]->setText(QString("Case%1").arg(n));
    }

    // Adds a stored case directly.
    void addCase(int caseNo, const QVariant& surname, const QVariant& animal, const QVariant& breed,
                 const QString& species = "D") {
        db()->Execute("INSERT INTO [CLIENT] ([CaseNo],[Surname],[AnimalName],[Breed],[Species],[Sex],[Age],"
                      "[Size],[Telephone]) VALUES (?,?,?,?,?,?,?,?,?)",
                      {caseNo, surname, animal, breed, species, "M", " 2yrs  1mths",
                       species == "D" ? "L" : QVariant(), "555"});
    }
    QVariant field(int caseNo, const QString& name) { return clientRowField(*db(), caseNo, name); }
    int caseCount() { return clientRowCount(*db()); }
    QStringList recentCaptions() {
        QStringList out;
        for (int n = 1; n <= 10; ++n)
            out << main->RecentCli[n]->text();
        return out;
    }
};
