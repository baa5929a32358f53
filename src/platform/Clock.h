#pragma once
// The one source of today's date and the time of day, so that ages and dates can be tested exactly.
#include <QDate>
#include <QDateTime>

namespace Clock {
QDate today();
QDateTime now();
void setFixed(const QDateTime& moment); // from now on today()/now() answer this moment
void reset();                           // back to the system clock
} // namespace Clock
