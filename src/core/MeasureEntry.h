#pragma once
// The one rule a measurement must meet to be kept, whether it is typed into its box in the main window or
// handed over by the practice-management link: a number within what a trace can show.
#include "core/Analysis.h"

#include <QString>

inline const QString NotANumberMessage =
    QStringLiteral("Your entry is not a number, please check your typing!");

// The values a box keeps. The heights are amplitudes (the calculators ask for them without a minus sign);
// the S-T depression is signed; the axis is in degrees as the axis calculator gives it.
struct MeasureRange {
    double low;
    double high;
    const char* name; // as the refusal names it
    const char* unit;
};
const MeasureRange& measureRangeFor(MeasureBox box);

// Empty when text may be kept as the box's measurement, otherwise the message that refuses it.
QString MeasureEntryRefusal(MeasureBox box, const QString& text);
