#pragma once
// Shared entry point of the benchmark programs: offscreen, with the settings and data folders in a private
// temporary place so the user's own are never touched. A program may pass its own display reporter.
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
