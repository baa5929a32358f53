/*
 * Reads newline-ended requests from a file descriptor whenever it becomes readable. It emits
 * requested for each line that decodeBrowserRequest accepts, then writes an acknowledgement line
 * to the answer descriptor. End of input or a read error emits ended.
 */
#include "browser/BrowserRequestReader.h"

#include <QSocketNotifier>

#include <cerrno>
#include <unistd.h>

BrowserRequestReader::BrowserRequestReader(int fd, int answerFd, QObject* parent)
    : QObject(parent), fd_(fd), answerFd_(answerFd),
      notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this)) {
    connect(notifier_, &QSocketNotifier::activated, this, &BrowserRequestReader::readAvailable);
}

void BrowserRequestReader::readAvailable() {
    char buffer[4096];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    // An interrupted or would-block read waits for the next notification. Zero bytes or any other
    // error ends the input, and disabling the notifier stops further reads.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        notifier_->setEnabled(false);
        emit ended();
        return;
    }
    pending_.append(buffer, n);
    qsizetype end;
    // A line split across reads stays in pending_ until its newline arrives. Lines that fail to
    // decode are dropped without an answer.
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (const std::optional<BrowserRequest> request = decodeBrowserRequest(line)) {
            emit requested(*request);
            acknowledge();
        }
    }
}

void BrowserRequestReader::acknowledge() {
    const QByteArray line = browserAcknowledgement();
    qsizetype written = 0;
    // Loops until the whole line is written, retrying after interruptions and resuming after
    // partial writes.
    while (written < line.size()) {
        const ssize_t n = ::write(answerFd_, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // the main program has gone; its input's end follows
        written += n;
    }
}
