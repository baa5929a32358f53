// The main window's commands that open and create cases.
#include "MainWindowFixture.h"
#include "common/OtherComputer.h"
#include "core/OpenCase.h"

#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "cases/frmImport.h"
#include "core/MeasureEntry.h"
#include "diagnosis/Generator.h"
#include "platform/ProgramEnd.h"
#include "platform/Settings.h"

#include <functional>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Every way the vet reaches File > Import Old Database: the menu item, its keys, the File menu opened with
// the mouse, and the client details' pop-up menu.
QList<std::pair<QString, std::function<void(ECGTrace&)>>> waysIntoTheImport() {
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto chooseImportIn = [](QWidget* popup) {
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_I);
    };
    return {
        {"Import Old Database", [](ECGTrace& t) { t.ImportOld->trigger(); }},
        {"Import Old Database by its keys",
         [=](ECGTrace& t) {
             t.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&t));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             settle();
             chooseImportIn(QApplication::activePopupWidget());
         }},
        {"Import Old Database from the File menu clicked open",
         [=](ECGTrace& t) {
             QTest::mouseClick(t.menuBar, Qt::LeftButton, {},
                               t.menuBar->actionGeometry(t.FFile->menuAction()).center());
             settle();
             QWidget* popup = QApplication::activePopupWidget();
             ASSERT_EQ(popup, t.FFile);
             QTest::mouseClick(t.FFile, Qt::LeftButton, {}, t.FFile->actionGeometry(t.ImportOld).center());
         }},
        {"Import Old Database from the client details' pop-up menu",
         [=](ECGTrace& t) {
             QTest::mouseClick(t.CliDetails, Qt::RightButton);
             settle();
             chooseImportIn(QApplication::activePopupWidget());
         }},
    };
}

class OpeningCases : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Telephone, Species, Breed, Sex, Age, "
            "Size, [R Ht], Modified, LinkedRecNo, Morph, Rhythm, Hx, Clin) "
            "VALUES (12, 'Jones', 'Bess', '555 0101', 'D', 'Boxer', 'F', ' 4yrs  2mths', 'S', 3.2, "
            "0, 4711, 'No Data', 'No Data', 'No Data', 'No Data')");
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Telephone, Species, Breed, Sex, Age, "
            "Morph, Rhythm, Hx, Clin) VALUES (13, 'Moss', 'Tibbles', '555 0202', 'C', "
            "'Persian', 'F/N', ' 2yrs  0mths', 'No Data', 'No Data', 'No Data', 'No Data')");
        endCalls = 0;
        savedEnd = endProgramAction();
        endProgramAction() = [this] { ++endCalls; };
    }
    void TearDown() override {
        endProgramAction() = savedEnd;
        MainWindowFixture::TearDown();
    }
    void chooseRecent(const QString& caption) {
        w->RecentCli[3]->setText(caption);
        w->RecentCli_Click(3);
        settle();
    }
    void tickAllFindings() {
        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu}) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    bool anyFindingTicked() const {
        bool any = false;
        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu})
            any |= a->isChecked();
        return any;
    }
    int endCalls = 0;
    std::function<void()> savedEnd;
};

} // namespace

TEST_F(OpeningCases, RecentCaseLoadsTheCaseWithNamesFromTheCaption) {
    tickAllFindings();
    chooseRecent("Case# 12, Rex Smith");
    EXPECT_EQ(currentCase().caseNo, 12);
    EXPECT_EQ(currentCase().animalName, "Rex");
    EXPECT_EQ(currentCase().surname, "Smith");
    EXPECT_EQ(currentCase().species, "D");
    EXPECT_EQ(currentCase().ageText, " 4yrs  2mths");
    EXPECT_FALSE(anyFindingTicked());
    // The stored row's own names show in the details; the small dog's limits apply to the analysis.
    EXPECT_EQ(w->CliDetails->text(), "Bess Jones\r\nDog, F\r\nBoxer\r\n 4yrs  2mths\r\nTel: 555 0101");
    EXPECT_EQ(currentCase().sizeCode, "S");
    EXPECT_EQ(RateLimit, 180.0f);
    EXPECT_EQ(RHeightLimit, 2.5f);
    EXPECT_TRUE(w->SumMeasure->toPlainText().contains("Elevated R Wave Height"));
    EXPECT_EQ(w->SumTabBox->currentWidget(), w->SumMeasure);
    EXPECT_TRUE(dialogs->records.isEmpty());
}

