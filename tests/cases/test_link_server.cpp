// The practice-management link: request lines, the item registry and the per-user socket.
#include "LinkTestClient.h"
#include "platform/LinkServer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Spins the Qt event loop for the given time in slices of at most 5 ms. The in-process server
// accepts, reads and answers on this same thread, so a plain sleep would leave every partner
// unanswered.
void runEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Waits for the client program while the in-process server keeps answering. The state is checked rather
// than waitForFinished's result, which stays false once the end has been seen by the event loop.
void finish(QProcess& process) {
    while (process.state() != QProcess::NotRunning) {
        // The process gets at most 5 ms at a time, then the server gets a turn. Waiting longer in
        // one call would stall a client that is waiting for the server's answer.
        process.waitForFinished(5);
        QCoreApplication::processEvents();
    }
}

// Builds a Unix-domain address from a path in the file system's own encoding. The zero-initialised
// struct supplies the terminating zero after the copied bytes.
sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return address;
}

// A partner on a bare socket, for partners that misbehave: connect and stay silent, or send and never read.
struct RawPartner {
    // The socket is non-blocking, so connect, send and recv return at once and never stall the
    // thread the server shares. CLOEXEC keeps it out of client processes the tests start.
    RawPartner() : fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}
    explicit RawPartner(const QString& path) : RawPartner() { connectTo(path); }
    ~RawPartner() { ::close(fd); }
    // True only when connect succeeds at once. The descriptor test relies on it succeeding while
    // the connection still waits to be accepted.
    bool connectTo(const QString& path) {
        const sockaddr_un address = addressOf(path);
        return ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    // What has arrived so far; closed is set when the program ended the connection.
    QByteArray take(bool* closed = nullptr) {
        QByteArray got;
        char buffer[4096];
        for (;;) {
            // MSG_DONTWAIT makes an empty receive buffer report EAGAIN instead of blocking, which
            // ends the loop.
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                got.append(buffer, n);
                continue;
            }
            // A return of 0 is an orderly end and any error other than EAGAIN (such as a reset)
            // counts as closed too. EAGAIN means the connection is open with nothing pending. For
            // example, "OK\n" followed by the server's close gives "OK\n" with closed true.
            if (closed)
                *closed = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
            return got;
        }
    }
    // Owned by the partner and closed in its destructor; tests also send on it directly.
    int fd;
};

// Points the runtime and temporary folders elsewhere for the length of a test.
class FolderEnvironment {
public:
    // The current values are saved before anything is changed, so the destructor can put them
    // back.
    FolderEnvironment(const QByteArray& runtime, const QString& temp)
        : runtime_(qgetenv("XDG_RUNTIME_DIR")), temp_(qgetenv("TMPDIR")) {
        // A null array unsets the variable, while an empty one sets it to empty text; the folder
        // test needs both cases.
        if (runtime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", runtime);
        qputenv("TMPDIR", temp.toUtf8());
    }
    ~FolderEnvironment() {
        qputenv("XDG_RUNTIME_DIR", runtime_);
        // TMPDIR is removed again when it was unset before, rather than being left set to empty
        // text.
        if (temp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", temp_);
    }

private:
    // The values seen at construction, null when the variable was unset.
    QByteArray runtime_;
    QByteArray temp_;
};

// A temporary folder that every user may write into, as the shared temporary folder is.
struct SharedFolder {
    // Mode 01777 gives every user read, write and search plus the sticky bit. This lets the tests
    // check that such a folder is never used directly for the socket.
    SharedFolder() { ::chmod(QFile::encodeName(dir.path()).constData(), 01777); }
    QString path() const { return dir.path(); }
    // Removed with its contents when the struct is destroyed.
    QTemporaryDir dir;
};

// A user id other than the test's own, used only when running as root to hand a folder or a forked
// process to another user.
constexpr uid_t NobodyId = 65534;

// Each test gets a server listening at the default name, and an item frmLink/HiddenText whose
// handler accepts every value and records it.
class LinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The item lapses with this object, so it must outlive every request the test makes.
        owner = std::make_unique<QObject>();
        // Returning an empty string accepts the value, which the server answers with "OK".
        Link::registerItem("frmLink", "HiddenText", owner.get(), [this](const QString& v) {
            received << v;
            return QString();
        });
        // ASSERT in SetUp stops the test when listening fails, with the server's reason attached.
        ASSERT_TRUE(server.listen(Link::defaultServerName())) << server.errorString().toStdString();
    }
    LinkServer server;
    std::unique_ptr<QObject> owner;
    // Values the item accepted, in arrival order; tests compare it to show which requests reached
    // the handler.
    QStringList received;
};

