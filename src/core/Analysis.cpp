#include "core/Analysis.h"

#include "core/Conversions.h"
#include "core/MeasureEntry.h"

#include <cmath>

const std::array<QString, MeasureBoxCount>& measureClientFields() {
    static const std::array<QString, MeasureBoxCount> fields = {
        QStringLiteral("P Ht"),    QStringLiteral("P Width"),   QStringLiteral("P-R Intv"),
        QStringLiteral("R Ht"),    QStringLiteral("QRS Width"), QStringLiteral("T Ht"),
        QStringLiteral("S-T Dep"), QStringLiteral("Q-T Intv"),  QStringLiteral("Rate"),
        QStringLiteral("E Axis")};
    return fields;
}

const std::array<QString, MeasureFlagCount>& measureFlagColumns() {
    static const std::array<QString, MeasureFlagCount> columns = {
        QStringLiteral("P Ht >"),    QStringLiteral("P width >"),        QStringLiteral("P-R Int >"),
        QStringLiteral("P-R Int <"), QStringLiteral("R Ht >"),           QStringLiteral("QRS width >"),
        QStringLiteral("T Ht >"),    QStringLiteral("S-T depression"),   QStringLiteral("S-T elevation"),
        QStringLiteral("Q-T Int >"), QStringLiteral("Q-T Int <"),        QStringLiteral("Rate >"),
        QStringLiteral("Rate <"),    QStringLiteral("E axis dev right"), QStringLiteral("E axis dev left")};
    return columns;
}

const std::array<QString, MeasureFlagCount>& measureFindingTexts() {
    static const std::array<QString, MeasureFlagCount> texts = {
        QStringLiteral("Elevated P Wave Height"),
        QStringLiteral("Extended P Wave Duration"),
        QStringLiteral("Extended P-R Interval Duration"),
        QStringLiteral("Reduced P-R Interval Duration"),
        QStringLiteral("Elevated R Wave Height"),
        QStringLiteral("Extended QRS Wave Duration"),
        QStringLiteral("Elevated T Wave Height"),
        QStringLiteral("Excessive S-T Interval Depression"),
        QStringLiteral("Excessive S-T Interval Elevation"),
        QStringLiteral("Extended Q-T Interval Duration"),
        QStringLiteral("Reduced Q-T Interval Duration"),
        QStringLiteral("Tachycardia"),
        QStringLiteral("Bradycardia"),
        QStringLiteral("Right (electrical) axis deviation"),
        QStringLiteral("Left (electrical) axis deviation")};
    return texts;
}

QString measureTableFor(const QString& species) {
    if (species == QLatin1String("D"))
        return QStringLiteral("Measure K9");
    if (species == QLatin1String("C"))
        return QStringLiteral("Measure Fel");
    return {};
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

// Flag numbers as in the column table (1-based ordinals).
enum Flag {
    PHtHigh = 1,
    PWidthHigh,
    PRHigh,
    PRLow,
    RHtHigh,
    QRSWidthHigh,
    THtHigh,
    STDepression,
    STElevation,
    QTHigh,
    QTLow,
    RateHigh,
    RateLow,
    AxisRight,
    AxisLeft
};

// Which flag a box raises, if any: the second test of a box runs only when the first found nothing, so a box
// yields at most one finding. 0 = normal.
struct BoxVerdicts {
    std::array<int, MeasureBoxCount> flag{};
};

double value(const MeasureTexts& boxes, MeasureBox b) {
    return Val(boxes[static_cast<size_t>(b)]);
}

// Two-sided interval test where 0 means "not entered".
int highOrLow(double v, double high, double low, int highFlag, int lowFlag) {
    if (v != 0 && v > high)
        return highFlag;
    if (v != 0 && v < low)
        return lowFlag;
    return 0;
}

// Right deviation beyond either end of the normal range, left deviation between its lower end and leftBelow.
int axisDeviation(double v, double rightAbove, double leftBelow, double lowEnd) {
    if (v != 0 && (v > rightAbove || v < lowEnd))
        return AxisRight;
    if (v != 0 && v < leftBelow && v > lowEnd)
        return AxisLeft;
    return 0;
}

BoxVerdicts dogVerdicts(const MeasureTexts& boxes, const DogLimits& limits) {
    BoxVerdicts r;
    auto set = [&r](MeasureBox b, int flag) { r.flag[static_cast<size_t>(b)] = flag; };
    const double pHt = value(boxes, MeasureBox::PHeight);
    set(MeasureBox::PHeight, std::fabs(pHt) > 0.4 ? PHtHigh : 0);
    set(MeasureBox::PWidth, value(boxes, MeasureBox::PWidth) > 40 ? PWidthHigh : 0);
    set(MeasureBox::PRIntv, highOrLow(value(boxes, MeasureBox::PRIntv), 130, 60, PRHigh, PRLow));
    const double rHt = value(boxes, MeasureBox::RHt);
    set(MeasureBox::RHt, CSng(std::fabs(rHt)) > limits.rHeight ? RHtHigh : 0);
    set(MeasureBox::QRSWidth, CSng(value(boxes, MeasureBox::QRSWidth)) > limits.qrs ? QRSWidthHigh : 0);
    set(MeasureBox::THt, std::fabs(value(boxes, MeasureBox::THt)) > std::fabs(rHt) / 4 ? THtHigh : 0);
    const double st = value(boxes, MeasureBox::STDep);
    set(MeasureBox::STDep, st > 0.2 ? STDepression : (st < -0.15 ? STElevation : 0));
    set(MeasureBox::QTIntv, highOrLow(value(boxes, MeasureBox::QTIntv), 250, 150, QTHigh, QTLow));
    const double rate = value(boxes, MeasureBox::Rate);
    int rateFlag = 0;
    if (rate != 0 && CSng(rate) > limits.rate)
        rateFlag = RateHigh;
    else if (rate != 0 && rate < 70)
        rateFlag = RateLow;
    set(MeasureBox::Rate, rateFlag);
    set(MeasureBox::EAxis, axisDeviation(value(boxes, MeasureBox::EAxis), 100, 40, -110));
    return r;
}

BoxVerdicts catVerdicts(const MeasureTexts& boxes) {
    BoxVerdicts r;
    auto set = [&r](MeasureBox b, int flag) { r.flag[static_cast<size_t>(b)] = flag; };
    set(MeasureBox::PHeight, std::fabs(value(boxes, MeasureBox::PHeight)) > 0.2 ? PHtHigh : 0);
    set(MeasureBox::PWidth, value(boxes, MeasureBox::PWidth) > 40 ? PWidthHigh : 0);
    set(MeasureBox::PRIntv, highOrLow(value(boxes, MeasureBox::PRIntv), 90, 50, PRHigh, PRLow));
    set(MeasureBox::RHt, std::fabs(value(boxes, MeasureBox::RHt)) > 0.9 ? RHtHigh : 0);
    set(MeasureBox::QRSWidth, value(boxes, MeasureBox::QRSWidth) > 40 ? QRSWidthHigh : 0);
    set(MeasureBox::THt, std::fabs(value(boxes, MeasureBox::THt)) > 0.3 ? THtHigh : 0);
    const double st = value(boxes, MeasureBox::STDep);
    set(MeasureBox::STDep, st > 0.1 ? STDepression : (st < -0.1 ? STElevation : 0));
    set(MeasureBox::QTIntv, highOrLow(value(boxes, MeasureBox::QTIntv), 180, 120, QTHigh, QTLow));
    set(MeasureBox::Rate, highOrLow(value(boxes, MeasureBox::Rate), 240, 160, RateHigh, RateLow));
    set(MeasureBox::EAxis, axisDeviation(value(boxes, MeasureBox::EAxis), 160, 0, -100));
    return r;
}

} // namespace

