// The main window driven as a vet uses it: typing the measurements, the calculators, the blink, the summary
// tabs, the small commands and closing.
#include "MainWindowFixture.h"
#include "common/OtherComputer.h"
#include "common/UnreadableFile.h"
#include "core/MainWindowCalls.h"
#include "core/MeasureEntry.h"
#include "core/OpenCase.h"

#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "core/AboutForm.h"
#include "core/Disclaimer.h"
#include "core/Personalisation.h"
#include "platform/Application.h"
#include "platform/Help.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QInputMethodEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

namespace {

using B = MeasureBox;

const QColor White(255, 255, 255);

QStringList yellowBoxes(ECGTrace& w) {
    QStringList names;
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const QColor c = w.boxColour(static_cast<MeasureBox>(i));
        if (c == MarkerYellow)
            names << w.box(static_cast<MeasureBox>(i))->objectName();
        else
            EXPECT_EQ(c, White) << w.box(static_cast<MeasureBox>(i))->objectName().toStdString();
    }
    return names;
}

class MainWindow : public MainWindowFixture {
protected:
    // Exit, answering Yes, with text typed over what box holds and not yet left, the database folder
    // read-only or writable: the texts of the message boxes shown.
    QStringList exitTyping(QLineEdit* box, const char* text, bool readOnly = false) {
        focus(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        dialogs->clear();
        dialogs->answerMsgBox(Dialogs::vbYes);
        std::unique_ptr<ReadOnlyPath> locked;
        if (readOnly)
            locked = std::make_unique<ReadOnlyPath>(dir.path());
        EXPECT_TRUE(w->Unload());
        return dialogs->texts();
    }
    // Exit with R height 2.5 typed (stored 1.8) and not yet left.
    QStringList exitWithATypedMeasurement(bool readOnly) {
        database()->Execute("UPDATE CLIENT SET [R Ht] = 1.8, Modified = 0 WHERE CaseNo = 1");
        openCase(1, "D", "M");
        w->Photograph();
        return exitTyping(w->RHtTx, "2.5", readOnly);
    }
};

TEST_F(MainWindow, OtherWindowsReachItAndItsCaseRowOnlyWhileItIsLoaded) {
    ASSERT_EQ(mainWindow(), static_cast<MainWindowCalls*>(w));
    EXPECT_EQ(&currentCase().rowControl(), w->Data1);
    const std::pair<char, QPlainTextEdit*> tabs[] = {{'A', w->SumMeasure}, {'M', w->SumMorph},
                                                     {'r', w->SumRhythm},  {'I', w->SumHx},
                                                     {'C', w->SumClin},    {'X', nullptr}};
    for (const auto& [key, box] : tabs) {
        const QString text = QStringLiteral("Tab %1").arg(key);
        mainWindow()->setSummaryText(key, text);
        EXPECT_EQ(mainWindow()->summaryText(key), box ? text : QString()) << key;
        if (box) {
            EXPECT_EQ(box->toPlainText(), text) << key;
        }
    }
    for (QPlainTextEdit* box : {w->SumMeasure, w->SumMorph, w->SumRhythm, w->SumHx, w->SumClin})
        EXPECT_NE(box->toPlainText(), "Tab X");

    Forms::unloadAll();
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_FALSE(currentCase().hasRowControl());
    EXPECT_EQ(currentCase().row(), nullptr);
}

TEST_F(MainWindow, DogMeasurementsTypedAndTabbedAreAnalysedAndStored) {
    const char* values[MeasureBoxCount] = {"0.5", "30", "100", "3", "50", "0.5", "0.25", "200", "180", "70"};
    for (int i = 0; i < MeasureBoxCount; ++i)
        enter(w->box(static_cast<MeasureBox>(i)), values[i]);

    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_EQ(yellowBoxes(*w), QStringList({"PHeight", "RHtTx", "STDepTx", "RateTx"}));
    const QString expected = "ANALYSIS (Canine)\r\nElevated P Wave Height\r\nElevated R Wave Height\r\n"
                             "Excessive S-T Interval Depression\r\nTachycardia\r\n";
    EXPECT_EQ(w->AnalysisText, expected);
    EXPECT_EQ(clientField("Analysis").toString(), expected);
    EXPECT_EQ(w->SumMeasure->toPlainText(), QString(expected).remove('\r'));
    EXPECT_EQ(caseRowFlags("Measure K9"), QStringList({"P Ht >", "R Ht >", "S-T depression", "Rate >"}));
    EXPECT_TRUE(caseRowFlags("Measure Fel").isEmpty());
    // The typed values went back to the case row with the analysis.
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(clientField("S-T Dep").toDouble(), 0.25);

    // Correcting the values clears the old findings: every run resets all fifteen flags.
    enter(w->PHeight, "0.4");
    enter(w->RHtTx, "2.75");
    enter(w->STDepTx, "0.2");
    enter(w->RateTx, "160");
    EXPECT_TRUE(yellowBoxes(*w).isEmpty());
    EXPECT_TRUE(caseRowFlags("Measure K9").isEmpty());
    EXPECT_EQ(clientField("Analysis").toString(), "ANALYSIS (Canine)\r\n");
}

TEST_F(MainWindow, TabMovesThroughTheBoxesInOrderAndKeepsTheNextEntrySelected) {
    focus(w->PHeight);
    for (int i = 1; i < MeasureBoxCount; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), w->box(static_cast<MeasureBox>(i)));
        // Saving the row after the analysis must not drop the selection, so typing replaces the entry.
        EXPECT_EQ(w->box(static_cast<MeasureBox>(i))->selectedText(),
                  w->box(static_cast<MeasureBox>(i))->text());
    }
}

TEST_F(MainWindow, CatMeasurementsUseTheFelineTable) {
    addCatCase(2);
    openCase(2, "C", "");
    const char* values[MeasureBoxCount] = {"0.1", "30",    "80",  "0.95", "40",
                                           "0.2", "-0.15", "150", "150",  "-50"};
    for (int i = 0; i < MeasureBoxCount; ++i)
        enter(w->box(static_cast<MeasureBox>(i)), values[i]);
    EXPECT_EQ(yellowBoxes(*w), QStringList({"RHtTx", "STDepTx", "RateTx", "EAxisTx"}));
    const QString expected =
        "ANALYSIS (Feline)\r\nElevated R Wave Height\r\nExcessive S-T Interval Elevation\r\n"
        "Bradycardia\r\nLeft (electrical) axis deviation\r\n";
    EXPECT_EQ(clientField("Analysis", 2).toString(), expected);
    EXPECT_EQ(caseRowFlags("Measure Fel"),
              QStringList({"R Ht >", "S-T elevation", "Rate <", "E axis dev left"}));
    // The dog case kept its own analysis (run when its box was left before the cat was opened).
    EXPECT_EQ(clientField("Analysis", 1).toString(), "ANALYSIS (Canine)\r\n");
    EXPECT_TRUE(caseRowFlags("Measure K9").isEmpty());
}

TEST_F(MainWindow, DogLimitsFollowTheSizeClass) {
    openCase(1, "D", "P");
    enter(w->RateTx, "200");
    EXPECT_TRUE(caseRowFlags("Measure K9").isEmpty());
    openCase(1, "D", "S");
    w->Hidden->click();
    EXPECT_EQ(caseRowFlags("Measure K9"), QStringList({"Rate >"}));
}

