#include "diagnosis/Tally.h"

#include "cases/CaseFeatureRow.h"
#include "cases/CaseText.h"
#include "cases/Checklist.h"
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

// Points for tally rows by rowid, into "Full Tally" and a kind's column, through one statement prepared at
// the first point of a walk and run again for every row that gains.
class TallyPoints {
public:
    TallyPoints(Database& db, const QString& tallyTable, const QString& kindField)
        : db_(db), sql_(QStringLiteral("UPDATE %1 SET %2 = %2 + ?, %3 = %3 + ? WHERE rowid = ?")
                            .arg(quoteName(tallyTable), quoteName(FullField), quoteName(kindField))) {}
    void add(qint64 rowid, int points) {
        if (!update_)
            update_.emplace(db_, sql_);
        update_->exec({points, points, rowid});
    }

private:
    Database& db_;
    QString sql_;
    std::optional<Database::Statement> update_;
};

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

// Every field of the first row of a table, in table order, read at once: one statement where a whole-table
// recordset would read each field of every row.
QString firstRowSql(Database& db, const QString& table, const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << quoteName(f);
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
        .arg(quoted.join(QLatin1Char(',')), quoteName(db.resolveTable(table)));
}

// The working row of a feature table opened for writing: its first row, which may be refused as not the
// case row.
std::unique_ptr<Recordset> workingRowOf(Database& db, const QString& table) {
    return db.OpenRecordset(firstRowSql(db, table, db.fieldNames(table)));
}

// A feature table's working row as one statement reads it, to learn whether it needs writing at all.
struct WorkingRow {
    bool tableMissing = false;
    bool hasRow = false;
    QSqlRecord fields; // the names, in table order
    QSqlQuery row;     // standing on the first row when there is one
    // The case row with at least the given number of fields; anything else goes to the checked write,
    // which refuses it.
    bool isCaseRowOf(int fieldCount) const {
        return hasRow && fields.count() >= fieldCount && isCaseFeatureRowName(row.value(0));
    }
};

WorkingRow readWorkingRow(Database& db, const QString& table) {
    WorkingRow w;
    try {
        w.row = db.run(QStringLiteral("SELECT * FROM ") + quoteName(table) +
                           QStringLiteral(" ORDER BY rowid LIMIT 1"),
                       {});
        w.fields = w.row.record(); // taken before the row, so the names alone (a wide row is costly to copy)
        w.hasRow = w.row.next();
    } catch (const AppError& e) {
        if (!isMissingTableOrColumn(e))
            throw;
        w.tableMissing = true;
    }
    return w;
}

// Whether a measurement table's working row holds exactly the flags writeMeasureFlags would write: 1 in the
// given columns and 0 in the other flag columns, as whole numbers.
bool holdsMeasureFlags(const WorkingRow& w, const QStringList& flagColumns) {
    if (!w.isCaseRowOf(1))
        return false;
    for (const QString& column : measureFlagColumns()) {
        const int i = w.fields.indexOf(column);
        if (i < 0)
            return false;
        const QVariant v = w.row.value(i);
        const bool whole = v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        if (v.isNull() || !whole || v.toLongLong() != (flagColumns.contains(column) ? 1 : 0))
            return false;
    }
    return true;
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
    // The fields the run scores, read at once.
    QStringList fields;
    for (const char* f : {"Species", "Size", "Breed", "Morph", "Rhythm", "Hx", "Clin"})
        fields << quoteName(QString::fromLatin1(f));
    for (const QString& f : measureClientFields())
        fields << quoteName(f);
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT %1 FROM [CLIENT] WHERE [CaseNo] = ?").arg(fields.join(QLatin1Char(','))),
        {caseNo});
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

// A working row is read by one statement first and written only when it differs from the case, since the
// working rows usually hold the case already (its checklists' Done wrote them).
void WriteWorkingRows(Database& db, Species species, const StoredCase& stored, const DogLimits& limits) {
    const QString measureTable = featureTableName(Category::Measure, species);
    if (const WorkingRow w = readWorkingRow(db, measureTable); !w.tableMissing) {
        const AnalysisResult analysis =
            analyseMeasurements(speciesCode(species), stored.measurements, limits);
        if (!holdsMeasureFlags(w, analysis.flagColumns))
            writeMeasureFlags(*workingRowOf(db, measureTable), measureTable, analysis.flagColumns);
    }
    for (Category category : {Category::Morph, Category::Rhythm, Category::Hx, Category::Clin}) {
        const ChecklistDesign& design = checklistOf(category, species);
        const QString table = featureTableName(category, species);
        const WorkingRow w = readWorkingRow(db, table);
        if (w.tableMissing)
            continue; // not scored either
        const QString findings = stored.findings.value(design.clientField);
        if (w.isCaseRowOf(design.lastIndex() + 1) &&
            ChecklistFlagsOf(w.row, design.firstIndex, design.lastIndex()) ==
                TickedByFindingText(design, findings))
            continue;
        WriteWorkingRowFromText(*workingRowOf(db, table), design, findings);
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
        const QSqlRecord record = caseRow.record(); // before the row: the names alone
        if (!caseRow.next()) {
            transaction.commit();
            return;
        }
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
            TallyPoints points(db, tallyTable, KindField);
            for (int row = 0; rows.next() && row < tallyRows.size(); ++row) {
                int hits = 0;
                for (int c = 0; c < flagged.size(); ++c)
                    if (holdsOne(rows.value(c)))
                        ++hits;
                if (hits > 0)
                    points.add(tallyRows[row], hits);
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
        TallyPoints points(db, tallyTable, tallyColumn(TallyKind::Hx));
        for (int row = 0; rows.next() && row < tallyRows.size(); ++row) {
            const QString breeds = rows.value(0).toString();
            if (!rows.value(0).isNull() && breeds != QLatin1String("0") && breeds.contains(key))
                points.add(tallyRows[row], 1);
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
