#include "platform/LinkServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString systemError(const QString& what) {
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// The partner at the other end of a connected local socket runs as this user.
bool peerIsSameUser(int descriptor) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

// Reads what the partner has sent so far into received and moves each whole line into answers. Waits up to
// waitMs for something to arrive (0: only what is there). False once the partner has ended the link.
bool receiveAnswers(int fd, QByteArray& received, QStringList& answers, int waitMs) {
    bool open = true;
    pollfd poller{fd, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&poller, 1, waitMs)) < 0 && errno == EINTR) {
    }
    if (ready > 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received.append(buffer, got);
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            open = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            break;
        }
    }
    for (qsizetype end; (end = received.indexOf('\n')) >= 0; received.remove(0, end + 1))
        answers << QString::fromUtf8(received.left(end)).trimmed();
    return open;
}

// Sends each line and waits for its answer, stopping when the partner ends the link or stops answering.
bool exchange(int fd, const QStringList& lines, QStringList& answers, QString& error) {
    constexpr int AnswerWaitMs = 10000;
    QByteArray received;
    bool open = receiveAnswers(fd, received, answers, 0);
    for (const QString& line : lines) {
        const qsizetype wanted = answers.size() + 1;
        if (!open || answers.size() >= wanted)
            break;
        const QByteArray request = line.toUtf8() + '\n';
        for (qsizetype sent = 0; open && sent < request.size();) {
            const ssize_t n =
                ::send(fd, request.constData() + sent, size_t(request.size() - sent), MSG_NOSIGNAL);
            if (n >= 0)
                sent += n;
            else if (errno != EINTR)
                open = false; // the partner has gone; what it answered is read below
        }
        QDeadlineTimer deadline(AnswerWaitMs);
        while (answers.size() < wanted) {
            const bool stillOpen =
                receiveAnswers(fd, received, answers, open ? int(deadline.remainingTime()) : 0);
            if (answers.size() >= wanted || !open || !stillOpen) {
                open = open && stillOpen;
                break;
            }
            if (deadline.hasExpired()) {
                error = QStringLiteral("no answer from Vantrel Vet");
                return false;
            }
        }
        if (answers.size() < wanted)
            break;
    }
    if (answers.size() < lines.size()) {
        error = answers.isEmpty()
                    ? QStringLiteral("no answer from Vantrel Vet")
                    : QStringLiteral("Vantrel Vet ended the link before answering every request");
        return false;
    }
    return true;
}

// No program listens at the socket: none has made it (the program is not running, or runs without the link),
// or the one that made it has ended.
bool nothingListens(QLocalSocket::LocalSocketError failure) {
    return failure == QLocalSocket::ServerNotFoundError || failure == QLocalSocket::ConnectionRefusedError;
}

// Where a socket name that is not a path lives, as the local socket classes resolve it.
QString socketPath(const QString& name) {
    return QDir::isAbsolutePath(name) ? name : QDir::tempPath() + QLatin1Char('/') + name;
}

} // namespace

namespace Link {
namespace {

struct KnownTopic {
    const char* topic;
    QStringList items;
};

const QList<KnownTopic>& knownTopics() {
    static const QList<KnownTopic> topics = {
        {"frmLink", {QStringLiteral("HiddenText")}},
        {"CaseDetails",
         {QStringLiteral("SSurname"), QStringLiteral("TelNo"), QStringLiteral("AnName"),
          QStringLiteral("PHt"), QStringLiteral("PW"), QStringLiteral("PR"), QStringLiteral("RH"),
          QStringLiteral("QRSW"), QStringLiteral("TH"), QStringLiteral("ST"), QStringLiteral("QT"),
          QStringLiteral("Rate"), QStringLiteral("EAxis"), QStringLiteral("HiddenText"),
          QStringLiteral("AAge")}},
    };
    return topics;
}

struct Entry {
    QPointer<QObject> owner;
    Setter setter;
};

QHash<QString, Entry>& registry() {
    static QHash<QString, Entry> entries;
    return entries;
}

QString key(const QString& topic, const QString& item) {
    return topic + QLatin1Char('|') + item;
}

bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

} // namespace

bool canonicalItem(const QString& topic, const QString& item, QString* canonicalTopic,
                   QString* canonicalItem) {
    for (const KnownTopic& known : knownTopics()) {
        if (topic.compare(QLatin1String(known.topic), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& name : known.items) {
            if (item.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            if (canonicalTopic)
                *canonicalTopic = QLatin1String(known.topic);
            if (canonicalItem)
                *canonicalItem = name;
            return true;
        }
    }
    return false;
}

bool registerItem(const QString& topic, const QString& item, QObject* owner, Setter setter) {
    QString t, i;
    if (!owner || !canonicalItem(topic, item, &t, &i))
        return false;
    registry().insert(key(t, i), Entry{owner, std::move(setter)});
    return true;
}

void unregisterOwner(QObject* owner) {
    auto& entries = registry();
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->owner == owner || it->owner.isNull())
            it = entries.erase(it);
        else
            ++it;
    }
}

QString handleLine(const QByteArray& line) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(line);
    if (decoder.hasError())
        return QStringLiteral("ERR not UTF-8 text");
    if (hasControlCharacter(text))
        return QStringLiteral("ERR control character in request");

