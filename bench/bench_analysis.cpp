// One normal-limit analysis of a stored case, as a measurement box runs it on leaving: the decision table,
// the fifteen resets and the findings in the measurement table, and the analysis text saved with the case.
#include "BenchMain.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "mainwindow/ECGTrace.h"
#include "platform/FakeDialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_AnalyseMeasStoredCase(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tavrin.db");
    createDatabase(path);
    DatabasePath = path;
    FakeDialogs dialogs; // any error message is recorded, not shown
    auto& w = Forms::get<ECGTrace>();
    w.Data1->DatabaseName = path;
    w.Data1->RecordSource = QStringLiteral("CLIENT");
    w.Data1->Refresh();
    currentCase().species = QStringLiteral("D");
    currentCase().sizeCode = QStringLiteral("M");
    ApplyDogSizeLimits();
    // Several findings, so both transactions write.
    w.PHeight->setText("0.5");
    w.RHtTx->setText("3");
    w.RateTx->setText("190");
    w.EAxisTx->setText("120");

    for (auto _ : state)
        w.AnalyseMeas();

    if (!dialogs.records.isEmpty())
        state.SkipWithError("the analysis reported an error");
    Forms::unloadAll();
}
BENCHMARK(BM_AnalyseMeasStoredCase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
