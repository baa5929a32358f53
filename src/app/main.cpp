/*
 * Creates and names the application, calls Main(), then runs its event loop.
 */
#include "start/Main.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantrel"));
    Main();
    return Application::exec();
}
