// The generator window on the full reference content: run, filter, number prompt, the four views, storage
// with the case, review, zoom and the commands that leave the window.
#include "DiagnosisFixture.h"
#include "common/ChartText.h"
#include "common/OtherComputer.h"
#include "core/OpenCase.h"

#include "core/Conversions.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Report.h"
#include "reports/frmReportMain.h"

#include <QApplication>
#include <QChartView>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace Diagnosis;
using ReferenceData::Category;

namespace {

class GeneratorTest : public DiagnosisFixture {
protected:
    void SetUp() override { makeDatabase(); }

    // A dog with findings in every table but the clinical one.
    void flagDogWithoutClinicalSigns() {
        flagCase(Category::Measure, {"R Ht >", "Rate >"});
        flagCase(Category::Rhythm, {"Atrial Fibrillation"});
        flagCase(Category::Hx, {"Syncope", "Cough"});
    }
    void flagDog() {
        flagDogWithoutClinicalSigns();
        flagCase(Category::Clin, {"Ascites"});
    }

    // The flagged dog open in the shown main window, with the generator open over it.
    Generator& generatorBesideTheMainWindow() {
        flagDog();
        setClientField("P Ht", 0.3); // the box that has the focus first is left valid
        ECGTrace& main = Forms::get<ECGTrace>();
        main.Data1->DatabaseName = path;
        main.Data1->RecordSource = QStringLiteral("Select * FROM [CLIENT] WHERE CASENO = 1");
        main.Data1->Refresh();
        main.show();
        return openGenerator();
    }

    // The vet goes back to the main window, types a new R height without leaving its box, and clicks into the
    // generator again.
    static void typeRHeightInTheMainWindowAndComeBack(Generator& g, const char* value) {
        ECGTrace& main = Forms::get<ECGTrace>();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        main.RHtTx->setFocus();
        QCoreApplication::processEvents(); // the box left for it is checked
        main.RHtTx->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), value);
        g.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
        QCoreApplication::processEvents();
    }

    int diseasesInClass(int filter) {
        auto rs = database->OpenRecordset(
            "SELECT COUNT(*) FROM [Disease Tally K9] WHERE FFilter = ? AND Disease <> 'AAUnknown'", {filter});
        return rs->Field(0).toInt();
    }

    inline static const QString NothingDrawn =
        QStringLiteral("No differential is drawn. Click upon 'Graph Results' to draw one.");

    static QString graphValueText(GraphControl* g) {
        QStringList out;
        for (double v : g->drawnValues())
            out << QString::number(v);
        return out.join(',');
    }
};

TEST_F(GeneratorTest, RunGraphAndDoneStoreTheFourDifferentialsWithTheCase) {
    flagDog();
    Generator& g = openGenerator();
    EXPECT_EQ(g.Caption(), "Case# 1 Rex Example");
    runWith(g, 0, "25");

    EXPECT_EQ(g.PointsTotal, 6);
    EXPECT_EQ(g.Info->text(), "% correlations for  6 datapoint input");
    EXPECT_EQ(g.GraphsMade, 1);
    for (QListWidget* list : {g.AllList, g.ECGList, g.HxList, g.ClinList}) {
        const QStringList shown = items(list);
        ASSERT_EQ(shown.size(), 25);
        EXPECT_TRUE(shown.first().startsWith(" 1) "));
        EXPECT_FALSE(shown.join('\n').contains("AAUnknown")) << "the case itself is no diagnosis";
    }
    // The all-data view is the one showing, under the title of a fresh differential.
    EXPECT_TRUE(g.GraphAll->isVisible());
    EXPECT_TRUE(g.AllList->isVisible());
    EXPECT_FALSE(g.GraphHx->isVisible());
    EXPECT_TRUE(g.TotalDiffMenu->isChecked());
    EXPECT_EQ(g.GraphAll->drawnTitle(), "Your Diff. Diagnosis for  25 diseases.");
    EXPECT_EQ(g.GraphHx->drawnSubtitle(), "History Data Differential. Filter = No Filtering Applied");
    EXPECT_EQ(g.GraphAll->drawnValues().size(), 25);

    // The list texts, their graph values and the filter are stored at once.
    const QString full = clientField("Full Diff Dx").toString();
    EXPECT_EQ(full.count("\r\n"), 25);
    EXPECT_TRUE(full.startsWith(" 1) "));
    EXPECT_EQ(full, g.DiffDxFull);
    EXPECT_EQ(clientField("FilterName").toString(), "No Filtering Applied");
    EXPECT_EQ(clientField("Full Graph Data").toString(), g.GraphDataFull);
    for (const char* bitmap : {"All.BMP", "ECG.BMP", "Hx.BMP", "Clin.BMP"})
        EXPECT_GT(QFileInfo(AppFolder + bitmap).size(), 1000) << bitmap;

    // The best all-data value is the top disease's full tally over every datapoint.
    const double top = tallies()[items(g.AllList).first().mid(4)].full;
    EXPECT_TRUE(clientField("Full Diff Dx").toString().contains(items(g.AllList).first()));
    const QString graphData = g.GraphDataFull;
    g.Done->click();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_EQ(clientField("Full Graph Data").toString(), graphData);
    EXPECT_TRUE(graphData.startsWith(graphDataItem(percentage(top, 6)) + ";"));
    EXPECT_EQ(graphData.count(';'), 25);
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
}

