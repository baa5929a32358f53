#include "core/Main.h"
#include "platform/Application.h"

int main(int argc, char** argv) {
    // The browser window's engine shares its drawing contexts with the rest of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantrel"));
    Main();
    return Application::exec();
}
