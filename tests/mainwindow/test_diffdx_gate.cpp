// Generate Diff Dx and Review on the main window: the gate's checks in their order, and a stored
// differential reviewed until the case changes.
#include "MainWindowFixture.h"
#include "cases/Checklist.h"
#include "common/FilterDialogAnswer.h"
#include "common/OtherComputer.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"
#include "diagnosis/Generator.h"
#include "diagnosis/frmFilters.h"
#include "reports/frmReportMain.h"

#include <QTimer>

namespace {

class DiffDxGateTest : public MainWindowFixture {
protected:
    void tickScreens(std::initializer_list<QAction*> items) {
        for (QAction* a : items)
            a->setChecked(true);
    }
    void passEveryCheck() {
        tickScreens({w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu});
        w->SumMeasure->setPlainText("Normal trace.");
    }

    // Continue in the filter dialog once it shows, then the default number of diseases.
    static void continueFilterDialog() { answerNextFilterDialog(); }

    QString lastMessage() const { return dialogs->last().text; }
};

TEST_F(DiffDxGateTest, TheChecksRefuseInTheirOrderAndLeaveTheBlinkStopped) {
    const QString zeroMessage =
        "You have not correctly entered your trace measurements. please check them. (In "
        "particular you cannot have zero values for R wave Height, QRS Width, T wave "
        "Height, QT Interval or Rate.)";
    w->Timer1->setInterval(200);
    w->Timer1->setEnabled(true);
    w->RateTx->setText("0");
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(), zeroMessage);
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbCritical);
    EXPECT_EQ(dialogs->last().title, "Message from the Vantrel");
    EXPECT_FALSE(w->Timer1->isTicking());

    // Only the exact text "0" is refused as zero; an empty box is asked for as a value its box refuses.
    w->RateTx->setText("0.0");
    w->QTIntvTx->setText("");
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(), "Please enter or correct these measurements before you generate a differential: "
                             "Q-T Intv (no value).");
    w->QTIntvTx->setText("200");
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(),
              "You must first access the Rhythm screen before you can generate a differential diagnosis");
    tickScreens({w->MenuRhythm});
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(),
              "You must first access the Morphology screen before you can generate a differential diagnosis");
    tickScreens({w->Morphology});
    w->MenuDiffDx->trigger();
    EXPECT_EQ(
        lastMessage(),
        "You must first access the Historical data screen before you can generate a differential diagnosis");
    tickScreens({w->HxMenu});
    w->MenuDiffDx->trigger();
    EXPECT_EQ(
        lastMessage(),
        "You must first access the Clinical data screen before you can generate a differential diagnosis");
    tickScreens({w->ClinMenu});
    w->SumMeasure->setPlainText(StaleAnalysisText);
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(),
              "You must first generate a current analysis before you can generate the differential");
    EXPECT_FALSE(Forms::loaded<Generator>());
}

