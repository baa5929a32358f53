#include "platform/Application.h"

#include "platform/AppError.h"
#include "platform/Dialogs.h"

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool deliverShowingErrors(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical);
    } catch (const std::exception& e) {
        Dialogs::MsgBox(QString::fromLocal8Bit(e.what()), Dialogs::vbCritical);
    }
    return true;
}

bool Application::notify(QObject* receiver, QEvent* event) {
    return deliverShowingErrors([&] { return QApplication::notify(receiver, event); });
}
