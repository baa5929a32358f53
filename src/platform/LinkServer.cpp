#include "platform/LinkServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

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
         {QStringLiteral("PHt"), QStringLiteral("PW"), QStringLiteral("PR"), QStringLiteral("RH"),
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
    setter(value);
    return QStringLiteral("OK");
}

QString defaultServerName() {
    // The runtime folder is private to the user (mode 0700); without one, a name that carries the user id.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!folder.isEmpty() && QDir().mkpath(folder))
        return folder + QStringLiteral("/Vantrel");
#ifdef Q_OS_UNIX
    return QDir::tempPath() + QStringLiteral("/Vantrel-") + QString::number(::getuid());
#else
    return QStringLiteral("Vantrel");
#endif
}

bool send(const QStringList& lines, QStringList& answers, QString& error, const QString& serverName,
          int connectTimeoutMs) {
    answers.clear();
    QLocalSocket socket;
    QDeadlineTimer deadline(connectTimeoutMs);
    for (;;) {
        socket.connectToServer(serverName);
        if (socket.waitForConnected(qMax(1, int(qMin<qint64>(500, deadline.remainingTime())))))
            break;
        socket.abort();
        if (deadline.hasExpired()) {
            error = QStringLiteral("cannot reach Vantrel Vet at ") + serverName + QStringLiteral(": ") +
                    socket.errorString();
            return false;
        }
        QThread::msleep(100);
    }
    QByteArray received;
    for (const QString& line : lines) {
        socket.write(line.toUtf8() + '\n');
        if (!socket.waitForBytesWritten(5000) && socket.bytesToWrite() > 0) {
            error = QStringLiteral("cannot send to Vantrel Vet: ") + socket.errorString();
            return false;
        }
        while (!received.contains('\n')) {
            if (!socket.waitForReadyRead(10000)) {
                error = QStringLiteral("no answer from Vantrel Vet");
                return false;
            }
            received += socket.readAll();
        }
        const qsizetype end = received.indexOf('\n');
        answers << QString::fromUtf8(received.left(end)).trimmed();
        received.remove(0, end + 1);
    }
    socket.disconnectFromServer();
    return true;
}

} // namespace Link

LinkServer::LinkServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
}

LinkServer::~LinkServer() {
    close();
}

bool LinkServer::listen(const QString& name) {
    close();
    // Listening replaces whatever socket file is there, so a running program is looked for first.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(500)) {
        probe.abort();
        error_ = QStringLiteral("another copy of the program holds the link");
        return false;
    }
    QLocalServer::removeServer(name); // left behind by a program that ended without closing it
    if (server_->listen(name))
        return true;
    error_ = server_->errorString();
    return false;
}

void LinkServer::close() {
    for (auto it = pending_.begin(); it != pending_.end(); ++it)
        it.key()->abort();
    pending_.clear();
    if (server_->isListening())
        server_->close();
}

bool LinkServer::isListening() const {
    return server_->isListening();
}

QString LinkServer::fullServerName() const {
    return server_->fullServerName();
}

QString LinkServer::errorString() const {
    return error_;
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
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        pending_.insert(socket, {});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequests(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            pending_.remove(socket); // a half line left by the partner changes nothing
            socket->deleteLater();
        });
    }
}

void LinkServer::readRequests(QLocalSocket* socket) {
    auto it = pending_.find(socket);
    if (it == pending_.end())
        return;
    it->append(socket->readAll());
    for (;;) {
        QByteArray& buffer = pending_[socket];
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
        if (line.endsWith('\r'))
            line.chop(1);
        const QString answer = Link::handleLine(line);
        if (!pending_.contains(socket)) // the poke's window work ended the connection
            return;
        socket->write(answer.toUtf8() + '\n');
        socket->flush();
    }
}

bool LinkServer::peerIsSameUser(QLocalSocket* socket) {
#ifdef Q_OS_LINUX
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true; // the socket's own access rights keep other users out
#endif
}
