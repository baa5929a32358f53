#pragma once
// Message boxes, input boxes, the file-open and printer set-up dialogs and the beep, behind one seam so
// that tests can answer them (FakeDialogs).
#include <QString>

class QPrinter;
class QWidget;

namespace Dialogs {

// Plain int constants rather than enumerations, so that "vbYesNo + vbQuestion" stays ordinary int arithmetic
// (adding two different enumerations is deprecated in C++20).
using Buttons = int;
using Icon = int;
using Answer = int;
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4,
              vbRetryCancel = 5, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
constexpr int vbNoIcon = 0, vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

// The pieces of a style value (buttons | icon | default button).
constexpr int buttonsOf(int style) {
    return style & 0x0F;
}
constexpr int iconOf(int style) {
    return style & 0x70;
}
constexpr int defaultButtonOf(int style) {
    return style & 0x300;
}

// style = buttons | icon | default button. An empty title shows the application title. A help topic adds a
// Help button (and F1) that opens that topic of the help file; the box stays open.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = {}, int helpTopic = 0);
// Returns "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {},
                 int helpTopic = 0);
// filter: "Databases (*.db)" / "a;;b" or the older "Databases (*.db)|*.db|All files|*.*" form.
// Throws AppError(ErrNo::CancelError) on cancel when cancelError is true, else returns "".
QString OpenFile(const QString& title, const QString& filter, const QString& initialDir = {},
                 bool cancelError = true);
bool PrinterSetup(QWidget* parent = nullptr); // false when cancelled
// The printer dialog before a document of pageCount pages prints: it starts from all pages and one copy,
// and offers a range of pages, the current page, copies and collation. False when cancelled.
bool PrintDialog(QWidget* parent, int pageCount);
void Beep();

// The printer chosen in the printer set-up, used for printing reports.
QPrinter& printer();

// "Desc|*.a;*.b|Desc2|*.c" -> "Desc (*.a *.b);;Desc2 (*.c)"; a filter without "|" is returned unchanged.
QString qtFileFilter(const QString& filter);

// The seam: a handler answers every box instead of the real dialogs while installed.
class Handler {
public:
    virtual ~Handler() = default;
    // title is the one shown (the application title when none was given)
    virtual int msgBox(const QString& prompt, int style, const QString& title, int helpTopic) = 0;
    // returns the text typed, "" for cancel
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                             int helpTopic) = 0;
    // returns the chosen path, "" for cancel
    virtual QString openFile(const QString& title, const QString& filter, const QString& initialDir) = 0;
    virtual bool printerSetup() = 0;
    // The printer dialog of a print: answers as the printer set-up unless a handler knows better.
    virtual bool printDialog(int pageCount) {
        (void)pageCount;
        return printerSetup();
    }
    virtual void beep() = 0;
};
// Installs a handler (nullptr = the real dialogs); returns the one it replaces.
Handler* setHandler(Handler* handler);

} // namespace Dialogs