TEST_F(GeneratorTest, NumberPromptAnswers) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "25");
    const QString stored = clientField("Full Diff Dx").toString();
    const QString advice =
        "You are advised to choose less than 100 diseases as the graphical resolution is poor beyond 100";
    const QString one = "You cannot graph one data point, choose at least 2 diseases in your differential.";
    const QString integer = "You must enter a integer expression; Please repeat the operation";
    const QString range =
        "The differential can show from 2 to 100 diseases. Please enter a number in that range.";
    struct Case {
        const char* answer;
        int drawn; // 0: nothing drawn and nothing stored
        QString message;
    };
    const Case cases[] = {{"100", 100, {}},   {"007", 7, {}},      {"2", 2, {}},
                          {"101", 0, advice}, {"1", 0, one},       {"0", 0, {}},
                          {"", 0, {}},        {"a1", 0, integer},  {"-3", 0, integer},
                          {" 5", 0, integer}, {"40000", 0, range}, {"99999999999999999999", 0, range}};
    for (const Case& c : cases) {
        // What an earlier differential stored must survive an answer that draws nothing.
        setClientField("Full Diff Dx", stored);
        dialogs->clear();
        graphWith(g, 0, c.answer);
        EXPECT_EQ(msgTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.answer;
        if (c.drawn) {
            EXPECT_EQ(g.AllList->count(), c.drawn) << c.answer;
            EXPECT_EQ(g.GraphsMade, 1);
            EXPECT_EQ(clientField("Full Diff Dx").toString().count("\r\n"), c.drawn);
        } else {
            EXPECT_EQ(g.GraphsMade, 0) << c.answer;
            EXPECT_EQ(g.Info->text(), NothingDrawn) << c.answer;
            EXPECT_EQ(clientField("Full Diff Dx").toString(), stored) << c.answer;
            // The graphs are emptied with their lists.
            for (int view : {0, 1, 2, 3}) {
                EXPECT_EQ(g.listOf(view)->count(), 0) << c.answer;
                EXPECT_TRUE(g.graphOf(view)->drawnValues().isEmpty()) << c.answer;
                EXPECT_EQ(g.graphOf(view)->drawnSubtitle(), "") << c.answer;
            }
        }
    }
    // After a cancelled prompt Done names the button as it reads.
    graphWith(g, 0, "");
    dialogs->clear();
    g.Done->click();
    EXPECT_EQ(msgTexts(), QStringList{"You must first generate a graph before you can leave this Window. "
                                      "Click upon 'Graph Results'"});
    EXPECT_TRUE(Forms::loaded<Generator>());
}

TEST_F(GeneratorTest, AFilterRanksOneClassAndReducesTheNumberToWhatIsAvailable) {
    flagDog();
    const int cardiac = diseasesInClass(1);
    ASSERT_GT(cardiac, 2);
    ASSERT_LT(cardiac, 100);
    Generator& g = openGenerator();
    runWith(g, 1, "100");
    EXPECT_EQ(DiagnosisFilterNo, 1);
    EXPECT_EQ(DiagnosisFilterName, "Cardiac Disease");
    EXPECT_EQ(msgTexts(),
              QStringList{"You have requested a differential larger than the maximum for your filter. "
                          "The Vantrel has reduced it to the maximum available, i.e. " +
                          Str(cardiac)});
    EXPECT_EQ(g.AllList->count(), cardiac);
    EXPECT_TRUE(g.GraphECG->manyPoints() == (cardiac >= 35));
    EXPECT_TRUE(g.GraphAll->drawnSubtitle().endsWith("Filter = Cardiac Disease"));
    for (const QString& item : items(g.AllList)) {
        auto rs = database->OpenRecordset("SELECT FFilter FROM [Disease Tally K9] WHERE Disease = ?",
                                          {item.section(") ", 1)});
        EXPECT_EQ(rs->Field(0).toInt(), 1) << item.toStdString();
    }
    EXPECT_EQ(clientField("FilterName").toString(), "Cardiac Disease");
}

TEST_F(GeneratorTest, AFilterClassWithoutDiseasesIsRefusedAndStoresNothing) {
    makeSmallDatabase(); // its cats have no drug or artifact row
    currentCase().species = "C";
    setClientField("Species", "C");
    flagCase(Category::Measure, {"Rate >"}, "C");
    Generator& g = openGenerator();
    runWith(g, 3, "25");
    EXPECT_EQ(msgTexts(),
              QStringList{"There are no diseases to rank under the filter 'Artifacts or Drugs' for "
                          "this species. Please choose another filter."});
    EXPECT_TRUE(dialogs->recordsOf("InputBox").isEmpty());
    EXPECT_EQ(g.GraphsMade, 0);
    EXPECT_EQ(g.Info->text(), NothingDrawn);
    EXPECT_TRUE(clientField("Full Diff Dx").isNull());
    EXPECT_TRUE(clientField("FilterName").isNull());
}

TEST_F(GeneratorTest, AViewWithoutDatapointsShowsNoDataAndStoresZeros) {
    flagDogWithoutClinicalSigns();
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    EXPECT_EQ(items(g.ClinList), QStringList{"No Data"});
    EXPECT_EQ(g.GraphClin->drawnValues(), QList<double>(5, 0.0));
    g.Done->click();
    EXPECT_EQ(clientField("Clin Diff Dx").toString(), "No Data");
    EXPECT_EQ(clientField("Clin Graph Data").toString(), "0;0;0;0;0;");
}

TEST_F(GeneratorTest, ReviewDrawsTheStoredDifferentialAgain) {
    flagDog();
    {
        Generator& g = openGenerator();
        runWith(g, 0, "35");
        EXPECT_TRUE(g.GraphECG->manyPoints());
        EXPECT_FALSE(g.GraphAll->manyPoints());
        g.Done->click();
    }
    QFile::remove(AppFolder + "Hx.BMP");
    Generator& g = openGenerator();
    DiagnosisFilterName.clear();
    g.DrawGraphs->click();
    EXPECT_EQ(g.GraphsMade, 1);
    EXPECT_EQ(DiagnosisFilterName, "No Filtering Applied");
    EXPECT_EQ(g.Info->text(), "All currently stored differentials have sucessfully been retrieved");
    EXPECT_EQ(g.GraphHx->drawnTitle(), "Differential diagnosis for  35 diseases");
    EXPECT_EQ(g.GraphHx->drawnSubtitle(), "Hx Data Differential: Filter = No Filtering Applied");
    EXPECT_FALSE(g.GraphECG->drawnWithManyPoints()); // 35 is not above 35
    EXPECT_TRUE(QFileInfo::exists(AppFolder + "Hx.BMP"));
    EXPECT_TRUE(g.GraphAll->isVisible());
    const QStringList all = items(g.AllList);
    ASSERT_EQ(all.size(), 35);
    EXPECT_TRUE(all.first().startsWith("1) "));
    EXPECT_EQ(" " + all.join("\r\n ") + "\r\n", clientField("Full Diff Dx").toString());
    // The graph shows the stored values as they stand.
    QStringList stored = clientField("Full Graph Data").toString().split(';');
    stored.removeLast();
    QStringList shown;
    for (double v : g.GraphAll->drawnValues())
        shown << QString::number(v);
    for (QString& s : stored)
        s = QString::number(s.toDouble());
    EXPECT_EQ(shown, stored);
    EXPECT_TRUE(msgTexts().isEmpty());

    // A larger stored differential switches the many-points setting on for every graph.
    setClientField("Hx Graph Data", QString("1;").repeated(36));
    g.Data3->Refresh();
    g.DrawGraphs->click();
    EXPECT_TRUE(g.GraphHx->drawnWithManyPoints());
    EXPECT_FALSE(g.GraphAll->drawnWithManyPoints());
}