TEST_F(OpeningCases, AnAnimalNameWithABlankIsSplitAtTheFirstBlank) {
    chooseRecent("Case# 13, Lady Jane Brown");
    EXPECT_EQ(currentCase().caseNo, 13);
    EXPECT_EQ(currentCase().animalName, "Lady");
    EXPECT_EQ(currentCase().surname, "Jane Brown");
}

TEST_F(OpeningCases, ACatLeavesTheDogLimitsAsTheyWere) {
    chooseRecent("Case# 12, Bess Jones");
    chooseRecent("Case# 13, Tibbles Moss");
    EXPECT_EQ(currentCase().species, "C");
    EXPECT_EQ(currentCase().sizeCode, "S");
    EXPECT_EQ(RateLimit, 180.0f);
    EXPECT_EQ(w->CliDetails->text(), "Tibbles Moss\r\nCat, F/N\r\nPersian\r\n 2yrs  0mths\r\nTel: 555 0202");
}

TEST_F(OpeningCases, AnUnfilledRecentEntryFailsInTheParse) {
    chooseRecent("?");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text, "Error no  5 => Invalid procedure call or argument");
    EXPECT_EQ(dialogs->records[0].icon, Dialogs::vbInformation);
    EXPECT_EQ(dialogs->records[0].title, "Message from the Vantrel");
    EXPECT_EQ(currentCase().caseNo, 1);
}

// An entry that names no case (never filled, "?", or its design caption) is offered disabled, so a click
// on it does nothing; it is enabled once it names a case.
TEST_F(OpeningCases, UnusedRecentEntriesAreDisabled) {
    const struct {
        const char* caption;
        bool enabled;
    } entries[] = {{"?", false},
                   {"Case3", false},
                   {"", false},
                   {"Case# 12, Rex Smith", true},
                   {"Case# 7, Lady Jane Brown", true}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.caption);
        w->RecentCli[2]->setText(e.caption);
        EXPECT_EQ(w->RecentCli[2]->isEnabled(), e.enabled);
    }
    w->RecentCli[2]->setText("?");
    dialogs->clear();
    w->RecentCli[2]->trigger();
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_EQ(currentCase().caseNo, 1);
}

TEST_F(OpeningCases, ADeletedRecentCaseLeavesTheOpenCaseOpen) {
    currentCase().animalName = "Rex";
    chooseRecent("Case# 99, Ghost Gone");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->records[0].text,
              "This record no longer exists and must have been deleted. Please choose again.");
    EXPECT_EQ(dialogs->records[0].icon, Dialogs::vbCritical);
    // The main window goes on showing its own case, and the shared state still names it.
    EXPECT_EQ(w->Data1->recordset()->RecordCount(), 1);
    EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 1);
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_EQ(currentCase().animalName, "Rex");
}

TEST_F(OpeningCases, EditingDetailsMarksTheCaseModifiedAtOnce) {
    database()->Execute("UPDATE CLIENT SET Modified = 0 WHERE CaseNo = 1");
    openCase(1, "D", "M");
    w->EditAnCli_Click();
    CaseDetails& details = Forms::get<CaseDetails>();
    EXPECT_EQ(details.Caption(), "Edit Client and / or Animal Details");
    EXPECT_TRUE(details.isVisible());
    EXPECT_FALSE(details.AddNewRec->isVisible());
    EXPECT_FALSE(details.Done->isVisible());
    EXPECT_TRUE(details.UUpdate->isVisible());
    EXPECT_EQ(clientField("Modified").toInt(), 1);
}

