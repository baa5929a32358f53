// The case report of a case with a full differential (25 diseases in each of the four lists) and all four
// graphs: read from the database, laid out in the viewer and saved as PDF.
#include "BenchMain.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/Schema.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/ReportViewer.h"
#include "reports/frmReportMain.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Draws 25 bars on a white 640x280 picture and saves it as a bitmap. The remainder (i*9 + seed*7)
// % 200 lies in 0..199, so every bar is 51 to 250 pixels high and stands on y = 270. For i = 0 and
// seed 1, h = 250 - 7 = 243 and the bar starts at y = 27. The last bar ends at x = 20 + 24*24 + 18
// = 614, inside the width.
void writeGraph(const QString& path, int seed) {
    QImage graph(640, 280, QImage::Format_RGB32);
    graph.fill(Qt::white);
    QPainter p(&graph);
    for (int i = 0; i < 25; ++i) {
        const int h = 250 - ((i * 9 + seed * 7) % 200);
        p.fillRect(20 + i * 24, 270 - h, 18, h, QColor(40 + i * 8, 80, 200 - i * 6));
    }
    p.end();
    graph.save(path, "BMP");
}

// Builds 25 CRLF-ended lines. The first arg fills both %1 markers with the rank, so rank 3 with
// prefix "ECG" gives " 3) ECG disease number 3".
QString differential(const QString& prefix) {
    QString text;
    for (int rank = 1; rank <= 25; ++rank)
        text += QStringLiteral(" %1) %2 disease number %1\r\n").arg(rank).arg(prefix);
    return text;
}

void BM_CaseReportToPdf(benchmark::State& state) {
    QTemporaryDir dir;
    AppFolder = dir.path() + "/";
    DatabasePath = dir.filePath("Tavrin.db");
    createDatabase(DatabasePath);
    FakeDialogs dialogs;
    currentCase().caseNo = 1;
    currentCase().species = QStringLiteral("D");
    // Gives case 1 a text in every field the report reads, including the four differentials of 25
    // entries each.
    db()->Execute(
        "UPDATE CLIENT SET [Analysis] = ?, [Morph] = ?, [Rhythm] = ?, [Hx] = ?, [Clin] = ?, "
        "[Full Diff Dx] = ?, [ECG Diff Dx] = ?, [Hx Diff Dx] = ?, [Clin Diff Dx] = ? WHERE [CaseNo] = 1",
        {"Rate above normal\r\nR wave tall\r\n", "P wave notched\r\n",
         "Sinus Tachycardia\r\nVentricular Premature Complexes\r\n", "Cough\r\nSyncope\r\nWeakness\r\n",
         "Murmur: Systolic Soft\r\nAscites\r\n", differential("All"), differential("ECG"), differential("Hx"),
         differential("Clin")});
    db()->Execute("UPDATE PERSONAL SET [Tel No] = '01234 567', [Fax No] = '01234 568', [e-mail] = 'a@b.org'");
    int seed = 0;
    // Writes the four graphs into AppFolder under these names, with seeds 1 to 4 so each picture
    // differs.
    for (const char* name : {"All.BMP", "ECG.BMP", "Hx.BMP", "Clin.BMP"})
        writeGraph(AppFolder + name, ++seed);
    const QString pdf = dir.filePath("case.pdf");

    // The form is loaded and unloaded in every iteration, so each timing covers the reading, the
    // layout and the export again.
    for (auto _ : state) {
        auto& w = Forms::get<frmReportMain>();
        w.CRViewer1->exportPdf(pdf);
        Forms::unload<frmReportMain>();
    }

    // Any message that FakeDialogs recorded during the runs marks the benchmark as failed.
    if (!dialogs.records.isEmpty())
        state.SkipWithError("the report showed a message");
    Forms::unloadAll();
}
BENCHMARK(BM_CaseReportToPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
