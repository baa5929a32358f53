#pragma once
// A window timer: ticks every Interval milliseconds, but only while Enabled and Interval > 0.
// Enabled by default with Interval 0, so nothing ticks until an interval is given.
#include <QObject>
#include <QTimer>

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    void setInterval(int ms); // 0 stops the ticking; a new interval starts counting afresh
    int Interval() const { return interval_; }
    void setEnabled(bool enabled); // enabling again starts a full interval
    bool Enabled() const { return enabled_; }
    bool isTicking() const { return timer_.isActive(); }

signals:
    void Timer_();

private:
    void restart();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};