TEST_F(OpeningCases, NewCaseShowsTheCaseWindowWithItsFieldsHidden) {
    LinkedMode = "0";
    tickAllFindings();
    w->NewCase_Click();
    settle();
    CaseDetails& details = Forms::get<CaseDetails>();
    EXPECT_TRUE(details.isVisible());
    EXPECT_FALSE(details.SSurname->isVisible());
    EXPECT_FALSE(details.CalcAge->isVisible());
    EXPECT_FALSE(anyFindingTicked());
    EXPECT_EQ(w->SumMeasure->toPlainText(), "****Press tab key to refresh analysis");
}

// New Case chosen again while a new case is being entered gives the typed details up only after the question
// Cancel asks, whichever way it is chosen: "No" leaves the case window as it was, "Yes" starts over.
TEST_F(OpeningCases, NewCaseAgainAsksBeforeTheDetailsTypedAreDiscarded) {
    const std::pair<const char*, std::function<void(ECGTrace&)>> ways[] = {
        {"menu", [](ECGTrace& t) { t.NewCase->trigger(); }},
        {"toolbar", [](ECGTrace& t) { t.toolbarButton("New")->trigger(); }},
        {"hidden button", [](ECGTrace& t) { t.Hidden1->click(); }},
    };
    const QString question = "Discard the details typed for this new case? Nothing of it has been stored.";
    LinkedMode = "0";
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        CaseDetails& details = beginNewCase();
        ASSERT_EQ(currentCase().caseNo, 14);
        dialogs->clear();
        dialogs->answerMsgBox(Dialogs::vbNo);
        way(*w);
        settle();
        EXPECT_EQ(dialogs->texts(), QStringList(question));
        EXPECT_EQ(dialogs->last().icon, Dialogs::vbQuestion);
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        ASSERT_EQ(&Forms::get<CaseDetails>(), &details);
        EXPECT_TRUE(details.newCasePending());
        EXPECT_EQ(details.SSurname->text(), "Hart");
        EXPECT_EQ(details.AnName->text(), "Fern");
        EXPECT_EQ(currentCase().caseNo, 14);

        dialogs->clear();
        dialogs->answerMsgBox(Dialogs::vbYes);
        way(*w);
        settle();
        EXPECT_EQ(dialogs->texts(), QStringList(question));
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        CaseDetails& again = Forms::get<CaseDetails>();
        EXPECT_FALSE(again.newCasePending());
        EXPECT_TRUE(again.AddNewRec->isVisible());
        EXPECT_FALSE(again.SSurname->isVisible());
        EXPECT_EQ(currentCase().caseNo, 1); // back on the case the main window shows
        EXPECT_EQ(clientRowCount(*database()), 3);
    }
}

TEST_F(OpeningCases, NewCaseInLinkModeOnePressesAddNewRecord) {
    LinkedMode = "1";
    w->NewCase_Click();
    settle();
    CaseDetails& details = Forms::get<CaseDetails>();
    EXPECT_TRUE(details.isVisible());
    EXPECT_TRUE(details.SSurname->isVisible());
}