TEST(LinkRequest, AnswersEachRequestLine) {
    QObject window;
    QString age;
    // A non-empty return refuses the value, and the request is answered with "ERR " followed by
    // that text, as the "refused" case shows.
    Link::registerItem("CaseDetails", "AAge", &window, [&](const QString& v) {
        if (v == "refused")
            return QString("no age now");
        age = v;
        return QString();
    });
    struct Case {
        QByteArray line;
        QString answer;
        QString ageAfter;
    };
    // The line splits into command, topic and item at single blanks, and everything after the
    // blank that follows the item is the value. So "AAge  2yrs  3mths" yields " 2yrs  3mths" with
    // its leading blank. A known topic whose item no window registered answers "topic not loaded",
    // while a name the topic does not offer answers "unknown item".
    const Case cases[] = {
        {"POKE CaseDetails AAge  2yrs  3mths", "OK", " 2yrs  3mths"}, // the value keeps its blanks
        {"poke casedetails aage 5", "OK", "5"},                       // names ignore letter case
        {"POKE CaseDetails AAge", "OK", ""},                          // an empty value
        {"POKE CaseDetails Surname Smith", "ERR unknown item", ""},   // not a link item
        {"POKE CaseDetails AAge refused", "ERR no age now", ""},      // the window refused the value
        {"POKE Generator Run 1", "ERR unknown topic", ""},
        {"POKE CaseDetails PHt 1.2", "ERR topic not loaded", ""}, // offered, but no window gave it
        {"POKE CaseDetails SSurname Smith", "ERR topic not loaded", ""},
        {"POKE CaseDetails TelNo 555", "ERR topic not loaded", ""},
        {"POKE CaseDetails AnName Rex", "ERR topic not loaded", ""},
        {"EXECUTE CaseDetails AAge 1", "ERR unknown command", ""},
        {"POKE", "ERR missing topic", ""},
        {"POKE CaseDetails", "ERR missing item", ""},
        {"POKE CaseDetails AAge a\tb", "ERR control character in request", ""},
        {"POKE CaseDetails AAge \xff\xfe", "ERR not UTF-8 text", ""},
    };
    for (const Case& c : cases) {
        // Reset before each line, so a failing or refused line is shown to leave the value unset.
        age = QString();
        EXPECT_EQ(Link::handleLine(c.line), c.answer) << c.line.constData();
        EXPECT_EQ(age, c.ageAfter) << c.line.constData();
    }
}

TEST(LinkRequest, ItemsLapseWithTheirWindow) {
    QString value;
    {
        QObject window;
        Link::registerItem("frmLink", "HiddenText", &window, [&](const QString& v) {
            value = v;
            return QString();
        });
        EXPECT_EQ(Link::handleLine("POKE frmLink HiddenText 12"), "OK");
    }
    // Once the window is destroyed the topic counts as not loaded, and the earlier value stays
    // "12".
    EXPECT_EQ(Link::handleLine("POKE frmLink HiddenText 13"), "ERR topic not loaded");
    EXPECT_EQ(value, "12");
    QObject other;
    // Label1 answers "unknown item" in the client test, and registering a name the topic does not
    // offer is refused.
    EXPECT_FALSE(Link::registerItem("frmLink", "Label1", &other, [](const QString&) { return QString(); }));
}

