#pragma once
// A real database made in a temporary folder, the main window loaded, fake dialogs and a fixed clock, with
// the example dog case (case 1) current: the ground the windows opened from the main window are driven on.
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Clock.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/ProgramEnd.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

class MainWindowGround : public ::testing::Test {
protected:
    void SetUp() override {
        // Ending the program here would stop every later event loop of the test program (modal windows
        // would return at once), so an end does nothing here.
        savedEnd = endProgramAction();
        endProgramAction() = [] {};
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath("Tavrin.db");
        placeFolders();
        createDatabase(DatabasePath);
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        main = &Forms::get<ECGTrace>();
        prepareMainWindow();
        currentCase().caseNo = 1;
        currentCase().species = "D";
    }
    void TearDown() override {
        Forms::unloadAll();
        Clock::reset();
        resetSharedState();
        endProgramAction() = savedEnd;
    }

    // Further folders, set before the database is made.
    virtual void placeFolders() {}
    // The main window's own set-up, before case 1 becomes current.
    virtual void prepareMainWindow() {}

    std::function<void()> savedEnd;
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ECGTrace* main = nullptr;
};
