#pragma once
// The practice-management link. A partner program reaches this program through a local socket that only the
// same user can open, and sets the text of named controls of a loaded window ("pokes" them), one request a
// line:
//     POKE <topic> <item> <value>      answered   OK   or   ERR <reason>
// Only the link topics and items the windows offer are accepted; a window that is loaded registers a setter
// for each of its items, and its entries lapse when the window is destroyed.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QLocalServer;
class QLocalSocket;

namespace Link {

// Longest request line, line end included; a longer one is refused and its connection dropped.
constexpr int MaxLineBytes = 1024;

using Setter = std::function<void(const QString&)>;

// The topic and item spelled as the program knows them, or empty strings when they are not link items.
// Topics and items compare without regard to letter case.
bool canonicalItem(const QString& topic, const QString& item, QString* canonicalTopic = nullptr,
                   QString* canonicalItem = nullptr);

// A loaded window offers one of its link items; the entry lapses when owner is destroyed. A later
// registration of the same item replaces an earlier one. Returns false for a topic or item not offered.
bool registerItem(const QString& topic, const QString& item, QObject* owner, Setter setter);
// Withdraws every item of owner (a window that is unloaded but not yet destroyed).
void unregisterOwner(QObject* owner);

// Runs one request line (without its line end) and returns the answer: "OK" or "ERR <reason>".
QString handleLine(const QByteArray& line);

// The socket of the current user: inside the user's private runtime folder, so that another user's program is
// never reached.
QString defaultServerName();

// Client side, used by vantrel-link and the tests: connects (retrying until connectTimeoutMs has passed,
// since the program may still be starting), sends each line and collects one answer per line. False with
// error set when the program cannot be reached or stops answering.
bool send(const QStringList& lines, QStringList& answers, QString& error,
          const QString& serverName = defaultServerName(), int connectTimeoutMs = 5000);

} // namespace Link

class LinkServer : public QObject {
    Q_OBJECT
public:
    explicit LinkServer(QObject* parent = nullptr);
    ~LinkServer() override;

    // Starts listening; a socket left behind by a program that is no longer running is replaced, a running
    // program's socket is not. False with errorString() when the server cannot listen.
    bool listen(const QString& name = Link::defaultServerName());
    void close();
    bool isListening() const;
    QString fullServerName() const;
    QString errorString() const;

    // The program's own server (created on first use, not yet listening).
    static LinkServer& shared();

private:
    void acceptConnections();
    void readRequests(QLocalSocket* socket);
    static bool peerIsSameUser(QLocalSocket* socket);

    QLocalServer* server_;
    QHash<QLocalSocket*, QByteArray> pending_;
    QString error_;
};
