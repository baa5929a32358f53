#pragma once
// Test stand-in for the dialogs: installs itself for its lifetime, records every box and answers from
// queues. Unanswered: a message box gives its first button (vbOK, vbYes, vbAbort, vbRetry), an input box
// its default text, a file dialog a cancel, a printer set-up OK. By default a box answers at once; holdOpen
// makes every box run the event loop for a while first, as a real box does while the user reads it.
#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

struct DialogRecord {
    QString kind;    // "MsgBox", "InputBox", "OpenFile", "PrinterSetup", "Beep"
    QString text;    // prompt
    QString title;   // as shown (the application title when none was given)
    int icon = 0;    // Dialogs::Icon
    int buttons = 0; // Dialogs::Buttons, 0..5
    int helpTopic = 0;
    QString defaultText;
    int defaultButton = 0; // 0, vbDefaultButton2 or vbDefaultButton3
    QString filter;        // OpenFile
    QString initialDir;    // OpenFile
    QString answer;        // what was answered: the button number, the text or the path
    int lastPage = 0;      // PrinterSetup of a print: the last page the dialog's range offers
};

class FakeDialogs : public Dialogs::Handler {
public:
    FakeDialogs();
    ~FakeDialogs() override;
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    void answerMsgBox(int answer);
    void answerInput(const QString& text);
    void answerOpenFile(const QString& path); // "" = cancel
    void answerPrinterSetup(bool ok);
    // Every later box keeps the event loop running for ms milliseconds before it answers, so timers fire and
    // windows unloaded meanwhile are destroyed while it is open. 0 answers at once.
    void holdOpen(int ms) { holdMs_ = ms; }

    QList<DialogRecord> records;
    int beeps = 0;
    QStringList texts() const; // text of each MsgBox/InputBox in order
    QList<DialogRecord> recordsOf(const QString& kind) const;
    DialogRecord last() const; // the latest record (empty when none)
    void clear();              // forget records, beeps and unused answers

    int msgBox(const QString& prompt, int style, const QString& title, int helpTopic) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     int helpTopic) override;
    QString openFile(const QString& title, const QString& filter, const QString& initialDir) override;
    bool printerSetup() override;
    bool printDialog(int pageCount) override;
    void beep() override;

private:
    void wait() const;

    int holdMs_ = 0;
    QQueue<int> msgAnswers_;
    QQueue<QString> inputAnswers_;
    QQueue<QString> fileAnswers_;
    QQueue<bool> printerAnswers_;
    Dialogs::Handler* previous_ = nullptr;
};
