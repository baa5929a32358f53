#pragma once
// A real database in a temporary folder that is also the program folder, the main window loaded, and
// scripted dialogs: the ground the report and reference windows are driven on.
#include "common/CaseRows.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/ProgramEnd.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ReportsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedEnd = endProgramAction();
        endProgramAction() = [] {};
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        AppFolder = dir.path() + "/";
        DbFolder = AppFolder;
        DatabasePath = dir.filePath("Tavrin.db");
        HelpFilePath = AppFolder + HelpFileName;
        createDatabase(DatabasePath);
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        main = &Forms::get<ECGTrace>();
        CurrentCaseNo = 1;
        CurrentSpecies = "D";
    }
    void TearDown() override {
        Forms::unloadAll();
        Clock::reset();
        resetSharedState();
        endProgramAction() = savedEnd;
    }

    // The diseases of a feature table flagged 1 for a feature, in table order, without the case row.
    QStringList diseasesWith(const QString& table, const QString& feature) {
        auto rs = db()->OpenRecordset("SELECT * FROM " + quoteName(table));
        QStringList out;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            if (rs->Field(feature).toInt() == 1 && rs->Field("Disease").toString() != "AAUnknown")
                out << rs->Field("Disease").toString();
        return out;
    }

    static QString pdfText(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("<pdftotext failed>");
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::function<void()> savedEnd;
    QTemporaryDir dir;
    FakeDialogs dialogs;
    ECGTrace* main = nullptr;
};
