#include "core/MeasureEntry.h"

#include "core/Conversions.h"

const MeasureRange& measureRangeFor(MeasureBox box) {
    // Wide enough for any animal's trace, yet a typing slip of a few digits or an exponent is caught
    // before it is stored and analysed.
    static const MeasureRange ranges[MeasureBoxCount] = {
        {0, 10, "P height", "mV"},
        {0, 2000, "P width", "ms"},
        {0, 2000, "P-R interval", "ms"},
        {0, 10, "R height", "mV"},
        {0, 2000, "QRS width", "ms"},
        {0, 10, "T height", "mV"},
        {-10, 10, "S-T depression", "mV"},
        {0, 2000, "Q-T interval", "ms"},
        {0, 1000, "heart rate", "beats per minute"},
        {-180, 180, "electrical axis", "degrees"},
    };
    return ranges[static_cast<int>(box)];
}

QString MeasureEntryRefusal(MeasureBox box, const QString& text) {
    const std::optional<double> value = NumericValue(text);
    if (!value)
        return NotANumberMessage;
    const MeasureRange& range = measureRangeFor(box);
    if (*value >= range.low && *value <= range.high)
        return {};
    return QStringLiteral("The %1 must be a number from %2 to %3 %4, please check your typing!")
        .arg(QLatin1String(range.name), QString::number(range.low), QString::number(range.high),
             QLatin1String(range.unit));
}
