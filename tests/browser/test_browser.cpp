// The browser window: its address box, toolbar and busy caption, driven on local pages.
#include "browser/BrowserRequestReader.h"
#include "browser/frmBrowser.h"
#include "core/Globals.h"
#include "platform/FakeDialogs.h"
#include "platform/Help.h"
#include "platform/Timer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A web server on this computer that answers every request with a page titled by its path.
class LocalWebServer : public QObject {
public:
    LocalWebServer() {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(server.serverPort()).arg(path);
    }
    int requests(const QByteArray& path) const { return int(served.count(path)); }

private:
    void answer(QTcpSocket* s) {
        const QByteArray request = s->readAll();
        if (!request.endsWith("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1).mid(1);
        served.append(path);
        const QByteArray body =
            "<html><head><title>Web " + path + "</title></head><body>" + path + "</body></html>";
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server;
    QByteArrayList served;
};

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        AppFolder = folder.path() + "/";
        page(LocalWebPageName, "Local Reference");
        page("second.htm", "Second Page");
    }
    void TearDown() override {
        for (QPointer<frmBrowser>& b : opened)
            delete b.data();
    }

    void page(const QString& name, const QString& title) {
        QFile f(AppFolder + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            QStringLiteral("<html><head><title>%1</title></head><body>%1</body></html>").arg(title).toUtf8());
    }

    frmBrowser* open() {
        frmBrowser* b = frmBrowser::openAt(AppFolder + LocalWebPageName);
        opened.append(b);
        return b;
    }

    // Waits until the window's busy timer has stopped and the caption shows the page title.
    static bool settled(frmBrowser* b, const QString& title) {
        return QTest::qWaitFor([&] { return !b->timTimer->Enabled() && b->Caption() == title; }, 20000);
    }

    // Runs an action that loads a page and waits until that load has ended and the caption shows the page.
    template <typename Action> static bool loaded(frmBrowser* b, Action action) {
        QSignalSpy finished(b->brwWebBrowser, &QWebEngineView::loadFinished);
        action();
        return finished.wait(20000) && finished.first().first().toBool() && settled(b, b->LocationName());
    }

    static QStringList listed(frmBrowser* b) {
        QStringList texts;
        for (int i = 0; i < b->cboAddress->count(); ++i)
            texts.append(b->cboAddress->itemText(i));
        return texts;
    }

    QTemporaryDir folder;
    FakeDialogs dialogs;
    QList<QPointer<frmBrowser>> opened;
};

TEST_F(BrowserTest, OpensTheLocalPageAndListsTheStartingAddressOnce) {
    frmBrowser* b = open();
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(b->cboAddress->count(), 1);
    EXPECT_EQ(b->cboAddress->itemText(0), AppFolder + LocalWebPageName);
    ASSERT_TRUE(settled(b, "Local Reference"));
    EXPECT_EQ(b->cboAddress->count(), 1);
}

// Widened, the address box grows with the window and its bar grows with it, so the box (with its list
// button at the right end) is never cut off.
// A page's title is shown in the caption as one plain line: no direction code mirrors it, no line
// separator splits it, and a long one is cut.
TEST_F(BrowserTest, APageTitleShowsInTheCaptionAsOnePlainLine) {
    page("mirrored.htm", "&#x202E;Mirrored&#x2028;Title");
    page("long.htm", QString(500, 'T'));
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    const struct {
        const char* file;
        QString caption;
    } pages[] = {{"mirrored.htm", "Mirrored Title"}, {"long.htm", QString(59, 'T') + QChar(0x2026)}};
    for (const auto& p : pages) {
        ASSERT_TRUE(loaded(b, [&] { b->Navigate(AppFolder + p.file); })) << p.file;
        EXPECT_EQ(b->Caption(), p.caption) << p.file;
    }
}

TEST_F(BrowserTest, TheAddressBarWidensWithTheWindow) {
    frmBrowser* b = open();
    for (const QSize size : {QSize(900, 700), QSize(500, 400), QSize(1200, 800)}) {
        b->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(b->cboAddress->width(), b->width() - TwipsToPixels(100)) << size.width();
        EXPECT_GE(b->picAddress->width(), b->cboAddress->geometry().right() + 1) << size.width();
    }
}

// Typed as a keyboard types: the keys go to whatever has the focus once the address box is given it. The box
// then shows, and lists first, the page each load ends on; the typed text itself is not listed.
TEST_F(BrowserTest, EnterNavigatesToTheTypedAddressAndTheBoxFollowsThePageShown) {
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b));
    b->cboAddress->setFocus();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused, "second.htm");
    ASSERT_TRUE(loaded(b, [focused] { QTest::keyClick(focused, Qt::Key_Return); }));
    const QString local = AppFolder + LocalWebPageName, second = AppFolder + "second.htm";
    EXPECT_EQ(b->Caption(), "Second Page");
    EXPECT_EQ(listed(b), QStringList({second, local}));
    EXPECT_EQ(b->cboAddress->currentText(), second);

    const struct {
        const char* key;
        QString caption, address;
    } steps[] = {{"Back", "Local Reference", local},
                 {"Forward", "Second Page", second},
                 {"Home", "Local Reference", local}};
    for (const auto& step : steps) {
        ASSERT_TRUE(loaded(b, [b, &step] { b->tbToolBar_ButtonClick(step.key); })) << step.key;
        EXPECT_EQ(b->Caption(), step.caption) << step.key;
        EXPECT_EQ(b->cboAddress->currentText(), step.address) << step.key;
        EXPECT_EQ(listed(b).value(0), step.address) << step.key;
        EXPECT_EQ(listed(b).size(), 2) << step.key;
    }
}