TEST_F(MainWindow, NonNumericEntryIsRefusedAndKeepsTheFocus) {
    enter(w->PWidthTx, "30");
    const QString before = clientField("Analysis").toString();
    enter(w->PRIntvTx, "12abc");
    ASSERT_EQ(dialogs->records.size(), 1); // the box the focus went to is not validated as well
    const DialogRecord r = dialogs->last();
    EXPECT_EQ(r.text, "Your entry is not a number, please check your typing!");
    EXPECT_EQ(r.icon, Dialogs::vbCritical);
    EXPECT_EQ(r.title, MsgTitle);
    EXPECT_EQ(QApplication::focusWidget(), w->PRIntvTx);
    EXPECT_EQ(w->PRIntvTx->selectedText(), "12abc");
    EXPECT_EQ(clientField("Analysis").toString(), before);

    // Clicking into another box does not open its calculator while the refused box takes the focus back.
    QTest::mouseClick(w->RHtTx, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs->recordsOf("InputBox").size(), 0);
    EXPECT_EQ(dialogs->recordsOf("MsgBox").size(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w->PRIntvTx);

    // An emptied box is refused too, every time it is left.
    w->PRIntvTx->clear();
    QTest::keyClick(w->PRIntvTx, Qt::Key_Tab);
    settle();
    EXPECT_EQ(dialogs->records.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->PRIntvTx);
}

// A number no trace can show is refused as a word is: the box's own rule names the measurement and its range,
// the focus stays, nothing is analysed or stored.
TEST_F(MainWindow, AMeasurementOutsideItsRangeIsRefusedAndKeepsTheFocus) {
    const char* typed[MeasureBoxCount] = {"-10.5", "-30", "5000", "-2",    "1E+308",
                                          "10.2",  "-11", "1E+4", "1E+23", "270"};
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const auto b = static_cast<MeasureBox>(i);
        const QVariant stored = clientField(measureClientFields()[size_t(i)]);
        const QString analysis = clientField("Analysis").toString();
        dialogs->clear();
        enter(w->box(b), typed[i]);
        EXPECT_EQ(dialogs->texts(), QStringList(MeasureEntryRefusal(b, typed[i]))) << typed[i];
        EXPECT_TRUE(dialogs->texts().value(0).startsWith("The ")) << typed[i];
        EXPECT_EQ(QApplication::focusWidget(), w->box(b)) << typed[i];
        EXPECT_EQ(clientField("Analysis").toString(), analysis) << typed[i];
        EXPECT_EQ(clientField(measureClientFields()[size_t(i)]), stored) << typed[i];
        enter(w->box(b), "0"); // on to the next box
    }
}

// A P wave may be negative in lead II and a T wave positive, negative or biphasic: both heights keep their
// sign and are judged by their size.
TEST_F(MainWindow, SignedPAndTHeightsAreKeptAndJudgedByTheirSize) {
    enter(w->RHtTx, "2");
    enter(w->PHeight, "-0.5");
    enter(w->THtTx, "-0.5");
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), -0.5);
    EXPECT_DOUBLE_EQ(clientField("T Ht").toDouble(), -0.5);
    EXPECT_EQ(clientField("Analysis").toString(), "ANALYSIS (Canine)\r\nElevated P Wave Height\r\n");
    enter(w->THtTx, "-0.51");
    EXPECT_EQ(caseRowFlags("Measure K9"), QStringList({"P Ht >", "T Ht >"}));
    EXPECT_EQ(yellowBoxes(*w), QStringList({"PHeight", "THtTx"}));
}

// A value stored before the rule (an old case, another program on the shared file) never holds the vet in its
// box: left unchanged it is kept, and the analysis names it and judges nothing of it until it is corrected.
// A changed value meets the rule.
TEST_F(MainWindow, AStoredValueItsBoxWouldRefuseIsKeptUntilChangedAndLeftOutOfTheAnalysis) {
    const struct {
        MeasureBox box;
        QVariant stored;
        const char* refusedChange;
        const char* correction;
        const char* flagWhileStored; // the finding that a value read as a number would have given
    } cases[] = {
        {B::PHeight, 1000000, "2000000", "0.3", "P Ht >"},
        {B::RHt, -2, "-3", "1.8", "R Ht >"},
        {B::QRSWidth, "abc", "abd", "50", ""},
        {B::Rate, "", "x", "120", ""},
        {B::EAxis, QVariant(), " ", "70", ""},
        {B::RHt, "", " ", "1.8", "T Ht >"}, // a blank R height: the T height is not judged against 0
    };
    for (const auto& c : cases) {
        const QString field = measureClientFields()[size_t(c.box)];
        SCOPED_TRACE(field.toStdString() + " " + c.stored.toString().toStdString());
        database()->Execute(QStringLiteral("UPDATE CLIENT SET [%1] = ? WHERE CaseNo = 1").arg(field),
                            {c.stored});
        const auto storedAsBefore = [&, before = clientField(field)] {
            const QVariant now = clientField(field);
            return now.isNull() == before.isNull() && now == before;
        };
        openCase(1, "D", "M");
        QLineEdit* box = w->box(c.box);
        const QString words = refusedMeasureInWords(c.box, box->text());
        ASSERT_FALSE(words.isEmpty());
        if (c.box == B::PHeight) {
            EXPECT_EQ(words, "P Ht 1000000 (outside -10 to 10 mV)");
        }

        dialogs->clear();
        focus(box);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
        EXPECT_NE(QApplication::focusWidget(), box);
        EXPECT_TRUE(storedAsBefore());
        const QString analysis = clientField("Analysis").toString();
        const QString line = box->text().trimmed().isEmpty()
                                 ? "Not entered, so not analysed: " + field + ".\r\n"
                                 : "Left out of this analysis until corrected: " + words + ".\r\n";
        EXPECT_TRUE(analysis.contains(line)) << analysis.toStdString();
        EXPECT_FALSE(caseRowFlags("Measure K9").contains(c.flagWhileStored));
        EXPECT_FALSE(yellowBoxes(*w).contains(box->objectName()));

        enter(box, c.refusedChange);
        EXPECT_EQ(dialogs->texts(), QStringList(MeasureEntryRefusal(c.box, c.refusedChange)));
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_TRUE(storedAsBefore());

        enter(box, c.correction);
        EXPECT_NE(QApplication::focusWidget(), box);
        EXPECT_DOUBLE_EQ(clientField(field).toDouble(), QString(c.correction).toDouble());
        EXPECT_EQ(clientField("Analysis").toString(), "ANALYSIS (Canine)\r\n");
    }
}

// The way to the menus (Alt, Alt+letter, a menu opened and closed again), a pop-up menu or another window
// does not leave the measurement box: an empty box is not refused and a "?" is neither replaced nor analysed.
TEST_F(MainWindow, TheMenuBarAPopUpOrAnotherWindowDoNotLeaveTheBox) {
    QWidget other;
    const struct {
        const char* way;
        std::function<void()> go;
    } ways[] = {
        {"Alt, then Esc",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
             settle();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Alt+F, then Esc twice",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
             settle();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Alt+U, Left to the Edit menu, then Esc twice",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
             settle();
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
         }},
        {"Alt+M (a summary tab)",
         [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier); }},
        {"the File menu clicked open and closed",
         [this] {
             QTest::mouseClick(w->menuBar, Qt::LeftButton, {},
                               w->menuBar->actionGeometry(w->FFile->menuAction()).center());
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
             settle();
             if (QApplication::focusWidget() == w->menuBar)
                 QTest::keyClick(w->menuBar, Qt::Key_Escape);
         }},
        {"the client details' pop-up menu",
         [this] {
             QTest::mouseClick(w->CliDetails, Qt::RightButton);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
         }},
        {"another window, then back",
         [this, &other] {
             other.show();
             other.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&other));
             settle();
             w->activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(w));
         }},
    };
    for (const auto& way : ways) {
        for (const char* text : {"", "?"}) {
            SCOPED_TRACE(std::string(way.way) + " from \"" + text + "\"");
            w->PHeight->setText(text);
            focus(w->PHeight);
            dialogs->clear();
            const QVariant analysis = clientField("Analysis");
            way.go();
            settle();
            EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
            EXPECT_EQ(w->PHeight->text(), text);
            EXPECT_EQ(clientField("Analysis"), analysis);
            EXPECT_EQ(QApplication::focusWidget(), w->PHeight);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
    }
}

