// Start check: how long the program takes to its first window and how much memory it holds once the main
// window shows, beside the same figures for an empty Qt window (the floor), measured in one run; then the
// same start on a database whose case table is full (32,000 cases), beside the start on a fresh one.
//
//   check_start            runs the starts as child processes and prints the figures and ratios
//   check_start --program  the program's own start (what src/app/main.cpp does), reporting on stdout
//   check_start_floor      an empty main window with a menu bar, linked with Qt Widgets alone
//
// Each child reports the moment of its first shown window and, once its main window has shown, its resident
// memory, whether the web engine's library is mapped and whether a shared OpenGL context exists.
#include "StartWatch.h"
#include "core/Globals.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Application.h"
#include "platform/Settings.h"
#include "start/Main.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

int runProgram(int argc, char** argv) {
    // The main window rather than the terms: the disclaimer counts as agreed for good.
    Application app(argc, argv);
    Application::setApplicationName(QStringLiteral("Vantrel"));
    Settings::SaveSetting(SettingsApp, QStringLiteral("Options"), QStringLiteral("Disclaimer"),
                          QStringLiteral("0"));
    ShowWatch watch([](QObject* o) { return qobject_cast<ECGTrace*>(o) != nullptr; });
    app.installEventFilter(&watch);
    Main();
    return Application::exec();
}

struct Figures {
    qint64 firstWindowMs = -1, mainWindowMs = -1, residentKb = -1;
    bool webEngine = false, sharedGl = false;
};

std::optional<Figures> measure(const QString& program, const QStringList& args, const QString& home) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 launched = monotonicMs();
    child.start(program, args);
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return std::nullopt;
    Figures f;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        const qint64 value = parts.value(1).toLongLong();
        if (parts[0] == "first_window_ms")
            f.firstWindowMs = value - launched;
        else if (parts[0] == "main_window_ms")
            f.mainWindowMs = value - launched;
        else if (parts[0] == "resident_kb")
            f.residentKb = value;
        else if (parts[0] == "web_engine")
            f.webEngine = value != 0;
        else if (parts[0] == "shared_gl")
            f.sharedGl = value != 0;
    }
    if (f.residentKb < 0)
        return std::nullopt;
    return f;
}

// Copies the example case of a provisioned database until its case table holds `cases` cases.
bool fillCaseTable(const QString& home, int cases) {
    const QString path = home + QStringLiteral("/data/Vantrel/Tavrin.db");
    bool filled = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(path);
        if (db.open()) {
            QStringList fields;
            QSqlQuery info(QStringLiteral("PRAGMA table_info([CLIENT])"), db);
            while (info.next())
                fields << "[" + info.value(1).toString() + "]";
            QStringList copied = fields;
            copied.replaceInStrings(QStringLiteral("[CaseNo]"), QStringLiteral("n"));
            QSqlQuery fill(db);
            filled =
                db.transaction() &&
                fill.exec(QStringLiteral("WITH RECURSIVE seq(n) AS (SELECT 2 UNION ALL SELECT n + 1 FROM "
                                         "seq WHERE n < %1) INSERT INTO [CLIENT] (%2) SELECT %3 FROM seq, "
                                         "(SELECT * FROM [CLIENT] ORDER BY [CaseNo] LIMIT 1)")
                              .arg(cases)
                              .arg(fields.join(','), copied.join(','))) &&
                db.commit();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return filled;
}

// A provisioned data folder: the first start makes the database and the help; the figures are of a later one.
bool provision(const QString& self, const QTemporaryDir& home) {
    return home.isValid() && measure(self, {QStringLiteral("--program")}, home.path());
}

int compare(const QString& self) {
    QTemporaryDir home;
    const QStringList asProgram = {QStringLiteral("--program")};
    if (!provision(self, home))
        return 1;
    const std::optional<Figures> program = measure(self, asProgram, home.path());
    const std::optional<Figures> floor =
        measure(QFileInfo(self).absolutePath() + QStringLiteral("/check_start_floor"), {}, home.path());
    if (!program || !floor)
        return 1;
    std::printf("%-40s %10s %10s %8s\n", "", "program", "floor", "ratio");
    std::printf("%-40s %10.1f %10.1f %8.2f\n", "resident memory at main window (MB)",
                program->residentKb / 1024.0, floor->residentKb / 1024.0,
                double(program->residentKb) / double(floor->residentKb));
    std::printf("%-40s %10lld %10lld %8.2f\n", "first window after launch (ms)",
                static_cast<long long>(program->firstWindowMs), static_cast<long long>(floor->firstWindowMs),
                double(program->firstWindowMs) / double(std::max<qint64>(1, floor->firstWindowMs)));
    std::printf("%-40s %10lld\n", "main window after launch (ms)",
                static_cast<long long>(program->mainWindowMs));
    std::printf("%-40s %10s\n", "web engine loaded", program->webEngine ? "yes" : "no");
    std::printf("%-40s %10s\n", "shared OpenGL context", program->sharedGl ? "yes" : "no");

    constexpr int kFullTable = 32000;
    QTemporaryDir fullHome;
    if (!provision(self, fullHome) || !fillCaseTable(fullHome.path(), kFullTable))
        return 1;
    const std::optional<Figures> full = measure(self, asProgram, fullHome.path());
    if (!full)
        return 1;
    std::printf("\n%-40s %10s %10s %8s\n", "", "32,000", "fresh", "diff");
    std::printf("%-40s %10.1f %10.1f %8.1f\n", "resident memory at main window (MB)",
                full->residentKb / 1024.0, program->residentKb / 1024.0,
                (full->residentKb - program->residentKb) / 1024.0);
    std::printf("%-40s %10lld %10lld\n", "main window after launch (ms)",
                static_cast<long long>(full->mainWindowMs), static_cast<long long>(program->mainWindowMs));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--program"))
        return runProgram(argc, argv);
    QCoreApplication app(argc, argv); // for the database driver that fills the full case table
    return compare(QCoreApplication::applicationFilePath());
}
