#include "browser/BrowserRequestReader.h"
#include "browser/frmBrowser.h"
#include "platform/Application.h"

#include <QEvent>
#include <unistd.h>

int main(int argc, char** argv) {
    // The web engine shares its drawing contexts between its windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantrel"));
    // Idle between windows: the main program may ask for another at any time, and ends this one by closing
    // its input.
    Application::setQuitOnLastWindowClosed(false);
    BrowserRequestReader requests(STDIN_FILENO, STDOUT_FILENO);
    QObject::connect(&requests, &BrowserRequestReader::requested,
                     [](const BrowserRequest& request) { openBrowserFor(request); });
    QObject::connect(&requests, &BrowserRequestReader::ended, [] {
        Application::closeAllWindows();
        Application::quit();
    });
    const int code = Application::exec();
    // The windows go before the web engine does.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return code;
}