// However the new case was begun, once Done has stored it the keys go to P height, not to the box last used
// on the case before.
TEST_F(OpeningCases, ANewCaseShownStartsInPHeight) {
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const struct {
        const char* way;
        const char* linkMode;
        std::function<void(ECGTrace&)> begin;
    } ways[] = {
        {"menu", "0", [](ECGTrace& t) { t.NewCase->trigger(); }},
        {"toolbar", "0", [](ECGTrace& t) { t.toolbarButton("New")->trigger(); }},
        {"Alt+F N", "0",
         [&](ECGTrace&) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             settle();
             ASSERT_NE(QApplication::activePopupWidget(), nullptr);
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
         }},
        {"hidden button", "0", [](ECGTrace& t) { t.Hidden1->click(); }},
        {"link mode 1", "1", [](ECGTrace& t) { t.Hidden1->click(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        LinkedMode = way.linkMode;
        focus(w->THtTx); // the box last used on the case before
        dialogs->clear();
        way.begin(*w);
        settle();
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        CaseDetails& details = Forms::get<CaseDetails>();
        if (!details.newCasePending())
            details.AddNewRec->click();
        details.SSurname->setText("Hart");
        details.AnName->setText("Fern");
        details.TelNo->setText("555 0303");
        details.SSpecies->setEditText("Canine");
        details.Breed->setEditText("Boxer");
        details.Sex->setEditText("F");
        details.DogSize->setEditText("Adult: Medium");
        details.AAge->setText(" 1yrs  0mths");
        details.Done->click();
        settle();
        ASSERT_FALSE(Forms::loaded<CaseDetails>()) << dialogs->texts().join("|").toStdString();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        settle();
        EXPECT_EQ(QApplication::focusWidget(), w->PHeight);
        QTest::keyClicks(QApplication::focusWidget(), "0.4");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_FLOAT_EQ(clientField("P Ht", currentCase().caseNo).toFloat(), 0.4f);
        EXPECT_EQ(QApplication::focusWidget(), w->PWidthTx);
        EXPECT_EQ(w->THtTx->text(), "");
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
    }
}

// While a new case is being entered the open case number already names it, though its row does not exist yet
// and this window still shows the case before it: the findings screens, the differential, the commands
// that open another case and the import (whose cases would take that number) wait, and what was typed stays
// in the case window.
TEST_F(OpeningCases, CommandsOnTheOpenCaseWaitForANewCaseBeingEntered) {
    const std::pair<const char*, std::function<void(ECGTrace&)>> commands[] = {
        {"Generate Diff Dx", &ECGTrace::MenuDiffDx_Click},
        {"Review", &ECGTrace::Review_Click},
        {"Rhythm", &ECGTrace::MenuRhythm_Click},
        {"Morphology", &ECGTrace::Morphology_Click},
        {"History", &ECGTrace::HxMenu_Click},
        {"Clinical", &ECGTrace::ClinMenu_Click},
        {"Open Case", &ECGTrace::OpenRec_Click},
        {"Recent case",
         [](ECGTrace& t) {
             t.RecentCli[3]->setText("Case# 12, Bess Jones");
             t.RecentCli_Click(3);
         }},
        {"Animal and Client Details", &ECGTrace::EditAnCli_Click},
    };
    QList<std::pair<QString, std::function<void(ECGTrace&)>>> all(std::begin(commands), std::end(commands));
    all << waysIntoTheImport();
    // A window that opens all the same is closed again, so that the run goes on.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(50);
    LinkedMode = "0";
    CaseDetails& details = beginNewCase();
    const int16_t newCaseNo = currentCase().caseNo;
    ASSERT_EQ(newCaseNo, 14);
    // As if the findings screens had been visited and the analysis refreshed: the gate alone stops nothing.
    tickAllFindings();
    w->SumMeasure->setPlainText("ANALYSIS (Canine)\r\n");
    const int shownCaseNo = w->Data1->recordset()->Field("CaseNo").toInt();
    for (const auto& [name, command] : all) {
        SCOPED_TRACE(name.toStdString());
        dialogs->clear();
        command(*w);
        settle();
        EXPECT_EQ(dialogs->texts(),
                  QStringList("A new case is being entered. Store it with Done, or close its "
                              "window to give it up, first."));
        EXPECT_FALSE(Forms::loaded<Generator>());
        EXPECT_FALSE(Forms::loaded<LocCli>());
        EXPECT_FALSE(Forms::loaded<frmImport>());
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        ASSERT_EQ(&Forms::get<CaseDetails>(), &details);
        EXPECT_TRUE(details.newCasePending());
        EXPECT_EQ(details.SSurname->text(), "Hart");
        EXPECT_EQ(details.AnName->text(), "Fern");
        EXPECT_EQ(currentCase().caseNo, newCaseNo);
        EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), shownCaseNo);
    }
}