    // POKE <topic> <item> <value>: the value is the rest of the line and may hold blanks or be empty.
    const int afterCommand = text.indexOf(QLatin1Char(' '));
    const QString command = afterCommand < 0 ? text : text.left(afterCommand);
    if (command.compare(QLatin1String("POKE"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("ERR unknown command");
    if (afterCommand < 0)
        return QStringLiteral("ERR missing topic");
    const int afterTopic = text.indexOf(QLatin1Char(' '), afterCommand + 1);
    if (afterTopic < 0)
        return QStringLiteral("ERR missing item");
    const QString topic = text.mid(afterCommand + 1, afterTopic - afterCommand - 1);
    const int afterItem = text.indexOf(QLatin1Char(' '), afterTopic + 1);
    const QString item =
        afterItem < 0 ? text.mid(afterTopic + 1) : text.mid(afterTopic + 1, afterItem - afterTopic - 1);
    const QString value = afterItem < 0 ? QString() : text.mid(afterItem + 1);

    QString t, i;
    if (!canonicalItem(topic, item, &t, &i)) {
        if (!canonicalItem(topic, QStringLiteral("HiddenText"), &t))
            return QStringLiteral("ERR unknown topic");
        return QStringLiteral("ERR unknown item");
    }
    const auto it = registry().constFind(key(t, i));
    if (it == registry().constEnd() || it->owner.isNull())
        return QStringLiteral("ERR topic not loaded");
    const Setter setter = it->setter; // the setter may re-register items of its window
    const QString refusal = setter(value);
    return refusal.isEmpty() ? QStringLiteral("OK") : QStringLiteral("ERR ") + refusal;
}

QString privateFolderFault(const QString& folder) {
    struct stat status {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0)
        return systemError(QStringLiteral("the folder ") + folder + QStringLiteral(" cannot be used"));
    if (!S_ISDIR(status.st_mode))
        return folder + QStringLiteral(" is not a folder");
    if (status.st_uid != ::geteuid())
        return QStringLiteral("the folder ") + folder + QStringLiteral(" belongs to another user");
    if (status.st_mode & 077)
        return QStringLiteral("the folder ") + folder + QStringLiteral(" is open to other users");
    return {};
}

QString defaultServerName(QString* error) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolderFault(runtime).isEmpty())
        return runtime + QStringLiteral("/Vantrel");
    // Without a private runtime folder, one of our own in the shared temporary folder. Another user may have
    // made a folder of that name first: it is then refused, never used.
    const QString own = QDir::tempPath() + QStringLiteral("/vantrel-") + QString::number(::geteuid());
    QString fault;
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        fault = systemError(QStringLiteral("the folder ") + own + QStringLiteral(" cannot be made"));
    else
        fault = privateFolderFault(own);
    if (!fault.isEmpty()) {
        if (error)
            *error = fault;
        return {};
    }
    return own + QStringLiteral("/Vantrel");
}

bool send(const QStringList& lines, QStringList& answers, QString& error, const QString& serverName,
          int connectTimeoutMs) {
    answers.clear();
    for (const QString& line : lines) {
        // A line break would end the request early and start a second one the caller never meant.
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
            error = QStringLiteral("a request holds a line break; nothing was sent");
            return false;
        }
    }
    if (serverName.isEmpty()) {
        error = QStringLiteral("no link socket to reach Vantrel Vet at");
        return false;
    }
    QLocalSocket socket;
    QDeadlineTimer deadline(connectTimeoutMs);
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(qMax(1, int(qMin<qint64>(500, deadline.remainingTime())))))
            break;
        const QLocalSocket::LocalSocketError failure = socket.error();
        socket.abort();
        if (deadline.hasExpired()) {
            error =
                nothingListens(failure)
                    ? QStringLiteral("Vantrel Vet is not running with the practice link (Linked=1 or 2 in "
                                     "its settings); nothing answers at ") +
                          serverName
                    : QStringLiteral("cannot reach Vantrel Vet at ") + serverName + QStringLiteral(": ") +
                          socket.errorString();
            return false;
        }
        QThread::msleep(100);
    }
    if (!peerIsSameUser(int(socket.socketDescriptor()))) {
        socket.abort();
        error = QStringLiteral("the program at ") + serverName +
                QStringLiteral(" does not run as this user; nothing was sent");
        return false;
    }
    // The exchange runs on a copy of the descriptor with plain system calls. The program may end the link at
    // any point, for example a full program that answers "ERR too many connections" and closes at once; a
    // socket class drops what it had received as soon as a write to the closed link fails, so the answer
    // would be lost. The system keeps it readable after the partner has gone.
    const int fd = ::fcntl(int(socket.socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    socket.abort();
    if (fd < 0) {
        error = systemError(QStringLiteral("cannot talk to Vantrel Vet"));
        return false;
    }
    const bool complete = exchange(fd, lines, answers, error);
    ::close(fd);
    return complete;
}

} // namespace Link