// The values over the bars, from the first bar to the last.
QStringList valuesOverTheBars(GraphControl* graph) {
    QList<ChartText> values = chartTexts(graph).values;
    std::sort(values.begin(), values.end(), [](const ChartText& a, const ChartText& b) {
        return a.rect.center().x() < b.rect.center().x();
    });
    QStringList out;
    for (const ChartText& v : values)
        out << v.text;
    return out;
}

// A value stored with the case reads as the run wrote it over its bar (16.7, not 16.6), so a review and the
// report's graph show what the run showed; values stored cut to four characters still read as they stand.
TEST_F(GeneratorTest, ReviewShowsTheValuesTheRunShowed) {
    flagDog(); // six datapoints
    Generator& g = openGenerator();
    runWith(g, 0, "8");
    const QStringList run = valuesOverTheBars(g.GraphAll);
    ASSERT_EQ(run.size(), 8);
    EXPECT_EQ(clientField("Full Graph Data").toString(), run.join(';') + ';');
    EXPECT_TRUE(run.contains("66.7")) << run.join(' ').toStdString(); // four sixths
    g.Done->click();

    Generator& review = openGenerator();
    review.DrawGraphs->click();
    EXPECT_EQ(valuesOverTheBars(review.GraphAll).join(' ').toStdString(), run.join(' ').toStdString());

    setClientField("Full Graph Data", "112.;66.6;.666;");
    review.Data3->Refresh();
    review.DrawGraphs->click();
    EXPECT_EQ(review.GraphAll->drawnValues(), QList<double>({112, 66.6, 0.666}));
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
}

// A stored differential longer than any the window draws (another program on the shared file) is reviewed
// up to the most diseases a differential shows, in every view.
TEST_F(GeneratorTest, AStoredDifferentialLongerThanAnyDrawnIsReviewedUpToWhatAGraphShows) {
    for (const int stored : {32768, 65537}) {
        QString values, list;
        for (int i = 1; i <= stored; ++i) {
            values += QStringLiteral("7;");
            list += QStringLiteral(" %1) Disease %1\r\n").arg(i);
        }
        for (const char* view : {"Full", "ECG", "Hx", "Clin"}) {
            setClientField(QString(view) + " Graph Data", values);
            setClientField(QString(view) + " Diff Dx", list);
        }
        setClientField("FilterName", "No Filtering Applied");
        Generator& g = openGenerator();
        g.DrawGraphs->click();
        EXPECT_EQ(g.GraphsMade, 1) << stored;
        for (GraphControl* graph : {g.GraphAll, g.GraphECG, g.GraphHx, g.GraphClin}) {
            EXPECT_EQ(graph->drawnValues(), QList<double>(MostDiseasesShown, 7.0)) << stored;
            EXPECT_EQ(graph->drawnTitle(), "Differential diagnosis for  100 diseases") << stored;
        }
        for (QListWidget* l : {g.AllList, g.ECGList, g.HxList, g.ClinList}) {
            ASSERT_EQ(l->count(), MostDiseasesShown) << stored;
            EXPECT_EQ(l->item(MostDiseasesShown - 1)->text(), "100) Disease 100") << stored;
        }
        EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
        Forms::unload<Generator>();
    }
}

TEST_F(GeneratorTest, ReviewOfACaseThatNeverStoredADifferentialSaysSo) {
    Generator& g = openGenerator();
    g.DrawGraphs->click();
    EXPECT_EQ(msgTexts(),
              QStringList{"You cannot review stored differentials if you have never generated them! "
                          "Please return to the main screen and generate a differential diagnosis"});
    EXPECT_EQ(g.GraphsMade, 0);
}

// The refusals name the buttons as they read: Run Differential Analysis, Graph Results, and in review
// Draw Graphs.
// Done while another computer holds the file says so in words alone, as every other command does, and the
// window stays with its differential.
TEST_F(GeneratorTest, DoneOnABusyDatabaseSaysSoInWordsAlone) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "25");
    database->Execute("PRAGMA busy_timeout = 0");
    OtherComputer other(path);
    other.exec("BEGIN EXCLUSIVE");
    dialogs->clear();
    g.Done->click();
    other.exec("ROLLBACK");
    ASSERT_EQ(msgTexts().size(), 1) << msgTexts().join('\n').toStdString();
    EXPECT_TRUE(msgTexts()[0].startsWith("The database is in use by another computer"))
        << msgTexts()[0].toStdString();
    EXPECT_TRUE(Forms::loaded<Generator>());
}

TEST_F(GeneratorTest, DoneAndPreviewRefuseUntilThereIsAGraph) {
    Generator& g = openGenerator();
    g.Done->click();
    g.Preview->click();
    g.Graph->click();
    EXPECT_EQ(
        msgTexts(),
        QStringList({"You must run and graph at least one differential before you can Close this Window. "
                     "Click upon 'Run Differential Analysis'",
                     "You must first graph results before you can preview them. Click upon 'Graph Results'.",
                     "You must run the differential generator before you can graph results! Click upon "
                     "'Run Differential Analysis'"}));
    g.AnalysisRun = 1;
    g.Done->click();
    EXPECT_EQ(dialogs->last().text,
              "You must first generate a graph before you can leave this Window. Click upon 'Graph Results'");
    EXPECT_TRUE(Forms::loaded<Generator>());

    // Review mode, as the main window sets it, with a case that never stored a differential.
    g.Graph->setVisible(false);
    g.DrawGraphs->setVisible(true);
    g.DrawGraphs->click();
    dialogs->clear();
    g.Preview->click();
    EXPECT_EQ(msgTexts(), QStringList{"You must first graph results before you can preview them. Click upon "
                                      "'Draw Graphs'."});
}

