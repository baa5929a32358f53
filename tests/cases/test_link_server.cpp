// The practice-management link: request lines, the item registry and the per-user socket.
#include "LinkTestClient.h"
#include "platform/LinkServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class LinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = std::make_unique<QObject>();
        Link::registerItem("frmLink", "HiddenText", owner.get(), [this](const QString& v) { received << v; });
        ASSERT_TRUE(server.listen(Link::defaultServerName())) << server.errorString().toStdString();
    }
    LinkServer server;
    std::unique_ptr<QObject> owner;
    QStringList received;
};

TEST(LinkRequest, AnswersEachRequestLine) {
    QObject window;
    QString age;
    Link::registerItem("CaseDetails", "AAge", &window, [&](const QString& v) { age = v; });
    struct Case {
        QByteArray line;
        QString answer;
        QString ageAfter;
    };
    const Case cases[] = {
        {"POKE CaseDetails AAge  2yrs  3mths", "OK", " 2yrs  3mths"}, // the value keeps its blanks
        {"poke casedetails aage 5", "OK", "5"},                       // names ignore letter case
        {"POKE CaseDetails AAge", "OK", ""},                          // an empty value
        {"POKE CaseDetails Surname Smith", "ERR unknown item", ""},   // not a link item
        {"POKE Generator Run 1", "ERR unknown topic", ""},
        {"POKE CaseDetails PHt 1.2", "ERR topic not loaded", ""}, // offered, but no window gave it
        {"EXECUTE CaseDetails AAge 1", "ERR unknown command", ""},
        {"POKE", "ERR missing topic", ""},
        {"POKE CaseDetails", "ERR missing item", ""},
        {"POKE CaseDetails AAge a\tb", "ERR control character in request", ""},
        {"POKE CaseDetails AAge \xff\xfe", "ERR not UTF-8 text", ""},
    };
    for (const Case& c : cases) {
        age = QString();
        EXPECT_EQ(Link::handleLine(c.line), c.answer) << c.line.constData();
        EXPECT_EQ(age, c.ageAfter) << c.line.constData();
    }
}

TEST(LinkRequest, ItemsLapseWithTheirWindow) {
    QString value;
    {
        QObject window;
        Link::registerItem("frmLink", "HiddenText", &window, [&](const QString& v) { value = v; });
        EXPECT_EQ(Link::handleLine("POKE frmLink HiddenText 12"), "OK");
    }
    EXPECT_EQ(Link::handleLine("POKE frmLink HiddenText 13"), "ERR topic not loaded");
    EXPECT_EQ(value, "12");
    QObject other;
    EXPECT_FALSE(Link::registerItem("frmLink", "Label1", &other, [](const QString&) {}));
}

TEST_F(LinkServerTest, PokesArriveInOrderOnOneConnection) {
    const LinkReply reply =
        pokeAndWait({"POKE frmLink HiddenText 1234", "POKE frmLink Nothing 1", "POKE frmLink HiddenText 99"},
                    server.fullServerName());
    ASSERT_TRUE(reply.reached) << reply.error.toStdString();
    EXPECT_EQ(reply.answers, QStringList({"OK", "ERR unknown item", "OK"}));
    EXPECT_EQ(received, QStringList({"1234", "99"}));
}

TEST_F(LinkServerTest, OverlongLineIsRefusedAndTheConnectionDropped) {
    const QByteArray longLine =
        "POKE frmLink HiddenText " + QByteArray(2000, '7') + "\nPOKE frmLink HiddenText 1\n";
    const QByteArray answer = sendRaw(longLine, server.fullServerName());
    EXPECT_EQ(answer, "ERR line too long\n");
    EXPECT_TRUE(received.isEmpty());
    // The server still serves the next partner.
    EXPECT_EQ(pokeAndWait({"POKE frmLink HiddenText 5"}, server.fullServerName()).answers, QStringList("OK"));
}

TEST_F(LinkServerTest, HalfLineFromAPartnerThatLeavesChangesNothing) {
    sendRaw("POKE frmLink HiddenText 4321", server.fullServerName(), /*closeAfter=*/true);
    EXPECT_TRUE(received.isEmpty());
    sendRaw("\x01\x02garbage\r\n", server.fullServerName());
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(LinkServerTest, SocketIsPrivateToTheUser) {
    const QFileInfo socket(server.fullServerName());
    ASSERT_TRUE(socket.exists());
    EXPECT_EQ(socket.ownerId(), QFileInfo(QDir::homePath()).ownerId());
    EXPECT_FALSE(socket.permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    // The folder holding it is the user's private runtime folder.
    const QFileInfo folder(socket.absolutePath());
    EXPECT_FALSE(folder.permissions() & (QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther));
}

TEST_F(LinkServerTest, StaleSocketIsReplacedButARunningProgramKeepsIt) {
    LinkServer second;
    EXPECT_FALSE(second.listen(server.fullServerName())); // this one is running
    const QString name = server.fullServerName();
    server.close();
    QFile stale(name); // what a program that ended without closing its link leaves behind
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    EXPECT_TRUE(second.listen(name)) << second.errorString().toStdString();
}

#ifdef VANTREL_LINK_BINARY
TEST_F(LinkServerTest, ClientProgramPokesAndReportsTheAnswer) {
    QProcess client;
    client.start(VANTREL_LINK_BINARY,
                 {"--server", server.fullServerName(), "POKE", "frmLink", "HiddenText", "777"});
    while (!client.waitForFinished(5))
        QCoreApplication::processEvents();
    EXPECT_EQ(client.exitCode(), 0);
    EXPECT_EQ(client.readAllStandardOutput().trimmed(), "OK");
    EXPECT_EQ(received, QStringList("777"));

    QProcess refused;
    refused.start(VANTREL_LINK_BINARY, {"--server", server.fullServerName()});
    refused.write("POKE frmLink Label1 x\n");
    refused.closeWriteChannel();
    while (!refused.waitForFinished(5))
        QCoreApplication::processEvents();
    EXPECT_EQ(refused.exitCode(), 1);
    EXPECT_EQ(refused.readAllStandardOutput().trimmed(), "ERR unknown item");
}
#endif

} // namespace
