#pragma once
#include <QApplication>

#include <functional>

// Runs one event delivery; an error escaping it is shown (critical icon, the application's title) and the
// delivery counts as handled.
bool deliverShowingErrors(const std::function<bool()>& deliver);

// The application object of the program. An error that a command leaves unhandled would otherwise travel
// through Qt's event loop and end the program without a word; here its text is shown and the program goes on,
// so nothing the vet has open is lost.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
