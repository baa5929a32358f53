#include "mainwindow/Calculators.h"

#include "core/Conversions.h"
#include "core/Helpers.h"
#include "platform/AppError.h"

#include <array>
#include <cmath>

namespace {

const QString CrLf = QStringLiteral("\r\n");

const QString HeightCount = QStringLiteral(
    "From your standard 1 mV/cm trace count the average height in terms of boxes and enter this "
    "number below");
const QString WidthCount = QStringLiteral(
    "From your 50 mm/Sec Trace count the average width in terms of boxes and enter this number below.");

struct BoxInfo {
    BoxCalculator calculator;
    int helpTopic;
    const char* catDefault;
    const char* dogDefault; // nullptr: derived from the R height
};

const std::array<BoxInfo, MeasureBoxCount>& boxTable() {
    static const std::array<BoxInfo, MeasureBoxCount> table = {{
        {{QStringLiteral("P Height Calculation"),
          HeightCount + QStringLiteral(" (Amplitude only, so do not include a minus sign)."), 0.1, true},
         1095,
         "0.1",
         "0.3"},
        {{QStringLiteral("P Width Calculation"), WidthCount, 20, true}, 1107, "30", "30"},
        {{QStringLiteral("P-R Interval Calculation"),
          QStringLiteral(
              "From your 50 mm/Sec Trace count the average inteval in terms of boxes and enter this "
              "number below."),
          20, true},
         1104,
         "70",
         "90"},
        {{QStringLiteral("R Height Calculation"), HeightCount + QStringLiteral("."), 0.1, true},
         1133,
         "0.7",
         "2.2"},
        {{QStringLiteral("QRS Width Calculation"), WidthCount, 20, true}, 1116, "30", "40"},
        {{QStringLiteral("T Height Calculation"),
          HeightCount + QStringLiteral(". (Amplitude only, so do not include a minus sign)"), 0.1, true},
         1162,
         "0.25",
         nullptr},
        {{QStringLiteral("S-T Depression Calculation"),
          HeightCount + QStringLiteral(" (+ve for depression, -ve for elevation!)"), 0.1, true},
         1154,
         "0",
         "0"},
        {{QStringLiteral("Q-T Interval Calculation"),
          QStringLiteral(
              "From your 50 mm/Sec Trace count the average interval in terms of boxes and enter this "
              "number below."),
          20, true},
         1117,
         "150",
         "200"},
        {{QStringLiteral("Heart rate calculation"),
          QStringLiteral("Enter the number of waves in a 10 cm section of your trace when run at 50 mm/sec."),
          30, false},
         1125,
         "194",
         "120"},
        {{QStringLiteral("Electrical Axis calculation Step 1"), QString(), 0, false},
         AxisHelpTopic,
         "100",
         "80"},
    }};
    return table;
}

const BoxInfo& info(MeasureBox box) {
    return boxTable()[static_cast<size_t>(box)];
}

} // namespace

const BoxCalculator& calculatorFor(MeasureBox box) {
    return info(box).calculator;
}

QString calculatorPrompt(MeasureBox box) {
    return calculatorFor(box).instruction + CrLf + QuestionLine;
}

int helpTopicFor(MeasureBox box) {
    return info(box).helpTopic;
}

std::optional<QString> calculatorAnswerText(MeasureBox box, const QString& answer) {
    if (answer.isEmpty())
        return std::nullopt;
    if (answer == QLatin1String("?"))
        return answer;
    const BoxCalculator& calc = calculatorFor(box);
    const double value = Val(answer) * calc.factor;
    return Trim(calc.singlePrecision ? StrSingle(CSng(value)) : Str(value));
}

std::optional<QString> speciesDefault(MeasureBox box, const QString& species, const QString& rHtText) {
    if (species == QLatin1String("C"))
        return QString::fromLatin1(info(box).catDefault);
    if (species != QLatin1String("D"))
        return std::nullopt;
    if (const char* dog = info(box).dogDefault)
        return QString::fromLatin1(dog);
    // Untrimmed on purpose: the stored T height keeps the leading blank of Str.
    return Str(Val(rHtText) / 5);
}

QString axisStep1Prompt() {
    return QStringLiteral(
               "Step 1: Measure the Limb Lead I amplitude difference A1 = R1 - Q1 and Enter this data as "
               "below. (Do include the minus sign if negative!)") +
           CrLf + QStringLiteral("Press 'Help' for an example.") + CrLf +
           QStringLiteral("Enter '?' if your trace does not allow an A1 or A3 measurement.");
}

QString axisStep2Prompt() {
    return QStringLiteral(
               "Step 2: Measure the Limb Lead III amplitude difference A3 = R3 - Q3 and Enter this data "
               "as below. (Do include the minus sign if negative!)") +
           CrLf + QStringLiteral("Press 'Help' for an example.");
}

float electricalAxis(double a1, double a3) {
    if (a1 == 0)
        throw AppError(ErrNo::DivisionByZero);
    const float r = CSng(std::atan((2 * (a3 / a1) + 1) / std::sqrt(3.0)));
    const double d = static_cast<double>(r) * 180 / 3.142;
    float theta = CSng(TruncateTo2Places(d));
    // Quadrant correction; with A1 > 0, or A3 = 0, the angle stands as it is.
    if (a1 < 0 && a3 < 0) {
        theta = theta - 180.0f;
    } else if (a1 < 0 && a3 > 0) {
        if (a1 / a3 == -2)
            theta = 180.0f;
        else if (theta > 0)
            theta = theta - 180.0f;
        else if (theta < 0)
            theta = theta + 180.0f;
    }
    return theta;
}

QString electricalAxisText(double a1, double a3) {
    return Trim(StrSingle(electricalAxis(a1, a3)));
}
