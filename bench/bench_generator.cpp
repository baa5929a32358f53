// The differential generator on the full reference content for a dog with 25 ticked findings: the scoring
// run alone, and the whole chain one Generate Diff Dx starts (run, filter, four rankings, four graphs drawn
// and written as bitmaps, the texts stored with the case).
#include "BenchMain.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "diagnosis/Generator.h"
#include "diagnosis/Tally.h"
#include "diagnosis/frmFilters.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"

#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

using ReferenceData::Category;

// A dilated-heart picture: signs in every table, 25 in all.
void tickFindings(Database& db) {
    const std::pair<Category, QStringList> findings[] = {
        {Category::Measure, {"R Ht >", "Rate >", "P width >"}},
        {Category::Morph, {"P wave notched"}},
        {Category::Rhythm, {"Atrial Fibrillation", "Ventricular Premature Complexes", "Sinus Tachycardia"}},
        {Category::Hx,
         {"Age: Middle", "Sex: Male", "Intolerance: Exercise", "Syncope", "Cough", "Dyspnoea", "Weakness",
          "Lethargy / Depression", "Abdominal Enlargement"}},
        {Category::Clin,
         {"Gallop Rhythm", "Murmur: Systolic Soft", "Pulse: Femoral Weak", "Ascites", "Jugular Distension",
          "Pulmonary Oedema", "Cardiomegally", "Atrial L Enlargement", "Ventricle: L >"}},
    };
    for (const auto& [category, names] : findings) {
        const QString table =
            quoteName(ReferenceData::featureTableName(category, ReferenceData::Species::Dog));
        for (const QString& name : names)
            db.Execute(QStringLiteral("UPDATE %1 SET %2 = 1 WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                           .arg(table, quoteName(name)));
    }
}

struct Setup {
    Setup() {
        path = dir.filePath("Tavrin.db");
        createDatabase(path);
        DatabasePath = path;
        AppFolder = dir.path() + "/";
        CurrentCaseNo = 1;
        CurrentSpecies = QStringLiteral("D");
        db = Database::open(path);
        tickFindings(*db);
    }
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> db;
};

void BM_GeneratorRun(benchmark::State& state) {
    Setup s;
    Diagnosis::Points points;
    for (auto _ : state)
        points = Diagnosis::RunTallies(*s.db, QStringLiteral("D"), QStringLiteral("Dobermann"));
    if (points.total != 25)
        state.SkipWithError("the case's findings were not all counted");
}
BENCHMARK(BM_GeneratorRun)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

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
    return runBenchmarks(argc, argv);
}