TEST_F(DiffDxGateTest, APassingCaseIsGeneratedStoredAndReviewedUntilAMeasurementChanges) {
    database()->Execute(
        "UPDATE CLIENT SET Modified = 1, Rhythm = 'Atrial Fibrillation' || char(13, 10) WHERE CaseNo = 1");
    w->Data1->Refresh();
    passEveryCheck();
    continueFilterDialog();
    w->toolbarButton("DiffDx")->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    Generator& g = Forms::get<Generator>();
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.GraphsMade, 1);
    EXPECT_EQ(g.AllList->count(), 25);
    EXPECT_EQ(clientField("Modified").toInt(), 0);
    g.Done->click();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_TRUE(w->Timer1->isTicking());
    EXPECT_EQ(w->Timer1->Interval(), 200);

    // Review right away: the stored differential in review mode.
    dialogs->clear();
    w->Review->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    Generator& r = Forms::get<Generator>();
    EXPECT_FALSE(r.Run->isEnabled());
    EXPECT_FALSE(r.Graph->isVisible());
    EXPECT_TRUE(r.DrawGraphs->isVisible());
    EXPECT_TRUE(r.RReturn->isVisible());
    EXPECT_FALSE(r.Done->isVisible());
    EXPECT_FALSE(r.RunMenu->isVisible());
    EXPECT_TRUE(r.ReturnMenu->isVisible());
    EXPECT_FALSE(r.DoneMenu->isVisible());
    EXPECT_EQ(r.AllList->count(), 25);
    EXPECT_TRUE(r.AllList->item(0)->text().startsWith("1) "));
    EXPECT_EQ(r.GraphsMade, 1);
    EXPECT_TRUE(dialogs->records.isEmpty()) << lastMessage().toStdString();
    EXPECT_FALSE(w->Timer1->isTicking());
    r.RReturn->click();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_TRUE(w->Timer1->isTicking());

    // A generator still open in review mode gives way to a fresh one for a new differential.
    w->Review->trigger();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    EXPECT_TRUE(Forms::get<Generator>().Run->isEnabled());
    EXPECT_TRUE(Forms::get<Generator>().Done->isVisible());
    EXPECT_EQ(Forms::get<Generator>().AnalysisRun, 1);
    EXPECT_FALSE(w->Timer1->isTicking());
    Forms::get<Generator>().Done->click();

    // A changed measurement makes the stored differential stale.
    enter(w->RateTx, "150");
    w->Review->trigger();
    EXPECT_EQ(lastMessage(),
              "Some data has been modified since the last differential was generated. As a result "
              "the store differential does not correspond to the data input. You must REGENERATE a "
              "new differential based upon this modified data.");
    EXPECT_FALSE(Forms::loaded<Generator>());
}

TEST_F(DiffDxGateTest, AnAnalysisLeftStaleStaysStaleThroughTheChecklists) {
    database()->Execute("UPDATE CLIENT SET Analysis = 'Normal trace.' WHERE CaseNo = 1");
    w->Data1->Refresh();
    MarkAnalysisStale(w->SumMeasure);
    for (QAction* item : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu}) {
        QTimer::singleShot(0, [] {
            if (auto* form = qobject_cast<Checklist*>(QApplication::activeModalWidget()))
                form->CCancel->click();
        });
        item->trigger();
        settle();
        ASSERT_TRUE(item->isChecked());
        EXPECT_EQ(w->SumMeasure->toPlainText(), StaleAnalysisText);
    }
    // Should the gate let the case through, the filter dialog is not left waiting.
    QTimer::singleShot(0, [] {
        if (Forms::loaded<frmFilters>() && Forms::get<frmFilters>().isVisible())
            Forms::get<frmFilters>().CContinue->click();
    });
    w->MenuDiffDx->trigger();
    EXPECT_EQ(lastMessage(),
              "You must first generate a current analysis before you can generate the differential");
    EXPECT_FALSE(Forms::loaded<Generator>());
    // The case keeps the analysis stored with it.
    EXPECT_EQ(clientField("Analysis").toString(), "Normal trace.");
}

TEST_F(DiffDxGateTest, TheGeneratorsCloseBoxStartsTheBlinkAgainInBothModes) {
    passEveryCheck();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    EXPECT_FALSE(w->Timer1->isTicking());
    Forms::get<Generator>().close();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_TRUE(w->Timer1->isTicking());
    EXPECT_EQ(w->Timer1->Interval(), 200);

    w->Review->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    EXPECT_FALSE(w->Timer1->isTicking());
    Forms::get<Generator>().close();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_TRUE(w->Timer1->isTicking());
}

