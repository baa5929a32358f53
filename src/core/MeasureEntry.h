#pragma once
// The one rule a measurement must meet to be kept, whether it is typed into its box in the main window or
// handed over by the practice-management link: a number within what a trace can show. The analysis and the
// differential's gate judge a stored value by the same rule, so that a value a box would refuse (an old
// import, another program on the shared file) is never analysed or scored.
#include "core/Analysis.h"

#include <QString>
#include <QStringList>

inline const QString NotANumberMessage =
    QStringLiteral("Your entry is not a number, please check your typing!");

// The values a box keeps. The P and T waves may point either way in lead II, so their heights are signed,
// as is the S-T depression; the R height is the tallest positive deflection; the axis is in degrees as the
// axis calculator gives it.
struct MeasureRange {
    double low;
    double high;
    const char* name; // as the refusal names it
    const char* unit;
};
const MeasureRange& measureRangeFor(MeasureBox box);

// Empty when text may be kept as the box's measurement, otherwise the message that refuses it.
QString MeasureEntryRefusal(MeasureBox box, const QString& text);

// A value that fails the rule as lists of measurements name it: the CLIENT field, the value and why, as
// "P Ht 25 (outside -10 to 10 mV)", "R Ht abc (not a number)" or "R Ht (no value)". Empty when it meets it.
QString refusedMeasureInWords(MeasureBox box, const QString& text);

// Every value among texts that fails the rule, in box order, worded as above.
QStringList refusedMeasuresInWords(const MeasureTexts& texts);

// Why a differential is not generated while measurements fail the rule.
QString correctMeasuresFirstText(const QStringList& refused);
