// The differential generator on the full reference content for a dog with 25 ticked findings: the scoring
// run alone, and the whole chain one Generate Diff Dx starts (run, filter, four rankings, four graphs drawn
// and written as bitmaps, the texts stored with the case).
#include "BenchMain.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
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
