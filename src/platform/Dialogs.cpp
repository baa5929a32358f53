/*
 * Puts the Dialogs functions on screen through a replaceable handler. Each public call asks
 * handler() for the installed Dialogs::Handler, or for a built-in RealDialogs when none is
 * installed, and that object shows the Qt box. A style value is split into buttons, icon and
 * default button, which are mapped onto QMessageBox buttons and icons; the button pressed is
 * mapped back to a vb answer constant. Every print and printer set-up dialog works on one shared
 * QPrinter, so choices made in the set-up carry into later prints.
 */
#include "platform/Dialogs.h"

#include "platform/AppError.h"
#include "platform/Help.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace {

// Prompts are plain text ("P-R Int <" is no tag) with CR LF line ends.
QString shownPrompt(const QString& prompt) {
    // CR LF is replaced before a lone CR, so "a\r\nb" becomes "a\nb"; done the other way round it
    // would become "a\n\nb", an extra blank line.
    return QString(prompt).replace("\r\n", "\n").replace('\r', '\n');
}

// A box opened while a modal dialog is up is parented to that dialog, so it shows above it;
// otherwise it goes to the active window, which is null when no window of the program is active.
QWidget* dialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

// The buttons a style's button code shows and the one Esc presses; the list order is also what the
// default-button index counts into.
struct ButtonSet {
    QList<QMessageBox::StandardButton> buttons; // in display order
    QMessageBox::StandardButton escape;         // NoButton: Esc does nothing
};

// An unknown button code falls back to OK alone. Abort/Retry/Ignore and Yes/No get no Esc button,
// so the user must pick one of the shown buttons.
ButtonSet buttonSet(int buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case Dialogs::vbOKCancel:
        return {{B::Ok, B::Cancel}, B::Cancel};
    case Dialogs::vbAbortRetryIgnore:
        return {{B::Abort, B::Retry, B::Ignore}, B::NoButton};
    case Dialogs::vbYesNoCancel:
        return {{B::Yes, B::No, B::Cancel}, B::Cancel};
    case Dialogs::vbYesNo:
        return {{B::Yes, B::No}, B::NoButton};
    case Dialogs::vbRetryCancel:
        return {{B::Retry, B::Cancel}, B::Cancel};
    default:
        return {{B::Ok}, B::Ok};
    }
}

int answerOf(QMessageBox::StandardButton button) {
    static const QHash<QMessageBox::StandardButton, int> answers = {
        {QMessageBox::Ok, Dialogs::vbOK},         {QMessageBox::Cancel, Dialogs::vbCancel},
        {QMessageBox::Abort, Dialogs::vbAbort},   {QMessageBox::Retry, Dialogs::vbRetry},
        {QMessageBox::Ignore, Dialogs::vbIgnore}, {QMessageBox::Yes, Dialogs::vbYes},
        {QMessageBox::No, Dialogs::vbNo}};
    // A button with no vb answer, such as Help or NoButton, counts as Cancel.
    return answers.value(button, Dialogs::vbCancel);
}

QMessageBox::Icon qtIcon(int icon) {
    static const QHash<int, QMessageBox::Icon> icons = {{Dialogs::vbCritical, QMessageBox::Critical},
                                                        {Dialogs::vbQuestion, QMessageBox::Question},
                                                        {Dialogs::vbExclamation, QMessageBox::Warning},
                                                        {Dialogs::vbInformation, QMessageBox::Information}};
    // Icon bits other than the four known values show no icon.
    return icons.value(icon, QMessageBox::NoIcon);
}

// Only what the report viewer honours is offered: all pages, a range, the current page, copies and
// collation (and the page order the dialog may offer).
bool runPrintDialog(QWidget* parent, int pageCount) {
    // The printer is shared, so the range, page list and copy count left by the last print are
    // reset before each dialog; other settings chosen earlier stay.
    QPrinter& printer = Dialogs::printer();
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
    printer.setCopyCount(1);
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    // A document of zero pages still gets the valid range 1 to 1.
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

class RealDialogs : public Dialogs::Handler {
public:
    int msgBox(const QString& prompt, int style, const QString& title, int helpTopic) override {
        QMessageBox box(qtIcon(Dialogs::iconOf(style)), title, shownPrompt(prompt), QMessageBox::NoButton,
                        dialogParent());
        box.setTextFormat(Qt::PlainText);
        const ButtonSet set = buttonSet(Dialogs::buttonsOf(style));
        for (auto b : set.buttons)
            box.addButton(b);
        // vbDefaultButton2 is 256, so the default bits divide into an index: 0 picks the first
        // button, 256 the second, 512 the third, and both bits give 3. An index past the set's end
        // (3, or 2 on a two-button box) leaves Qt's own default.
        const int defaultIndex = Dialogs::defaultButtonOf(style) / Dialogs::vbDefaultButton2;
        if (defaultIndex < set.buttons.size())
            box.setDefaultButton(set.buttons[defaultIndex]);
        if (set.escape != QMessageBox::NoButton)
            box.setEscapeButton(set.escape);
        // Filled by the Help wiring, which closes the box itself, so clickedButton() is not relied
        // on in that case; the QPointer turns null if the button is destroyed.
        QPointer<QAbstractButton> clicked;
        if (helpTopic > 0)
            addHelpButton(box, helpTopic, clicked);
        box.exec();
        QAbstractButton* chosen = clicked ? clicked.data() : box.clickedButton();
        // A box that closes with no button chosen answers Cancel.
        return chosen ? answerOf(box.standardButton(chosen)) : Dialogs::vbCancel;
    }

    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText,
                     int helpTopic) override {
        QInputDialog dialog(dialogParent());
        dialog.setWindowTitle(title);
        dialog.setLabelText(shownPrompt(prompt));
        if (auto* label = dialog.findChild<QLabel*>())
            label->setTextFormat(Qt::PlainText);
        dialog.setTextValue(defaultText);
        if (helpTopic > 0) {
            Help::setTopic(&dialog, helpTopic);
            (void)dialog.sizeHint(); // builds the dialog's buttons, which it otherwise does only when shown
            if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
                // A Help-role button does not close the dialog.
                QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
                QObject::connect(help, &QPushButton::clicked, [helpTopic] { Help::showTopic(helpTopic); });
            }
        }
        // Cancel and an accepted empty text both return "", so callers cannot tell them apart.
        return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
    }

    QString openFile(const QString& title, const QString& filter, const QString& initialDir) override {
        // The older "description|patterns" filter form is converted before Qt sees it.
        return QFileDialog::getOpenFileName(dialogParent(), title, initialDir, Dialogs::qtFileFilter(filter));
    }

    bool printerSetup() override {
        // Works on the shared printer, so the choice stays for reports printed later.
        QPrintDialog dialog(&Dialogs::printer(), dialogParent());
        return dialog.exec() == QDialog::Accepted;
    }

    bool printDialog(int pageCount) override { return runPrintDialog(dialogParent(), pageCount); }

    void beep() override { QApplication::beep(); }

