#include "platform/ProgramEnd.h"

#include <QCoreApplication>

std::function<void()>& endProgramAction() {
    static std::function<void()> action = [] { QCoreApplication::exit(0); };
    return action;
}

void EndProgram() {
    endProgramAction()();
}
