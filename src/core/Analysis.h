#pragma once
// Normal-limit analysis of the ten trace measurements, free of any window or database so that the decision
// table can be checked on its own. The main window feeds it the box texts and writes the result out.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The ten measurement boxes in tab order; also the element order of the snapshot.
enum class MeasureBox { PHeight, PWidth, PRIntv, RHt, QRSWidth, THt, STDep, QTIntv, Rate, EAxis };
inline constexpr int MeasureBoxCount = 10;
using MeasureTexts = std::array<QString, MeasureBoxCount>;

// The CLIENT fields that keep the ten measurements, in box order.
const std::array<QString, MeasureBoxCount>& measureClientFields();

inline constexpr int MeasureFlagCount = 15;
// Flag columns of [Measure K9] / [Measure Fel], in ordinal order (ordinal = index + 1).
const std::array<QString, MeasureFlagCount>& measureFlagColumns();
// The line the analysis writes for each flag, same order.
const std::array<QString, MeasureFlagCount>& measureFindingTexts();

// Upper normal limits for dogs of the open case's size class.
struct DogLimits {
    float rate = 160;
    float qrs = 55;
    float rHeight = 2.75f;
};

struct Finding {
    MeasureBox box;
    QString column; // flag column to set to 1
    QString text;   // its line of the analysis text (without CR LF)
};

struct AnalysisResult {
    bool ran = false;                             // false for a species code other than "D" or "C"
    QString header;                               // "ANALYSIS (Canine)" + CR LF, or the feline one
    QList<Finding> findings;                      // in the order of the test table
    QString text;                                 // header and finding lines, each ending in CR LF
    QStringList flagColumns;                      // the findings' columns
    std::array<bool, MeasureBoxCount> abnormal{}; // boxes to paint yellow
    std::array<bool, MeasureBoxCount> leftOut{};  // boxes not judged, as the text says
};

// Runs the decision table for species "D" or "C" (exact case). A box whose text fails the rule of its box
// (MeasureEntryRefusal: empty, not a number, or outside its range) is left out and named at the end of the
// text, the empty ones as not entered and the others with their value, until it is corrected; so is a dog's
// T height while the R height it is judged against is left out. The other boxes are read with Val.
AnalysisResult analyseMeasurements(const QString& species, const MeasureTexts& boxes,
                                   const DogLimits& limits);

// The analysis text of a case whose species is neither "D" nor "C" (an imported case may have none): there
// are no limits to compare its measurements with.
inline const QString NoSpeciesAnalysisText =
    QStringLiteral("ANALYSIS\r\nThe species of this animal is not recorded, so its measurements cannot be "
                   "compared with normal limits. Choose Canine or Feline under Edit > Animal and Client "
                   "Details.\r\n");

// The table name of the species' measurement flags, "" for any other code.
QString measureTableFor(const QString& species);