// A measurement typed and not yet left is settled before the import window opens, as by every other command:
// checked, stored and analysed. The import's Return then shows the stored row, which holds it, whether or not
// a file was imported. A value the box refuses keeps the import closed and the focus in the box.
TEST_F(OpeningCases, TheImportFirstSettlesAMeasurementTypedAndItsReturnKeepsIt) {
    const auto typeIntoPHeight = [this](const QString& text) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        openCase(1, "D", "M");
        focus(w->PHeight);
        w->PHeight->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), text);
    };
    int run = 0;
    for (const auto& [way, into] : waysIntoTheImport()) {
        for (const bool importing : {false, true}) {
            SCOPED_TRACE(way.toStdString() + (importing ? ", importing" : ", without importing"));
            const QString oldPath = dir.filePath(QString("old%1/Tavrin.db").arg(++run));
            ASSERT_TRUE(QDir(dir.path()).mkpath(QString("old%1").arg(run)));
            createDatabase(oldPath);
            Database::open(oldPath)->Execute("UPDATE CLIENT SET Surname = ?", {QString("Old%1").arg(run)});
            database()->Execute("UPDATE CLIENT SET [P Ht] = 0.3, Analysis = '' WHERE CaseNo = 1");
            typeIntoPHeight(".9");
            const int casesBefore = clientRowCount(*database());
            dialogs->clear();
            bool opened = false;
            QTimer inImport;
            QObject::connect(&inImport, &QTimer::timeout, [&] {
                auto* import = qobject_cast<frmImport*>(QApplication::activeModalWidget());
                if (!import)
                    return;
                inImport.stop();
                opened = true;
                if (importing) {
                    dialogs->answerOpenFile(oldPath);
                    import->LocateOld_Click();
                    QTest::mouseClick(import->Command1, Qt::LeftButton);
                }
                QTest::mouseClick(import->RReturn, Qt::LeftButton);
            });
            inImport.start(10);
            into(*w);
            settle();
            QTest::qWait(50);
            settle();
            EXPECT_TRUE(opened);
            EXPECT_FALSE(Forms::loaded<frmImport>());
            EXPECT_FALSE(dialogs->texts().join('|').contains("please check your typing"))
                << dialogs->texts().join('|').toStdString();
            EXPECT_EQ(w->PHeight->text().toStdString(), ".9");
            EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.9);
            EXPECT_TRUE(clientField("Analysis").toString().contains("Elevated P Wave Height"))
                << clientField("Analysis").toString().toStdString();
            EXPECT_EQ(clientRowCount(*database()), casesBefore + (importing ? 1 : 0));
        }

        SCOPED_TRACE(way.toStdString() + ", a value the box refuses");
        typeIntoPHeight("25");
        const QVariant stored = clientField("P Ht");
        dialogs->clear();
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto* import = qobject_cast<frmImport*>(QApplication::activeModalWidget()))
                import->close();
        });
        closer.start(10);
        into(*w);
        settle();
        EXPECT_EQ(dialogs->texts().join('|').toStdString(),
                  MeasureEntryRefusal(MeasureBox::PHeight, "25").toStdString());
        EXPECT_FALSE(Forms::loaded<frmImport>());
        EXPECT_EQ(QApplication::focusWidget(), w->PHeight);
        EXPECT_EQ(w->PHeight->text().toStdString(), "25");
        EXPECT_EQ(clientField("P Ht"), stored);
        w->PHeight->setText(".9");
    }
}

// The database is busy when the import settles the typed value: the analysis cannot be stored, so the value
// stays typed and unsettled and the import window does not open (its Return would show the stored row over
// it). Once the other computer has let go, the import stores the value first and opens.
TEST_F(OpeningCases, TheImportWaitsForAMeasurementTheBusyDatabaseCouldNotStore) {
    OtherComputer other(path);
    bool opened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* import = qobject_cast<frmImport*>(QApplication::activeModalWidget())) {
            opened = true;
            import->close();
        }
    });
    closer.start(10);
    focus(w->PHeight);
    w->PHeight->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), ".9");
    other.beginRead();
    w->ImportOld->trigger();
    settle();
    other.endRead();
    EXPECT_FALSE(opened);
    EXPECT_EQ(w->PHeight->text().toStdString(), ".9");
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.3);

    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    dialogs->clear();
    w->ImportOld->trigger();
    settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(w->PHeight->text().toStdString(), ".9");
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.9);
}

