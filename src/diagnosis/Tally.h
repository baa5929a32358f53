#pragma once
// The scoring run of the differential generator, without widgets: the tally resets, the five feature tables
// scored against the case's working row, and the breed step. The window shows the progress it reports.
#include "core/Analysis.h"
#include "core/ReferenceData.h"

#include <QMap>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class Database;

namespace Diagnosis {

using ReferenceData::Category;
using ReferenceData::Species;

// A tally column of the species' tally table: the kind's name followed by " Tally".
enum class TallyKind { Full, ECG, Hx, Clin };
QString tallyColumn(TallyKind kind); // "Full Tally", "ECG Tally", ...
inline const QString FullField = QStringLiteral("Full Tally");

// This connection's own copy of the species' tally table as its last run left it. The tally table is shared
// by every computer on the database; the graphs rank this copy, so that another computer's run between this
// run and its graphs cannot put another animal's scores in them.
QString runTallyTableName(Species species);

// The species and dog size a case is scored as: the tables and the measurement limits rest on them.
struct CaseKind {
    QString species;
    QString dogSize; // a dog's size code; empty for any other species
    bool operator==(const CaseKind&) const = default;
};
CaseKind caseKind(const QString& species, const QString& sizeCode);

// Said when the stored case is no longer of the kind its differential window was opened for.
inline const QString CaseKindChangedText =
    QStringLiteral("The species or size of this case was changed on another computer after this window was "
                   "opened. Please open the case again and generate its differential anew.");

// What the run scores of a case: its CLIENT row as stored.
struct StoredCase {
    CaseKind kind;
    QString breed;
    MeasureTexts measurements;       // as the measurement boxes show them
    QMap<QString, QString> findings; // finding text by CLIENT field ("Morph", "Rhythm", "Hx", "Clin")
    bool operator==(const StoredCase&) const = default;
};

// The case datapoints counted by a run; all percentages rest on them.
struct Points {
    int16_t total = 0; // all five feature tables
    int16_t ecg = 0;   // measurement, morphology and rhythm tables
    int16_t hx = 0;    // history table
    int16_t clin = 0;  // clinical table
    StoredCase scored; // the case's record as the run scored it
};

// "D" for dogs, "C" for cats; any other code has no tables.
std::optional<Species> speciesOf(const QString& code);

// What a run reports as it goes: the state line of each step, and the gauge (0 to 100) over the columns of
// the table being scored.
struct RunObserver {
    std::function<void(const QString&)> info;
    std::function<void(float)> gauge;
};

// AppError 3021 when the case has no row.
StoredCase ReadStoredCase(Database& db, int16_t caseNo);

// The case's stored record, refused with AppError 3197 (CaseKindChangedText) when it is no longer of the
// given kind.
StoredCase ReadStoredCaseOfKind(Database& db, int16_t caseNo, const CaseKind& kind);

// Puts a stored case into the species' five working rows: the measurement flags as the analysis finds them
// under the given limits, and the flags of each checklist as the case's finding text ticks them. A missing
// table is passed over (it is not scored either); a working row that is not the case row is refused.
void WriteWorkingRows(Database& db, Species species, const StoredCase& stored, const DogLimits& limits);

// Scores the flag columns at ordinals First .. Count - 1 of a feature table. For every column the case row
// (the first row) holds as 1, Total and KindCount grow by one, and every row that holds 1 in that column,
// the case row included, gains a point in "Full Tally" and in KindField of the tally row at the same
// position. One transaction. A missing table or column ends the table's scoring quietly, keeping its points
// so far; any other error is raised with the transaction rolled back.
void TallyTable(int16_t Count, int16_t First, Database& db, const QString& featureTable,
                const QString& tallyTable, const QString& KindField, int16_t& Total, int16_t& KindCount,
                const std::function<void(float)>& gauge = {});

// The number of the breed named exactly Breed (trimmed; case and inner blanks count) in a breed table,
// as text without blanks; the last row of that name wins. BreedNo is left as it was when none matches, or
// when the table or its columns are missing.
void FindBreedNumber(Database& db, const QString& breedTable, const QString& Breed, QString& BreedNo);

// One point in "Hx Tally" and "Full Tally" for every history row whose breed list holds BreedNo. Adds no
// datapoint. One transaction; errors as in TallyTable.
void BreedChecker(Database& db, const QString& hxTable, const QString& tallyTable, const QString& BreedNo);

// The whole run of a case for a species code, in one transaction: resets the species' tally columns, puts
// the case's stored record into the working rows, and scores the measurement, morphology and rhythm tables,
// the case's breed, the history and the clinical table, in that order; then keeps the tallies in the run's
// own copy (runTallyTableName). Another species code scores nothing
// and returns empty points. An error that is not a missing table or column is raised, and then nothing of
// the run is kept: the tallies and working rows are those of before.
Points RunTallies(Database& db, const QString& species, int16_t caseNo, const DogLimits& limits,
                  const RunObserver& observer = {});

// The line shown when a run has finished: "K9 analysis complete for  12 datapoints. ..."
QString analysisCompleteText(Species species, int16_t pointsTotal);

} // namespace Diagnosis