TEST_F(GeneratorTest, PreviewOpensTheCaseReportOnceThereIsAGraph) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    g.PreviewRepMenu->trigger();
    ASSERT_TRUE(Forms::loaded<frmReportMain>()) << dialogs->last().text.toStdString();
    EXPECT_TRUE(Forms::get<frmReportMain>().isVisible());
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
}

// A measurement changed in the main window and not yet left is settled before the report is read, as
// leaving its box would settle it, so the report shows the case as it now stands.
TEST_F(GeneratorTest, PreviewFirstSettlesAMeasurementChangedInTheMainWindow) {
    Generator& g = generatorBesideTheMainWindow();
    runWith(g, 0, "5");
    typeRHeightInTheMainWindowAndComeBack(g, "3.6");
    g.Preview->click();
    ASSERT_TRUE(Forms::loaded<frmReportMain>());
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 3.6);
    EXPECT_TRUE(frmReportMain::report().text("QRSWave").startsWith("R wave height = 3.60"))
        << frmReportMain::report().text("QRSWave").toStdString();
    EXPECT_TRUE(frmReportMain::report().text("Analysis").contains("Elevated R Wave Height"));
}

// Run in the generator scores the case as it now stands: a measurement changed in the main window but not
// yet left is settled first, as Generate Diff Dx settles it.
TEST_F(GeneratorTest, RunFirstSettlesAMeasurementChangedInTheMainWindow) {
    Generator& g = generatorBesideTheMainWindow();
    runWith(g, 0, "5");
    const int16_t before = g.PointsTotal;
    typeRHeightInTheMainWindowAndComeBack(g, "1.5"); // from an elevated 3.5
    runWith(g, 0, "5");
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 1.5);
    EXPECT_FALSE(caseRowFlags(*database, "Measure K9").contains("R Ht >"));
    EXPECT_EQ(g.PointsTotal, before - 1);
}

// A stored differential clears the case's changed mark only when the case is still as its run scored it: a
// checklist changed in the main window after the run leaves the next graph stale for Review.
TEST_F(GeneratorTest, AGraphClearsTheChangedMarkOnlyForTheRecordItsRunScored) {
    flagDog();
    setClientField("Modified", 1);
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    EXPECT_EQ(clientField("Modified").toInt(), 0);

    // A checklist's Done on the main window: the finding text changes and the case is marked.
    setClientField("Rhythm", "Sinus Tachycardia\r\n");
    setClientField("Modified", 1);
    graphWith(g, 0, "5");
    EXPECT_EQ(g.GraphsMade, 1);
    EXPECT_EQ(clientField("Modified").toInt(), 1);

    runWith(g, 0, "5");
    EXPECT_EQ(clientField("Modified").toInt(), 0);
}

TEST_F(GeneratorTest, PreviewAgainAfterANewGraphShowsTheNewDifferential) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    g.Preview->click();
    ASSERT_TRUE(Forms::loaded<frmReportMain>());
    EXPECT_TRUE(frmReportMain::report().text("AllKey").contains(" 5) "));

    // The report window is left open while the differential is drawn again with fewer diseases.
    graphWith(g, 0, "3");
    g.Preview->click();
    ASSERT_TRUE(Forms::loaded<frmReportMain>());
    EXPECT_TRUE(Forms::get<frmReportMain>().isVisible());
    const QString shown = frmReportMain::report().text("AllKey");
    EXPECT_TRUE(shown.contains(" 3) ")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(" 4) ")) << shown.toStdString();
}

TEST_F(GeneratorTest, AWindowLeftWithoutDoneKeepsTheStoredListsAndGraphValuesTogether) {
    flagDog();
    setClientField("Full Diff Dx", " 1) Earlier disease\r\n 2) Another\r\n");
    setClientField("Full Graph Data", "90;80;");
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    const QString lists = g.DiffDxFull;
    const QString values = g.GraphDataFull;
    g.RReturn->click();
    EXPECT_FALSE(Forms::loaded<Generator>());
    EXPECT_EQ(clientField("Full Diff Dx").toString(), lists);
    EXPECT_EQ(clientField("Full Graph Data").toString(), values);
    EXPECT_EQ(values.count(';'), 5);
}

// Another computer's run rewrites the shared tally table while this computer's vet is still choosing a
// filter or comes back later for another graph: the graph ranks this computer's own run.
TEST_F(GeneratorTest, TheGraphRanksThisRunWhateverAnotherComputersRunLeftInTheTallies) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "25");
    const QString ownDifferential = clientField("Full Diff Dx").toString();
    const QString ownValues = clientField("Full Graph Data").toString();
    ASSERT_FALSE(ownDifferential.isEmpty());

    OtherComputer other(path);
    other.exec("UPDATE [Disease Tally K9] SET [Full Tally] = 0, [ECG Tally] = 0, [Hx Tally] = 0, "
               "[Clin Tally] = 0");
    other.exec("UPDATE [Disease Tally K9] SET [Full Tally] = 9, [ECG Tally] = 9, [Hx Tally] = 9, "
               "[Clin Tally] = 9 WHERE rowid IN (SELECT rowid FROM [Disease Tally K9] ORDER BY rowid DESC "
               "LIMIT 3)");

    dialogs->clear();
    graphWith(g, 0, "25");
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
    EXPECT_EQ(clientField("Full Diff Dx").toString().toStdString(), ownDifferential.toStdString());
    EXPECT_EQ(clientField("Full Graph Data").toString().toStdString(), ownValues.toStdString());
}