// A box left through the menu bar is checked once the focus lands on another entry of the window.
TEST_F(MainWindow, ABoxLeftByWayOfTheMenuBarIsCheckedWhereTheFocusLands) {
    w->PHeight->setText("");
    focus(w->PHeight);
    QTest::keyClick(w->PHeight, Qt::Key_Alt, Qt::AltModifier);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), w->menuBar);
    QTest::mouseClick(w->RHtTx, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs->texts(), QStringList({"Your entry is not a number, please check your typing!"}));
    EXPECT_EQ(QApplication::focusWidget(), w->PHeight);
    EXPECT_EQ(dialogs->recordsOf("InputBox").size(), 0); // the other box's calculator does not open

    dialogs->clear();
    w->PHeight->setText("?");
    QTest::keyClick(w->PHeight, Qt::Key_F, Qt::AltModifier);
    settle();
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(QApplication::focusWidget(), w->PHeight);
    QTest::keyClick(w->PHeight, Qt::Key_Tab); // now it is left
    settle();
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(w->PHeight->text(), ".3");
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.3);
}

// The refusal's message is a window of its own: the box the Tab went to loses the focus to it, and the window
// comes back to the refused box. Neither is a second leave to check.
TEST_F(MainWindow, TheRefusalMessageWindowLeavesNoSecondBoxToCheck) {
    QWidget message;
    w->PHeight->setText("");
    w->PWidthTx->setText(""); // as in a new case
    focus(w->PHeight);
    dialogs->holdOpen(100);
    QTimer::singleShot(10, [&] {
        message.show();
        message.activateWindow();
    });
    // The main window is active again only once the message has gone.
    QTimer::singleShot(150, [this] { w->activateWindow(); });
    QTest::keyClick(w->PHeight, Qt::Key_Tab);
    QTest::qWait(300);
    settle();
    EXPECT_EQ(dialogs->texts(), QStringList({"Your entry is not a number, please check your typing!"}));
    EXPECT_EQ(QApplication::focusWidget(), w->PHeight);
}

// The refusal's message is open for a while, as a real one is while the vet reads it: the calculator of the
// box clicked meanwhile must not open over it.
TEST_F(MainWindow, ClickingAnotherBoxOpensNoCalculatorWhileTheRefusalIsRead) {
    dialogs->holdOpen(200);
    focus(w->PRIntvTx);
    w->PRIntvTx->setText("12abc");
    QTest::mouseClick(w->RHtTx, Qt::LeftButton);
    settle();
    EXPECT_EQ(dialogs->recordsOf("MsgBox").size(), 1);
    EXPECT_EQ(dialogs->recordsOf("InputBox").size(), 0) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->PRIntvTx);
}

// A measurement typed and not yet checked (the vet went from the box straight to a command) is checked as
// leaving the box would check it: the box's own refusal, the command not run, the focus back in the box;
// never a bare "Type mismatch" from writing the row.
TEST_F(MainWindow, ACommandFirstChecksAMeasurementLeftUnchecked) {
    w->RecentCli[1]->setText("Case# 1, Rex Smith");
    for (QAction* command :
         {w->NewCase, w->OpenRec, w->EditAnCli, w->RecentCli[1], w->MenuDiffDx, w->Review}) {
        SCOPED_TRACE(command->objectName().toStdString());
        dialogs->clear();
        focus(w->PWidthTx);
        w->PWidthTx->setText("12abc");
        command->setEnabled(true);
        command->trigger();
        settle();
        EXPECT_EQ(dialogs->texts(), QStringList({"Your entry is not a number, please check your typing!"}));
        EXPECT_EQ(QApplication::focusWidget(), w->PWidthTx);
        EXPECT_EQ(w->PWidthTx->text(), "12abc");
    }
}

// A number changed in a box that keeps the focus (typed, or a calculator's answer) is settled by every
// command that reads the analysis or leaves the case, as leaving the box would: the check, then the analysis,
// so the flags and the text describe what the box now holds.
TEST_F(MainWindow, ACommandFirstSettlesAChangedNumber) {
    w->RecentCli[1]->setText("Case# 1, Rex Smith");
    QAction* const commands[] = {w->MenuDiffDx, w->Review,  w->MenuRhythm, w->Morphology, w->HxMenu,
                                 w->ClinMenu,   w->NewCase, w->OpenRec,    w->EditAnCli,  w->RecentCli[1]};
    for (QAction* command : commands) {
        SCOPED_TRACE(command->objectName().toStdString());
        openCase(1, "D", "M");
        enter(w->RHtTx, "3.6");
        ASSERT_TRUE(caseRowFlags("Measure K9").contains("R Ht >"));
        focus(w->RHtTx);
        w->RHtTx->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), "1.5");
        dialogs->clear();
        // Whatever modal window the command opens is closed again.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        command->trigger();
        settle();
        EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 1.5);
        EXPECT_FALSE(caseRowFlags("Measure K9").contains("R Ht >"));
        EXPECT_FALSE(clientField("Analysis").toString().contains("Elevated R Wave Height"));
        EXPECT_FALSE(dialogs->texts().contains("Your entry is not a number, please check your typing!"));
        Forms::unload<CaseDetails>();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
}

// A number typed in another form than the row shows it back (".5" for "0.5", "1.5" for "1.50") is settled
// like any other, and the command chosen then goes on at once.
TEST_F(MainWindow, ACommandGoesOnAfterSettlingANumberTheRowShowsInAnotherForm) {
    LinkedMode = "0";
    for (const char* typed : {"0.5", "1.50"}) {
        for (QAction* command : {w->EditAnCli, w->NewCase}) {
            SCOPED_TRACE(std::string(typed) + " then " + command->objectName().toStdString());
            openCase(1, "D", "M");
            focus(w->RHtTx);
            w->RHtTx->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), typed);
            dialogs->clear();
            command->trigger();
            settle();
            EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), QString(typed).toDouble());
            EXPECT_TRUE(Forms::loaded<CaseDetails>());
            EXPECT_EQ(dialogs->texts(), QStringList());
            Forms::unload<CaseDetails>();
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        }
    }
}

TEST_F(MainWindow, QuestionMarkTakesTheSpeciesDefault) {
    enter(w->RHtTx, "2.2");
    enter(w->PHeight, "?");
    EXPECT_EQ(w->PHeight->text(), ".3"); // 0.3 stored and shown again
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.3);
    enter(w->THtTx, "?");
    EXPECT_DOUBLE_EQ(clientField("T Ht").toDouble(), 0.44);
    EXPECT_TRUE(dialogs->records.isEmpty());

    addCatCase(2);
    openCase(2, "C", "");
    enter(w->RateTx, "?");
    EXPECT_DOUBLE_EQ(clientField("Rate", 2).toDouble(), 194);

    // A case with an unknown species code keeps the "?", which is then refused.
    w->EAxisTx->setText("100"); // the box the Tab above went to (empty for this cat) is valid when left
    currentCase().species = "d";
    enter(w->QTIntvTx, "?");
    EXPECT_EQ(w->QTIntvTx->text(), "?");
    EXPECT_EQ(dialogs->texts(), QStringList({"Your entry is not a number, please check your typing!"}));
}

