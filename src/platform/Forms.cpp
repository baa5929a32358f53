/*
 * Keeps at most one default instance per window type in a map keyed by type and held through
 * QPointer, so a window deleted elsewhere reads as null and is dropped when looked up. Forms::get
 * registers a new window through detail::add, which marks it as a default instance. Unload runs
 * Form_Unload and, unless it is cancelled, stops the window's timers and hides it; a default
 * instance is also removed from the map and deleted later. Form also narrows which button Enter
 * and Esc press.
 */
#include "platform/Forms.h"

#include "platform/Timer.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

namespace {

std::map<std::type_index, QPointer<Form>>& instances() {
    static std::map<std::type_index, QPointer<Form>> map;
    return map;
}

// Also erases entries whose window is already gone, so each call clears stale entries as well.
void forget(Form* form) {
    auto& map = instances();
    for (auto it = map.begin(); it != map.end();) {
        if (it->second == form || it->second.isNull())
            it = map.erase(it);
        else
            ++it;
    }
}

} // namespace

// The friend through which detail::add sets the private flag.
struct FormsAccess {
    static void markDefault(Form* form) { form->defaultInstance_ = true; }
};

Form::Form(QWidget* parent) : QDialog(parent) {}

void Form::Show(int modal) {
    if (modal) {
        if (isVisible() && !isModal())
            hide(); // a window shown modeless becomes modal only by showing it again
        exec();
        return;
    }
    show();
    raise();
    activateWindow();
}

void Form::Hide() {
    hide();
}

bool Form::Unload() {
    // Reset on an exception, so that a later Unload can run again.
    if (unloading_)
        return true; // an unload from inside Form_Unload is the one already under way
    unloading_ = true;
    int cancel = 0;
    try {
        Form_Unload(cancel);
    } catch (...) {
        unloading_ = false;
        throw;
    }
    if (cancel != 0) {
        unloading_ = false;
        return false;
    }
    // Disabled so that none fires on a hidden window or one waiting for deleteLater.
    for (Timer* timer : findChildren<Timer*>())
        timer->setEnabled(false);
    hide(); // also ends a modal exec()
    if (defaultInstance_) {
        forget(this);
        // deleteLater rather than delete, because Unload may be called from a handler of this same
        // window.
        deleteLater();
    } else {
        unloading_ = false; // a window of its own may be loaded again
    }
    return true;
}

void Form::setVisible(bool visible) {
    if (!visible || isVisible()) {
        QDialog::setVisible(visible);
        return;
    }
    // Buttons that were default before the window is shown; any that QDialog makes default while
    // showing it, other than the focused one, is reset below.
    QList<QPushButton*> chosen;
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault())
            chosen << button;
    }
    QDialog::setVisible(true);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->isDefault() && !chosen.contains(button) && !button->hasFocus())
            button->setDefault(false);
    }
}

void Form::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

QString Form::Caption() const {
    return windowTitle();
}

void Form::setCancelButton(QAbstractButton* button) {
    cancelButton_ = button;
}

void Form::closeEvent(QCloseEvent* event) {
    if (Unload())
        event->accept();
    else
        event->ignore();
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc is taken; it is accepted even without a cancel button, so QDialog never
    // rejects on Esc.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cancelButton_ && cancelButton_->isVisible() && cancelButton_->isEnabled())
            cancelButton_->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QWidget* MenuBarAndClientArea(QWidget* window, QMenuBar* menuBar, int widthTwips, int heightTwips) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setMenuBar(menuBar);
    auto* client = new QWidget(window);
    // For example, 4800 twips gives (4800 + 7) / 15 = 320 pixels.
    client->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    layout->addWidget(client);
    return client;
}

namespace Forms {
namespace detail {

Form* find(std::type_index type) {
    auto& map = instances();
    const auto it = map.find(type);
    if (it == map.end())
        return nullptr;
    if (it->second.isNull()) {
        map.erase(it); // destroyed by other means
        return nullptr;
    }
    return it->second;
}

void add(std::type_index type, Form* form) {
    FormsAccess::markDefault(form);
    instances()[type] = form;
}

} // namespace detail

void unloadAll() {
    // The map is emptied before any window is deleted, so a lookup made during destruction finds
    // nothing.
    auto map = std::move(instances());
    instances().clear();
    for (auto& [type, form] : map)
        delete form.data();
}

} // namespace Forms