// A stored measurement its box would refuse (blank, a text, a number no trace shows) is asked for before a
// differential is scored, by every way into the generator: it would otherwise count as 0 (a blank R height
// makes any T wave too tall). Nothing is stored or marked.
TEST_F(DiffDxGateTest, AStoredValueItsBoxWouldRefuseIsAskedForByEveryWayIntoTheGenerator) {
    const struct {
        const char* field;
        QVariant stored;
        const char* named;
    } values[] = {
        {"R Ht", "", "R Ht (no value)"},
        {"R Ht", "abc", "R Ht abc (not a number)"},
        {"P Ht", 1000000, "P Ht 1000000 (outside -10 to 10 mV)"},
        {"T Ht", QVariant(), "T Ht (no value)"},
    };
    const auto asked = [](const char* named) {
        return "Please enter or correct these measurements before you generate a differential: " +
               QString(named) + ".";
    };
    const std::pair<const char*, std::function<void()>> mainWindowWays[] = {
        {"Functions > Generate Diff Dx", [this] { w->MenuDiffDx->trigger(); }},
        {"toolbar", [this] { w->toolbarButton("DiffDx")->trigger(); }},
        {"Alt+U D",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_D);
             settle();
         }},
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.named);
        database()->Execute(
            QStringLiteral("UPDATE CLIENT SET [%1] = ?, Modified = 1 WHERE CaseNo = 1").arg(v.field),
            {v.stored});
        openCase(1, "D", "M");
        w->Hidden->click(); // the analysis of the case as shown
        passEveryCheck();
        for (const auto& [way, generate] : mainWindowWays) {
            SCOPED_TRACE(way);
            focus(w->PHeight);
            dialogs->clear();
            generate();
            EXPECT_EQ(dialogs->texts(), QStringList(asked(v.named)));
            EXPECT_FALSE(Forms::loaded<Generator>());
            EXPECT_EQ(clientField("Modified").toInt(), 1);
            EXPECT_TRUE(clientField("Full Diff Dx").toString().isEmpty());
        }
        database()->Execute("UPDATE CLIENT SET [P Ht] = .3, [R Ht] = 1.8, [T Ht] = .3 WHERE CaseNo = 1");
        openCase(1, "D", "M");
    }

    // The generator's own Run scores the case as stored: a value another computer wrote since is asked for.
    passEveryCheck();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    Generator& g = Forms::get<Generator>();
    ASSERT_EQ(g.GraphsMade, 1);
    g.Done->click();
    const QString stored = clientField("Full Diff Dx").toString();
    OtherComputer other(path);
    for (const auto& v : values) {
        SCOPED_TRACE(v.named);
        other.exec(QStringLiteral("UPDATE CLIENT SET [%1] = ? WHERE CaseNo = 1").arg(v.field), {v.stored});
        passEveryCheck();
        continueFilterDialog();
        w->MenuDiffDx->trigger(); // the boxes still show the values before
        ASSERT_TRUE(Forms::loaded<Generator>());
        for (QAction* run : {Forms::get<Generator>().RunMenu, static_cast<QAction*>(nullptr)}) {
            dialogs->clear();
            if (run)
                run->trigger();
            else
                Forms::get<Generator>().Run->click();
            EXPECT_EQ(dialogs->texts(), QStringList(RunStoppedText + " " + asked(v.named)));
            EXPECT_EQ(clientField("Full Diff Dx").toString(), stored);
        }
        Forms::get<Generator>().close();
        other.exec("UPDATE CLIENT SET [P Ht] = .3, [R Ht] = 1.8, [T Ht] = .3 WHERE CaseNo = 1");
        openCase(1, "D", "M"); // Generate Diff Dx showed the row as the other computer left it
    }
}

