// The browser window: its address box, toolbar and busy caption, driven on local pages.
#include "core/Globals.h"
#include "platform/FakeDialogs.h"
#include "platform/Help.h"
#include "platform/Timer.h"
#include "reports/frmBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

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
        frmBrowser* b = frmBrowser::openLocalWeb();
        opened.append(b);
        return b;
    }

    // Waits until the window's busy timer has stopped and the caption shows the page title.
    static bool settled(frmBrowser* b, const QString& title) {
        return QTest::qWaitFor([&] { return !b->timTimer->Enabled() && b->Caption() == title; }, 20000);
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
TEST_F(BrowserTest, TheAddressBarWidensWithTheWindow) {
    frmBrowser* b = open();
    for (const QSize size : {QSize(900, 700), QSize(500, 400), QSize(1200, 800)}) {
        b->resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(b->cboAddress->width(), b->width() - TwipsToPixels(100)) << size.width();
        EXPECT_GE(b->picAddress->width(), b->cboAddress->geometry().right() + 1) << size.width();
    }
}

TEST_F(BrowserTest, EnterNavigatesToTheTypedAddressWithoutListingIt) {
    frmBrowser* b = open();
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->cboAddress->lineEdit()->selectAll();
    QTest::keyClicks(b->cboAddress->lineEdit(), "second.htm");
    QTest::keyClick(b->cboAddress->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(settled(b, "Second Page"));
    EXPECT_EQ(b->cboAddress->count(), 1);

    b->tbToolBar_ButtonClick("Back");
    ASSERT_TRUE(settled(b, "Local Reference"));
    b->tbToolBar_ButtonClick("Forward");
    ASSERT_TRUE(settled(b, "Second Page"));
    b->tbToolBar_ButtonClick("Home");
    ASSERT_TRUE(settled(b, "Local Reference"));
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

TEST(BrowserAddress, TypedTextsBecomeLocalFilesOrWebAddresses) {
    EXPECT_EQ(browserUrlFor("page.htm", "/srv/app/"), QUrl::fromLocalFile("/srv/app/page.htm"));
    EXPECT_EQ(browserUrlFor("/tmp/a b.htm", "/srv/app/"), QUrl::fromLocalFile("/tmp/a b.htm"));
    EXPECT_EQ(browserUrlFor("https://example.org/x", "/srv/app/"), QUrl("https://example.org/x"));
}

} // namespace