// Another computer on the same database file writes the shared working rows for its own animal (its
// checklists' Done and its analysis) after this computer's last checklist: the run still scores the open
// case's own record, and leaves the working rows holding it.
TEST_F(GeneratorTest, TheRunScoresTheOpenCaseWhateverAnotherComputerLeftInTheWorkingRows) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "25");
    const auto own = tallies();
    const QString ownDifferential = clientField("Full Diff Dx").toString();
    ASSERT_EQ(g.PointsTotal, 6);

    OtherComputer other(path);
    for (const char* sql :
         {"UPDATE [Measure K9] SET [R Ht >] = 0, [Rate >] = 0, [Rate <] = 1 WHERE Disease = 'AAUnknown'",
          "UPDATE [Morph K9] SET [P wave notched] = 1 WHERE Disease = 'AAUnknown'",
          "UPDATE [Rhythm K9] SET [Atrial Fibrillation] = 0, [Sinus Bradycardia] = 1 WHERE Disease = "
          "'AAUnknown'",
          "UPDATE [Hx K9] SET [Syncope] = 0, [Vomiting] = 1, [Diarrhoea] = 1 WHERE Disease = 'AAUnknown'",
          "UPDATE [Clin K9] SET [Ascites] = 0, [Dehydration] = 1 WHERE Disease = 'AAUnknown'"})
        other.exec(sql);

    dialogs->clear();
    runWith(g, 0, "25");
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
    EXPECT_EQ(g.PointsTotal, 6);
    EXPECT_EQ(tallies(), own);
    EXPECT_EQ(clientField("Full Diff Dx").toString(), ownDifferential);
    EXPECT_EQ(caseRowFlags(*database, "Measure K9"), QStringList({"R Ht >", "Rate >"}));
    EXPECT_TRUE(caseRowFlags(*database, "Morph K9").isEmpty());
    EXPECT_EQ(caseRowFlags(*database, "Rhythm K9"), QStringList{"Atrial Fibrillation"});
    EXPECT_EQ(caseRowFlags(*database, "Hx K9"), QStringList({"Syncope", "Cough"}));
    EXPECT_EQ(caseRowFlags(*database, "Clin K9"), QStringList{"Ascites"});
}

// Another computer turns the open dog into a cat, or gives it another size, while this computer's generator
// is open on it: neither a new graph nor a new run scores or stores it as the animal the window was opened
// for, and the case stays marked as changed.
TEST_F(GeneratorTest, ASpeciesOrSizeChangedOnAnotherComputerIsRefusedAndDoneCloses) {
    const QString kindChanged =
        "The species or size of case 1 (Rex Example) was changed on another computer sharing this database, "
        "so nothing more of this differential is stored. Open the case again to generate its differential "
        "anew.";
    flagDog();
    struct Change {
        const char* name;
        const char* sql;
    };
    for (const Change& c :
         {Change{"species", "UPDATE CLIENT SET Species = 'C', Size = '', Breed = 'Domestic Shorthair', "
                            "Modified = 1 WHERE CaseNo = 1"},
          Change{"size", "UPDATE CLIENT SET Size = 'L', Modified = 1 WHERE CaseNo = 1"}}) {
        const QString breed = clientField("Breed").toString();
        Generator& g = openGenerator();
        runWith(g, 0, "5");
        ASSERT_EQ(clientField("Modified").toInt(), 0) << c.name;
        const auto scored = tallies();
        const QString stored = clientField("Full Diff Dx").toString();

        OtherComputer(path).exec(c.sql);
        for (QPushButton* command : {g.Graph, g.Run}) {
            dialogs->clear();
            const QPointer<QTimer> filter = answerNextFilterDialog(1);
            dialogs->answerInput("5");
            command->click();
            delete filter; // a refused command asks for no filter
            const QStringList shown = msgTexts();
            ASSERT_EQ(shown.size(), 1) << c.name << " " << command->objectName().toStdString();
            EXPECT_TRUE(shown.first().contains("changed on another computer")) << shown.first().toStdString();
            EXPECT_TRUE(shown.first().contains("open the case again")) << shown.first().toStdString();
            EXPECT_TRUE(dialogs->recordsOf("InputBox").isEmpty()) << c.name;
            EXPECT_EQ(clientField("Modified").toInt(), 1) << c.name;
            EXPECT_EQ(clientField("Full Diff Dx").toString(), stored) << c.name;
            EXPECT_EQ(clientField("FilterName").toString(), "No Filtering Applied") << c.name;
            EXPECT_EQ(tallies(), scored) << c.name;
            EXPECT_EQ(g.Info->text(), "The species or size of the case was changed on another computer. "
                                      "Click upon 'Done' to close this window.")
                << c.name;
        }
        // Done says what happened and closes, storing nothing.
        dialogs->clear();
        g.Done->click();
        EXPECT_EQ(msgTexts(), QStringList{kindChanged}) << c.name;
        EXPECT_FALSE(Forms::loaded<Generator>()) << c.name;
        EXPECT_EQ(clientField("Full Diff Dx").toString(), stored) << c.name;
        EXPECT_EQ(clientField("Modified").toInt(), 1) << c.name;

        // Before any run: Run refuses, and Done closes all the same.
        Generator& unrun = openGenerator();
        dialogs->clear();
        unrun.Run->click();
        ASSERT_EQ(msgTexts().size(), 1) << c.name;
        EXPECT_TRUE(msgTexts().first().contains("changed on another computer")) << c.name;
        dialogs->clear();
        unrun.Done->click();
        EXPECT_EQ(msgTexts(), QStringList{kindChanged}) << c.name;
        EXPECT_FALSE(Forms::loaded<Generator>()) << c.name;

        // Opened again in this program, the case is no longer the one the window holds.
        Generator& again = openGenerator();
        currentCase().species = clientField("Species").toString();
        currentCase().sizeCode = clientField("Size").toString();
        EXPECT_FALSE(again.belongsToOpenCase()) << c.name;
        Forms::unload<Generator>();
        database->Execute("UPDATE CLIENT SET Species = 'D', Size = 'M', Breed = ? WHERE CaseNo = 1", {breed});
        currentCase().species = "D";
        currentCase().sizeCode = "M";
    }
}