TEST_F(DiffDxGateTest, AGeneratorLeftOpenWhileAnotherCaseIsOpenedKeepsToItsOwnCase) {
    database()->Execute(
        "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Breed, Sex, Age, Morph, "
        "Rhythm, Hx, Clin, [P Ht], [P Width], [P-R Intv], [R Ht], [QRS Width], [T Ht], "
        "[S-T Dep], [Q-T Intv], Rate, [E Axis]) VALUES (13, 'Moss', 'Tibbles', 'C', 'Persian', "
        "'F/N', ' 2yrs  0mths', 'No Data', 'No Data', 'No Data', 'No Data', .1, 30, 70, .7, 30, "
        ".25, 0, 150, 194, 100)");
    passEveryCheck();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    Generator& dog = Forms::get<Generator>();
    ASSERT_EQ(dog.GraphsMade, 1);
    const QString dogCaption = dog.Caption();

    w->RecentCli[3]->setText("Case# 13, Tibbles Moss");
    w->RecentCli_Click(3);
    ASSERT_EQ(currentCase().caseNo, 13);

    // The dog's differential is neither stored with the cat, nor scored again from the cat's findings, nor
    // previewed in the cat's report.
    dialogs->clear();
    for (QPushButton* b : {dog.Graph, dog.Run, dog.Preview}) {
        b->click();
        ASSERT_EQ(dialogs->records.size(), 1) << b->objectName().toStdString();
        EXPECT_TRUE(lastMessage().startsWith("This window holds the differential of " + dogCaption + ","));
        EXPECT_EQ(dialogs->last().icon, Dialogs::vbCritical);
        dialogs->clear();
    }
    EXPECT_TRUE(clientField("Full Diff Dx", 13).toString().isEmpty());
    EXPECT_FALSE(Forms::loaded<frmReportMain>());
    EXPECT_EQ(dog.GraphsMade, 1);

    // Generate Diff Dx for the cat opens a generator of the cat's own.
    passEveryCheck();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_TRUE(Forms::loaded<Generator>());
    Generator& cat = Forms::get<Generator>();
    EXPECT_EQ(cat.caseNo(), 13);
    EXPECT_TRUE(cat.Caption().startsWith("Case# 13 Tibbles"));
    EXPECT_EQ(cat.GraphsMade, 1);
    EXPECT_FALSE(clientField("Full Diff Dx", 13).toString().isEmpty());
    cat.Done->click();
    EXPECT_FALSE(clientField("Full Graph Data", 13).toString().isEmpty());
}

} // namespace

// A Generate Diff Dx that stores no differential leaves the stored one stale: Review still refuses it.
TEST_F(DiffDxGateTest, ADifferentialThatWasNotStoredLeavesTheLastOneStale) {
    const struct {
        const char* ending;
        const char* answer; // to the number prompt
        bool stoppedByDisk; // the run meets a full disk
    } endings[] = {
        {"prompt cancelled", "", false},
        {"one disease refused", "1", false},
        {"too many refused", "150", false},
        {"disk full mid-run", "25", true},
    };
    database()->Execute("UPDATE CLIENT SET Rhythm = 'Atrial Fibrillation' || char(13, 10) WHERE CaseNo = 1");
    w->Data1->Refresh();
    passEveryCheck();
    continueFilterDialog();
    w->MenuDiffDx->trigger();
    ASSERT_EQ(Forms::get<Generator>().GraphsMade, 1);
    Forms::get<Generator>().Done->click();
    const QString stored = clientField("Full Diff Dx").toString();
    ASSERT_FALSE(stored.isEmpty());

    for (const auto& e : endings) {
        enter(w->RateTx, QString::number(140 + int(&e - endings)));
        if (e.stoppedByDisk)
            database()->Execute("CREATE TRIGGER DiskFull BEFORE UPDATE OF [Full Tally] ON [Disease Tally K9] "
                                "WHEN NEW.[Full Tally] > 0 BEGIN SELECT RAISE(ROLLBACK, 'database or disk "
                                "is full'); END");
        dialogs->answerInput(e.answer);
        continueFilterDialog();
        w->MenuDiffDx->trigger();
        ASSERT_TRUE(Forms::loaded<Generator>()) << e.ending;
        EXPECT_EQ(Forms::get<Generator>().GraphsMade, 0) << e.ending;
        Forms::get<Generator>().close();
        if (e.stoppedByDisk)
            database()->Execute("DROP TRIGGER DiskFull");
        EXPECT_EQ(clientField("Full Diff Dx").toString(), stored) << e.ending;

        dialogs->clear();
        w->Review->trigger();
        EXPECT_TRUE(lastMessage().startsWith("Some data has been modified since the last differential"))
            << e.ending << ": " << lastMessage().toStdString();
        EXPECT_FALSE(Forms::loaded<Generator>()) << e.ending;
    }
}
