#include "platform/BrowserProcess.h"

#include "platform/PlainTextLabel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QByteArray RequestWord = QByteArrayLiteral("open");
using BrowserProcess::FailureHandler;

const QByteArray AcknowledgementWord = QByteArrayLiteral("opened");
// A window of the web engine opens in a second or two; a program that has shown none after this long is
// taken for hung.
constexpr int DefaultAcknowledgementTimeout = 30000;
// What is kept of the program's error output, and how many of its last lines a report shows.
constexpr qsizetype KeptErrorOutput = 4096;
constexpr qsizetype ReportedErrorLines = 6;
constexpr qsizetype ReportedLineLength = 300;

// Percent-encoded, so that no field can hold the separator or the line's end.
QByteArray field(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString& programPath() {
    static QString path;
    return path;
}

int& acknowledgementTimeout() {
    static int milliseconds = DefaultAcknowledgementTimeout;
    return milliseconds;
}

const QString ReinstallAdvice = QStringLiteral(" Please reinstall Vantrel Vet.");

// The last lines of the program's error output, as a report shows them.
QString lastLines(const QByteArray& output) {
    QStringList lines;
    for (const QByteArray& line : output.split('\n')) {
        const QString shown = PlainTextLine(QString::fromLocal8Bit(line).trimmed(), ReportedLineLength);
        if (!shown.isEmpty())
            lines << shown;
    }
    return lines.mid(std::max<qsizetype>(0, lines.size() - ReportedErrorLines)).join(QLatin1Char('\n'));
}

QString withOutput(const QString& what, const QByteArray& output) {
    const QString lines = lastLines(output);
    return lines.isEmpty() ? what : what + QStringLiteral(" It wrote:\n\n") + lines;
}

// The running browser program and the acknowledgements this program waits for from it.
class BrowserChild : public QObject {
public:
    explicit BrowserChild(QObject* parent) : QObject(parent), process(new QProcess(this)), deadline(this) {
        deadline.setSingleShot(true);
        connect(process, &QProcess::readyReadStandardOutput, this, &BrowserChild::readAcknowledgements);
        connect(process, &QProcess::readyReadStandardError, this, &BrowserChild::readErrorOutput);
        connect(process, &QProcess::finished, this, &BrowserChild::ended);
        connect(&deadline, &QTimer::timeout, this, &BrowserChild::silent);
    }

    // Stops listening to the program: what it does from now on is no failure.
    void stopWatching() {
        QObject::disconnect(process, nullptr, this, nullptr);
        deadline.stop();
    }

    void handedOver(FailureHandler onFailure) {
        failureHandler = std::move(onFailure);
        if (awaited++ == 0)
            deadline.start(acknowledgementTimeout());
    }

    QProcess* process;
    QTimer deadline;
    int awaited = 0;
    FailureHandler failureHandler; // the latest request's

private:
    void readAcknowledgements() {
        output_.append(process->readAllStandardOutput());
        qsizetype end;
        while ((end = output_.indexOf('\n')) >= 0) {
            const QByteArray line = output_.left(end).trimmed();
            output_.remove(0, end + 1);
            if (line == AcknowledgementWord && awaited > 0 && --awaited > 0)
                deadline.start(acknowledgementTimeout()); // the next window's turn
        }
        if (awaited == 0)
            deadline.stop();
    }

    void readErrorOutput() {
        const QByteArray data = process->readAllStandardError();
        // The program's messages still go to this program's log.
        std::fwrite(data.constData(), 1, size_t(data.size()), stderr);
        errorOutput_.append(data);
        if (errorOutput_.size() > KeptErrorOutput)
            errorOutput_.remove(0, errorOutput_.size() - KeptErrorOutput);
    }

    void ended(int exitCode, QProcess::ExitStatus status) {
        readErrorOutput();
        readAcknowledgements();
        const QString how =
            status == QProcess::CrashExit
                ? QStringLiteral("the browser program ended with a crash before its window opened.")
                : QStringLiteral("the browser program ended with exit code %1 before its window "
                                 "opened.")
                      .arg(exitCode);
        failOrLetGo(
            withOutput(how, errorOutput_) +
            QStringLiteral("\n\nIf it names a missing library, please reinstall Vantrel Vet; if it says "
                           "that it cannot run as root, start Vantrel Vet as an ordinary user. Then "
                           "choose Zelvar Online again."));
    }

    void silent() {
        readErrorOutput();
        stopWatching();
        process->kill();
        failOrLetGo(withOutput(QStringLiteral("the browser program did not open its window within %1 seconds "
                                              "and has been stopped.")
                                   .arg(acknowledgementTimeout() / 1000.0),
                               errorOutput_) +
                    QStringLiteral("\n\nPlease choose Zelvar Online again; if it fails again, reinstall "
                                   "Vantrel Vet."));
    }

    // Lets go of the program, so that the next request starts it afresh, and reports the failure when a
    // request was still waiting for its window.
    void failOrLetGo(const QString& reason);

    QByteArray output_;
    QByteArray errorOutput_;
};

QPointer<BrowserChild>& child() {
    static QPointer<BrowserChild> running;
    return running;
}

void BrowserChild::failOrLetGo(const QString& reason) {
    stopWatching();
    if (child() == this)
        child() = nullptr;
    deleteLater(); // the program, when it still runs, is stopped with it
    const FailureHandler report = awaited > 0 ? failureHandler : FailureHandler();
    if (report)
        report(reason);
}

// Why the program cannot be started at all, or an empty text.
QString cannotRun(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists())
        return QStringLiteral("the browser program %1 is missing.").arg(path) + ReinstallAdvice;
    if (!file.isFile() || !file.isExecutable())
        return QStringLiteral("the browser program %1 is not an executable program.").arg(path) +
               ReinstallAdvice;
    return {};
}

} // namespace

