// Help > Zelvar Online and the toolbar's Browser button: each opens one more browser window at the local web
// page, in the browser program beside the main program, which itself never loads the web engine.
#include "ReportsFixture.h"
#include "common/FakeBrowserProgram.h"

#include <QFile>
#include <QOpenGLContext>

namespace {

class LocalWebTest : public ReportsFixture {};

TEST_F(LocalWebTest, EachCommandAsksTheBrowserProgramForTheLocalPage) {
    FakeBrowserProgram browser;
    main->mnuBrowser->trigger();
    main->toolbarButton("Browser")->trigger();
    const BrowserRequest local{AppFolder + LocalWebPageName, AppFolder, HelpFilePath};
    const QList<BrowserRequest> received = browser.requests(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0] == local);
    EXPECT_TRUE(received[1] == local);
    EXPECT_EQ(browser.starts(), 1);
    EXPECT_TRUE(dialogs.records.isEmpty());

    // A session that browses still has neither the web engine nor the shared drawing context in itself.
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libQt6WebEngine"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr);
}

#ifdef VANTREL_BROWSER_BINARY
// The real browser program: it takes two requests (two windows at the local page) and ends cleanly once this
// program closes its input, as it does when the program ends.
TEST_F(LocalWebTest, TheBrowserProgramOpensWindowsAndEndsWithTheProgram) {
    BrowserProcess::setProgram(VANTREL_BROWSER_BINARY);
    main->mnuBrowser->trigger();
    main->mnuBrowser->trigger();
    QTest::qWait(3000); // the engine starts and the windows load the page
    EXPECT_TRUE(dialogs.records.isEmpty());
    EXPECT_TRUE(BrowserProcess::end());
    BrowserProcess::setProgram({});
}
#endif

TEST_F(LocalWebTest, ABrowserProgramThatCannotStartIsReported) {
    BrowserProcess::setProgram(dir.filePath("missing/vantrel-browser"));
    main->mnuBrowser->trigger();
    BrowserProcess::setProgram({});
    ASSERT_EQ(dialogs.records.size(), 1);
    EXPECT_EQ(dialogs.last().text,
              "The browser could not be started: " + dir.filePath("missing/vantrel-browser"));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
    EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
}

} // namespace
