#pragma once
#include <functional>

// Ends the program at once: the event loop stops without closing any window, so no window's closing steps
// (questions, saving) run. Tests replace the action to observe it.
void EndProgram();
std::function<void()>& endProgramAction();
