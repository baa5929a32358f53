/*
 * The main window while it is registered; nullptr before that.
 */
#include "core/MainWindowCalls.h"

namespace {
MainWindowCalls* registered = nullptr;
}

MainWindowCalls* mainWindow() {
    return registered;
}

void registerMainWindow(MainWindowCalls* window) {
    registered = window;
}