// A web page reached by a link on the local page can be reloaded, left with Back and returned to.
TEST_F(BrowserTest, AWebPageOpenedFromTheLocalPageReloadsAndGoesBack) {
    LocalWebServer web;
    QFile f(AppFolder + LocalWebPageName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><head><title>Local Reference</title></head><body><a id=go href='%1'>go</a>"
                           "</body></html>")
                .arg(web.url("news"))
                .toUtf8());
    f.close();
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    ASSERT_TRUE(
        loaded(b, [b] { b->brwWebBrowser->page()->runJavaScript("document.getElementById('go').click()"); }));
    ASSERT_EQ(b->Caption(), "Web news");
    EXPECT_EQ(b->cboAddress->currentText(), web.url("news")); // the box follows the link
    ASSERT_TRUE(loaded(b, [b] { b->tbToolBar_ButtonClick("Refresh"); }));
    EXPECT_EQ(b->Caption(), "Web news");
    EXPECT_EQ(web.requests("news"), 2);
    ASSERT_TRUE(loaded(b, [b] { b->tbToolBar_ButtonClick("Back"); }));
    EXPECT_EQ(b->Caption(), "Local Reference");
    EXPECT_EQ(b->cboAddress->currentText(), AppFolder + LocalWebPageName);
    ASSERT_TRUE(loaded(b, [b] { b->tbToolBar_ButtonClick("Forward"); }));
    EXPECT_EQ(b->Caption(), "Web news");
}

TEST_F(BrowserTest, StopEndsTheBusyCaptionAtOnce) {
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->Navigate(AppFolder + "second.htm");
    b->timTimer->setEnabled(true);
    b->tbToolBar_ButtonClick("Stop");
    EXPECT_FALSE(b->timTimer->Enabled());
    EXPECT_NE(b->Caption(), "Working...");
}

TEST_F(BrowserTest, CloseButtonRemindsButTheCloseBoxDoesNot) {
    QPointer<frmBrowser> first = open();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(dialogs.records.isEmpty());

    QPointer<frmBrowser> second = open();
    second->tbToolBar_ButtonClick("Close");
    ASSERT_EQ(dialogs.records.size(), 1);
    EXPECT_EQ(dialogs.last().text, "If you have connected to the Internet do not forget to disconnect after "
                                   "you have finshed with the connection!");
    EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbInformation);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// A page shown, then the window closed while the program's help (which sees every event) is in use: the
// browser engine's objects go without the help looking into them as they are destroyed.
TEST_F(BrowserTest, ClosingAShownPageWithHelpInUse) {
    QWidget withTopic;
    Help::setTopic(&withTopic, 2028);
    QPointer<frmBrowser> b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->brwWebBrowser->setFocus();
    QTest::keyClick(b->brwWebBrowser, Qt::Key_Down);
    b->tbToolBar_ButtonClick("Close");
    EXPECT_TRUE(QTest::qWaitFor([&] { return b.isNull(); }, 5000));
    QTest::qWait(300); // the engine's own objects go a moment later
}

TEST_F(BrowserTest, AnUnreachableAddressEndsTheBusyCaptionWithoutHanging) {
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->cboAddress->setEditText("http://127.0.0.1:9/");
    b->cboAddress_Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !b->timTimer->Enabled(); }, 20000));
    EXPECT_NE(b->Caption(), "Working...");
}

