// The case locator on a full case table (32,767 cases): the whole listing, and the search run by one
// keystroke in the surname box, each beside its floor: the same rows read through the database alone. The
// ratios of the medians are printed at the end of the run.
#include "BenchMain.h"
#include "cases/CaseListing.h"
#include "cases/LocCli.h"
#include "core/Globals.h"
#include "core/Schema.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Adds cases 2 to 32767 (32,766 rows) in one transaction, so there is one commit rather than one
// per insert. The listing check expects 32,767 rows, so the new database already holds one case.
// Each surname is a base name plus n % 97, so n = 2 gives "Taylor2". Every case whose number
// divides by 3 is a cat ("C"), and all others are dogs.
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

// The function-local static builds the table only once per process, on the first call, and every
// benchmark then shares it. Its temporary folder lasts until the program exits.
FullCaseTable& table() {
    static FullCaseTable t;
    return t;
}

// Each iteration reloads the whole list. The row count is passed through DoNotOptimize so the
// filled model is not skipped.
void BM_FullListing(benchmark::State& state) {
    table();
    FakeDialogs dialogs;
    LocCli locator;
    locator.Data1->DatabaseName = DatabasePath;
    for (auto _ : state) {
        locator.LoadList_Click();
        benchmark::DoNotOptimize(locator.ClientListing->model()->rowCount());
    }
    if (locator.ClientListing->model()->rowCount() != 32767)
        state.SkipWithError("the listing is incomplete");
}

// The list is loaded once before timing starts. Each iteration clears the box and types one
// letter, so every search starts from the same empty state.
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
        benchmark::DoNotOptimize(locator.ClientListing->model()->rowCount());
    }
    // The search fails the benchmark if it lists nothing or shows any message.
    if (locator.ClientListing->model()->rowCount() == 0 || !dialogs.records.isEmpty())
        state.SkipWithError("the search found nothing");
}

// Steps through every row of sql reading the four listed columns, as the database alone would deliver them.
int readRows(const QString& sql, const QVariantList& params = {}) {
    // Forward-only, so rows are read one after another without being kept for scrolling back. The
    // case number is read as an integer and the other three columns as strings.
    QSqlQuery q(db()->connection());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    int rows = 0;
    while (q.next()) {
        benchmark::DoNotOptimize(q.value(0).toInt());
        for (int column = 1; column <= 3; ++column)
            benchmark::DoNotOptimize(q.value(column).toString());
        ++rows;
    }
    return rows;
}

const QString listedColumns = "SELECT [CaseNo],[Surname],[AnimalName],[Breed] FROM [CLIENT]";

void BM_FullListingFloor(benchmark::State& state) {
    table();
    int rows = 0;
    for (auto _ : state)
        rows = readRows(listedColumns);
    if (rows != 32767)
        state.SkipWithError("the floor read the wrong rows");
}

// The prefix "S" by SQLite's own LIKE over the whole table: the same rows the keystroke lists.
void BM_PlainLikeFloor(benchmark::State& state) {
    table();
    int rows = 0;
    for (auto _ : state)
        rows = readRows(listedColumns + " WHERE [Surname] LIKE 'S%'");
    // Of the 26 base surnames only "Smith" (index 0) starts with S. That covers every n divisible
    // by 26 from 26 to 32760, which is 32760 / 26 = 1260 rows.
    if (rows != 1260)
        state.SkipWithError("the floor read the wrong rows");
}

// The locator's own search statement for the prefix "S", through the database alone.
void BM_KeystrokeFloor(benchmark::State& state) {
    table();
    // The statement and its parameters are built once, before timing, so only the reading is
    // measured.
    const ListingQuery search = SurnameSearchQuery("S");
    int rows = 0;
    for (auto _ : state)
        rows = readRows(search.sql, search.params);
    if (rows != 1260)
        state.SkipWithError("the floor read the wrong rows");
}

// One iteration per repetition, with nine repetitions, so each benchmark's median comes from nine
// single runs.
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

BENCHMARK(BM_FullListingFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_KeystrokeFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PlainLikeFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // The keystroke search is compared with two floors: the locator's own statement, and a plain
    // LIKE.
    RatioReporter reporter({{"BM_FullListing", "BM_FullListingFloor"},
                            {"BM_OneKeystrokeSearch", "BM_KeystrokeFloor"},
                            {"BM_OneKeystrokeSearch", "BM_PlainLikeFloor"}});
    return runBenchmarks(argc, argv, &reporter);
}