namespace {
// How long the server rests before accepting again after the system refused it a connection (out of
// descriptors or memory); the partner meanwhile waits in the queue of the listening socket.
constexpr int AcceptRetryMs = 100;
// Connections taken from the queue at one wake-up, so that a flood does not hold up the windows.
constexpr int AcceptsPerWakeUp = 16;
} // namespace

LinkServer::LinkServer(QObject* parent) : QObject(parent), acceptRetry_(new QTimer(this)) {
    acceptRetry_->setSingleShot(true);
    acceptRetry_->setInterval(AcceptRetryMs);
    connect(acceptRetry_, &QTimer::timeout, this, [this] {
        if (notifier_)
            notifier_->setEnabled(true);
    });
}

LinkServer::~LinkServer() {
    close();
}

bool LinkServer::listen() {
    QString fault;
    const QString name = Link::defaultServerName(&fault);
    if (name.isEmpty()) {
        close();
        error_ = fault;
        return false;
    }
    return listen(name);
}

bool LinkServer::listen(const QString& name) {
    close();
    error_.clear();
    const QString path = socketPath(name);
    // Only a folder that no one else can write into keeps another user from placing the socket first.
    const QString fault = Link::privateFolderFault(QFileInfo(path).absolutePath());
    if (!fault.isEmpty()) {
        error_ = fault;
        return false;
    }
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (encoded.size() >= qsizetype(sizeof address.sun_path)) {
        error_ = QStringLiteral("the socket name is too long: ") + path;
        return false;
    }
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));

    // Listening replaces whatever socket file is there, so a running program is looked for first.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) {
        probe.abort();
        error_ = QStringLiteral("another copy of the program holds the link");
        return false;
    }
    ::unlink(encoded.constData()); // left behind by a program that ended without closing it

    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (descriptor < 0) {
        error_ = systemError(QStringLiteral("the link socket cannot be made"));
        return false;
    }
    if (::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error_ = systemError(QStringLiteral("the link socket cannot be placed at ") + path);
        ::close(descriptor);
        return false;
    }
    if (::chmod(encoded.constData(), 0600) != 0 || ::listen(descriptor, SOMAXCONN) != 0) {
        error_ = systemError(QStringLiteral("the link socket cannot listen at ") + path);
        ::close(descriptor);
        ::unlink(encoded.constData());
        return false;
    }
    listener_ = descriptor;
    name_ = path;
    notifier_ = new QSocketNotifier(qintptr(descriptor), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &LinkServer::acceptConnections);
    return true;
}

