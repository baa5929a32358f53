#include "platform/ProgramEnd.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

// A start can end in the load of its first window, before the program's event loop has begun: the loop
// must then end as soon as it begins, not run on with no window.
TEST(ProgramEnd, AnEndBeforeTheEventLoopRunsEndsItWhenItBegins) {
    QTimer tooLate;
    tooLate.setSingleShot(true);
    QObject::connect(&tooLate, &QTimer::timeout, [] { QCoreApplication::exit(7); });
    tooLate.start(3000);
    EndProgram();
    EXPECT_EQ(QCoreApplication::exec(), 0);
}
