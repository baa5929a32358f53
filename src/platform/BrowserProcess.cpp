#include "platform/BrowserProcess.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>

namespace {

const QByteArray RequestWord = QByteArrayLiteral("open");

// Percent-encoded, so that no field can hold the separator or the line's end.
QByteArray field(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

QString& programPath() {
    static QString path;
    return path;
}

QPointer<QProcess>& child() {
    static QPointer<QProcess> process;
    return process;
}

QProcess* startedChild() {
    QPointer<QProcess>& process = child();
    if (process && process->state() == QProcess::Running)
        return process;
    delete process.data(); // one that has ended
    auto* started = new QProcess(QCoreApplication::instance());
    started->setProcessChannelMode(QProcess::ForwardedChannels);
    started->start(BrowserProcess::program(), {});
    if (!started->waitForStarted()) {
        delete started;
        return nullptr;
    }
    process = started;
    static const bool endsWithThisProgram = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { BrowserProcess::end(); });
        return true;
    }();
    (void)endsWithThisProgram;
    return started;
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

namespace BrowserProcess {

QString program() {
    if (!programPath().isEmpty())
        return programPath();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel-browser");
}

void setProgram(const QString& path) {
    programPath() = path;
}

bool open(const BrowserRequest& request) {
    QProcess* process = startedChild();
    if (!process)
        return false;
    const QByteArray line = encodeBrowserRequest(request);
    return process->write(line) == line.size();
}

bool end() {
    QPointer<QProcess>& process = child();
    if (!process)
        return true;
    process->closeWriteChannel();
    const bool finished = process->state() == QProcess::NotRunning || process->waitForFinished(5000);
    const bool cleanly =
        finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!finished) {
        process->kill();
        process->waitForFinished(1000);
    }
    delete process.data();
    return cleanly;
}

} // namespace BrowserProcess