// A case without a species (an imported case may have none) has no limits to be compared with: no test
// runs, no flag changes, and it gets a text saying why, never the analysis of the case analysed before.
TEST_F(MainWindow, UnknownSpeciesRunsNoTestAndStoresNoOtherCasesAnalysis) {
    enter(w->PHeight, "0.5");
    ASSERT_EQ(caseRowFlags("Measure K9"), QStringList({"P Ht >"}));
    addCatCase(2);
    database()->Execute("UPDATE CLIENT SET Species = NULL, Analysis = NULL WHERE CaseNo = 2");
    openCase(2, "", "");
    for (const char* value : {"120", "30"}) {
        enter(w->EAxisTx, value); // the last box: Tab leaves the boxes
        EXPECT_TRUE(yellowBoxes(*w).isEmpty());
        EXPECT_EQ(caseRowFlags("Measure K9"), QStringList({"P Ht >"}));
        EXPECT_EQ(clientField("Analysis", 2).toString(), NoSpeciesAnalysisText);
        EXPECT_EQ(w->SumMeasure->toPlainText(), QString(NoSpeciesAnalysisText).replace("\r\n", "\n"));
    }
    EXPECT_EQ(clientField("Analysis", 1).toString(), "ANALYSIS (Canine)\r\nElevated P Wave Height\r\n");
    EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join('|').toStdString();
}

TEST_F(MainWindow, RowChangedByAnotherWriterStillGetsTheAnalysis) {
    // Another computer edits the case after the window read it: the save is answered by saving again,
    // which keeps both the other writer's field and this window's entries.
    database()->Execute("UPDATE CLIENT SET Telephone = '555 0101' WHERE CaseNo = 1");
    enter(w->PHeight, "0.5");
    EXPECT_TRUE(dialogs->records.isEmpty());
    EXPECT_EQ(clientField("Analysis").toString(), "ANALYSIS (Canine)\r\nElevated P Wave Height\r\n");
    EXPECT_DOUBLE_EQ(clientField("P Ht").toDouble(), 0.5);
    EXPECT_EQ(clientField("Telephone").toString(), "555 0101");
}