void LinkServer::close() {
    acceptRetry_->stop();
    const QList<QLocalSocket*> sockets = pending_.keys();
    for (QLocalSocket* socket : sockets)
        drop(socket);
    delete notifier_;
    notifier_ = nullptr;
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
        ::unlink(QFile::encodeName(name_).constData()); // the socket file goes with the server
    }
}

bool LinkServer::isListening() const {
    return listener_ >= 0;
}

QString LinkServer::fullServerName() const {
    return name_;
}

QString LinkServer::errorString() const {
    return error_;
}

void LinkServer::setIdleLimit(std::chrono::milliseconds limit) {
    idleLimit_ = limit;
}

std::chrono::milliseconds LinkServer::idleLimit() const {
    return idleLimit_;
}

LinkServer& LinkServer::shared() {
    static LinkServer* server = [] {
        auto* created = new LinkServer;   // lives until the program ends
        if (QCoreApplication::instance()) // the socket file goes with the program
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, created,
                             &LinkServer::close);
        return created;
    }();
    return *server;
}

void LinkServer::acceptConnections() {
    for (int n = 0; n < AcceptsPerWakeUp && listener_ >= 0; ++n) {
        const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor >= 0) {
            adopt(descriptor);
            continue;
        }
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Out of descriptors or memory: the server keeps its socket and tries again shortly.
            notifier_->setEnabled(false);
            acceptRetry_->start();
        }
        return;
    }
}

void LinkServer::adopt(int descriptor) {
    if (!peerIsSameUser(descriptor)) {
        ::close(descriptor);
        return;
    }
    if (pending_.size() >= Link::MaxClients) {
        static const char busy[] = "ERR too many connections\n";
        (void)::send(descriptor, busy, sizeof busy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(descriptor);
        return;
    }
    auto* socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(qintptr(descriptor))) {
        ::close(descriptor);
        delete socket;
        return;
    }
    socket->setReadBufferSize(Link::MaxQueuedBytes);
    auto* idle = new QTimer(socket); // goes with the socket
    idle->setSingleShot(true);
    idle->setInterval(idleLimit_);
    connect(idle, &QTimer::timeout, this, [this, socket] { letIdlePartnerGo(socket); });
    idle->start();
    pending_.insert(socket, Partner{{}, idle});
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
        pending_.remove(socket); // a half line left by the partner changes nothing
        socket->deleteLater();
    });
}

void LinkServer::readRequests(QLocalSocket* socket) {
    const QPointer<QLocalSocket> alive(socket);
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    it->line.append(socket->readAll()); // at most the socket's read buffer, a line's remainder before it
    for (;;) {
        // An answer written to a partner that has gone ends the connection there and then (its entry is
        // removed and the socket goes): nothing more is read or written for it.
        it = pending_.find(socket);
        if (!alive || it == pending_.end())
            return;
        QByteArray& buffer = it->line;
        const qsizetype end = buffer.indexOf('\n');
        if ((end < 0 && buffer.size() >= Link::MaxLineBytes) || end + 1 > Link::MaxLineBytes) {
            socket->write("ERR line too long\n");
            socket->flush();
            pending_.remove(socket);
            socket->disconnectFromServer();
            return;
        }
        if (end < 0)
            return;
        QByteArray line = buffer.left(end);
        buffer.remove(0, end + 1);
        it->idle->start(); // a whole line: the partner is not idle
        if (line.endsWith('\r'))
            line.chop(1);
        const QString answer = Link::handleLine(line);
        if (!alive || !pending_.contains(socket)) // the poke's window work ended the connection
            return;
        socket->write(answer.toUtf8() + '\n');
        socket->flush();
        if (!alive || !pending_.contains(socket))
            return;
        if (socket->bytesToWrite() > Link::MaxQueuedBytes) { // the partner does not read its answers
            drop(socket);
            return;
        }
    }
}

void LinkServer::letIdlePartnerGo(QLocalSocket* socket) {
    if (!pending_.contains(socket))
        return;
    // Told why, as far as the system takes the words at once; a partner that does not read them is let go
    // all the same.
    socket->write("ERR no request line for too long\n");
    socket->flush();
    drop(socket);
}

void LinkServer::drop(QLocalSocket* socket) {
    pending_.remove(socket);
    socket->abort();
    socket->deleteLater();
}
