#pragma once
// A real database made in a temporary folder, the main window loaded on its first case, fake dialogs and a
// fixed clock: the ground the case windows are driven on.
#include "common/CaseRows.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Clock.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/ProgramEnd.h"
#include "platform/Recordset.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class CaseFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Ending the program here would stop every later event loop of the test program (modal windows
        // would return at once), so an end does nothing here.
        savedEnd = endProgramAction();
        endProgramAction() = [] {};
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath("Tavrin.db");
        createDatabase(DatabasePath);
        LinkedMode = "0";
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        main = &Forms::get<ECGTrace>();
        main->Data1->DatabaseName = DatabasePath;
        main->Data1->Connect = DatabaseConnect();
        main->Data1->Refresh();
        CurrentCaseNo = 1;
        CurrentSpecies = "D";
        for (int n = 1; n <= 10; ++n)
            main->RecentCli[n]->setText(QString("Case%1").arg(n));
    }
    void TearDown() override {
        Forms::unloadAll();
        Clock::reset();
        resetSharedState();
        endProgramAction() = savedEnd;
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

    std::function<void()> savedEnd;
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ECGTrace* main = nullptr;
};
