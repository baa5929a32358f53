#pragma once
// The measurement boxes' calculators and entry rules, without the window: what the input boxes ask, how an
// answer becomes a box text, the species defaults of "?" and the electrical-axis arithmetic.
#include "core/Analysis.h"
#include "core/MeasureEntry.h"

#include <QString>
#include <optional>

inline const QString QuestionLine =
    QStringLiteral("Enter '?' if your trace does not allow this measurement.");

// The counting calculator of a box (every box but the axis).
struct BoxCalculator {
    QString title;
    QString instruction;
    double factor;
    bool singlePrecision; // the box-counting boxes round to single precision; the rate stays double
};

const BoxCalculator& calculatorFor(MeasureBox box);
// Instruction, CR LF, the "?" line.
QString calculatorPrompt(MeasureBox box);
// Help topic of a box: its F1 topic and its calculator's.
int helpTopicFor(MeasureBox box);

// The box text after a calculator answer; nullopt when the answer leaves the box unchanged (empty/cancel).
std::optional<QString> calculatorAnswerText(MeasureBox box, const QString& answer);

// What "?" becomes when the box is left; nullopt for a species code other than "D" or "C" (the "?" stays).
// rHtText is the R height box's text, which the dog T height default is derived from.
std::optional<QString> speciesDefault(MeasureBox box, const QString& species, const QString& rHtText);

// Electrical-axis calculator.
inline constexpr int AxisHelpTopic = 1051;
inline const QString AxisStep1Title = QStringLiteral("Electrical Axis calculation Step 1");
inline const QString AxisStep2Title = QStringLiteral("Electrical Axis calculation Step 2");
QString axisStep1Prompt();
QString axisStep2Prompt();
inline const QString AxisErrorPrefix = QStringLiteral("Check your data entry! ");

// Axis in degrees from the lead I and lead III amplitude differences. AppError 11 (division by zero) when
// a1 is 0.
float electricalAxis(double a1, double a3);
// The box text of that axis (trimmed).
QString electricalAxisText(double a1, double a3);