namespace {

// Every value of a table, row by row in table order.
QList<QVariantList> tableRows(Database& db, const QString& table) {
    QList<QVariantList> rows;
    auto rs = db.OpenRecordset(table);
    for (; !rs->EOF_(); rs->MoveNext()) {
        QVariantList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Field(i);
        rows << row;
    }
    return rows;
}

struct FlagTableDamage {
    const char* name;
    const char* species;
    const char* table;
    const char* sql;
    const char* found; // what the message says stands first
};

void PrintTo(const FlagTableDamage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFlagTable : public MainWindowFixture, public ::testing::WithParamInterface<FlagTableDamage> {};

} // namespace

// A flag table whose first row is not the case row (a damaged or foreign database): the disease rows keep
// their reference flags, the case keeps its stored analysis, and the vet is told why.
TEST_P(DamagedFlagTable, IsReportedAndNothingIsWritten) {
    const FlagTableDamage& d = GetParam();
    currentCase().species = d.species;
    database()->Execute("UPDATE CLIENT SET Analysis = 'stored text' WHERE CaseNo = 1");
    database()->Execute(d.sql);
    const QList<QVariantList> before = tableRows(*database(), d.table);
    enter(w->PHeight, "0.9"); // abnormal for both species
    ASSERT_EQ(dialogs->records.size(), 1);
    const QString text = dialogs->last().text;
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("The table [%1] does not begin with the case row \"AAUnknown\" (%2).")
                            .arg(d.table, d.found)))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("nothing has been written. The database may be damaged or may not be a Vantrel "
                              "Vet database."))
        << text.toStdString();
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbInformation);
    EXPECT_EQ(dialogs->last().title, MsgTitle);
    EXPECT_EQ(tableRows(*database(), d.table), before);
    EXPECT_EQ(clientField("Analysis").toString(), "stored text");
    EXPECT_TRUE(yellowBoxes(*w).isEmpty());
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    // Nothing is left half-done: a later transaction of another window still commits.
    EXPECT_EQ(database()->transactionDepth(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FirstRows, DamagedFlagTable,
    ::testing::Values(
        FlagTableDamage{"DiseaseNamedFirst", "D", "Measure K9",
                        "UPDATE [Measure K9] SET Disease = 'Foreign' WHERE rowid = "
                        "(SELECT MIN(rowid) FROM [Measure K9])",
                        "its first row is \"Foreign\""},
        FlagTableDamage{"CaseRowInOtherCapitals", "D", "Measure K9",
                        "UPDATE [Measure K9] SET Disease = 'aaunknown' WHERE Disease = 'AAUnknown'",
                        "its first row is \"aaunknown\""},
        FlagTableDamage{"CaseRowDeleted", "D", "Measure K9",
                        "DELETE FROM [Measure K9] WHERE Disease = 'AAUnknown'",
                        "its first row is \"Dilated cardiomyopathy\""},
        FlagTableDamage{"FelineCaseRowDeleted", "C", "Measure Fel",
                        "DELETE FROM [Measure Fel] WHERE Disease = 'AAUnknown'",
                        "its first row is \"Hypertrophic cardiomyopathy\""},
        FlagTableDamage{"EmptyTable", "D", "Measure K9", "DELETE FROM [Measure K9]", "it holds no rows"}),
    [](const ::testing::TestParamInfo<FlagTableDamage>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, CalculatorsAskAndFillTheBox) {
    dialogs->answerInput("3");
    QTest::mouseClick(w->PHeight, Qt::LeftButton);
    settle();
    ASSERT_EQ(dialogs->records.size(), 1);
    DialogRecord r = dialogs->last();
    EXPECT_EQ(r.kind, "InputBox");
    EXPECT_EQ(r.title, "P Height Calculation");
    EXPECT_EQ(r.helpTopic, 1095);
    EXPECT_TRUE(r.text.endsWith("\r\nEnter '?' if your trace does not allow this measurement."));
    EXPECT_EQ(r.defaultText, "");
    EXPECT_EQ(w->PHeight->text(), ".3");
    EXPECT_EQ(QApplication::focusWidget(), w->PHeight);

    // Enter opens it too, even over a value; Cancel leaves the box alone.
    focus(w->PRIntvTx);
    dialogs->answerInput("3 boxes");
    QTest::keyClick(w->PRIntvTx, Qt::Key_Return);
    EXPECT_EQ(w->PRIntvTx->text(), "60");
    dialogs->answerInput("");
    QTest::keyClick(w->PRIntvTx, Qt::Key_Return);
    EXPECT_EQ(w->PRIntvTx->text(), "60");
    dialogs->answerInput("4.33");
    w->RateTx_Click();
    EXPECT_EQ(w->RateTx->text(), "129.9");
    dialogs->answerInput("-1.5");
    w->STDepTx_Click();
    EXPECT_EQ(w->STDepTx->text(), "-.15");
    dialogs->answerInput("?");
    w->QTIntvTx_Click();
    EXPECT_EQ(w->QTIntvTx->text(), "?");
}

// The boxes are narrow: a value that does not fit shows its start (".123456", not "1234568", which reads as
// another number) once the box is filled or left, and when a case is loaded.
TEST_F(MainWindow, ALongValueShowsItsStart) {
    const auto shownFromStart = [](QLineEdit* box) {
        return box->cursorPosition() == 0 &&
               box->fontMetrics().horizontalAdvance(box->text()) > box->width() - 8;
    };
    dialogs->answerInput("1.234568");
    QTest::mouseClick(w->PHeight, Qt::LeftButton);
    settle();
    ASSERT_EQ(w->PHeight->text(), ".1234568");
    EXPECT_TRUE(shownFromStart(w->PHeight)) << w->PHeight->cursorPosition();
    QTest::keyClick(w->PHeight, Qt::Key_Tab);
    settle();
    EXPECT_TRUE(shownFromStart(w->PHeight)) << w->PHeight->cursorPosition();

    database()->Execute("UPDATE CLIENT SET [P Width] = 41.2345678, Rate = 123.456789012 WHERE CaseNo = 1");
    openCase(1, "D", "M");
    settle();
    EXPECT_TRUE(shownFromStart(w->PWidthTx)) << w->PWidthTx->text().toStdString();
    EXPECT_TRUE(shownFromStart(w->RateTx)) << w->RateTx->text().toStdString();
}

TEST_F(MainWindow, AxisCalculator) {
    dialogs->answerInput("-10");
    dialogs->answerInput("10");
    w->EAxisTx_Click();
    EXPECT_EQ(w->EAxisTx->text(), "150.01");
    ASSERT_EQ(dialogs->records.size(), 2);
    EXPECT_EQ(dialogs->records[0].title, "Electrical Axis calculation Step 1");
    EXPECT_EQ(dialogs->records[1].title, "Electrical Axis calculation Step 2");
    EXPECT_EQ(dialogs->records[1].helpTopic, 1051);

    dialogs->clear();
    dialogs->answerInput("0");
    dialogs->answerInput("5");
    w->EAxisTx_Click();
    EXPECT_EQ(w->EAxisTx->text(), "150.01");
    EXPECT_EQ(dialogs->last().text, "Check your data entry! Division by zero");
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbCritical);

    dialogs->clear();
    dialogs->answerInput("?");
    w->EAxisTx_Click();
    EXPECT_EQ(w->EAxisTx->text(), "?");
    EXPECT_EQ(dialogs->records.size(), 1); // no second step

    dialogs->clear();
    dialogs->answerInput("10");
    dialogs->answerInput("");
    w->EAxisTx_Click();
    EXPECT_EQ(w->EAxisTx->text(), "?");

    dialogs->answerInput("10");
    dialogs->answerInput("?");
    w->EAxisTx_Click();
    EXPECT_EQ(w->EAxisTx->text(), "29.99");
}

TEST_F(MainWindow, MarkerFollowsTheFocusAndBlinks) {
    // The real 200 ms ticks go on while the test runs; on a busy machine one may fall between two steps,
    // so a blink is checked as two ticks in a row giving yellow and rest, in either order.
    const auto blinks = [&](const MarkerLine& line) {
        w->Timer1_Timer();
        const QColor first = line.BorderColor;
        w->Timer1_Timer();
        const QColor second = line.BorderColor;
        return first != second && (first == MarkerYellow || second == MarkerYellow) &&
               (first == windowTextColour() || second == windowTextColour());
    };
    EXPECT_EQ(w->CurrentMarker, &w->PHt);
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_EQ(w->Timer1->Interval(), 200);
    EXPECT_TRUE(blinks(w->PHt));

    focus(w->RateTx);
    EXPECT_FALSE(w->Timer1->Enabled());
    focus(w->THtTx);
    EXPECT_TRUE(w->Timer1->Enabled());
    EXPECT_EQ(w->CurrentMarker, &w->THt);
    EXPECT_TRUE(blinks(w->THt));
    // A valid entry puts the line back to rest; the blink goes on.
    w->Timer1_Timer();
    QTest::keyClicks(w->THtTx, "0.2");
    QTest::keyClick(w->THtTx, Qt::Key_Tab);
    settle();
    EXPECT_EQ(w->THt.BorderColor, windowTextColour());
    EXPECT_EQ(w->CurrentMarker, &w->SSupp);
    EXPECT_TRUE(w->Timer1->Enabled());
}

// The summary tabs show what the analysis and the checklists recorded: no key, cut, paste, drop or context
// menu command changes them, so the stored finding texts stay as the flags were set. They can be selected
// and copied.
TEST_F(MainWindow, SummaryTabsAreReadOnlyButCanBeCopied) {
    const QStringList fields = {"Analysis", "Morph", "Rhythm", "Hx", "Clin"};
    database()->Execute("UPDATE CLIENT SET Analysis = 'ANALYSIS (Canine)\r\n', Morph = 'No Data', "
                        "Rhythm = 'Sinus rhythm\r\nWandering pacemaker\r\n', Hx = 'Syncope\r\n', "
                        "Clin = 'No Data' WHERE CaseNo = 1");
    openCase(1, "D", "M");
    QStringList stored;
    for (const QString& f : fields)
        stored << clientField(f).toString();
    for (QPlainTextEdit* box : {w->SumMeasure, w->SumMorph, w->SumRhythm, w->SumHx, w->SumClin}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QString shown = box->toPlainText();
        QApplication::clipboard()->setText("pasted");
        w->SumTabBox->setCurrentWidget(box);
        box->setFocus();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, box);
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(focused, "abc 1");
        for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Return})
            QTest::keyClick(focused, key);
        QTest::keyClick(focused, Qt::Key_V, Qt::ControlModifier);
        // No input method composes characters (dead keys, compose sequences) into it either.
        EXPECT_FALSE(box->testAttribute(Qt::WA_InputMethodEnabled));
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Delete);
        QTest::keyClick(focused, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(box->toPlainText(), shown);
        QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        std::unique_ptr<QMenu> menu(box->createStandardContextMenu());
        QStringList offered;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->isVisible())
                offered << QString(a->text()).remove('&').section('\t', 0, 0);
        EXPECT_EQ(offered, QStringList({"Copy", "Select All"}));
    }
    // Saving the row keeps every finding text as it was stored.
    w->commitOpenCase();
    for (qsizetype i = 0; i < fields.size(); ++i)
        EXPECT_EQ(clientField(fields[i]).toString(), stored[i]) << fields[i].toStdString();
}

TEST_F(MainWindow, SummaryTabsByAccessKey) {
    const std::pair<char, QPlainTextEdit*> tabs[] = {
        {'M', w->SumMorph}, {'R', w->SumRhythm}, {'I', w->SumHx}, {'C', w->SumClin}, {'A', w->SumMeasure}};
    for (const auto& [key, box] : tabs) {
        w->selectSummaryTab(key);
        EXPECT_EQ(w->SumTabBox->currentWidget(), box);
    }
    w->selectSummaryTab('Z');
    EXPECT_EQ(w->SumTabBox->currentWidget(), w->SumMeasure);
    EXPECT_EQ(w->SumTabBox->tabText(3), "H&istory");
    EXPECT_EQ(w->SumHx->toPlainText(), "No Data"); // bound to the open case
}

TEST_F(MainWindow, SnapshotMarksTheCaseModified) {
    w->PhotoIn->click();
    w->PhotoOut->click();
    EXPECT_EQ(clientField("Modified").toInt(), 0);
    w->RHtTx->setText("2.3");
    w->PhotoOut->click();
    EXPECT_EQ(clientField("Modified").toInt(), 1);
    EXPECT_FLOAT_EQ(w->snapshot().values()[static_cast<size_t>(B::RHt)], 1.8f);
}