TEST_F(LinkServerTest, PokesArriveInOrderOnOneConnection) {
    // All three lines go over one connection; the unknown item in the middle is answered without
    // stopping the line after it.
    const LinkReply reply =
        pokeAndWait({"POKE frmLink HiddenText 1234", "POKE frmLink Nothing 1", "POKE frmLink HiddenText 99"},
                    server.fullServerName());
    ASSERT_TRUE(reply.reached) << reply.error.toStdString();
    EXPECT_EQ(reply.answers, QStringList({"OK", "ERR unknown item", "OK"}));
    EXPECT_EQ(received, QStringList({"1234", "99"}));
}

TEST_F(LinkServerTest, OverlongLineIsRefusedAndTheConnectionDropped) {
    // 2000 digits exceed the server's line limit. The valid second line is never answered, because
    // the connection is dropped after the refusal.
    const QByteArray longLine =
        "POKE frmLink HiddenText " + QByteArray(2000, '7') + "\nPOKE frmLink HiddenText 1\n";
    const QByteArray answer = sendRaw(longLine, server.fullServerName());
    EXPECT_EQ(answer, "ERR line too long\n");
    EXPECT_TRUE(received.isEmpty());
    // The server still serves the next partner.
    EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 5"}, server.fullServerName()).answers, QStringList("OK"));
}

