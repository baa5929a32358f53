/*
 * A window for the practice's details. Six text boxes are bound through Data1 to the columns of
 * the same names. When the window unloads, pending edits are written back. A failed write keeps
 * the window open, unless the close box was used and the user agrees to drop the edits. Entering a
 * box selects its text. The event filter does this by queuing the box's GotFocus handler. It
 * ignores focus that returns from another window or a popup, except the first focus after the
 * window is shown.
 */
#include "core/Personalisation.h"

#include "core/Globals.h"
#include "core/Helpers.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {
// The window's help topic and the Help button both use this number, so both open the same page.
constexpr int PracticeDetailsTopic = 2019;
} // namespace

Personalisation::Personalisation(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("These details will be printed on all reports the Vantrel Produces...."));
    Help::setTopic(this, PracticeDetailsTopic);
    Data1 = new DataControl(this);

    auto* form = new QFormLayout;
    // Each box gets a name, a width, a labelled row and a bound column. The event filter is
    // installed on it so that eventFilter sees its focus changes.
    auto box = [this, form](const char* name, const char* field, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(320);
        e->installEventFilter(this);
        form->addRow(QString::fromLatin1(label), e);
        Data1->bind(e, QString::fromLatin1(field));
        return e;
    };
    Surgery = box("Surgery", "Surgery", "Surgery:");
    Address1 = box("Address1", "Address 1", "Address line 1:");
    Address2 = box("Address2", "Address 2", "Address line 2:");
    TelephoneNumber = box("TelephoneNumber", "Tel No", "Tel. No:");
    FaxNumber = box("FaxNumber", "Fax No", "Fax No:");
    eMailAddress = box("eMailAddress", "e-mail", "e-mail Address:");

    Done = new QPushButton(QStringLiteral("&Done"), this);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    Done->setAutoDefault(false);
    HHelp->setAutoDefault(false);
    connect(Done, &QPushButton::clicked, this, &Personalisation::Done_Click);
    connect(HHelp, &QPushButton::clicked, this, &Personalisation::HHelp_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Done);
    buttons->addWidget(HHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void Personalisation::Form_Unload(int& cancel) {
    // Pending edits of the boxes go back to the row as the window closes, whichever way it is closed.
    if (!Data1->recordset())
        return;
    try {
        Data1->UpdateRecord();
    } catch (const AppError& e) {
        // The boxes keep what was typed, so the next try stores it. Only the close box may give it up, so a
        // file that stays unwritable never holds the window open.
        if (closingByBox_) {
            const int answer = Dialogs::MsgBox(
                e.description +
                    QStringLiteral("\r\n\r\nClose this window without storing the details typed?"),
                Dialogs::vbYesNo | Dialogs::vbExclamation | Dialogs::vbDefaultButton2, MsgTitle);
            // Yes closes the window and loses the typed details. No is the default button, so
            // pressing Enter keeps them.
            if (answer == Dialogs::vbYes)
                return;
        } else {
            Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        }
        // Cancelling keeps the window and its typed text, so the next close tries the write again.
        cancel = 1;
    }
}

void Personalisation::closeEvent(QCloseEvent* event) {
    // The flag is true only while the base close handling runs. An unload reached that way is told
    // apart from one started by Done.
    closingByBox_ = true;
    Form::closeEvent(event);
    closingByBox_ = false;
}

void Personalisation::Done_Click() {
    // Unload is called directly, so closingByBox_ stays false and a failed write is only reported.
    Unload();
}

void Personalisation::HHelp_Click() {
    Help::showTopic(PracticeDetailsTopic);
}

void Personalisation::Surgery_GotFocus() {
    SelectAllText(Surgery);
}

void Personalisation::Address1_GotFocus() {
    SelectAllText(Address1);
}

void Personalisation::Address2_GotFocus() {
    SelectAllText(Address2);
}

void Personalisation::TelephoneNumber_GotFocus() {
    SelectAllText(TelephoneNumber);
}

void Personalisation::FaxNumber_GotFocus() {
    SelectAllText(FaxNumber);
}

void Personalisation::eMailAddress_GotFocus() {
    SelectAllText(eMailAddress);
}

void Personalisation::showEvent(QShowEvent* event) {
    Form::showEvent(event);
    // Set after showing, so the first focus-in still selects, even when it arrives as the window
    // becomes active.
    entering_ = true;
}

bool Personalisation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back from another window is not entering the box, except when this window has just opened.
        const bool opening = std::exchange(entering_, false);
        // Focus that comes back from a popup, such as a context menu, is also ignored.
        if ((reason != Qt::ActiveWindowFocusReason || opening) && reason != Qt::PopupFocusReason) {
            const std::pair<QLineEdit*, void (Personalisation::*)()> handlers[] = {
                {Surgery, &Personalisation::Surgery_GotFocus},
                {Address1, &Personalisation::Address1_GotFocus},
                {Address2, &Personalisation::Address2_GotFocus},
                {TelephoneNumber, &Personalisation::TelephoneNumber_GotFocus},
                {FaxNumber, &Personalisation::FaxNumber_GotFocus},
                {eMailAddress, &Personalisation::eMailAddress_GotFocus}};
            for (const auto& [box, handler] : handlers) {
                if (box == watched) {
                    // After the box has taken the focus, so a mouse click does not undo the selection.
                    QMetaObject::invokeMethod(this, handler, Qt::QueuedConnection);
                    break;
                }
            }
        }
    }
    // The event is always passed on to the base filter and never consumed here.
    return Form::eventFilter(watched, event);
}