TEST_F(OpeningCases, LinkedOpenFindsTheCaseByItsRecordNumber) {
    LinkedRecNoText = "4711";
    w->Hidden2_Click();
    EXPECT_EQ(currentCase().caseNo, 12);
    EXPECT_EQ(currentCase().animalName, "Bess");
    EXPECT_EQ(RateLimit, 180.0f);
    EXPECT_EQ(endCalls, 0);
    EXPECT_TRUE(dialogs->records.isEmpty());
}

// A case without a surname, animal name or breed (an imported or damaged row) opens through the link with
// those fields blank, and its details can be edited.
TEST_F(OpeningCases, ACaseWithoutNamesOpensThroughTheLinkAndCanBeEdited) {
    database()->Execute(
        "UPDATE CLIENT SET Surname = NULL, AnimalName = NULL, Breed = NULL WHERE CaseNo = 12");
    LinkedRecNoText = "4711";
    w->Hidden2_Click();
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(currentCase().caseNo, 12);
    EXPECT_EQ(currentCase().surname, "");
    EXPECT_EQ(currentCase().animalName, "");
    EXPECT_TRUE(w->CliDetails->text().startsWith(" \r\nDog, F\r\n\r\n"))
        << w->CliDetails->text().toStdString();

    w->EditAnCli_Click();
    settle();
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
    CaseDetails& edit = Forms::get<CaseDetails>();
    EXPECT_EQ(edit.SSurname->text(), "");
    EXPECT_EQ(edit.AnName->text(), "");
    EXPECT_EQ(edit.Breed->currentText(), "");
    edit.SSurname->setText("Jones");
    edit.AnName->setText("Bess");
    edit.UUpdate_Click();
    settle();
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
    QSqlQuery row = database()->run("SELECT Surname, AnimalName FROM CLIENT WHERE CaseNo = 12", {});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "Jones");
    EXPECT_EQ(row.value(1).toString(), "Bess");
}

TEST_F(OpeningCases, LinkedOpenWithoutAMatchingCaseEndsTheProgram) {
    // A text that is not a plain number never reaches the query as SQL: it finds no case.
    for (const char* received : {"999", "4711 OR 1=1", "abc", ""}) {
        dialogs->clear();
        Settings::SaveSetting("Vantrel", "LinkData", "Linked", "2");
        LinkedRecNoText = QString::fromLatin1(received);
        const int before = endCalls;
        w->Hidden2_Click();
        EXPECT_EQ(endCalls, before + 1) << received;
        ASSERT_EQ(dialogs->records.size(), 1) << received;
        EXPECT_EQ(
            dialogs->records[0].text,
            "There are no existing linked records for this animal / client. The Vantrel will now close and "
            "return you to your management application. Next time request a New Case rather than an "
            "Existing Case.'.");
        EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked"), "0");
    }
}

// The program ends all the same when the settings file cannot take the reset link mode: the failure is said,
// naming the file, and nothing is thrown out of the link's hand-over.
TEST_F(OpeningCases, LinkedOpenWithoutAMatchingCaseEndsTheProgramWhenTheSettingsCannotBeWritten) {
    const QString file = Settings::fileName("Vantrel");
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the file should be: nothing can be written there
    LinkedRecNoText = "999";
    const int before = endCalls;
    EXPECT_NO_THROW(w->Hidden2_Click());
    QDir(file).removeRecursively();
    EXPECT_EQ(endCalls, before + 1);
    ASSERT_EQ(dialogs->records.size(), 2) << dialogs->texts().join("|").toStdString();
    EXPECT_TRUE(dialogs->records[0].text.startsWith("There are no existing linked records"));
    EXPECT_TRUE(dialogs->records[1].text.contains(file)) << dialogs->records[1].text.toStdString();
}

TEST_F(OpeningCases, ARecentCaseAfterTheLinkedOpenLoadsThatCase) {
    LinkedRecNoText = "4711";
    w->Hidden2_Click();
    ASSERT_EQ(currentCase().caseNo, 12);
    w->Data1->Refresh(); // as after saving the edited details
    EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 12);
    chooseRecent("Case# 13, Tibbles Moss");
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(w->Data1->recordset()->Field("CaseNo").toInt(), 13);
}

