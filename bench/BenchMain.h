#pragma once
// Shared entry point of the benchmark programs: offscreen, with the settings and data folders in a private
// temporary place so the user's own are never touched. A program may pass its own display reporter.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Prints, after the usual table, the ratio of each measured benchmark's median to its floor's median: the
// same work done by the database alone, measured in the same run on the same machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs of (measured, floor) benchmark function names.
    RatioReporter(std::initializer_list<std::pair<const char*, const char*>> pairs)
        : pairs_(pairs.begin(), pairs.end()) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        for (const auto& [measured, floor] : pairs_)
            if (medians_.count(measured) && medians_.count(floor) && medians_[floor] > 0)
                GetOutputStream() << measured << " / " << floor
                                  << " (medians): " << medians_[measured] / medians_[floor] << "\n";
        ConsoleReporter::Finalize();
    }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> medians_;
};

inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* display = nullptr) {
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(display);
    benchmark::Shutdown();
    return 0;
}
