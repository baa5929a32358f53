#include "platform/ProgramEnd.h"

#include <QCoreApplication>

std::function<void()>& endProgramAction() {
    static std::function<void()> action = [] {
        QCoreApplication::exit(0);
        // Before the event loop runs (the start ending in its first window's load) there is nothing to stop
        // yet: the loop then ends as soon as it begins.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    return action;
}

void EndProgram() {
    endProgramAction()();
}