private:
    // The Help button opens the topic and leaves the box open: the box's own "any button closes" wiring is
    // replaced by ours, which closes for every other button.
    static void addHelpButton(QMessageBox& box, int helpTopic, QPointer<QAbstractButton>& clicked) {
        Help::setTopic(&box, helpTopic);
        QPushButton* help = box.addButton(QMessageBox::Help);
        auto* buttonBox = box.findChild<QDialogButtonBox*>();
        // Without a button box to rewire, the Help button keeps the box's own wiring.
        if (!buttonBox)
            return;
        // Removes every slot on the button box's clicked signal, the box's own closing included,
        // so only the lambda below decides whether the box closes.
        QObject::disconnect(buttonBox, &QDialogButtonBox::clicked, nullptr, nullptr);
        QObject::connect(buttonBox, &QDialogButtonBox::clicked, &box,
                         [&box, help, helpTopic, &clicked](QAbstractButton* button) {
                             if (button == help) {
                                 Help::showTopic(helpTopic);
                                 return;
                             }
                             clicked = button;
                             // done(0) ends exec(); msgBox reads the answer from clicked, not from
                             // exec's result.
                             box.done(0);
                         });
    }
};

// A function-local static holds the installed handler; null means the real dialogs.
Dialogs::Handler*& currentHandler() {
    static Dialogs::Handler* handler = nullptr;
    return handler;
}

Dialogs::Handler& handler() {
    // Built on first use and never replaced; an installed handler only shadows it.
    static RealDialogs real;
    Dialogs::Handler* installed = currentHandler();
    return installed ? *installed : real;
}

// A box given no title shows the program's.
QString shownTitle(const QString& title) {
    return title.isEmpty() ? QStringLiteral("Vantrel Vet") : title;
}

} // namespace

namespace Dialogs {

// Returning the old handler lets installers nest and put it back, as FakeDialogs does in its
// destructor.
Handler* setHandler(Handler* replacement) {
    Handler* previous = currentHandler();
    currentHandler() = replacement;
    return previous;
}

int MsgBox(const QString& prompt, int style, const QString& title, int helpTopic) {
    return handler().msgBox(prompt, style, shownTitle(title), helpTopic);
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText, int helpTopic) {
    return handler().inputBox(prompt, shownTitle(title), defaultText, helpTopic);
}

QString OpenFile(const QString& title, const QString& filter, const QString& initialDir, bool cancelError) {
    const QString path = handler().openFile(title, filter, initialDir);
    // An empty path is taken as cancel; with cancelError false, the empty string goes back to the
    // caller.
    if (path.isEmpty() && cancelError)
        throw AppError(ErrNo::CancelError);
    return path;
}

bool PrinterSetup(QWidget* parent) {
    // An installed handler answers whenever there is one, and the parent is ignored then; with no
    // parent, the real handler parents the dialog through dialogParent(). Only a real dialog with
    // a given parent goes around the handler.
    if (currentHandler() || !parent)
        return handler().printerSetup();
    QPrintDialog dialog(&printer(), parent);
    return dialog.exec() == QDialog::Accepted;
}

bool PrintDialog(QWidget* parent, int pageCount) {
    if (currentHandler() || !parent)
        return handler().printDialog(pageCount);
    return runPrintDialog(parent, pageCount);
}

void Beep() {
    handler().beep();
}

QPrinter& printer() {
    // HighResolution is set once, on first use; every print and set-up dialog works on this one
    // object.
    static QPrinter shared(QPrinter::HighResolution);
    return shared;
}

QString qtFileFilter(const QString& filter) {
    // A filter with no "|" is taken to be in Qt's form already.
    if (!filter.contains('|'))
        return filter;
    const QStringList parts = filter.split('|');
    QStringList entries;
    // Walks description and pattern pairs; an odd last part with no patterns after it is dropped.
    // Example: "Databases (*.db)|*.db|All files|*.*" gives "Databases (*.db)", kept as is because
    // it already holds "(", and "All files (*.*)", joined by ";;".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // Empty pieces from ";;" or a trailing ";" are skipped, so "*.a;*.b;" becomes "*.a *.b".
        const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        entries << (description.contains('(') ? description : description + " (" + patterns + ")");
    }
    return entries.join(";;");
}

} // namespace Dialogs