TEST_F(LinkServerTest, HalfLineFromAPartnerThatLeavesChangesNothing) {
    // A line without its line break whose sender then leaves is discarded, not carried out.
    sendRaw("POKE frmLink HiddenText 4321", server.fullServerName(), /*closeAfter=*/true);
    EXPECT_TRUE(received.isEmpty());
    // Control characters in a line are refused, and nothing reaches the handler.
    sendRaw("\x01\x02garbage\r\n", server.fullServerName());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(LinkServerTest, SocketIsPrivateToTheUser) {
    const QFileInfo socket(server.fullServerName());
    ASSERT_TRUE(socket.exists());
    // The socket must belong to the same user as the home folder, with no read or write for group
    // or others.
    EXPECT_EQ(socket.ownerId(), QFileInfo(QDir::homePath()).ownerId());
    EXPECT_FALSE(socket.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The folder holding it is the user's private runtime folder.
    const QFileInfo folder(socket.absolutePath());
    // Without search permission on the folder, other users cannot reach the socket by its path
    // even if its own mode were looser.
    EXPECT_FALSE(folder.permissions() & (QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther));
}

TEST_F(LinkServerTest, StaleSocketIsReplacedButARunningProgramKeepsIt) {
    LinkServer second;
    // A name where a server is already listening must not be taken over.
    EXPECT_FALSE(second.listen(server.fullServerName())); // this one is running
    const QString name = server.fullServerName();
    server.close();
    QFile stale(name); // what a program that ended without closing its link leaves behind
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    // The plain file left at the name is replaced, because nothing is listening there.
    EXPECT_TRUE(second.listen(name)) << second.errorString().toStdString();
}

#ifdef VANTREL_LINK_BINARY
TEST_F(LinkServerTest, ClientProgramPokesAndReportsTheAnswer) {
    // The client program's path is given at build; these tests exist only when it is.
    QProcess client;
    client.start(VANTREL_LINK_BINARY,
                 {"--server", server.fullServerName(), "POKE", "frmLink", "HiddenText", "777"});
    finish(client);
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(client.readAllStandardOutput().trimmed(), "OK");
    EXPECT_EQ(received, QStringList("777"));

    QProcess refused;
    refused.start(VANTREL_LINK_BINARY, {"--server", server.fullServerName()});
    // Requests read from standard input; closing the write channel marks the end of the input. An
    // "ERR" answer gives exit code 1.
    refused.write("POKE frmLink Label1 x\n");
    refused.closeWriteChannel();
    finish(refused);
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_EQ(refused.readAllStandardOutput().trimmed(), "ERR unknown item");
}
TEST_F(LinkServerTest, ClientProgramPrintsTheRefusalOfAFullProgram) {
    std::vector<std::unique_ptr<RawPartner>> holding;
    // Every place is taken by a silent partner; the 100 ms of events lets the server accept them
    // all.
    for (int i = 0; i < Link::MaxClients; ++i)
        holding.push_back(std::make_unique<RawPartner>(server.fullServerName()));
    runEvents(100);
    // The empty input runs the client with its request in the arguments; the other runs it with
    // two requests on standard input.
    for (const char* input : {"", "POKE frmLink HiddenText 5\nPOKE frmLink HiddenText 6\n"}) {
        QProcess client;
        QStringList args{"--server", server.fullServerName()};
        // An empty input string selects the arguments form. Standard input is still written and
        // closed, empty.
        if (!*input)
            args << "POKE"
                 << "frmLink"
                 << "HiddenText"
                 << "5";
        client.start(VANTREL_LINK_BINARY, args);
        client.write(input);
        client.closeWriteChannel();
        finish(client);
        const std::string out = client.readAllStandardOutput().toStdString();
        const std::string err = client.readAllStandardError().toStdString();
        EXPECT_EQ(client.exitCode(), 1) << input;
        EXPECT_EQ(out, "ERR too many connections\n") << input;
        // The one request of the arguments was answered; of the two of the input, only one was.
        EXPECT_EQ(err,
                  *input ? "vantrel-link: Vantrel Vet ended the link before answering every request\n" : "")
            << input;
    }
    EXPECT_TRUE(received.isEmpty());
}
TEST_F(LinkServerTest, ClientProgramRefusesArgumentsHoldingALineBreak) {
    for (const char* value : {"1\nPOKE frmLink HiddenText 2", "1\rPOKE frmLink HiddenText 2", "1\n"}) {
        QProcess client;
        client.start(VANTREL_LINK_BINARY,
                     {"--server", server.fullServerName(), "POKE", "frmLink", "HiddenText", value});
        finish(client);
        runEvents(50);
        EXPECT_EQ(client.exitCode(), 2) << value;
        EXPECT_TRUE(client.readAllStandardError().contains("line break")) << value;
    }
    EXPECT_TRUE(received.isEmpty()) << received.join("|").toStdString();
}
#endif

// The server keeps listening, and keeps its socket, while no descriptor is free for an incoming
// connection.
TEST_F(LinkServerTest, KeepsListeningWhileOutOfDescriptors) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizers' own checks need free descriptors, and there are none here";
#endif
    const QString name = server.fullServerName();
    // Made first, so the test still holds one socket once descriptors run out.
    RawPartner partner; // its descriptor is made before they run out
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    rlimit low = limit;
    // The soft limit is capped at 4096 so the dup loop below ends quickly. The loop fills every
    // free descriptor number under the limit until dup fails.
    low.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 4096);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int d; (d = ::dup(partner.fd)) >= 0;)
        taken.push_back(d);
    // Connecting uses the partner's existing descriptor, so it succeeds while the connection waits
    // in the server's backlog.
    const bool queued = partner.connectTo(name);
    runEvents(300); // the program is woken for the partner but cannot take it
    // Results are recorded and the descriptors freed before any ASSERT. A failing ASSERT returns
    // at once and would otherwise leave the process without free descriptors.
    const bool listening = server.isListening();
    const bool socketKept = QFileInfo::exists(name);
    for (int d : taken)
        ::close(d);
    ::setrlimit(RLIMIT_NOFILE, &limit);

    ASSERT_TRUE(queued);
    EXPECT_TRUE(listening);
    EXPECT_TRUE(socketKept);
    // Once descriptors are free again the waiting partner is served.
    const QByteArray request = "POKE frmLink HiddenText 31\n";
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test process.
    ASSERT_EQ(::send(partner.fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    QByteArray answer;
    QElapsedTimer t;
    t.start();
    // Polls for up to 3 s until the answer line is complete.
    while (!answer.contains('\n') && t.elapsed() < 3000) {
        runEvents(10);
        answer += partner.take();
    }
    EXPECT_EQ(answer, "OK\n");
    EXPECT_EQ(received, QStringList("31"));
}

TEST_F(LinkServerTest, HoldsABoundedNumberOfPartnersAndServesAgainWhenTheyLeave) {
    const int extra = 20;
    std::vector<std::unique_ptr<RawPartner>> silent;
    // The 2 ms of events between connections lets the server take each partner in turn.
    for (int i = 0; i < Link::MaxClients + extra; ++i) {
        silent.push_back(std::make_unique<RawPartner>(server.fullServerName()));
        runEvents(2);
    }
    runEvents(200);
    int turnedAway = 0;
    for (const auto& partner : silent) {
        bool closed = false;
        const QByteArray got = partner->take(&closed);
        // Only closed partners were turned away. With MaxClients places, exactly the 20 extra ones
        // must be closed with the refusal.
        if (closed) {
            EXPECT_EQ(got, "ERR too many connections\n");
            ++turnedAway;
        }
    }
    EXPECT_EQ(turnedAway, extra);
    // Destroying the partners closes their sockets and frees their places, so the next poke is
    // taken in and answered.
    silent.clear();
    runEvents(50);
    EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 8"}, server.fullServerName()).answers, QStringList("OK"));
}

// Partners that leave at once, as a fire-and-forget client does: each frees its place, however much of a
// request it sent, so more of them than there are places never shut the link.
TEST_F(LinkServerTest, PartnersThatLeaveFreeTheirPlaces) {
    const struct {
        const char* what;
        QByteArray sent;
    } kinds[] = {
        {"a whole request, answer unread", "POKE frmLink HiddenText 12\n"},
        {"half a request", "POKE frmLink Hidden"},
        {"nothing", ""},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Twice as many short-lived partners as places: if any place stayed taken, the check below
        // would see partners turned away.
        for (int i = 0; i < 2 * Link::MaxClients; ++i) {
            {
                RawPartner partner(server.fullServerName());
                const ssize_t sent =
                    ::send(partner.fd, kind.sent.constData(), size_t(kind.sent.size()), MSG_NOSIGNAL);
                // Leaving the block destroys the partner and closes its socket immediately after
                // sending.
                ASSERT_EQ(sent, kind.sent.size());
            }
            runEvents(2);
        }
        runEvents(50);
        // Every place is free again: as many partners as there are places are all taken in.
        std::vector<std::unique_ptr<RawPartner>> waiting;
        for (int i = 0; i < Link::MaxClients; ++i)
            waiting.push_back(std::make_unique<RawPartner>(server.fullServerName()));
        runEvents(100);
        int turnedAway = 0;
        for (const auto& partner : waiting) {
            bool closed = false;
            partner->take(&closed);
            turnedAway += closed ? 1 : 0;
        }
        EXPECT_EQ(turnedAway, 0);
        waiting.clear();
        runEvents(50);
        EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 8"}, server.fullServerName()).answers,
                  QStringList("OK"));
    }
    // Closing the server stops it listening.
    server.close();
    EXPECT_FALSE(server.isListening());
}