QByteArray encodeBrowserRequest(const BrowserRequest& request) {
    return RequestWord + '\t' + field(request.startingAddress) + '\t' + field(request.appFolder) + '\t' +
           field(request.helpFile) + '\n';
}

std::optional<BrowserRequest> decodeBrowserRequest(const QByteArray& line) {
    QByteArray body = line;
    while (body.endsWith('\n') || body.endsWith('\r'))
        body.chop(1);
    const QList<QByteArray> parts = body.split('\t');
    if (parts.size() != 4 || parts[0] != RequestWord)
        return std::nullopt;
    const auto text = [](const QByteArray& f) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(f));
    };
    return BrowserRequest{text(parts[1]), text(parts[2]), text(parts[3])};
}

QByteArray browserAcknowledgement() {
    return AcknowledgementWord + '\n';
}

namespace BrowserProcess {

QString program() {
    if (!programPath().isEmpty())
        return programPath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel-browser");
}

void setProgram(const QString& path) {
    programPath() = path;
}

QString open(const BrowserRequest& request, FailureHandler onFailure) {
    QPointer<BrowserChild>& running = child();
    if (!running || running->process->state() != QProcess::Running) {
        if (running) {
            running->stopWatching();
            delete running.data(); // one that has ended
        }
        const QString path = program();
        if (QString refused = cannotRun(path); !refused.isEmpty())
            return refused;
        auto* started = new BrowserChild(QCoreApplication::instance());
        started->process->start(path, {});
        if (!started->process->waitForStarted(5000)) {
            const QString why = started->process->errorString();
            delete started;
            return QStringLiteral("the browser program %1 could not be run (%2).").arg(path, why) +
                   ReinstallAdvice;
        }
        running = started;
        static const bool endsWithThisProgram = [] {
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             [] { BrowserProcess::end(); });
            return true;
        }();
        (void)endsWithThisProgram;
    }
    const QByteArray line = encodeBrowserRequest(request);
    running->process->write(line);
    // A write the program can no longer take shows as its end, which is then reported.
    running->handedOver(std::move(onFailure));
    return {};
}

int awaitedAcknowledgements() {
    return child() ? child()->awaited : 0;
}

void setAcknowledgementTimeout(int milliseconds) {
    acknowledgementTimeout() = milliseconds < 0 ? DefaultAcknowledgementTimeout : milliseconds;
}

bool end() {
    QPointer<BrowserChild>& running = child();
    if (!running)
        return true;
    BrowserChild* ending = running.data();
    running = nullptr;
    ending->stopWatching();
    QProcess* process = ending->process;
    process->closeWriteChannel();
    const bool finished = process->state() == QProcess::NotRunning || process->waitForFinished(5000);
    const bool cleanly =
        finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!finished) {
        process->kill();
        process->waitForFinished(1000);
    }
    delete ending;
    return cleanly;
}

} // namespace BrowserProcess
