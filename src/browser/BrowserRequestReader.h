#pragma once
#include "platform/BrowserProcess.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Reads the main program's requests, one a line, from a file descriptor (the browser program's standard
// input) as they arrive; lines that are no request are passed over. Once the handler of a request has
// returned (its window is open), the acknowledgement line goes to the answer descriptor (the standard
// output), which the main program waits for.
class BrowserRequestReader : public QObject {
    Q_OBJECT
public:
    BrowserRequestReader(int fd, int answerFd, QObject* parent = nullptr);

signals:
    void requested(const BrowserRequest& request);
    // The input has closed: the main program has ended.
    void ended();

private:
    void readAvailable();
    void acknowledge();
    int fd_;
    int answerFd_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
};