TEST_F(LinkServerTest, PartnerThatNeverReadsItsAnswersIsDropped) {
    RawPartner flood(server.fullServerName());
    // Each send carries 1000 lines for an item that does not exist. Every line produces an "ERR
    // unknown item" answer that the partner never reads, so answers pile up on the server's side.
    const QByteArray requests = QByteArray("POKE frmLink Nothing 1\n").repeated(1000);
    // The 8 MiB and 20 s caps end the loop if the server never drops the partner.
    const qint64 mostSent = 8 * 1024 * 1024;
    qint64 sent = 0;
    bool dropped = false;
    QElapsedTimer t;
    t.start();
    while (!dropped && sent < mostSent && t.elapsed() < 20000) {
        const ssize_t n = ::send(flood.fd, requests.constData(), size_t(requests.size()), MSG_NOSIGNAL);
        // EAGAIN means the send buffer is full; events are processed and sending goes on. Any
        // other error means the server has closed the connection.
        if (n > 0)
            sent += n;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            dropped = true;
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(dropped) << sent << " bytes sent without being dropped";
    // The flooded item does not exist, so nothing reaches the handler.
    EXPECT_TRUE(received.isEmpty());
    EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 9"}, server.fullServerName()).answers, QStringList("OK"));
}

// A partner that has sent no whole request line for the idle limit is let go, whatever it sent before; one
// that goes on sending lines stays. So partners that connect and stay silent cannot hold every place.
TEST_F(LinkServerTest, PartnersIdleForTheLimitAreLetGo) {
    // A 300 ms limit keeps the test short.
    server.setIdleLimit(std::chrono::milliseconds(300));
    RawPartner busy(server.fullServerName());
    std::vector<std::unique_ptr<RawPartner>> idle;
    // busy, the idle partners, halfLine and afterALine together take all MaxClients places.
    for (int i = 0; i < Link::MaxClients - 3; ++i)
        idle.push_back(std::make_unique<RawPartner>(server.fullServerName()));
    RawPartner halfLine(server.fullServerName());
    RawPartner afterALine(server.fullServerName());
    runEvents(50);
    // halfLine sends part of a line with no line break; afterALine sends a whole line, which is
    // answered, and then goes quiet.
    ASSERT_EQ(::send(halfLine.fd, "POKE frmLink Hid", 16, MSG_NOSIGNAL), 16);
    ASSERT_EQ(::send(afterALine.fd, "POKE frmLink HiddenText 3\n", 26, MSG_NOSIGNAL), 26);
    // What a partner that is let go has been told; its connection is closed.
    const auto expectLetGo = [](RawPartner& partner, const char* told) {
        bool closed = false;
        EXPECT_EQ(partner.take(&closed), told);
        EXPECT_TRUE(closed);
    };
    // Every place is taken: one more is turned away.
    RawPartner turnedAway(server.fullServerName());
    runEvents(100);
    expectLetGo(turnedAway, "ERR too many connections\n");

    QElapsedTimer t;
    t.start();
    // busy sends a line about every 100 ms for 600 ms, twice the limit, so it is never 300 ms
    // without a line.
    while (t.elapsed() < 600) {
        ASSERT_EQ(::send(busy.fd, "POKE frmLink HiddenText 1\n", 26, MSG_NOSIGNAL), 26);
        runEvents(100);
    }
    for (auto& partner : idle)
        expectLetGo(*partner, "ERR no request line for too long\n");
    expectLetGo(halfLine, "ERR no request line for too long\n");
    // A line answered before the limit does not keep afterALine: it gets "OK" and later the idle
    // message.
    expectLetGo(afterALine, "OK\nERR no request line for too long\n");
    bool closed = false;
    // busy has its answers and its connection is still open.
    EXPECT_TRUE(busy.take(&closed).startsWith("OK\nOK\n"));
    EXPECT_FALSE(closed);
    EXPECT_EQ(received.count("3"), 1);
    // The half line is never delivered.
    EXPECT_FALSE(received.contains("Hid"));
    EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 8"}, server.fullServerName()).answers, QStringList("OK"));
}

TEST(LinkServer, LetsIdlePartnersGoAfterHalfAMinuteUnlessToldOtherwise) {
    // By default a server lets partners go after 30 s idle, until setIdleLimit changes it.
    EXPECT_EQ(Link::IdleLimit, std::chrono::seconds(30));
    LinkServer server;
    EXPECT_EQ(server.idleLimit(), Link::IdleLimit);
}

TEST(LinkFolder, WithoutAPrivateRuntimeFolderTheSocketGetsAFolderOfItsOwn) {
    SharedFolder temp;
    QTemporaryDir openRuntime;
    ::chmod(QFile::encodeName(openRuntime.path()).constData(), 0777);
    // The cases are: the runtime folder unset, set to empty text, a folder open to all users, and
    // a path that does not exist. In each case the socket must get a new folder of its own inside
    // the shared temporary folder.
    const QByteArray runtimes[] = {QByteArray(), "", openRuntime.path().toUtf8(),
                                   (openRuntime.path() + "/missing").toUtf8()};
    for (const QByteArray& runtime : runtimes) {
        FolderEnvironment environment(runtime, temp.path());
        QString error;
        const QString name = Link::defaultServerName(&error);
        ASSERT_FALSE(name.isEmpty()) << error.toStdString();
        const QFileInfo folder(QFileInfo(name).absolutePath());
        EXPECT_NE(folder.absoluteFilePath(), QFileInfo(temp.path()).absoluteFilePath()) << name.toStdString();
        EXPECT_TRUE(name.startsWith(temp.path() + "/")) << name.toStdString();
        EXPECT_EQ(folder.ownerId(), ::geteuid());
        // Only owner bits may be set on the folder.
        EXPECT_EQ(folder.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::Permissions());
        LinkServer server;
        // listen() without a name must use the same default name.
        EXPECT_TRUE(server.listen()) << server.errorString().toStdString();
        EXPECT_EQ(server.fullServerName(), name);
    }
}

TEST(LinkFolder, AFolderAnotherUserCouldHaveMadeIsRefused) {
    SharedFolder temp;
    FolderEnvironment environment(QByteArray(), temp.path());
    // The folder name this user would get in the shared temporary folder; each case prepares
    // something at that path before the link can.
    const QString own = temp.path() + "/vantrel-" + QString::number(::geteuid());
    QTemporaryDir elsewhere;
    struct Squat {
        const char* what;
        std::function<bool()> make;
    };
    const Squat squats[] = {
        {"a link to a folder", [&] { return QFile::link(elsewhere.path(), own); }},
        {"a folder open to all",
         [&] { return QDir().mkdir(own) && ::chmod(QFile::encodeName(own).constData(), 0777) == 0; }},
        {"another user's folder",
         [&] {
             // Only root can hand a folder to another user; otherwise make returns false and the
             // case is skipped.
             return ::geteuid() == 0 && QDir().mkdir(own) &&
                    ::chown(QFile::encodeName(own).constData(), NobodyId, NobodyId) == 0 &&
                    ::chmod(QFile::encodeName(own).constData(), 0700) == 0;
         }},
    };
    for (const Squat& squat : squats) {
        if (!squat.make())
            continue; // another user's folder can only be made by the administrator
        QString error;
        EXPECT_TRUE(Link::defaultServerName(&error).isEmpty()) << squat.what;
        EXPECT_FALSE(error.isEmpty()) << squat.what;
        LinkServer server;
        EXPECT_FALSE(server.listen()) << squat.what;
        // Nothing may be created through the link into the folder it points at.
        EXPECT_FALSE(QFileInfo::exists(elsewhere.path() + "/Vantrel")) << squat.what;
        // Removes the link or the folder, so the next case starts with the path free.
        QFile::remove(own);
        QDir().rmdir(own);
    }
    // Nor is a socket placed on request in a folder others can write into.
    LinkServer server;
    // A socket name given explicitly in a folder others can write into is refused too.
    EXPECT_FALSE(server.listen(temp.path() + "/link"));
    EXPECT_FALSE(QFileInfo::exists(temp.path() + "/link"));
}

TEST(LinkClient, SendsNothingToAProgramOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user's program can only be started by the administrator";
    SharedFolder temp;
    const QString name = temp.path() + "/link";
    const sockaddr_un address = addressOf(name);
    // The child writes one byte once it listens, so the parent never connects before the bind.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // Exit code 0 needs a connection within 5 s and then no data within 2 s. So the client is
    // expected to connect, learn the peer's user and leave without writing.
    if (other == 0) {
        // The other user's program: listens, and ends with 1 when anything was sent to it.
        if (::setgid(NobodyId) != 0 || ::setuid(NobodyId) != 0)
            ::_exit(3);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 1) != 0)
            ::_exit(3);
        (void)::write(ready[1], "L", 1);
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 5000) <= 0)
            ::_exit(4);
        // Accepted only after poll reports a pending connection.
        const int partner = ::accept(listener, nullptr, nullptr);
        pollfd incoming{partner, POLLIN, 0};
        char buffer[64];
        const bool gotData = ::poll(&incoming, 1, 2000) > 0 && ::read(partner, buffer, sizeof buffer) > 0;
        ::_exit(gotData ? 1 : 0);
    }
    ::close(ready[1]);
    char listening = 0;
    ASSERT_EQ(::read(ready[0], &listening, 1), 1);
    ::close(ready[0]);
    QStringList answers;
    QString error;
    EXPECT_FALSE(Link::send({"POKE frmLink HiddenText 1234"}, answers, error, name, 2000));
    EXPECT_TRUE(error.contains("does not run as this user")) << error.toStdString();
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the request reached the other user's program";
}

