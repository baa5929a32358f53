#include "diagnosis/Tally.h"

#include "cases/CaseFeatureRow.h"
#include "cases/CaseText.h"
#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/MorphFelForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmFelForm.h"
#include "cases/RhythmK9Form.h"
#include "core/Conversions.h"
#include "core/Helpers.h"
#include "platform/Database.h"
#include "platform/Recordset.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

namespace Diagnosis {

namespace {

using ReferenceData::breedTableName;
using ReferenceData::featureTableName;
using ReferenceData::tallyTableName;

QString speciesWord(Species s) {
    return s == Species::Dog ? QStringLiteral("K9") : QStringLiteral("Feline");
}

// The rowids of a table in table order: the run pairs the feature and tally rows by position alone.
QVector<qint64> rowidsOf(Database& db, const QString& table) {
    QVector<qint64> ids;
    QSqlQuery q = db.run(
        QStringLiteral("SELECT rowid FROM ") + quoteName(table) + QStringLiteral(" ORDER BY rowid"), {});
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

bool holdsOne(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return !v.isNull() && ok && d == 1.0;
}

// The case row's value of a flag column as the run reads it: converted to a whole number, half to even.
// An empty cell is no finding.
bool caseFlagged(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (v.isNull() || !ok)
        return false;
    try {
        return CInt(d) == 1;
    } catch (const AppError&) {
        return false;
    }
}

void addPoints(Database& db, const QString& tallyTable, const QString& kindField, qint64 rowid, int points) {
    db.Execute(QStringLiteral("UPDATE %1 SET %2 = %2 + ?, %3 = %3 + ? WHERE rowid = ?")
                   .arg(quoteName(tallyTable), quoteName(FullField), quoteName(kindField)),
               {points, points, rowid});
}

QString speciesCode(Species s) {
    return s == Species::Dog ? QStringLiteral("D") : QStringLiteral("C");
}

// The checklist that writes a category's working row.
const ChecklistDesign& checklistOf(Category category, Species s) {
    switch (category) {
    case Category::Morph:
        return s == Species::Dog ? MorphK9Form::Design() : MorphFelForm::Design();
    case Category::Rhythm:
        return s == Species::Dog ? RhythmK9Form::Design() : RhythmFelForm::Design();
    case Category::Hx:
        return HxForm::Design();
    default:
        return ClinForm::Design();
    }
}

// The working row of a feature table, or nothing when the table is missing.
std::unique_ptr<Recordset> workingRowOf(Database& db, const QString& table) {
    try {
        return db.OpenRecordset(table);
    } catch (const AppError& e) {
        if (!isMissingTableOrColumn(e))
            throw;
        return nullptr;
    }
}

struct Step {
    Category category;
    const char* infoText; // "%1" is the species word
    int16_t countDog, countCat, first;
    TallyKind kind;
};

// The order of the run; the breed step comes between rhythm and history.
constexpr Step Steps[] = {
    {Category::Measure, "Researching %1 ECG Measurements, please wait.", 16, 16, 1, TallyKind::ECG},
    {Category::Morph, "Researching %1 Wave Morphology, please wait.", 11, 8, 1, TallyKind::ECG},
    {Category::Rhythm, "Researching %1 Rhythm data, please wait.", 26, 20, 1, TallyKind::ECG},
    {Category::Hx, "Researching %1 History data, please wait.", 148, 148, 2, TallyKind::Hx},
    {Category::Clin, "Researching %1 Clinical data, please wait.", 157, 157, 1, TallyKind::Clin},
};

} // namespace

QString runTallyTableName(Species species) {
    return QStringLiteral("Run ") + tallyTableName(species);
}

QString tallyColumn(TallyKind kind) {
    switch (kind) {
    case TallyKind::Full:
        return QStringLiteral("Full Tally");
    case TallyKind::ECG:
        return QStringLiteral("ECG Tally");
    case TallyKind::Hx:
        return QStringLiteral("Hx Tally");
    case TallyKind::Clin:
        return QStringLiteral("Clin Tally");
    }
    return {};
}

std::optional<Species> speciesOf(const QString& code) {
    if (code == QLatin1String("D"))
        return Species::Dog;
    if (code == QLatin1String("C"))
        return Species::Cat;
    return std::nullopt;
}

CaseKind caseKind(const QString& species, const QString& sizeCode) {
    return {species, species == QLatin1String("D") ? sizeCode : QString()};
}

StoredCase ReadStoredCase(Database& db, int16_t caseNo) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [CLIENT] WHERE [CaseNo] = ?"), {caseNo});
    if (rs->EOF_())
        throw AppError(ErrNo::NoCurrentRecord);
    StoredCase stored;
    stored.kind = caseKind(FieldText(*rs, QStringLiteral("Species")), FieldText(*rs, QStringLiteral("Size")));
    stored.breed = rs->Field(QStringLiteral("Breed")).toString();
    for (size_t i = 0; i < stored.measurements.size(); ++i)
        stored.measurements[i] = boundText(rs->Field(measureClientFields()[i]));
    for (const char* field : {"Morph", "Rhythm", "Hx", "Clin"})
        stored.findings[QString::fromLatin1(field)] = rs->Field(QString::fromLatin1(field)).toString();
    return stored;
}

StoredCase ReadStoredCaseOfKind(Database& db, int16_t caseNo, const CaseKind& kind) {
    StoredCase stored = ReadStoredCase(db, caseNo);
    if (stored.kind != kind)
        throw AppError(ErrNo::RecordChanged, CaseKindChangedText);
    return stored;
}

void WriteWorkingRows(Database& db, Species species, const StoredCase& stored, const DogLimits& limits) {
    const QString measureTable = featureTableName(Category::Measure, species);
    if (auto rs = workingRowOf(db, measureTable)) {
        const AnalysisResult analysis =
            analyseMeasurements(speciesCode(species), stored.measurements, limits);
        writeMeasureFlags(*rs, measureTable, analysis.flagColumns);
    }
    for (Category category : {Category::Morph, Category::Rhythm, Category::Hx, Category::Clin}) {
        const ChecklistDesign& design = checklistOf(category, species);
        if (auto rs = workingRowOf(db, featureTableName(category, species)))
            WriteWorkingRowFromText(*rs, design, stored.findings.value(design.clientField));
    }
}

void TallyTable(int16_t Count, int16_t First, Database& db, const QString& featureTable,
                const QString& tallyTable, const QString& KindField, int16_t& Total, int16_t& KindCount,
                const std::function<void(float)>& gauge) {
    if (gauge)
        gauge(0);
    Database::Transaction transaction(db);
    try {
        QSqlQuery caseRow = db.run(QStringLiteral("SELECT * FROM ") + quoteName(featureTable) +
                                       QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                   {});
        if (!caseRow.next()) {
            transaction.commit();
            return;
        }
        const QSqlRecord record = caseRow.record();
        QStringList flagged;
        for (int i = First; i <= Count - 1; ++i) {
            if (gauge)
                gauge(CSng(double(int16_t(i * 100)) / (Count - 1)));
            if (i >= record.count() || !caseFlagged(caseRow.value(i)))
                continue;
            ++Total;
            ++KindCount;
            flagged.append(quoteName(record.fieldName(i)));
        }
        if (!flagged.isEmpty()) {
            // Every row's hits over all the case's findings, written once per row.
            const QVector<qint64> tallyRows = rowidsOf(db, tallyTable);
            QSqlQuery rows = db.run(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                        .arg(flagged.join(QLatin1Char(',')), quoteName(featureTable)),
                                    {});
            for (int row = 0; rows.next() && row < tallyRows.size(); ++row) {
                int hits = 0;
                for (int c = 0; c < flagged.size(); ++c)
                    if (holdsOne(rows.value(c)))
                        ++hits;
                if (hits > 0)
                    addPoints(db, tallyTable, KindField, tallyRows[row], hits);
            }
        }
    } catch (const AppError& e) {
        // A missing table or column scores nothing; the points made so far are kept. Anything else (a full
        // disk, a lock) may have ended the transaction: the run stops and nothing of it is kept.
        if (!isMissingTableOrColumn(e))
            throw;
    }
    transaction.commit();
}

void FindBreedNumber(Database& db, const QString& breedTable, const QString& Breed, QString& BreedNo) {
    const QString name = Trim(Breed);
    QSqlQuery q;
    try {
        q = db.run(QStringLiteral("SELECT [Number], [Name] FROM ") + quoteName(breedTable) +
                       QStringLiteral(" ORDER BY rowid"),
                   {});
    } catch (const AppError& e) {
        if (!isMissingTableOrColumn(e))
            throw;
        return; // no breed list: no breed number, and so no breed point
    }
    while (q.next())
        if (!q.value(1).isNull() && q.value(1).toString() == name)
            BreedNo = Trim(Str(q.value(0).toDouble()));
}

void BreedChecker(Database& db, const QString& hxTable, const QString& tallyTable, const QString& BreedNo) {
    const QString key = QLatin1Char(';') + BreedNo + QLatin1Char(';');
    Database::Transaction transaction(db);
    try {
        const QVector<qint64> tallyRows = rowidsOf(db, tallyTable);
        QSqlQuery rows =
            db.run(QStringLiteral("SELECT ") + quoteName(ReferenceData::BreedColumn) +
                       QStringLiteral(" FROM ") + quoteName(hxTable) + QStringLiteral(" ORDER BY rowid"),
                   {});
        for (int row = 0; rows.next() && row < tallyRows.size(); ++row) {
            const QString breeds = rows.value(0).toString();
            if (!rows.value(0).isNull() && breeds != QLatin1String("0") && breeds.contains(key))
                addPoints(db, tallyTable, tallyColumn(TallyKind::Hx), tallyRows[row], 1);
        }
    } catch (const AppError& e) {
        // The breed step ends here; its points so far are kept and the run goes on.
        if (!isMissingTableOrColumn(e))
            throw;
    }
    transaction.commit();
}

Points RunTallies(Database& db, const QString& species, int16_t caseNo, const DogLimits& limits,
                  const RunObserver& observer) {
    Points points;
    const std::optional<Species> s = speciesOf(species);
    if (!s)
        return points;
    auto info = [&](const QString& text) {
        if (observer.info)
            observer.info(text);
    };
    const QString tally = tallyTableName(*s);
    // The whole run is one commit: each commit costs a disk flush, and a run stopped half-way leaves the
    // tallies of the run before rather than a mixture. Each table keeps its own transaction inside it.
    Database::Transaction run(db);
    for (TallyKind kind : {TallyKind::Full, TallyKind::ECG, TallyKind::Hx, TallyKind::Clin})
        ZeroColumn(tally, tallyColumn(kind), db);
    // The working rows are shared by every case and every computer on the database: they get this case's
    // stored record inside the run, so the run scores this case whoever pressed Done last.
    const StoredCase stored = ReadStoredCase(db, caseNo);
    WriteWorkingRows(db, *s, stored, limits);
    points.scored = stored;
    for (const Step& step : Steps) {
        if (step.category == Category::Hx) {
            info(QStringLiteral("Checking %1 breed predispositions, please wait.").arg(speciesWord(*s)));
            QString breedNo;
            FindBreedNumber(db, breedTableName(*s), stored.breed, breedNo);
            BreedChecker(db, featureTableName(Category::Hx, *s), tally, breedNo);
        }
        info(QString::fromLatin1(step.infoText).arg(speciesWord(*s)));
        int16_t& kindCount = step.kind == TallyKind::ECG  ? points.ecg
                             : step.kind == TallyKind::Hx ? points.hx
                                                          : points.clin;
        TallyTable(*s == Species::Dog ? step.countDog : step.countCat, step.first, db,
                   featureTableName(step.category, *s), tally, tallyColumn(step.kind), points.total,
                   kindCount, observer.gauge);
    }
    // A table of this connection alone, in the run's transaction: a run that stops keeps the copy before.
    const QString copy = quoteName(runTallyTableName(*s));
    db.Execute(QStringLiteral("DROP TABLE IF EXISTS temp.") + copy);
    db.Execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2 ORDER BY rowid")
                   .arg(copy, quoteName(tally)));
    run.commit();
    info(analysisCompleteText(*s, points.total));
    return points;
}

QString analysisCompleteText(Species species, int16_t pointsTotal) {
    return speciesWord(species) + QStringLiteral(" analysis complete for ") + Str(pointsTotal) +
           QStringLiteral(" datapoints. You may now produce your graphs.");
}

} // namespace Diagnosis