// The lists, the graph values and the filter reach the case row in one write: a database that takes one
// write of the row and then refuses the next (a lock taken by another computer) still leaves a differential
// that Review draws whole.
TEST_F(GeneratorTest, GraphStoresTheWholeDifferentialInOneWriteOfTheCaseRow) {
    flagDog();
    database->Execute("CREATE TABLE CaseRowWrites (n INTEGER)");
    database->Execute("CREATE TRIGGER CountCaseRowWrites AFTER UPDATE ON CLIENT BEGIN "
                      "INSERT INTO CaseRowWrites VALUES (1); END");
    database->Execute("CREATE TRIGGER LockAfterOneWrite BEFORE UPDATE ON CLIENT "
                      "WHEN (SELECT COUNT(*) FROM CaseRowWrites) > 0 BEGIN "
                      "SELECT RAISE(ABORT, 'database is locked'); END");
    Generator& g = openGenerator();
    runWith(g, 1, "5");
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
    EXPECT_EQ(clientField("Full Diff Dx").toString(), g.DiffDxFull);
    EXPECT_EQ(clientField("Full Graph Data").toString(), g.GraphDataFull);
    EXPECT_EQ(clientField("FilterName").toString(), "Cardiac Disease");
    g.RReturn->click();

    Generator& review = openGenerator();
    review.DrawGraphs->click();
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
    EXPECT_EQ(review.AllList->count(), 5);
    EXPECT_EQ(review.GraphAll->drawnSubtitle(), "All Data Differential: Filter = Cardiac Disease");
}

// A run that the database stops half-way (a refused statement, or the engine ending the transaction itself
// as on a full disk) ends with a plain message, and the tallies, the working rows and the stored
// differential stay those of the run before. Only a missing table (a feature or breed table) is passed over.
TEST_F(GeneratorTest, ARunStoppedByTheDatabaseKeepsTheLastAnalysis) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    const auto before = tallies();
    const QStringList rhythmRow = caseRowFlags(*database, "Rhythm K9");
    const QString stored = clientField("Full Diff Dx").toString();
    const QStringList ecgList = items(g.ECGList);
    ASSERT_EQ(ecgList.size(), 5);
    flagCase(Category::Rhythm, {"Sinus Tachycardia"}); // changed since

    const char* failures[] = {"ABORT, 'disk I/O error'", "ROLLBACK, 'database or disk is full'"};
    for (const char* failure : failures) {
        database->Execute(QStringLiteral("CREATE TRIGGER FailMidRun BEFORE UPDATE OF [Full Tally] ON "
                                         "[Disease Tally K9] WHEN NEW.[Full Tally] > 0 BEGIN "
                                         "SELECT RAISE(%1); END")
                              .arg(failure));
        dialogs->clear();
        runWith(g, 0, "5");
        const QStringList shown = msgTexts();
        ASSERT_EQ(shown.size(), 1) << failure;
        EXPECT_TRUE(shown.first().startsWith(RunStoppedText)) << shown.first().toStdString();
        EXPECT_FALSE(shown.first().contains("savepoint")) << shown.first().toStdString();
        EXPECT_EQ(g.Info->text(), RunStoppedText);
        EXPECT_TRUE(dialogs->recordsOf("InputBox").isEmpty()) << "no graph from an unfinished run";
        EXPECT_EQ(database->transactionDepth(), 0);
        EXPECT_EQ(tallies(), before) << failure;
        EXPECT_EQ(caseRowFlags(*database, "Rhythm K9"), rhythmRow) << failure;
        EXPECT_EQ(clientField("Full Diff Dx").toString(), stored) << failure;
        // Each view keeps its list beside its graph.
        EXPECT_EQ(items(g.ECGList), ecgList) << failure;
        EXPECT_EQ(g.GraphECG->numPoints(), 5) << failure;
        database->Execute("DROP TRIGGER FailMidRun");
    }

    database->Execute("DROP TABLE [Morph K9]");
    database->Execute("DROP TABLE DOGBREED");
    dialogs->clear();
    runWith(g, 0, "5");
    EXPECT_TRUE(msgTexts().isEmpty()) << msgTexts().join('\n').toStdString();
    EXPECT_EQ(g.PointsTotal, 7);
    EXPECT_EQ(caseRowFlags(*database, "Rhythm K9"),
              QStringList({"Sinus Tachycardia", "Atrial Fibrillation"}));
}

// Dialogs whose number prompt lets another computer act while it is open.
class DialogsWithPromptHook : public FakeDialogs {
public:
    std::function<void()> whilePromptIsOpen;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     int helpTopic) override {
        if (whilePromptIsOpen)
            std::exchange(whilePromptIsOpen, nullptr)();
        return FakeDialogs::inputBox(prompt, title, defaultText, helpTopic);
    }
};