TEST_F(MainWindow, LoadingSetsLimitsCaptionAndMenus) {
    RateLimit = QrsLimit = RHeightLimit = 0;
    EditionSuffix = "NW";
    w->Form_Load();
    EXPECT_FLOAT_EQ(RateLimit, 160);
    EXPECT_FLOAT_EQ(QrsLimit, 55);
    EXPECT_FLOAT_EQ(RHeightLimit, 2.75f);
    EXPECT_EQ(w->Caption(), "Vantrel Vet"); // the start procedure gives it the version
    EXPECT_FALSE(w->DataLocn->isEnabled());
    EXPECT_FALSE(w->NetWorkECG->isEnabled());
    EXPECT_EQ(w->RecentCli[1]->text(), "Case1");
    EXPECT_EQ(w->RecentCli[10]->text(), "Case10");
    EXPECT_EQ(w->toolbarButton("DiffDx")->toolTip(), "Create the Differerential Diagnosis");
    EXPECT_TRUE(w->toolbarButton("DiffDx")->isEnabled());
    w->MenuDiffDx->setEnabled(false); // the button follows its menu command
    EXPECT_FALSE(w->toolbarButton("DiffDx")->isEnabled());
    w->MenuDiffDx->setEnabled(true);
    EXPECT_TRUE(w->toolbarButton("DiffDx")->isEnabled());
    EXPECT_EQ(w->CliDetails->toolTip(), "Double click to locate other cases");
    EXPECT_EQ(w->size(), QSize(632, 434 + w->menuBar->height()));
}

TEST_F(MainWindow, ToolbarKeysMatchExactly) {
    w->Toolbar1_ButtonClick("PrinterSet");
    ASSERT_EQ(dialogs->records.size(), 1);
    EXPECT_EQ(dialogs->last().kind, "PrinterSetup");
    w->Toolbar1_ButtonClick("printerset");
    w->Toolbar1_ButtonClick("Nothing");
    EXPECT_EQ(dialogs->records.size(), 1);
}

TEST_F(MainWindow, SmallCommandMessages) {
    w->DataLocn->setEnabled(true);
    w->DataLocn->trigger();
    EXPECT_EQ(dialogs->last().text, "The current location of your database is: " + path);
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbInformation);

    w->Lumetra->trigger();
    EXPECT_EQ(
        dialogs->last().text,
        "Make sure you have installed the Lumetra. It must be installed seperately from the Vantrel Vet.");
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbCritical);
    Settings::SaveSetting("Lumetra", "Paths", "AppPath", dir.path() + "/nowhere/");
    dialogs->clear();
    w->Lumetra->trigger();
    EXPECT_EQ(dialogs->records.size(), 1); // the tutor cannot be started: the same message
}

TEST_F(MainWindow, ExitQuestion) {
    w->RecentCli[1]->setText("Case# 1, Rex Example");
    dialogs->answerMsgBox(Dialogs::vbNo);
    EXPECT_FALSE(w->Unload());
    EXPECT_EQ(dialogs->last().text, "Do you really want to exit the Vantrel?");
    EXPECT_EQ(dialogs->last().buttons, Dialogs::vbYesNo);
    EXPECT_EQ(dialogs->last().icon, Dialogs::vbQuestion);
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 1", "none"), "none");
    EXPECT_TRUE(Forms::loaded<ECGTrace>());
    EXPECT_FALSE(programEnded);

    LinkedMode = "2";
    w->RHtTx->setText("2.5"); // changed since the (all-zero) snapshot
    dialogs->answerMsgBox(Dialogs::vbYes);
    EXPECT_TRUE(w->Unload());
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 1"), "Case# 1, Rex Example");
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 10"), "Case10");
    EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked", "unset"), "0");
    EXPECT_EQ(clientField("Modified").toInt(), 1);
    EXPECT_TRUE(programEnded);
}

// Exit while a new case is being entered names that case in its one question, whichever way the window is
// closed; "No" keeps everything typed, "Yes" ends the program with nothing of the new case stored.
TEST_F(MainWindow, ExitNamesANewCaseBeingEntered) {
    const std::pair<const char*, std::function<void(ECGTrace&)>> ways[] = {
        {"menu", [](ECGTrace& t) { t.Exit->trigger(); }},
        {"toolbar", [](ECGTrace& t) { t.toolbarButton("Exit")->trigger(); }},
        {"close box", [](ECGTrace& t) { t.close(); }},
    };
    const QString question = "Do you really want to exit the Vantrel? The details typed for new case 2 "
                             "(Fern Hart) have not been stored and will be discarded.";
    CaseDetails& details = beginNewCase();
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        dialogs->clear();
        dialogs->answerMsgBox(Dialogs::vbNo);
        way(*w);
        settle();
        EXPECT_EQ(dialogs->texts(), QStringList(question));
        EXPECT_EQ(dialogs->last().buttons, Dialogs::vbYesNo);
        EXPECT_EQ(dialogs->last().icon, Dialogs::vbQuestion);
        EXPECT_FALSE(programEnded);
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        EXPECT_TRUE(details.newCasePending());
        EXPECT_EQ(details.SSurname->text(), "Hart");
    }
    // Placeholders name nothing: the number alone.
    details.SSurname->setText("Surname?");
    details.AnName->setText("Name?");
    dialogs->clear();
    dialogs->answerMsgBox(Dialogs::vbYes);
    w->close();
    EXPECT_EQ(dialogs->texts(),
              QStringList("Do you really want to exit the Vantrel? The details typed for new "
                          "case 2 have not been stored and will be discarded."));
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(clientRowCount(*database()), 1);
}

// The database folder made read-only during the session: Exit still ends the program, and one message names
// the file and says what was not stored (the measurement typed and not yet left, the changed mark), with no
// advice to use a command of a program that is closing.
TEST_F(MainWindow, ExitThatCannotStoreSaysOnceWhatWasNotStored) {
    const QStringList said = exitWithATypedMeasurement(true);
    EXPECT_TRUE(programEnded);
    ASSERT_EQ(said.size(), 2) << said.join("|").toStdString(); // the question, then one message
    EXPECT_TRUE(said[1].contains(QDir::toNativeSeparators(path))) << said[1].toStdString();
    EXPECT_TRUE(said[1].contains("read-only")) << said[1].toStdString();
    EXPECT_TRUE(said[1].contains("R Ht 2.5")) << said[1].toStdString();
    EXPECT_TRUE(said[1].contains("changed since its last differential")) << said[1].toStdString();
    EXPECT_FALSE(said[1].contains("Network the Vantrel")) << said[1].toStdString();
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 1.8);
    EXPECT_EQ(clientField("Modified").toInt(), 0);
}

// The database's folder renamed (a network drive gone) during a session: leaving a box, Open Case and Exit
// each say that the folder cannot be reached, and none advises choosing another database, which would split
// the practice's cases, nor restoring a backup.
TEST_F(MainWindow, AFolderGoneDuringASessionIsSaidToBeOutOfReachByEveryCommand) {
    const QString away = dir.path() + "-away";
    ASSERT_TRUE(QDir().rename(dir.path(), away));
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"leaving a box", [&] { enter(w->RHtTx, "2.5"); }},
        // An error that leaves a command is shown as the application shows it.
        {"Open Case", [&] { deliverShowingErrors([&] { return w->OpenRec_Click(), true; }); }},
        {"Exit",
         [&] {
             w->PHeight->setFocus();
             QTest::keyClicks(w->PHeight, "4");
             dialogs->answerMsgBox(Dialogs::vbYes);
             w->Unload();
         }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        dialogs->clear();
        step();
        settle();
        QStringList said = dialogs->texts();
        said.removeAll("Do you really want to exit the Vantrel?");
        ASSERT_FALSE(said.isEmpty());
        for (const QString& text : said) {
            EXPECT_TRUE(text.contains("cannot be reached") || text.contains("could not be reached"))
                << text.toStdString();
            EXPECT_FALSE(text.contains("read-only")) << text.toStdString();
            EXPECT_FALSE(text.contains("another database") || text.contains("Network the Vantrel"))
                << text.toStdString();
            EXPECT_FALSE(text.contains("backup")) << text.toStdString();
        }
        Forms::unload<LocCli>();
    }
    QDir().rename(away, dir.path());
}

