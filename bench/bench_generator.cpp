// The differential generator on the full reference content for a dog with 25 ticked findings: the scoring
// run alone beside its floor (the same scoring by plain SQL through the database alone), and the whole chain
// one Generate Diff Dx starts (run, filter, four rankings, four graphs drawn and written as bitmaps, the
// texts stored with the case). The ratio of the run's median to the floor's is printed at the end of the run.
#include "BenchMain.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "diagnosis/Generator.h"
#include "diagnosis/Tally.h"
#include "diagnosis/frmFilters.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// A dilated-heart picture recorded with case 1: signs in every table, 25 in all (three measurements beyond
// a medium-sized dog's limits, the rest ticked in the checklists).
void recordFindings(Database& db) {
    db.Execute(QStringLiteral("UPDATE CLIENT SET [R Ht] = 3.5, [Rate] = 300, [P Width] = 50, [Breed] = ? "
                              "WHERE CaseNo = 1"),
               {QStringLiteral("Dobermann")});
    const std::pair<const char*, QStringList> findings[] = {
        {"Morph", {"P wave notched"}},
        {"Rhythm", {"Atrial Fibrillation", "Ventricular Premature Complexes", "Sinus Tachycardia"}},
        {"Hx",
         {"Age: Middle", "Sex: Male", "Intolerance: Exercise", "Syncope", "Cough", "Dyspnoea", "Weakness",
          "Lethargy / Depression", "Abdominal Enlargement"}},
        {"Clin",
         {"Gallop Rhythm", "Murmur: Systolic Soft", "Pulse: Femoral Weak", "Ascites", "Jugular Distension",
          "Pulmonary Oedema", "Cardiomegally", "Atrial L Enlargement", "Ventricle: L >"}},
    };
    for (const auto& [field, captions] : findings)
        db.Execute(QStringLiteral("UPDATE CLIENT SET %1 = ? WHERE CaseNo = 1").arg(quoteName(field)),
                   {captions.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")});
}

struct Setup {
    Setup() {
        path = dir.filePath("Tavrin.db");
        createDatabase(path);
        DatabasePath = path;
        AppFolder = dir.path() + "/";
        currentCase().caseNo = 1;
        currentCase().species = QStringLiteral("D");
        currentCase().sizeCode = QStringLiteral("M");
        RateLimit = 160;
        QrsLimit = 55;
        RHeightLimit = 2.75f;
        db = Database::open(path);
        recordFindings(*db);
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> db;
};

void BM_GeneratorRun(benchmark::State& state) {
    Setup s;
    Diagnosis::Points points;
    for (auto _ : state)
        points = Diagnosis::RunTallies(*s.db, QStringLiteral("D"), 1,
                                       DogLimits{RateLimit, QrsLimit, RHeightLimit});
    if (points.total != 25)
        state.SkipWithError("the case's findings were not all counted");
}
BENCHMARK(BM_GeneratorRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Steps through the working row of a feature table: for every flag column it holds as 1 (ordinals first to
// last), one UPDATE gives every disease row holding 1 there a point in "Full Tally" and in the kind's column.
// Returns the number of such datapoints.
int scoreByPlainSql(QSqlDatabase& c, const QString& table, int first, int last, const QString& kind) {
    QSqlQuery row(c);
    row.exec(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid LIMIT 1").arg(table));
    if (!row.next())
        return 0;
    const QSqlRecord fields = row.record();
    int datapoints = 0;
    for (int i = first; i <= last; ++i) {
        if (row.value(i).toInt() != 1)
            continue;
        ++datapoints;
        QSqlQuery add(c);
        add.exec(
            QStringLiteral("UPDATE [Disease Tally K9] SET [Full Tally] = [Full Tally] + 1, [%1] = [%1] + 1 "
                           "WHERE rowid IN (SELECT rowid FROM [%2] WHERE [%3] = 1)")
                .arg(kind, table, fields.fieldName(i)));
    }
    return datapoints;
}

// The floor of the run: the tallies reset and the five dog feature tables scored against the working rows
// (put there by one run beforehand) by plain SQL in one transaction.
void BM_GeneratorRunFloor(benchmark::State& state) {
    Setup s;
    Diagnosis::RunTallies(*s.db, QStringLiteral("D"), 1, DogLimits{RateLimit, QrsLimit, RHeightLimit});
    QSqlDatabase& c = s.db->connection();
    const std::tuple<const char*, int, int, const char*> tables[] = {{"Measure K9", 1, 15, "ECG Tally"},
                                                                     {"Morph K9", 1, 10, "ECG Tally"},
                                                                     {"Rhythm K9", 1, 25, "ECG Tally"},
                                                                     {"Hx K9", 2, 147, "Hx Tally"},
                                                                     {"Clin K9", 1, 156, "Clin Tally"}};
    int datapoints = 0;
    for (auto _ : state) {
        QSqlQuery q(c);
        q.exec(QStringLiteral("BEGIN"));
        q.exec(
            QStringLiteral("UPDATE [Disease Tally K9] SET [Full Tally] = 0, [ECG Tally] = 0, [Hx Tally] = 0, "
                           "[Clin Tally] = 0"));
        datapoints = 0;
        for (const auto& [table, first, last, kind] : tables)
            datapoints +=
                scoreByPlainSql(c, QString::fromLatin1(table), first, last, QString::fromLatin1(kind));
        q.exec(QStringLiteral("COMMIT"));
    }
    if (datapoints != 25)
        state.SkipWithError("the floor did not count the case's findings");
}
BENCHMARK(BM_GeneratorRunFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_GenerateDiffDxChain(benchmark::State& state) {
    Setup s;
    FakeDialogs dialogs; // the number prompt answers its default, 25
    Generator& g = Forms::get<Generator>();
    g.Data3->DatabaseName = s.path;
    g.Data3->RecordSource = QStringLiteral("Select * FROM [CLIENT] WHERE CASENO = 1");
    g.Data3->Refresh();
    g.Show();
    for (auto _ : state) {
        // Continue in the filter dialog as soon as it shows.
        QTimer::singleShot(0, [] { Forms::get<frmFilters>().CContinue->click(); });
        g.Run->click();
    }
    if (!dialogs.recordsOf("MsgBox").isEmpty() || g.AllList->count() != 25)
        state.SkipWithError("the chain did not draw the differential");
    Forms::unloadAll();
}
BENCHMARK(BM_GenerateDiffDxChain)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({{"BM_GeneratorRun", "BM_GeneratorRunFloor"}});
    return runBenchmarks(argc, argv, &reporter);
}
