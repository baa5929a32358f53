// The browser program beside the main program: the request lines it is sent, and starting it on first use.
#include "common/FakeBrowserProgram.h"
#include "platform/BrowserProcess.h"

#include <gtest/gtest.h>

TEST(BrowserRequest, EachRequestIsOneLineThatGivesBackItsTexts) {
    const BrowserRequest requests[] = {
        {"/home/vet/.local/share/Vantrel/Zelvar Local Web.htm", "/home/vet/.local/share/Vantrel/",
         "/home/vet/.local/share/Vantrel/Tavrin.html"},
        {"", "", ""},
        {"tab\there, new\nline, 100% and open\t", "/Praxis Müller/Ärzte/", "C:\\help;x=1"},
    };
    for (const BrowserRequest& r : requests) {
        const QByteArray line = encodeBrowserRequest(r);
        EXPECT_TRUE(line.endsWith('\n'));
        EXPECT_EQ(line.count('\n'), 1) << line.constData();
        const std::optional<BrowserRequest> back = decodeBrowserRequest(line);
        ASSERT_TRUE(back.has_value()) << line.constData();
        EXPECT_TRUE(*back == r) << line.constData();
    }
    for (const char* other : {"", "open", "open\ta\tb", "close\ta\tb\tc", "open\ta\tb\tc\td"})
        EXPECT_FALSE(decodeBrowserRequest(other).has_value()) << other;
}

TEST(BrowserProcess, StartsTheProgramOnceAndHandsItEveryRequest) {
    FakeBrowserProgram browser;
    const BrowserRequest first{"/srv/a.htm", "/srv/", "/srv/help.html"}, second{"b.htm", "/srv/", ""};
    ASSERT_EQ(BrowserProcess::open(first, {}), "");
    ASSERT_EQ(BrowserProcess::open(second, {}), "");
    const QList<BrowserRequest> received = browser.requests(2);
    ASSERT_EQ(received.size(), 2);
    EXPECT_TRUE(received[0] == first);
    EXPECT_TRUE(received[1] == second);
    EXPECT_EQ(browser.starts(), 1);

    // Once it has ended, the next request starts it again.
    EXPECT_TRUE(QTest::qWaitFor([] { return BrowserProcess::awaitedAcknowledgements() == 0; }, 5000));
    EXPECT_TRUE(BrowserProcess::end());
    ASSERT_EQ(BrowserProcess::open(first, {}), "");
    EXPECT_EQ(browser.requests(3).size(), 3);
    EXPECT_EQ(browser.starts(), 2);
}

TEST(BrowserProcess, AProgramThatCannotStartIsReported) {
    BrowserProcess::setProgram("/nonexistent/vantrel-browser");
    EXPECT_EQ(BrowserProcess::open({"a.htm", "/srv/", ""}, {}),
              "the browser program /nonexistent/vantrel-browser is missing. Please reinstall Vantrel Vet.");
    BrowserProcess::setProgram({});
    EXPECT_TRUE(BrowserProcess::program().endsWith("/vantrel-browser"));
}