// Another computer deletes the case while its differential is open here: every command says so, nothing
// of the case is drawn or stored, and Done closes the window.
TEST_F(GeneratorTest, ACaseDeletedOnAnotherComputerIsSaidByEveryCommandAndDoneCloses) {
    const QString deleted = "The differential of case 1 (Rex Example) is not stored: the case was deleted on "
                            "another computer sharing this database.";
    const QString refusal = deleted + " Click upon 'Done' to close this window.";
    struct Case {
        const char* command;
        bool deletedAtThePrompt; // else deleted before the command
        QString message;
        bool closes;
        bool runFirst = true; // else nothing was run or graphed before the deletion
    };
    const Case cases[] = {
        {"Graph", true, refusal, false},
        {"Graph", false, refusal, false},
        {"Run", false, refusal, false},
        {"DrawGraphs", false, refusal, false},
        {"Preview", false, refusal, false},
        {"Done", false, deleted, true},
        {"RReturn", false, {}, true},
        {"Preview", false, refusal, false, false},
        {"Graph", false, refusal, false, false},
        {"Done", false, deleted, true, false},
    };
    flagDog();
    database->Execute("CREATE TABLE KeptCase AS SELECT * FROM CLIENT WHERE CaseNo = 1");
    for (const Case& c : cases) {
        const std::string where = std::string(c.command) + (c.deletedAtThePrompt ? " at the prompt" : "") +
                                  (c.runFirst ? "" : " before any run");
        database->Execute("INSERT OR REPLACE INTO CLIENT SELECT * FROM KeptCase"); // the case as it was
        Generator& g = openGenerator();
        if (c.runFirst) {
            runWith(g, 0, "5");
            ASSERT_EQ(g.GraphsMade, 1) << where;
        }
        dialogs.reset(); // the one installed last answers
        auto hooked = std::make_unique<DialogsWithPromptHook>();
        DialogsWithPromptHook* prompt = hooked.get();
        dialogs = std::move(hooked);
        OtherComputer other(path);
        const auto deleteTheCase = [&other] { other.exec("DELETE FROM CLIENT WHERE CaseNo = 1"); };
        if (c.deletedAtThePrompt)
            prompt->whilePromptIsOpen = deleteTheCase;
        else
            deleteTheCase();

        chooseFilter(0);
        dialogs->answerInput("5");
        g.findChild<QPushButton*>(c.command)->click();
        EXPECT_EQ(msgTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << where;
        EXPECT_EQ(Forms::loaded<Generator>(), !c.closes) << where;
        if (!c.closes) {
            EXPECT_EQ(g.GraphsMade, 0) << where;
            for (int view : {0, 1, 2, 3})
                EXPECT_TRUE(g.graphOf(view)->drawnValues().isEmpty()) << where;
            EXPECT_EQ(g.Info->text(), "The case was deleted: its differential is not stored.") << where;
            EXPECT_FALSE(Forms::loaded<frmReportMain>()) << where;
            // Then Done leaves.
            dialogs->clear();
            g.Done->click();
            EXPECT_EQ(msgTexts(), QStringList{deleted}) << where;
            EXPECT_FALSE(Forms::loaded<Generator>()) << where;
        }
        auto rows = database->OpenRecordset("SELECT COUNT(*) FROM CLIENT WHERE CaseNo = 1");
        EXPECT_EQ(rows->Field(0).toInt(), 0) << where << ": nothing of the case is stored again";
        Forms::unloadAll();
    }
}

TEST_F(GeneratorTest, TheViewMenuShowsOneViewAtATime) {
    Generator& g = openGenerator();
    g.ECGDiffMenu->trigger();
    g.HxDiffMenu->trigger();
    for (int view : {0, 1, 2, 3}) {
        EXPECT_EQ(g.graphOf(view)->isVisible(), view == 2);
        EXPECT_EQ(g.listOf(view)->isVisible(), view == 2);
    }
    EXPECT_TRUE(g.HxDiffMenu->isChecked());
    for (QAction* a : {g.TotalDiffMenu, g.ECGDiffMenu, g.ClinDiffMenu})
        EXPECT_FALSE(a->isChecked());
}

TEST_F(GeneratorTest, ClickingAGraphOrAListZoomsItAndBack) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "5");
    auto clickGraph = [](GraphControl* graph) {
        QTest::mouseClick(graph->findChild<QChartView*>()->viewport(), Qt::LeftButton);
    };
    const QRect normalGraph = TwipsRect(120, 1200, 9135, 3975);
    const int windowWidth = g.GraphAll->parentWidget()->width();

    g.ECGDiffMenu->trigger();
    clickGraph(g.GraphECG);
    EXPECT_EQ(g.GraphECG->geometry(), QRect(0, normalGraph.top(), windowWidth, TwipsToPixels(5400)));
    EXPECT_FALSE(g.ECGList->isVisible());
    EXPECT_FALSE(g.Gauge2->isVisible());
    clickGraph(g.GraphECG);
    EXPECT_EQ(g.GraphECG->geometry(), normalGraph);
    EXPECT_EQ(g.ECGList->geometry(), TwipsRect(120, 5160, 9135, 1455)); // not the design's 1395
    EXPECT_TRUE(g.ECGList->isVisible());
    EXPECT_TRUE(g.Gauge2->isVisible());

    g.TotalDiffMenu->trigger();
    QListWidgetItem* first = g.AllList->item(0);
    QTest::mouseClick(g.AllList->viewport(), Qt::LeftButton, {}, g.AllList->visualItemRect(first).center());
    EXPECT_FALSE(g.GraphAll->isVisible());
    EXPECT_EQ(g.AllList->geometry(), QRect(0, TwipsToPixels(1200), windowWidth, TwipsToPixels(5775)));
    EXPECT_TRUE(g.ZoomKey->isChecked());
    QTest::mouseClick(g.AllList->viewport(), Qt::LeftButton, {}, g.AllList->visualItemRect(first).center());
    EXPECT_TRUE(g.GraphAll->isVisible());
    EXPECT_FALSE(g.ZoomKey->isChecked());

    // A zoomed graph keeps its toggle when another view is chosen, and after the window is opened again.
    clickGraph(g.GraphAll);
    g.ECGDiffMenu->trigger();
    clickGraph(g.GraphECG);
    EXPECT_EQ(g.GraphECG->width(), windowWidth);
    EXPECT_EQ(Generator::GraphZoomed[0], 1);
    g.RReturn->click();
    Generator& again = openGenerator();
    clickGraph(again.GraphAll); // back to the normal layout: no visible change
    EXPECT_EQ(again.GraphAll->geometry(), normalGraph);
    clickGraph(again.GraphAll);
    EXPECT_EQ(again.GraphAll->width(), windowWidth);
}

// A value as the graph writes it over its bar: one decimal, none for a whole number.
QString valueText(double v) {
    QString t = QString::number(v, 'f', 1);
    return t.endsWith(".0") ? t.chopped(2) : t;
}