// Another computer that only reads the file keeps Exit's write out all the same: the message says it was
// using the database, not writing to it.
TEST_F(MainWindow, ExitWhileAnotherComputerReadsSaysItWasUsingTheDatabase) {
    database()->Execute("UPDATE CLIENT SET [R Ht] = 1.8, Modified = 0 WHERE CaseNo = 1");
    openCase(1, "D", "M");
    w->Photograph();
    database()->Execute("PRAGMA busy_timeout = 0");
    OtherComputer other(path);
    other.exec("BEGIN");
    other.exec("SELECT count(*) FROM CLIENT");
    const QStringList said = exitTyping(w->RHtTx, "2.5");
    other.exec("ROLLBACK");
    EXPECT_TRUE(programEnded);
    ASSERT_EQ(said.size(), 2) << said.join("|").toStdString();
    EXPECT_TRUE(said[1].contains("another computer was using it")) << said[1].toStdString();
    EXPECT_FALSE(said[1].contains("writing")) << said[1].toStdString();
}

// The open case deleted on another computer: Exit still ends the program, and says that what was typed for
// the case, a value its box would refuse too, could not be stored because the case is gone.
TEST_F(MainWindow, ExitAfterTheCaseWasDeletedElsewhereSaysWhatWasNotStored) {
    const struct {
        const char* typed;
        const char* named;
    } values[] = {{"2.5", "R Ht 2.5"}, {"-1", "R Ht -1 (outside 0 to 10 mV)"}};
    for (const auto& v : values) {
        SCOPED_TRACE(v.typed);
        if (!Forms::loaded<ECGTrace>()) {
            w = &Forms::get<ECGTrace>();
            w->show();
        }
        database()->Execute("INSERT OR REPLACE INTO CLIENT (CaseNo, Surname, Species, [R Ht], Modified) "
                            "VALUES (2, 'Gone', 'D', 1.8, 0)");
        openCase(2, "D", "M");
        w->Photograph();
        OtherComputer(path).exec("DELETE FROM CLIENT WHERE CaseNo = 2");
        programEnded = false;
        const QStringList said = exitTyping(w->RHtTx, v.typed);
        EXPECT_TRUE(programEnded);
        ASSERT_EQ(said.size(), 2) << said.join("|").toStdString();
        EXPECT_TRUE(said[1].contains("has been deleted on another computer")) << said[1].toStdString();
        EXPECT_TRUE(said[1].contains(v.named)) << said[1].toStdString();
    }
}

TEST_F(MainWindow, ExitStoresAMeasurementTypedAndNotYetLeftWithTheChangedMark) {
    const QStringList said = exitWithATypedMeasurement(false);
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(said.size(), 1) << said.join("|").toStdString();
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 2.5);
    EXPECT_EQ(clientField("Modified").toInt(), 1);
}

// What the box holds at exit is what the case keeps, also when it was typed back to its value at the
// snapshot after another value had been stored.
TEST_F(MainWindow, ExitStoresAMeasurementTypedBackToItsFormerValue) {
    database()->Execute("UPDATE CLIENT SET [R Ht] = 1.8, Modified = 0 WHERE CaseNo = 1");
    openCase(1, "D", "M");
    w->Photograph();
    enter(w->RHtTx, "2.5");                               // stored on leaving
    const QStringList said = exitTyping(w->RHtTx, "1.8"); // back to the snapshot's value, not left
    EXPECT_TRUE(programEnded);
    EXPECT_EQ(said.size(), 1) << said.join("|").toStdString();
    EXPECT_DOUBLE_EQ(clientField("R Ht").toDouble(), 1.8);
}

// A box left at exit holding no number keeps the stored value and is said; the changed mark is stored.
TEST_F(MainWindow, ExitSaysAMeasurementThatIsNoNumberAndStoresTheMark) {
    database()->Execute("UPDATE CLIENT SET [P Width] = 40, Modified = 0 WHERE CaseNo = 1");
    openCase(1, "D", "M");
    w->Photograph();
    const QStringList said = exitTyping(w->PWidthTx, "abc");
    EXPECT_TRUE(programEnded);
    EXPECT_DOUBLE_EQ(clientField("P Width").toDouble(), 40);
    EXPECT_EQ(clientField("Modified").toInt(), 1);
    ASSERT_EQ(said.size(), 2) << said.join("|").toStdString();
    EXPECT_TRUE(said[1].contains("P Width abc (not a number)")) << said[1].toStdString();
}

