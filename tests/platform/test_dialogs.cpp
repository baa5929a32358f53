// Dialogs: what the test fake records and answers, and the real message box's Help button.
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/FakeDialogs.h"
#include "platform/Help.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Dialogs;

TEST(FakeDialogs, RecordsEveryPartOfAMessageBox) {
    FakeDialogs fake;
    MsgBox("Save changes?", vbYesNo + vbQuestion + vbDefaultButton2, "Message from the Vantrel", 1135);
    MsgBox("Done", vbInformation);
    ASSERT_EQ(fake.records.size(), 2);
    const DialogRecord& first = fake.records[0];
    EXPECT_EQ(first.kind, "MsgBox");
    EXPECT_EQ(first.text, "Save changes?");
    EXPECT_EQ(first.title, "Message from the Vantrel");
    EXPECT_EQ(first.buttons, vbYesNo);
    EXPECT_EQ(first.icon, vbQuestion);
    EXPECT_EQ(first.defaultButton, vbDefaultButton2);
    EXPECT_EQ(first.helpTopic, 1135);
    EXPECT_EQ(fake.records[1].title, "Vantrel Vet"); // no title: the application title
    EXPECT_EQ(fake.records[1].buttons, vbOKOnly);
    EXPECT_EQ(fake.texts(), QStringList({"Save changes?", "Done"}));
}

TEST(FakeDialogs, AnswersFromTheQueueThenTheFirstButton) {
    FakeDialogs fake;
    fake.answerMsgBox(vbNo);
    fake.answerMsgBox(vbCancel);
    EXPECT_EQ(MsgBox("a", vbYesNo), vbNo);
    EXPECT_EQ(MsgBox("b", vbOKCancel), vbCancel);
    const struct {
        int buttons;
        int answer;
    } unanswered[] = {{vbOKOnly, vbOK},       {vbOKCancel, vbOK}, {vbAbortRetryIgnore, vbAbort},
                      {vbYesNoCancel, vbYes}, {vbYesNo, vbYes},   {vbRetryCancel, vbRetry}};
    for (const auto& u : unanswered)
        EXPECT_EQ(MsgBox("c", u.buttons | vbCritical), u.answer) << u.buttons;
}

TEST(FakeDialogs, InputBoxGivesTheAnswerOrItsDefault) {
    FakeDialogs fake;
    fake.answerInput("12");
    fake.answerInput(""); // cancelled
    EXPECT_EQ(InputBox("Number of boxes?", "", "5", 1022), "12");
    EXPECT_EQ(InputBox("Again?", "Calculator"), "");
    EXPECT_EQ(InputBox("Unanswered", "", "7"), "7");
    const DialogRecord& r = fake.records[0];
    EXPECT_EQ(r.kind, "InputBox");
    EXPECT_EQ(r.title, "Vantrel Vet");
    EXPECT_EQ(r.defaultText, "5");
    EXPECT_EQ(r.helpTopic, 1022);
    EXPECT_EQ(fake.records[1].title, "Calculator");
}

TEST(FakeDialogs, OpenFileCancelRaisesTheCancelErrorOnlyWhenAsked) {
    FakeDialogs fake;
    fake.answerOpenFile("/data/Tavrin.db");
    EXPECT_EQ(OpenFile("Locate database", "Databases (*.db)", "/data"), "/data/Tavrin.db");
    EXPECT_EQ(fake.records[0].filter, "Databases (*.db)");
    EXPECT_EQ(fake.records[0].initialDir, "/data");
    try {
        OpenFile("Locate database", "*.db");
        FAIL() << "cancel must raise";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number, ErrNo::CancelError);
    }
    EXPECT_EQ(OpenFile("Locate database", "*.db", {}, false), "");
}

TEST(FakeDialogs, PrinterSetupBeepAndRestoringTheHandlerBefore) {
    FakeDialogs outer;
    {
        FakeDialogs inner;
        inner.answerPrinterSetup(false);
        EXPECT_FALSE(PrinterSetup());
        EXPECT_TRUE(PrinterSetup());
        Beep();
        EXPECT_EQ(inner.beeps, 1);
    }
    MsgBox("after");
    ASSERT_EQ(outer.records.size(), 1);
    EXPECT_EQ(outer.records[0].text, "after");
}

TEST(Dialogs, FileFilterOfTheOlderForm) {
    const struct {
        const char* given;
        const char* qt;
    } cases[] = {
        {"Databases (*.db)|*.db", "Databases (*.db)"},
        {"Databases|*.db;*.mdb|All files|*.*", "Databases (*.db *.mdb);;All files (*.*)"},
        {"Databases (*.db);;All (*)", "Databases (*.db);;All (*)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qtFileFilter(c.given), c.qt);
}

namespace {

// Ends a modal dialog a failed check left open, so that a fault fails the test instead of hanging it.
struct ModalWatchdog {
    QTimer timer;
    ModalWatchdog() {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->done(0);
        });
        timer.start(3000);
    }
};

} // namespace

// The real box: its Help button opens the topic and leaves the box open for the answer.
TEST(Dialogs, MessageBoxHelpButtonKeepsTheBoxOpen) {
    ModalWatchdog watchdog;
    bool stillOpenAfterHelp = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), "Vantrel Vet");
        box->button(QMessageBox::Help)->click();
        stillOpenAfterHelp = box->isVisible();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(MsgBox("Short list, press F1", vbYesNo + vbInformation, "", 1135), vbNo);
    EXPECT_TRUE(stillOpenAfterHelp);
    EXPECT_EQ(Help::lastShownTopic(), 1135);
    ASSERT_TRUE(Help::window());
    EXPECT_EQ(Help::window()->windowModality(), Qt::NonModal); // no longer blocks once the box is gone
    Help::window()->close();
}

TEST(Dialogs, InputBoxHelpButtonThenTypedAnswerOrCancel) {
    ModalWatchdog watchdog;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(buttons);
        QPushButton* help = buttons->button(QDialogButtonBox::Help);
        ASSERT_TRUE(help);
        help->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->setTextValue("-3");
        dialog->accept();
    });
    EXPECT_EQ(
        InputBox("Step 1\r\nPress 'Help' for an example.", "Electrical Axis calculation Step 1", "", 1051),
        "-3");
    EXPECT_EQ(Help::lastShownTopic(), 1051);

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_EQ(InputBox("Number?", "", "25"), "");
    if (Help::window())
        Help::window()->close();
}