TEST_F(BrowserTest, TwoWindowsNavigateIndependently) {
    frmBrowser* a = open();
    frmBrowser* b = open();
    ASSERT_TRUE(settled(a, "Local Reference"));
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->cboAddress->setEditText(AppFolder + "second.htm");
    b->cboAddress_Click();
    ASSERT_TRUE(settled(b, "Second Page"));
    EXPECT_EQ(a->Caption(), "Local Reference");
}

TEST_F(BrowserTest, ToolbarHasItsButtonsInOrderWithTheirTips) {
    frmBrowser* b = open();
    const QList<std::pair<QString, QString>> expected = {
        {"Back", "Back"}, {"Forward", "Forward"}, {"Stop", "Stop"},           {"Refresh", "Refresh"},
        {"Home", "Home"}, {"Search", "Search"},   {"Close", "Close Browser"}, {"Help", "Help with Browser"}};
    const QList<QAction*> actions = b->tbToolBar->actions();
    ASSERT_EQ(actions.size(), expected.size());
    for (int i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i]->objectName(), expected[i].first);
        EXPECT_EQ(actions[i]->toolTip(), expected[i].second);
        EXPECT_FALSE(actions[i]->icon().isNull());
    }
    b->tbToolBar_ButtonClick("Help");
    EXPECT_EQ(Help::lastShownTopic(), 2028);
}

// A typed address the browser will not open is refused with a line in the window, which keeps its page and
// its caption; a local file opens at its fragment.
TEST_F(BrowserTest, AnAddressItWillNotOpenIsRefusedWithALine) {
    page("Tavrin.html", "Help File");
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    EXPECT_FALSE(b->lblMessage->isVisible());
    for (const char* typed : {"javascript:alert(1)", "foo bar baz", "%%%", "ftp://example.org/x", ""}) {
        SCOPED_TRACE(typed);
        b->cboAddress->setEditText(typed);
        b->cboAddress_Click();
        EXPECT_TRUE(settled(b, "Local Reference"));
        EXPECT_TRUE(b->lblMessage->isVisible());
        EXPECT_EQ(b->lblMessage->text(), browserRefusalFor(typed));
        EXPECT_TRUE(b->lblMessage->text().contains(typed)) << b->lblMessage->text().toStdString();
        EXPECT_EQ(b->brwWebBrowser->url(), QUrl::fromLocalFile(AppFolder + LocalWebPageName));
    }
    b->cboAddress->setEditText("Tavrin.html#topic-1133");
    ASSERT_TRUE(loaded(b, [b] { b->cboAddress_Click(); }));
    EXPECT_EQ(b->Caption(), "Help File");
    EXPECT_EQ(b->brwWebBrowser->url().toLocalFile(), AppFolder + "Tavrin.html");
    EXPECT_EQ(b->brwWebBrowser->url().fragment(), "topic-1133");
    EXPECT_FALSE(b->lblMessage->isVisible());
}

