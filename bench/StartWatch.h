#pragma once
// What the start check's children report: the moment their first window shows and, once their main window
// has shown, their resident memory, whether the web engine's library is mapped and whether a shared OpenGL
// context exists. The clock is the system's monotonic one, the same in the parent and its children.
#include <QEvent>
#include <QFile>
#include <QOpenGLContext>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <functional>
#include <unistd.h>

namespace {

// Milliseconds on the system's monotonic clock, the same in the parent and its children.
qint64 monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

qint64 residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool webEngineMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

// Watches the windows being shown: notes the first, and reports once the main window has shown.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(std::function<bool(QObject*)> isMainWindow) : isMainWindow_(std::move(isMainWindow)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            if (firstWindowMs_ < 0)
                firstWindowMs_ = monotonicMs();
            if (isMainWindow_(watched) && !reported_) {
                reported_ = true;
                // Reported once the show has been painted and the event loop is idle again.
                QTimer::singleShot(0, [this] { report(); });
            }
        }
        return false;
    }

private:
    void report() const {
        std::printf(
            "first_window_ms %lld\nmain_window_ms %lld\nresident_kb %lld\nweb_engine %d\nshared_gl %d\n",
            static_cast<long long>(firstWindowMs_), static_cast<long long>(monotonicMs()),
            static_cast<long long>(residentKb()), webEngineMapped() ? 1 : 0,
            QOpenGLContext::globalShareContext() ? 1 : 0);
        std::fflush(stdout);
        _exit(0); // the figures are out; no window's closing steps are wanted
    }

    std::function<bool(QObject*)> isMainWindow_;
    qint64 firstWindowMs_ = -1;
    bool reported_ = false;
};

} // namespace