AnalysisResult analyseMeasurements(const QString& species, const MeasureTexts& boxes,
                                   const DogLimits& limits) {
    AnalysisResult result;
    BoxVerdicts verdicts;
    if (species == QLatin1String("D")) {
        result.header = QStringLiteral("ANALYSIS (Canine)") + CrLf;
        verdicts = dogVerdicts(boxes, limits);
    } else if (species == QLatin1String("C")) {
        result.header = QStringLiteral("ANALYSIS (Feline)") + CrLf;
        verdicts = catVerdicts(boxes);
    } else {
        return result;
    }
    result.ran = true;
    result.text = result.header;
    // A box never filled in is said apart from a value to correct: a new case has all ten empty.
    QStringList notEntered, refused;
    for (int b = 0; b < MeasureBoxCount; ++b) {
        const auto box = static_cast<MeasureBox>(b);
        const QString& text = boxes[static_cast<size_t>(b)];
        if (MeasureEntryRefusal(box, text).isEmpty())
            continue;
        result.leftOut[static_cast<size_t>(b)] = true;
        if (text.trimmed().isEmpty())
            notEntered << measureClientFields()[static_cast<size_t>(b)];
        else
            refused << refusedMeasureInWords(box, text);
    }
    const auto rHt = static_cast<size_t>(MeasureBox::RHt);
    const auto tHt = static_cast<size_t>(MeasureBox::THt);
    const bool tJudgedByR = species == QLatin1String("D") && result.leftOut[rHt] && !result.leftOut[tHt];
    if (tJudgedByR)
        result.leftOut[tHt] = true;
    // Boxes are in test-table order, so the findings come out in that order.
    for (int b = 0; b < MeasureBoxCount; ++b) {
        const int flag = verdicts.flag[static_cast<size_t>(b)];
        if (flag == 0 || result.leftOut[static_cast<size_t>(b)])
            continue;
        const Finding f{static_cast<MeasureBox>(b), measureFlagColumns()[static_cast<size_t>(flag - 1)],
                        measureFindingTexts()[static_cast<size_t>(flag - 1)]};
        result.findings << f;
        result.abnormal[static_cast<size_t>(b)] = true;
        result.text += f.text + CrLf;
        result.flagColumns << f.column;
    }
    if (!notEntered.isEmpty())
        result.text += QStringLiteral("Not entered, so not analysed: ") +
                       notEntered.join(QStringLiteral(", ")) + QLatin1Char('.') + CrLf;
    if (!refused.isEmpty())
        result.text += QStringLiteral("Left out of this analysis until corrected: ") +
                       refused.join(QStringLiteral("; ")) + QLatin1Char('.') + CrLf;
    if (tJudgedByR)
        result.text += QStringLiteral("T Ht is judged against R Ht, so it is left out too.") + CrLf;
    return result;
}
