// Help > Zelvar Online and the toolbar's Browser button: each opens one more browser window at the local web
// page, in the browser program beside the main program, which itself never loads the web engine.
#include "ReportsFixture.h"
#include "common/FakeBrowserProgram.h"

#include <QDir>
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
    // Each window, once open, is acknowledged: nothing is reported.
    EXPECT_TRUE(QTest::qWaitFor([] { return BrowserProcess::awaitedAcknowledgements() == 0; }, 30000));
    QTest::qWait(500);
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(BrowserProcess::end());
    BrowserProcess::setProgram({});
}
#endif

// A browser program that is missing or cannot be run is named with its cause, and the advice is to
// reinstall.
TEST_F(LocalWebTest, ABrowserProgramThatCannotStartIsNamedWithItsCause) {
    const QString notExecutable = dir.filePath("plain/vantrel-browser");
    QDir().mkpath(dir.filePath("plain"));
    QFile plain(notExecutable);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    const struct {
        QString program;
        const char* cause;
    } cases[] = {{dir.filePath("missing/vantrel-browser"), "is missing"},
                 {notExecutable, "is not an executable program"},
                 {dir.path(), "is not an executable program"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        dialogs.clear();
        BrowserProcess::setProgram(c.program);
        main->mnuBrowser->trigger();
        BrowserProcess::setProgram({});
        ASSERT_EQ(dialogs.records.size(), 1);
        EXPECT_TRUE(dialogs.last().text.startsWith("The browser could not be started: the browser program " +
                                                   c.program + " " + c.cause))
            << dialogs.last().text.toStdString();
        EXPECT_TRUE(dialogs.last().text.contains("reinstall Vantrel Vet"))
            << dialogs.last().text.toStdString();
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
    }
}

// A browser program that starts and ends at once (a missing library, a start as root without the sandbox
// setting) is reported with the lines it wrote and its exit code, each time; one that starts but never
// opens its window is stopped and reported too. The next command tries again.
TEST_F(LocalWebTest, ABrowserProgramThatEndsOrStaysSilentIsReportedEveryTime) {
    BrowserProcess::setAcknowledgementTimeout(500);
    const struct {
        const char* script;
        QStringList said;
    } cases[] = {
        {"echo 'first line' >&2\n"
         "echo 'vantrel-browser: error while loading shared libraries: libQt6WebEngineCore.so.6: cannot open "
         "shared object file: No such file or directory' >&2\nexit 127\n",
         {"ended with exit code 127", "first line",
          "error while loading shared libraries: libQt6WebEngineCore.so.6", "reinstall Vantrel Vet",
          "choose Zelvar Online again"}},
        {"read line\nexit 0\n", {"ended with exit code 0"}},
        {"kill -SEGV $$\n", {"ended with a crash"}},
        {"echo 'Starting the engine' >&2\nexec cat > /dev/null\n",
         {"did not open its window", "Starting the engine", "choose Zelvar Online again"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        FakeBrowserProgram browser(c.script);
        for (int click = 1; click <= 2; ++click) {
            dialogs.clear();
            main->mnuBrowser->trigger();
            ASSERT_TRUE(QTest::qWaitFor([this] { return !dialogs.records.isEmpty(); }, 5000)) << click;
            QTest::qWait(50);
            ASSERT_EQ(dialogs.records.size(), 1) << dialogs.texts().join("|").toStdString();
            const QString text = dialogs.last().text;
            EXPECT_TRUE(text.startsWith("The browser could not be started: ")) << text.toStdString();
            for (const QString& part : c.said)
                EXPECT_TRUE(text.contains(part)) << text.toStdString();
            EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
            EXPECT_EQ(browser.starts(), click);
        }
    }
    BrowserProcess::setAcknowledgementTimeout(-1);
}

} // namespace