// The main program's requests arrive on the browser program's input as they come, in pieces or several at
// once; each opens a window in its own program folder, and the input's end is noticed.
TEST_F(BrowserTest, RequestsOnTheInputOpenWindowsUntilItEnds) {
    int fds[2], answers[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(pipe(answers), 0);
    BrowserRequestReader reader(fds[0], answers[1]);
    QSignalSpy ended(&reader, &BrowserRequestReader::ended);
    QObject::connect(&reader, &BrowserRequestReader::requested,
                     [this](const BrowserRequest& r) { opened.append(openBrowserFor(r)); });
    const QByteArray first =
        encodeBrowserRequest({AppFolder + "second.htm", AppFolder, AppFolder + "Tavrin.html"});
    const QByteArray second = encodeBrowserRequest({LocalWebPageName, AppFolder, AppFolder + "Tavrin.html"});
    const QByteArray pieces[] = {first.left(10), first.mid(10) + "not a request\n" + second};
    AppFolder = "/elsewhere/";
    for (const QByteArray& piece : pieces) {
        ASSERT_EQ(write(fds[1], piece.constData(), piece.size()), piece.size());
        QTest::qWait(50);
    }
    ASSERT_TRUE(QTest::qWaitFor([this] { return opened.size() == 2; }, 5000));
    // Each window, once open, is acknowledged; the line that is no request is not.
    char answered[64] = {};
    const ssize_t n = read(answers[0], answered, sizeof answered - 1);
    EXPECT_EQ(QByteArray(answered, int(std::max<ssize_t>(n, 0))), "opened\nopened\n");
    EXPECT_TRUE(opened[0]->isVisible());
    EXPECT_TRUE(settled(opened[0], "Second Page"));
    EXPECT_TRUE(
        settled(opened[1], "Local Reference")); // the relative address is taken from the request's folder
    EXPECT_EQ(HelpFilePath, AppFolder + "Tavrin.html");
    EXPECT_TRUE(ended.isEmpty());
    close(fds[1]);
    EXPECT_TRUE(ended.wait(5000));
    close(fds[0]);
    close(answers[0]);
    close(answers[1]);
}

TEST(BrowserLayout, SizesFollowTheWindowAndNeverGoBelowZero) {
    const int margin = TwipsToPixels(100);
    const BrowserLayout normal = browserLayoutFor(436, 342, 81);
    EXPECT_EQ(normal.addressWidth, 436 - margin);
    EXPECT_EQ(normal.browserWidth, 436 - margin);
    EXPECT_EQ(normal.browserHeight, 342 - 81 - margin);
    const BrowserLayout minimised = browserLayoutFor(0, 20, 81);
    EXPECT_EQ(minimised.addressWidth, 0);
    EXPECT_EQ(minimised.browserHeight, 0);
}

// The address shown for a page leads back to that same page when it is chosen or typed again.
TEST(BrowserAddress, TheAddressShownForAPageOpensThatPage) {
    const struct {
        QUrl page;
        QString shown;
    } cases[] = {
        {QUrl::fromLocalFile("/srv/app/Zelvar Local Web.htm"), "/srv/app/Zelvar Local Web.htm"},
        {QUrl("file:///srv/app/Tavrin.html#topic-1095"), "file:///srv/app/Tavrin.html#topic-1095"},
        {QUrl("file:///srv/my%20app/page.htm?x=1"), "file:///srv/my app/page.htm?x=1"},
        {QUrl("https://example.org/a/b?q=ecg#top"), "https://example.org/a/b?q=ecg#top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(browserAddressOf(c.page).toStdString(), c.shown.toStdString());
        EXPECT_EQ(browserUrlFor(c.shown, "/elsewhere/"), c.page) << c.shown.toStdString();
    }
}

// A name of a file in the program folder or a full path opens that file; a web address typed without its
// "http://" opens on the web, as in any browser.
TEST(BrowserAddress, TypedTextsBecomeLocalFilesOrWebAddresses) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    for (const char* name : {"page.htm", "Tavrin.html", "odd#name.htm"}) {
        QFile page(folder + name);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    }
    const auto withFragment = [](QUrl url, const QString& fragment) {
        url.setFragment(fragment);
        return url;
    };
    const struct {
        QString typed;
        QUrl url;
    } cases[] = {
        {"page.htm", QUrl::fromLocalFile(folder + "page.htm")},
        {"Tavrin.html#topic-1133", withFragment(QUrl::fromLocalFile(folder + "Tavrin.html"), "topic-1133")},
        {folder + "Tavrin.html#topic-1095",
         withFragment(QUrl::fromLocalFile(folder + "Tavrin.html"), "topic-1095")},
        {"odd#name.htm", QUrl::fromLocalFile(folder + "odd#name.htm")},
        {"file://" + folder + "Tavrin.html#top",
         withFragment(QUrl::fromLocalFile(folder + "Tavrin.html"), "top")},
        {"localhost:8080/x", QUrl("http://localhost:8080/x")},
        {"/tmp/a b.htm", QUrl::fromLocalFile("/tmp/a b.htm")},
        {"https://example.org/x", QUrl("https://example.org/x")},
        {"www.example.org", QUrl("http://www.example.org")},
        {" example.org/ecg.html ", QUrl("http://example.org/ecg.html")},
        {"127.0.0.1:8794/two.html", QUrl("http://127.0.0.1:8794/two.html")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(browserUrlFor(c.typed, folder).toString().toStdString(), c.url.toString().toStdString())
            << c.typed.toStdString();
    // What the browser will not open gives no address; the window refuses it with a line.
    for (const char* typed :
         {"javascript:alert(1)", "JavaScript:alert(1)", "foo bar baz", "%%%", "http://%%%",
          "http://exa mple.org", "ftp://example.org/x", "mailto:vet@example.org", "about:blank",
          "data:text/html,<b>hi</b>", "view-source:http://example.org", ""})
        EXPECT_EQ(browserUrlFor(typed, folder).toString().toStdString(), "") << typed;
}

} // namespace