// Whatever a case row holds, the client details show it as typed: no markup, and no direction override
// that reaches the fields after it.
TEST_F(OpeningCases, ClientDetailsShowHostileTextsAsTyped) {
    const QString breed = "<b>B</b><a href=\"https://example.org\">link</a>";
    database()->Execute("UPDATE CLIENT SET Surname = ?, Sex = ?, Breed = ? WHERE CaseNo = 12",
                        {"Jones<!--", QString(QChar(0x202E)) + "F" + QChar(0x2067), breed});
    chooseRecent("Case# 12, Bess Jones");
    const QString expected = "Bess Jones<!--\r\nDog, F\r\n" + breed + "\r\n 4yrs  2mths\r\nTel: 555 0101";
    EXPECT_EQ(w->CliDetails->text().toStdString(), expected.toStdString());
    // What is drawn (and read out) is the text itself, not what markup would make of it.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(w->CliDetails);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name).toStdString(), expected.toStdString());
}

namespace {

// Where the ink of each drawn line of the client details begins, from the label's left edge (-1 for a line
// with none), and the label's picture.
struct DrawnLines {
    QImage picture;
    QList<int> starts;
    int lineHeight = 0;
};
DrawnLines drawnLines(QLabel* label) {
    DrawnLines d;
    d.picture = label->grab().toImage();
    d.lineHeight = label->fontMetrics().lineSpacing();
    const QRect inside = label->contentsRect();
    for (int top = inside.top() + label->margin(); top + d.lineHeight <= inside.bottom();
         top += d.lineHeight) {
        int start = -1;
        for (int x = inside.left(); x <= inside.right() && start < 0; ++x)
            for (int y = top; y < top + d.lineHeight && start < 0; ++y)
                if (qGray(d.picture.pixel(x, y)) < 128)
                    start = x;
        d.starts << start;
    }
    return d;
}

} // namespace

// A name in a right-to-left script turns nothing around: every line of the client details begins at the left
// as it does for a Latin name, and the name keeps its own direction inside its line (a Hebrew animal name
// stands first, before the surname).
TEST_F(OpeningCases, ClientDetailsReadLeftToRightWhateverScriptANameIsIn) {
    const auto show = [this](const QString& animal, const QString& surname) {
        database()->Execute("UPDATE CLIENT SET AnimalName = ?, Surname = ? WHERE CaseNo = 12",
                            {animal, surname});
        chooseRecent("Case# 12, " + animal + " " + surname);
        EXPECT_TRUE(w->CliDetails->text().startsWith(animal + " " + surname + "\r\n"));
        return drawnLines(w->CliDetails);
    };
    const DrawnLines latin = show("Bess", "Jones");
    ASSERT_GE(latin.starts.size(), 5);
    const int tolerance = 3; // the first letters' own side bearings
    const struct {
        const char* what;
        QString animal, surname, otherSurname;
        bool nameFirstOnTheLeft;
    } cases[] = {
        {"Hebrew animal name", QString::fromUtf8("רקס"), "Jones", "Smithson", true},
        {"Arabic names", QString::fromUtf8("ريكس"), QString::fromUtf8("سميث"), QString::fromUtf8("حداد"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DrawnLines shown = show(c.animal, c.surname);
        ASSERT_EQ(shown.starts.size(), latin.starts.size());
        EXPECT_LE(std::abs(shown.starts[0] - latin.starts[0]), tolerance) << shown.starts[0];
        for (int line = 1; line < 5; ++line)
            EXPECT_EQ(shown.starts[line], latin.starts[line]) << "line " << line + 1;
        if (!c.nameFirstOnTheLeft)
            continue;
        // The animal name is drawn at the start of its line whatever surname follows it.
        const DrawnLines other = show(c.animal, c.otherSurname);
        const int nameWidth = w->CliDetails->fontMetrics().horizontalAdvance(c.animal);
        const QRect name(0, 0, w->CliDetails->contentsRect().left() + nameWidth, latin.lineHeight);
        EXPECT_EQ(shown.picture.copy(name), other.picture.copy(name));
    }
}
