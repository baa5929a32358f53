#pragma once
#include "platform/BrowserProcess.h"

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Reads the main program's requests, one a line, from a file descriptor (the browser program's standard
// input) as they arrive; lines that are no request are passed over.
class BrowserRequestReader : public QObject {
    Q_OBJECT
public:
    explicit BrowserRequestReader(int fd, QObject* parent = nullptr);

signals:
    void requested(const BrowserRequest& request);
    // The input has closed: the main program has ended.
    void ended();

private:
    void readAvailable();
    int fd_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
};
