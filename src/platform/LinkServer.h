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
#include <chrono>
#include <functional>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

namespace Link {

// Longest request line, line end included; a longer one is refused and its connection dropped.
constexpr int MaxLineBytes = 1024;
// Partners served at once; a partner past them is answered "ERR too many connections" and let go.
constexpr int MaxClients = 32;
// What one partner may have waiting, unread requests and answers it has not read alike; past it the
// partner is dropped, so a partner that never reads cannot make the program grow.
constexpr int MaxQueuedBytes = 64 * 1024;
// A partner that has sent no whole request line for this long is let go, so that partners that connect and
// stay silent (a practice program that leaks connections) cannot hold every place.
inline constexpr std::chrono::milliseconds IdleLimit{30000};

// Takes a poked value: an empty text when the window took it, otherwise why it was refused.
using Setter = std::function<QString(const QString&)>;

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

// A folder in which no other user can have placed or can place a socket: a real folder (not a link),
// owned by this user and closed to everyone else. Empty when it is, otherwise what is wrong.
QString privateFolderFault(const QString& folder);

// The socket of the current user: in the user's runtime folder when that is private, otherwise in a folder
// of the temporary folder made for this user alone. Empty, with error set, when neither can be had (for
// example another user made that folder first).
QString defaultServerName(QString* error = nullptr);

// Client side, used by vantrel-link and the tests: connects (retrying until connectTimeoutMs has passed,
// since the program may still be starting), makes sure the program at the other end runs as the same user,
// sends each line and collects one answer per line. False with error set when a line holds a line break,
// the program cannot be reached, belongs to another user, stops answering or ends the link before every
// line was answered; answers then holds what it did answer.
bool send(const QStringList& lines, QStringList& answers, QString& error, const QString& serverName,
          int connectTimeoutMs = 5000);

} // namespace Link

class LinkServer : public QObject {
    Q_OBJECT
public:
    explicit LinkServer(QObject* parent = nullptr);
    ~LinkServer() override;

    // Starts listening at the user's own socket, or at name. The socket's folder must be private to the user.
    // A socket left behind by a program that is no longer running is replaced, a running program's socket is
    // not. False with errorString() when the server cannot listen.
    bool listen();
    bool listen(const QString& name);
    void close();
    bool isListening() const;
    QString fullServerName() const;
    QString errorString() const;
    // How long a partner may go without sending a whole request line (Link::IdleLimit unless set); applies
    // to partners that connect from then on.
    void setIdleLimit(std::chrono::milliseconds limit);
    std::chrono::milliseconds idleLimit() const;

    // The program's own server (created on first use, not yet listening).
    static LinkServer& shared();

private:
    void acceptConnections();
    void adopt(int descriptor);
    void readRequests(QLocalSocket* socket);
    void drop(QLocalSocket* socket);
    void letIdlePartnerGo(QLocalSocket* socket);

    struct Partner {
        QByteArray line; // the unfinished request line
        QTimer* idle;    // runs out when no whole line has come for the idle limit
    };

    int listener_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer* acceptRetry_;
    QString name_;
    QHash<QLocalSocket*, Partner> pending_;
    std::chrono::milliseconds idleLimit_ = Link::IdleLimit;
    QString error_;
};
