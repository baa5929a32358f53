#pragma once
// The main window on a real database in a temporary folder, with the example dog case (case 1) open and
// scripted dialogs.
#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "common/CaseRows.h"
#include "common/ListItems.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        for (const char* app : {"Vantrel", "Lumetra"})
            QFile::remove(Settings::fileName(app));
        // Closing the main window ends the program; here it only records that it would.
        savedEnd = endProgramAction();
        endProgramAction() = [this] { programEnded = true; };
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("Tavrin.db");
        createDatabase(path);
        DatabasePath = path;
        // The graph bitmaps and other program files are written here, not into the folder the tests run in.
        AppFolder = dir.path() + "/";
        dialogs = std::make_unique<FakeDialogs>();
        w = &Forms::get<ECGTrace>();
        openCase(1, "D", "M"); // as at start: the first case is open before the window shows
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    void TearDown() override {
        Forms::unloadAll();
        dialogs.reset();
        resetSharedState();
        endProgramAction() = savedEnd;
    }

    // Shows a stored case in the main window, as the case commands do.
    void openCase(int caseNo, const QString& species, const QString& size) {
        if (w->isVisible())
            focus(w->SumMeasure); // the box left behind is validated on the case it belongs to
        w->Data1->DatabaseName = path;
        w->Data1->Connect = DatabaseConnect();
        w->Data1->RecordSource = QStringLiteral("SELECT * FROM CLIENT WHERE CaseNo = %1").arg(caseNo);
        w->Data1->Refresh();
        currentCase().caseNo = static_cast<int16_t>(caseNo);
        currentCase().species = species;
        currentCase().sizeCode = size;
        ApplyDogSizeLimits();
    }

    // A second stored case: a cat with empty measurements.
    void addCatCase(int caseNo) {
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size) VALUES (?, ?, ?, ?, ?)",
            {caseNo, "Moss", "Tibbles", "C", ""});
    }

    // New Case with Add New Record pressed and the names typed: a case being entered and stored nowhere yet.
    CaseDetails& beginNewCase() {
        w->NewCase_Click();
        CaseDetails& details = Forms::get<CaseDetails>();
        details.AddNewRec->click();
        details.SSurname->setText("Hart");
        details.AnName->setText("Fern");
        return details;
    }

    std::shared_ptr<Database> database() { return Database::open(path); }

    QVariant clientField(const QString& field, int caseNo = 1) {
        QSqlQuery q =
            database()->run(QStringLiteral("SELECT [%1] FROM CLIENT WHERE CaseNo = ?").arg(field), {caseNo});
        return q.next() ? q.value(0) : QVariant();
    }

    QStringList caseRowFlags(const QString& table) { return ::caseRowFlags(*database(), table); }

    // Focus in, type over the whole text, Tab to the next box; the box is validated once the focus settles.
    void enter(QLineEdit* box, const QString& text) {
        focus(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
        settle();
    }

    void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        settle();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // File > Open Case, with the steps run in the modal locator; a locator left open is closed.
    void inLocator(const std::function<void(LocCli&)>& steps) {
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Forms::loaded<LocCli>());
            steps(Forms::get<LocCli>());
            settle();
            if (Forms::loaded<LocCli>() && Forms::get<LocCli>().isVisible())
                Forms::get<LocCli>().close();
        });
        w->OpenRec->trigger();
        settle();
    }

    // File > Open Case, opening case caseNo by a double click on its row.
    void openFromLocator(int caseNo) {
        inLocator([caseNo](LocCli& loc) {
            const auto found =
                findRows(loc.ClientListing, QStringLiteral("(CASE:%1)").arg(caseNo), Qt::MatchEndsWith);
            ASSERT_EQ(found.size(), 1);
            loc.ClientListing->setCurrentIndex(found[0]);
            loc.ClientListing_DblClick();
        });
    }

    // A new dog case typed into the case window, not yet stored.
    CaseDetails& typeNewCase() {
        CaseDetails& d = beginNewCase();
        d.TelNo->setText("555");
        d.SSpecies->setEditText("Canine");
        d.Breed->setEditText("Pug");
        d.Sex->setEditText("F");
        d.DogSize->setEditText("Adult: Small");
        d.AAge->setText(" 2yrs  0mths");
        return d;
    }

    // A copy of the database in a folder of its own (`server`) whose first case is case caseNo of this one.
    QString copyShowingFirst(int caseNo) {
        const QString copy = server.path() + "/Tavrin.db";
        QFile::remove(copy);
        createDatabase(copy);
        auto db = Database::open(copy);
        db->Execute("DELETE FROM CLIENT");
        db->Execute("ATTACH DATABASE ? AS here", {path});
        db->Execute("INSERT INTO CLIENT SELECT * FROM here.CLIENT WHERE CaseNo = ?", {caseNo});
        db->Execute("DETACH DATABASE here");
        return copy;
    }

    QTemporaryDir dir;
    QTemporaryDir server; // another folder, such as a shared one
    QString path;
    std::unique_ptr<FakeDialogs> dialogs;
    ECGTrace* w = nullptr;
    std::function<void()> savedEnd;
    bool programEnded = false;
};
