// Timer: ticks only while enabled with a positive interval.
#include "platform/Timer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

TEST(Timer, TicksOnlyWhileEnabledWithAnInterval) {
    Timer timer;
    QSignalSpy ticks(&timer, &Timer::Timer_);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 0);
    QTest::qWait(30);
    EXPECT_EQ(ticks.count(), 0); // enabled, but no interval

    timer.setInterval(5);
    EXPECT_TRUE(ticks.wait(500));

    timer.setEnabled(false);
    ticks.clear();
    QTest::qWait(30);
    EXPECT_EQ(ticks.count(), 0);

    timer.setInterval(5); // a new interval while disabled does not start it
    EXPECT_FALSE(timer.isTicking());
    timer.setEnabled(true);
    EXPECT_TRUE(timer.isTicking());
    EXPECT_TRUE(ticks.wait(500));

    timer.setInterval(0);
    EXPECT_FALSE(timer.isTicking());
    ticks.clear();
    QTest::qWait(30);
    EXPECT_EQ(ticks.count(), 0);
}

TEST(Timer, ReEnablingStartsAFullInterval) {
    Timer timer;
    timer.setInterval(200);
    QSignalSpy ticks(&timer, &Timer::Timer_);
    QTest::qWait(150);
    timer.setEnabled(false);
    timer.setEnabled(true);
    QElapsedTimer sinceReEnabled;
    sinceReEnabled.start();
    ticks.clear();
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_GE(sinceReEnabled.elapsed(), 180); // not the 50 ms left of the first interval
}