// Exit, whichever way it is chosen, stores a value typed and not yet left only when its box would keep it:
// a value the box refuses keeps the stored one and is named, with why, in the message of what was not stored.
TEST_F(MainWindow, ExitStoresNoMeasurementItsBoxWouldRefuseAndNamesIt) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"File > Exit", [this] { w->Exit->trigger(); }},
        {"toolbar", [this] { w->toolbarButton("Exit")->trigger(); }},
        {"Alt+F X",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             settle();
             QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_X);
         }},
        {"close box or Alt+F4", [this] { w->close(); }},
    };
    const struct {
        MeasureBox box;
        const char* typed;
        const char* named;
    } values[] = {
        {B::PHeight, "25", "P Ht 25 (outside -10 to 10 mV)"},
        {B::QRSWidth, "1E+308", "QRS Width 1E+308 (outside 0 to 2000 ms)"},
        {B::RHt, "-1", "R Ht -1 (outside 0 to 10 mV)"},
        {B::PWidth, "abc", "P Width abc (not a number)"},
        {B::Rate, "", "Rate (no value)"},
    };
    for (const auto& [way, exit] : ways) {
        for (const auto& v : values) {
            SCOPED_TRACE(std::string(way) + " " + v.typed);
            const QString field = measureClientFields()[size_t(v.box)];
            const QVariant stored = clientField(field);
            if (!Forms::loaded<ECGTrace>()) {
                w = &Forms::get<ECGTrace>();
                openCase(1, "D", "M");
                w->show();
                w->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            }
            programEnded = false;
            focus(w->box(v.box));
            w->box(v.box)->selectAll();
            QTest::keyClicks(QApplication::focusWidget(), v.typed);
            if (QString(v.typed).isEmpty())
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
            dialogs->clear();
            dialogs->answerMsgBox(Dialogs::vbYes);
            exit();
            settle();
            EXPECT_TRUE(programEnded);
            EXPECT_EQ(clientField(field), stored);
            const QStringList said = dialogs->texts();
            ASSERT_EQ(said.size(), 2)
                << said.join("|").toStdString(); // the question, then what was not stored
            EXPECT_TRUE(said[1].contains(QStringLiteral("Not stored: ") + v.named + "."))
                << said[1].toStdString();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(MainWindow, ExitInNormalModeLeavesTheLinkSettingAlone) {
    LinkedMode = "0";
    dialogs->answerMsgBox(Dialogs::vbYes);
    EXPECT_TRUE(w->Unload());
    EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked", "unset"), "unset");
}

TEST_F(MainWindow, ExitWithASettingsFileThatCannotBeWrittenSaysSoOnceAndNamesTheFile) {
    // A folder where the settings file should be: nothing can be written there.
    const QString file = Settings::fileName("Vantrel");
    ASSERT_TRUE(QDir().mkpath(file));
    LinkedMode = "1";
    dialogs->answerMsgBox(Dialogs::vbYes);
    EXPECT_TRUE(w->Unload());
    QDir(file).removeRecursively();
    const QList<DialogRecord> boxes = dialogs->recordsOf("MsgBox");
    ASSERT_EQ(boxes.size(), 2) << dialogs->texts().join("|").toStdString(); // the question, then one message
    EXPECT_TRUE(boxes[1].text.contains(file)) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains("is a folder, not a file")) << boxes[1].text.toStdString();
    EXPECT_TRUE(programEnded);
}

TEST_F(MainWindow, DisclaimerFromTheHelpMenuOffersOnlyOK) {
    for (const char* setting : {"1", "0"}) {
        DisclaimerSetting = setting;
        bool ticked = false, onlyOK = false;
        QTimer::singleShot(0, [&] {
            auto& d = Forms::get<Disclaimer>();
            ticked = d.PermAgree->isChecked();
            onlyOK = d.OK->isVisible() && !d.Agree->isVisible() && !d.Exit->isVisible();
            d.OK->click();
        });
        w->mnuDisclaimer->trigger();
        EXPECT_EQ(ticked, DisclaimerSetting == "0");
        EXPECT_TRUE(onlyOK);
        EXPECT_FALSE(Forms::loaded<Disclaimer>());
    }
}

TEST_F(MainWindow, PracticeDetailsAreEditedAndStored) {
    QTimer::singleShot(0, [] {
        auto& p = Forms::get<Personalisation>();
        EXPECT_EQ(p.Surgery->text(), "Your Practice");
        // Entering a box selects its text, so typing replaces it; the first box is entered as the window
        // opens.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
        QCoreApplication::processEvents();
        EXPECT_EQ(p.Surgery->selectedText(), "Your Practice");
        p.Address1->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(p.Address1->selectedText(), "Address line 1");
        p.Surgery->setText("Riverside Vets");
        p.Done->click();
    });
    w->mnuPersonalize_Click();
    QSqlQuery q = database()->run("SELECT Surgery FROM PERSONAL", {});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Riverside Vets");
    EXPECT_FALSE(Forms::loaded<Personalisation>());
}

// Another computer holds the file as the window closes: the window stays open with what was typed, whichever
// way it was closed, and stores it once the file is free.
TEST_F(MainWindow, PracticeDetailsStayOpenWhileTheDatabaseIsBusy) {
    const struct {
        const char* way;
        std::function<void(Personalisation&)> close;
    } ways[] = {
        {"Done", [](Personalisation& p) { p.Done->click(); }},
        {"Alt+D",
         [](Personalisation& p) {
             p.Address1->setFocus();
             // A mnemonic presses its button a moment later, as a click shown on the screen.
             QSignalSpy pressed(p.Done, &QPushButton::clicked);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
             EXPECT_TRUE(pressed.wait(2000));
         }},
        {"close box",
         [this](Personalisation& p) {
             dialogs->answerMsgBox(Dialogs::vbNo); // keep the window
             p.close();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const QString typed = QString("Hillside Vets by %1").arg(way.way);
        dialogs->clear();
        bool keptOpen = false;
        QString kept;
        QTimer::singleShot(0, [&] {
            auto& p = Forms::get<Personalisation>();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
            p.Surgery->setText(typed);
            database()->Execute("PRAGMA busy_timeout = 0");
            {
                OtherComputer other(path);
                other.exec("BEGIN EXCLUSIVE");
                way.close(p);
                keptOpen = Forms::loaded<Personalisation>() && p.isVisible();
                kept = p.Surgery->text();
            }
            database()->Execute("PRAGMA busy_timeout = 5000");
            if (Forms::loaded<Personalisation>())
                way.close(p);
        });
        w->mnuPersonalize_Click();
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(kept, typed);
        ASSERT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join("|").toStdString();
        EXPECT_TRUE(dialogs->texts()[0].contains("Wait a moment and try again"));
        EXPECT_FALSE(Forms::loaded<Personalisation>());
        QSqlQuery q = database()->run("SELECT Surgery FROM PERSONAL", {});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), typed);
    }
    // A file that stays busy does not hold the window open for good: the close box may give up what was
    // typed.
    QTimer::singleShot(0, [&] {
        auto& p = Forms::get<Personalisation>();
        p.Surgery->setText("Never stored");
        database()->Execute("PRAGMA busy_timeout = 0");
        OtherComputer other(path);
        other.exec("BEGIN EXCLUSIVE");
        dialogs->clear();
        dialogs->answerMsgBox(Dialogs::vbYes);
        p.close();
        database()->Execute("PRAGMA busy_timeout = 5000");
    });
    w->mnuPersonalize_Click();
    EXPECT_FALSE(Forms::loaded<Personalisation>());
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts()[0].endsWith("Close this window without storing the details typed?"));
    QSqlQuery q = database()->run("SELECT Surgery FROM PERSONAL", {});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "Hillside Vets by close box");
}

TEST_F(MainWindow, AboutBoxCyclesItsPictures) {
    AboutForm::ImageIndex = 0;
    EditionSuffix = "NW";
    QTimer::singleShot(0, [] {
        auto& a = Forms::get<AboutForm>();
        EXPECT_EQ(a.Version->text(), "Vantrel Vet, Version: 2.0.35 NW");
        EXPECT_EQ(a.Timer1->Interval(), 300);
        for (int tick = 0; tick < 6; ++tick) {
            a.Timer1_Timer();
            const int shown = tick % 5;
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(a.Image1[static_cast<size_t>(i)]->isVisible(), i == shown) << tick;
            EXPECT_EQ(a.Shape2->FillColor(), shown == 4 ? QColor(255, 255, 0) : QColor(0, 255, 255));
        }
        a.OK->click();
    });
    w->Picture1_Click();
    EXPECT_FALSE(Forms::loaded<AboutForm>());
    EXPECT_EQ(AboutForm::ImageIndex, 1); // kept for the next opening
}

TEST_F(MainWindow, HelpTopics) {
    EXPECT_EQ(Help::topicFor(w->CliDetails), 1071); // the window's own topic
    EXPECT_EQ(Help::topicFor(w->SumClin), 1160);    // the tab strip's
    EXPECT_EQ(Help::topicOf(w->FFile), 1074);
    EXPECT_EQ(Help::topicOf(w->HelpMenu), 1074);
    EXPECT_EQ(Help::topicFor(w->Tools), 1071); // no menu topic: the window's
    EXPECT_EQ(Help::topicOf(w->QTIntvTx), 1117);
    EXPECT_EQ(Help::topicOf(w->EAxisTx), 1051);
}

TEST_F(MainWindow, LayoutPicture) {
    w->CliDetails->setText("Rex Example\r\nDog, M\r\nBoxer\r\n 3yrs  0mths\r\nTel: 0123");
    enter(w->PHeight, "0.5");
    w->Timer1_Timer();
    const QString file = QDir::temp().filePath("vantrel-ecgtrace.png");
    EXPECT_TRUE(w->grab().save(file));
}

} // namespace
