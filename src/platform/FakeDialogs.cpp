/*
 * Answers every dialog in tests. Constructing a FakeDialogs installs it as the handler, and
 * destroying it puts back the handler it replaced, so fakes must end in the reverse of their
 * creation order. Each dialog appends a DialogRecord to records and takes its answer from that
 * kind's first-in first-out queue, filled by the answer calls; when the queue is empty it gives a
 * fixed answer instead. After each dialog except the beep, wait() can hold a nested event loop to
 * imitate the time a modal box stays on screen.
 */
#include "platform/FakeDialogs.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// The answer when no reply is queued: the first button of the set, in the order the real box shows
// them.
int firstButton(int buttons) {
    switch (buttons) {
    case Dialogs::vbAbortRetryIgnore:
        return Dialogs::vbAbort;
    case Dialogs::vbYesNoCancel:
    case Dialogs::vbYesNo:
        return Dialogs::vbYes;
    case Dialogs::vbRetryCancel:
        return Dialogs::vbRetry;
    default:
        return Dialogs::vbOK;
    }
}

} // namespace

FakeDialogs::FakeDialogs() {
    previous_ = Dialogs::setHandler(this);
}

FakeDialogs::~FakeDialogs() {
    Dialogs::setHandler(previous_);
}

void FakeDialogs::answerMsgBox(int answer) {
    msgAnswers_.enqueue(answer);
}

void FakeDialogs::answerInput(const QString& text) {
    inputAnswers_.enqueue(text);
}

void FakeDialogs::answerOpenFile(const QString& path) {
    fileAnswers_.enqueue(path);
}

void FakeDialogs::answerPrinterSetup(bool ok) {
    printerAnswers_.enqueue(ok);
}

void FakeDialogs::wait() const {
    // A hold of zero or less returns at once, with no event processing.
    if (holdMs_ <= 0)
        return;
    // A nested loop, as a modal box runs: timers tick and deferred deletions happen inside it.
    QEventLoop loop;
    QTimer::singleShot(holdMs_, &loop, &QEventLoop::quit);
    loop.exec();
}

// Only the prompts of message and input boxes, in the order they were shown.
QStringList FakeDialogs::texts() const {
    QStringList result;
    for (const DialogRecord& r : records) {
        if (r.kind == "MsgBox" || r.kind == "InputBox")
            result << r.text;
    }
    return result;
}

QList<DialogRecord> FakeDialogs::recordsOf(const QString& kind) const {
    QList<DialogRecord> result;
    for (const DialogRecord& r : records) {
        if (r.kind == kind)
            result << r;
    }
    return result;
}

DialogRecord FakeDialogs::last() const {
    // An empty record when no dialog has been shown yet.
    return records.isEmpty() ? DialogRecord{} : records.last();
}

void FakeDialogs::clear() {
    // Records, the beep count and every queued answer are dropped; the hold time and the saved
    // previous handler stay.
    records.clear();
    beeps = 0;
    msgAnswers_.clear();
    inputAnswers_.clear();
    fileAnswers_.clear();
    printerAnswers_.clear();
}

int FakeDialogs::msgBox(const QString& prompt, int style, const QString& title, int helpTopic) {
    DialogRecord r;
    r.kind = "MsgBox";
    r.text = prompt;
    r.title = title;
    r.icon = Dialogs::iconOf(style);
    r.buttons = Dialogs::buttonsOf(style);
    r.defaultButton = Dialogs::defaultButtonOf(style);
    r.helpTopic = helpTopic;
    const int answer = msgAnswers_.isEmpty() ? firstButton(r.buttons) : msgAnswers_.dequeue();
    // Kept as decimal text, so vbYes is recorded as "6".
    r.answer = QString::number(answer);
    records << r;
    wait();
    return answer;
}

QString FakeDialogs::inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                              int helpTopic) {
    DialogRecord r;
    r.kind = "InputBox";
    r.text = prompt;
    r.title = title;
    r.defaultText = defaultText;
    r.helpTopic = helpTopic;
    // With nothing queued the default text comes back, as if the user pressed OK without typing.
    r.answer = inputAnswers_.isEmpty() ? defaultText : inputAnswers_.dequeue();
    records << r;
    wait();
    return r.answer;
}

QString FakeDialogs::openFile(const QString& title, const QString& filter, const QString& initialDir) {
    DialogRecord r;
    r.kind = "OpenFile";
    r.title = title;
    r.filter = filter;
    r.initialDir = initialDir;
    // An empty path reads as cancel, so OpenFile with cancelError throws CancelError when no file
    // is queued.
    r.answer = fileAnswers_.isEmpty() ? QString() : fileAnswers_.dequeue();
    records << r;
    wait();
    return r.answer;
}

bool FakeDialogs::printerSetup() {
    DialogRecord r;
    r.kind = "PrinterSetup";
    // An empty queue accepts; the queue is read only when it holds an answer.
    const bool ok = printerAnswers_.isEmpty() || printerAnswers_.dequeue();
    r.answer = ok ? "1" : "0";
    records << r;
    wait();
    return ok;
}

bool FakeDialogs::printDialog(int pageCount) {
    // printerSetup appends exactly one record, at this index, which then gets the page count.
    // Print dialogs therefore take their answers from the printer-setup queue and are recorded
    // with kind "PrinterSetup".
    const qsizetype at = records.size();
    const bool ok = printerSetup();
    records[at].lastPage = pageCount;
    return ok;
}

// Counted and recorded, but never held by wait().
void FakeDialogs::beep() {
    DialogRecord r;
    r.kind = "Beep";
    records << r;
    ++beeps;
}
