/*
 * Judges a measurement's text against a fixed range for its box. faultOf alone gives the verdict,
 * and the other functions only word it. MeasureEntryRefusal gives the box's message.
 * refusedMeasureInWords names the CLIENT field. refusedMeasuresInWords gathers those phrases over
 * all boxes, and correctMeasuresFirstText joins them into one sentence.
 */
#include "core/MeasureEntry.h"

#include "core/Conversions.h"

const MeasureRange& measureRangeFor(MeasureBox box) {
    // Wide enough for any animal's trace, yet a typing slip of a few digits or an exponent is caught
    // before it is stored and analysed.
    static const MeasureRange ranges[MeasureBoxCount] = {
        {-10, 10, "P height", "mV"},
        {0, 2000, "P width", "ms"},
        {0, 2000, "P-R interval", "ms"},
        {0, 10, "R height", "mV"},
        {0, 2000, "QRS width", "ms"},
        {-10, 10, "T height", "mV"},
        {-10, 10, "S-T depression", "mV"},
        {0, 2000, "Q-T interval", "ms"},
        {0, 1000, "heart rate", "beats per minute"},
        {-180, 180, "electrical axis", "degrees"},
    };
    // The table is indexed by the box's enum value, so its rows must stay in the enum's order.
    return ranges[static_cast<int>(box)];
}

namespace {

enum class Fault { None, NoValue, NotANumber, OutOfRange };

// The rule itself; the refusal and the words below only say its verdict.
Fault faultOf(MeasureBox box, const QString& text) {
    // Text that is blank or only spaces counts as no value and is never parsed.
    if (text.trimmed().isEmpty())
        return Fault::NoValue;
    const std::optional<double> value = NumericValue(text);
    if (!value)
        return Fault::NotANumber;
    const MeasureRange& range = measureRangeFor(box);
    // Both bounds are kept: an R height of 10 passes, while 10.01 is out of range.
    return *value >= range.low && *value <= range.high ? Fault::None : Fault::OutOfRange;
}

QString rangeInWords(const MeasureRange& range) {
    return QStringLiteral("%1 to %2 %3")
        .arg(QString::number(range.low), QString::number(range.high), QLatin1String(range.unit));
}

} // namespace

QString MeasureEntryRefusal(MeasureBox box, const QString& text) {
    switch (faultOf(box, text)) {
    case Fault::None:
        return {};
    case Fault::NoValue:
    case Fault::NotANumber:
        // A blank box and a non-numeric one get the same message, so the box's message does not
        // say which it was.
        return NotANumberMessage;
    case Fault::OutOfRange:
        break;
    }
    const MeasureRange& range = measureRangeFor(box);
    // An R height of 25 gives "The R height must be a number from 0 to 10 mV, please check your
    // typing!"
    return QStringLiteral("The %1 must be a number from %2, please check your typing!")
        .arg(QLatin1String(range.name), rangeInWords(range));
}

QString refusedMeasureInWords(MeasureBox box, const QString& text) {
    // The field's name is looked up at the box's index, the same order as the range table.
    const QString field = measureClientFields()[static_cast<size_t>(box)];
    const QString value = field + QLatin1Char(' ') + text.trimmed();
    switch (faultOf(box, text)) {
    case Fault::None:
        return {};
    case Fault::NoValue:
        return field + QStringLiteral(" (no value)");
    case Fault::NotANumber:
        return value + QStringLiteral(" (not a number)");
    case Fault::OutOfRange:
        break;
    }
    // A heart rate of 1500 is worded as the field, then "1500 (outside 0 to 1000 beats per
    // minute)".
    return value + QStringLiteral(" (outside ") + rangeInWords(measureRangeFor(box)) + QLatin1Char(')');
}

QStringList refusedMeasuresInWords(const MeasureTexts& texts) {
    QStringList refused;
    for (int b = 0; b < MeasureBoxCount; ++b)
        if (const QString words = refusedMeasureInWords(static_cast<MeasureBox>(b), texts[size_t(b)]);
            !words.isEmpty())
            refused << words;
    return refused;
}

QString correctMeasuresFirstText(const QStringList& refused) {
    return QStringLiteral("Please enter or correct these measurements before you generate a differential: ") +
           refused.join(QStringLiteral("; ")) + QLatin1Char('.');
}
