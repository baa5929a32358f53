// The case locator on a full case table (32,767 cases): the whole listing, and the search run by one
// keystroke in the surname box.
#include "BenchMain.h"
#include "cases/LocCli.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct FullCaseTable {
    QTemporaryDir dir;
    FullCaseTable() {
        DatabasePath = dir.filePath("Tavrin.db");
        createDatabase(DatabasePath);
        static const char* const surnames[] = {
            "Smith",   "Jones",    "Taylor", "Brown",    "Williams", "Wilson", "Johnson",
            "Davies",  "Robinson", "Wright", "Thompson", "Evans",    "Walker", "White",
            "Roberts", "Green",    "Hall",   "Wood",     "Jackson",  "Clarke", "O'Brien",
            "Patel",   "Khan",     "Lewis",  "James",    "Phillips"};
        static const char* const animals[] = {"Rex",    "Bella", "Max",     "Molly",
                                              "Tigger", "Poppy", "Charlie", "Daisy"};
        static const char* const breeds[] = {"Labrador", "Collie", "Persian",
                                             "Siamese",  "Boxer",  "Cross Breed"};
        auto database = db();
        database->BeginTrans();
        for (int n = 2; n <= 32767; ++n)
            database->Execute(
                "INSERT INTO [CLIENT] ([CaseNo],[Surname],[AnimalName],[Breed],[Species],[Sex],[Age]) "
                "VALUES (?,?,?,?,?,?,?)",
                {n, QString("%1%2").arg(surnames[n % 26]).arg(n % 97), animals[n % 8], breeds[n % 6],
                 n % 3 ? "D" : "C", "M", " 3yrs  0mths"});
        database->CommitTrans();
    }
};

FullCaseTable& table() {
    static FullCaseTable t;
    return t;
}

void BM_FullListing(benchmark::State& state) {
    table();
    FakeDialogs dialogs;
    LocCli locator;
    locator.Data1->DatabaseName = DatabasePath;
    for (auto _ : state) {
        locator.LoadList_Click();
        benchmark::DoNotOptimize(locator.ClientListing->count());
    }
    if (locator.ClientListing->count() != 32767)
        state.SkipWithError("the listing is incomplete");
}

void BM_OneKeystrokeSearch(benchmark::State& state) {
    table();
    FakeDialogs dialogs;
    LocCli locator;
    locator.Data1->DatabaseName = DatabasePath;
    locator.LoadList_Click();
    for (auto _ : state) {
        locator.Narrower->clear();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s"); // the commonest first letter
        QApplication::sendEvent(locator.Narrower, &key);
        benchmark::DoNotOptimize(locator.ClientListing->count());
    }
    if (locator.ClientListing->count() == 0 || !dialogs.records.isEmpty())
        state.SkipWithError("the search found nothing");
}

BENCHMARK(BM_FullListing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OneKeystrokeSearch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}