TEST_F(GeneratorTest, EveryBarCanBeMatchedToItsRankAndItsValue) {
    flagDog();
    Generator& g = openGenerator();
    auto clickGraph = [](GraphControl* graph) {
        QTest::mouseClick(graph->findChild<QChartView*>()->viewport(), Qt::LeftButton);
    };
    struct Case {
        int n;
        int step; // 1 every bar numbered; 2 the odd ranks, with the caption saying so
    };
    bool ran = false;
    for (const Case c : {Case{2, 1}, Case{25, 1}, Case{50, 1}, Case{100, 2}}) {
        if (ran)
            graphWith(g, 0, QString::number(c.n));
        else
            runWith(g, 0, QString::number(c.n));
        ran = true;
        ASSERT_EQ(g.GraphAll->drawnValues().size(), c.n);
        for (const bool zoomed : {false, true}) {
            if (zoomed)
                clickGraph(g.GraphAll);
            const std::string where = std::to_string(c.n) + (zoomed ? " zoomed" : " at the design size");
            const ChartTexts t = chartTexts(g.GraphAll);
            const double slot = t.plot.width() / c.n;
            QMap<int, QString> values; // by the bar they stand over
            for (const ChartText& v : t.values)
                values[int((v.rect.center().x() - t.plot.left()) / slot) + 1] = v.text;
            QStringList ranks, expected, shownValues, expectedValues;
            for (const ChartText& r : t.ranks) {
                ranks << r.text;
                const double barCentre = t.plot.left() + (r.text.toInt() - 0.5) * slot;
                EXPECT_LT(std::abs(r.rect.center().x() - barCentre), slot / 2)
                    << r.text.toStdString() << where;
            }
            for (int rank = 1; rank <= c.n; ++rank) {
                if ((rank - 1) % c.step != 0)
                    continue;
                expected << QString::number(rank);
                expectedValues << valueText(g.GraphAll->drawnValues()[rank - 1]);
                shownValues << values.value(rank);
            }
            std::sort(ranks.begin(), ranks.end(),
                      [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
            EXPECT_EQ(ranks.join(' ').toStdString(), expected.join(' ').toStdString()) << where;
            EXPECT_EQ(shownValues.join(' ').toStdString(), expectedValues.join(' ').toStdString()) << where;
            EXPECT_EQ(t.captions, QStringList{c.step == 1 ? "Rank" : "Rank (every 2nd bar labelled)"})
                << where;
            // Readable: no text runs into another, none is smaller than about 6 points.
            const QList<ChartText> all = t.ranks + t.values;
            for (int i = 0; i < all.size(); ++i) {
                EXPECT_GE(all[i].pixelSize, 8) << all[i].text.toStdString() << where;
                for (int j = i + 1; j < all.size(); ++j)
                    EXPECT_FALSE(all[i].rect.intersects(all[j].rect))
                        << all[i].text.toStdString() << " runs into " << all[j].text.toStdString() << where;
            }
            if (zoomed)
                clickGraph(g.GraphAll);
        }
    }
}

TEST_F(GeneratorTest, TheWindowOpensAtItsDesignSizeAndItsGraphsAndListsGrowWithIt) {
    flagDog();
    Generator& g = openGenerator();
    runWith(g, 0, "25");
    QWidget* client = g.GraphAll->parentWidget();
    const QSize design(TwipsToPixels(9390), TwipsToPixels(7020));
    EXPECT_EQ(client->size(), design);
    EXPECT_TRUE(g.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_GT(g.maximumWidth(), 2000);
    const QRect graph = TwipsRect(120, 1200, 9135, 3975);
    const QRect list = TwipsRect(120, 5160, 9135, 1395);
    const QRect button = g.Done->geometry();
    const double designPlot = chartTexts(g.GraphAll).plot.width();

    g.resize(g.size() + QSize(600, 300));
    QApplication::processEvents();
    ASSERT_EQ(client->size(), design + QSize(600, 300));
    EXPECT_EQ(g.GraphAll->geometry(), graph.adjusted(0, 0, 600, 200));
    EXPECT_EQ(g.AllList->geometry(), list.adjusted(0, 200, 600, 300));
    EXPECT_EQ(g.Info->width(), TwipsToPixels(9135) + 600);
    EXPECT_EQ(g.Done->geometry(), button);
    EXPECT_GT(chartTexts(g.GraphAll).plot.width(), designPlot + 500) << "the chart follows its graph";

    // The zoomed graph and list fill the larger window, and come back to its normal layout.
    auto clickGraph = [](GraphControl* graph) {
        QTest::mouseClick(graph->findChild<QChartView*>()->viewport(), Qt::LeftButton);
    };
    clickGraph(g.GraphAll);
    EXPECT_EQ(g.GraphAll->width(), client->width());
    EXPECT_GT(g.GraphAll->height(), TwipsToPixels(5400) + 250);
    clickGraph(g.GraphAll);
    EXPECT_EQ(g.GraphAll->geometry(), graph.adjusted(0, 0, 600, 200));
    const QPoint item = g.AllList->visualItemRect(g.AllList->item(0)).center();
    QTest::mouseClick(g.AllList->viewport(), Qt::LeftButton, {}, item);
    EXPECT_EQ(g.AllList->geometry(),
              QRect(0, graph.top(), client->width(), client->height() - graph.top() - 3));
    QTest::mouseClick(g.AllList->viewport(), Qt::LeftButton, {}, item);

    // The case report's bitmaps keep the design size whatever the window's.
    graphWith(g, 0, "5");
    EXPECT_EQ(QImage(AppFolder + "All.BMP").size(), graph.size() * GraphControl::ImageScale);

    g.resize(g.size() - QSize(600, 300));
    QApplication::processEvents();
    EXPECT_EQ(client->size(), design);
    EXPECT_EQ(g.GraphAll->geometry(), graph);
    EXPECT_EQ(g.AllList->geometry(), TwipsRect(120, 5160, 9135, 1455)); // as the list zoom left it
}

TEST_F(GeneratorTest, TheRightButtonOnAGraphPopsUpTheViewMenu) {
    Generator& g = openGenerator();
    QWidget* viewport = g.GraphAll->findChild<QChartView*>()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton);
    EXPECT_FALSE(g.View->isVisible());
    QTest::mousePress(viewport, Qt::RightButton);
    EXPECT_TRUE(g.View->isVisible());
    g.View->hide();
}

TEST_F(GeneratorTest, TheFilterDialogClosesOnlyThroughContinue) {
    frmFilters& f = Forms::get<frmFilters>();
    f.show();
    EXPECT_TRUE(f.FilterOp[0]->isChecked());
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(dialogs->last().text, "Pleae choose 'Continue'to close this window");
    EXPECT_EQ(dialogs->last().title, "Message from the Vantrel");
    f.FilterOp[2]->setChecked(true);
    f.CContinue->click();
    EXPECT_FALSE(Forms::loaded<frmFilters>());
    EXPECT_EQ(DiagnosisFilterNo, 2);
    EXPECT_EQ(DiagnosisFilterName, "None Cardiac Disease");
}

} // namespace