// Nothing listening at the socket (the program not started, or started without the link, or a socket left by
// a program that ended): the client says so in words a practice can act on.
TEST(LinkClient, SaysWhenTheProgramIsNotRunningWithTheLink) {
    QTemporaryDir dir;
    const QString missing = dir.filePath("Vantrel");
    const QString leftBehind = dir.filePath("left");
    // Binding creates the socket file; closing it leaves the file with nothing listening.
    const int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = addressOf(leftBehind);
    ASSERT_EQ(::bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(stale); // the file stays, nothing listens
    for (const QString& name : {missing, leftBehind}) {
        QStringList answers;
        QString error;
        // Both a missing path and a socket with no listener give the same message with a 200 ms
        // wait.
        EXPECT_FALSE(Link::send({"POKE frmLink HiddenText 1"}, answers, error, name, 200));
        EXPECT_EQ(error, "Vantrel Vet is not running with the practice link (Linked=1 or 2 in its settings); "
                         "nothing answers at " +
                             name);
    }
#ifdef VANTREL_LINK_BINARY
    QProcess client;
    // With a wait of 0, the client program exits with code 2 and prints the same message after its
    // own name.
    client.start(VANTREL_LINK_BINARY,
                 {"--server", missing, "--wait", "0", "POKE", "frmLink", "HiddenText", "1"});
    ASSERT_TRUE(client.waitForFinished(5000));
    EXPECT_EQ(client.exitCode(), 2);
    EXPECT_EQ(
        client.readAllStandardError(),
        "vantrel-link: Vantrel Vet is not running with the practice link (Linked=1 or 2 in its settings); "
        "nothing answers at " +
            missing.toUtf8() + "\n");
#endif
}

TEST(LinkClient, RequestHoldingALineBreakIsNotSent) {
    QStringList answers;
    QString error;
    // The path does not exist, yet the error is about the line break, so requests are checked
    // before any connection is tried.
    EXPECT_FALSE(Link::send({"POKE frmLink HiddenText 1\nPOKE frmLink HiddenText 2"}, answers, error,
                            "/nonexistent/link", 100));
    EXPECT_EQ(error, "a request holds a line break; nothing was sent");
}

} // namespace
