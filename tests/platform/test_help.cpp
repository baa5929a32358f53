// Help: topics by context number, F1 routing from a control to its window, What's-This, missing help.
#include "platform/Help.h"

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QWhatsThis>
#include <gtest/gtest.h>

namespace {

const char* HelpText = R"(<html><head><title>Vantrel Help</title></head><body>
<section id="topic-1071" data-context="1071"><h2>The Main Screen</h2><p>Enter the ten measurements.</p></section>
<section id="topic-1135" data-context="1135">
  <h2>Rhythm &amp; Rate</h2><p>See <a href="#topic-1071">the main screen</a>.</p>
</section>
<section id="topic-1078" data-context="1078"><h2>Beginning With</h2><p>Type the first letters.</p></section>
</body></html>)";

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("Tavrin.html");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(HelpText);
        f.close();
        Help::setHelpFile(path);
    }
    void TearDown() override {
        if (Help::window())
            Help::window()->close();
        Help::setHelpFile({});
    }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST_F(HelpTest, TopicsAreReadByContextNumber) {
    EXPECT_EQ(Help::topics(), QList<int>({1071, 1135, 1078}));
    EXPECT_TRUE(Help::hasTopic(1135));
    EXPECT_FALSE(Help::hasTopic(9999));
    EXPECT_EQ(Help::topicTitle(1135), "Rhythm & Rate");
    EXPECT_TRUE(Help::topicHtml(1071).contains("Enter the ten measurements."));
    EXPECT_EQ(Help::topicTitle(9999), "");
}

TEST_F(HelpTest, ShowingTopicsAndContents) {
    Help::showTopic(1135);
    EXPECT_EQ(Help::lastShownTopic(), 1135);
    ASSERT_TRUE(Help::window());
    EXPECT_TRUE(Help::window()->isVisible());
    EXPECT_TRUE(Help::shownText().contains("Rhythm & Rate"));
    Help::showContents();
    EXPECT_EQ(Help::lastShownTopic(), 1071);
    EXPECT_TRUE(Help::shownText().contains("Enter the ten measurements."));

    // A link between topics opens the linked topic.
    Help::showTopic(1135);
    auto* browser = Help::window()->findChild<QTextBrowser*>();
    ASSERT_TRUE(browser);
    emit browser->anchorClicked(QUrl("#topic-1078"));
    EXPECT_EQ(Help::lastShownTopic(), 1078);
    EXPECT_TRUE(Help::shownText().contains("Type the first letters."));
}

TEST_F(HelpTest, MissingTopicOrFileIsSaidInTheHelpWindow) {
    Help::showTopic(4242);
    EXPECT_EQ(Help::lastShownTopic(), 4242);
    EXPECT_TRUE(Help::shownText().contains("Help topic 4242 is not in the help file"))
        << Help::shownText().toStdString();

    Help::setHelpFile(dir.filePath("missing.html"));
    EXPECT_FALSE(Help::hasTopic(1071));
    Help::showTopic(1071);
    EXPECT_TRUE(Help::shownText().contains("cannot be found")) << Help::shownText().toStdString();

    Help::setHelpFile({});
    Help::showContents();
    EXPECT_TRUE(Help::shownText().contains("No help file has been set"));
}

TEST_F(HelpTest, F1OpensTheControlsTopicElseTheNearestContainersUpToItsWindow) {
    QWidget window;
    auto* frame = new QFrame(&window);
    auto* withTopic = new QLineEdit(frame);
    auto* withoutTopic = new QLineEdit(frame);
    Help::setTopic(&window, 1071);
    Help::setTopic(withTopic, 1135);
    window.show();

    const struct {
        QWidget* target;
        int frameTopic;
        int expected;
    } cases[] = {{withTopic, 0, 1135}, {withoutTopic, 0, 1071}, {withoutTopic, 1078, 1078}};
    for (const auto& c : cases) {
        Help::setTopic(frame, c.frameTopic);
        Help::showTopic(1); // forget the previous one
        QTest::keyClick(c.target, Qt::Key_F1);
        EXPECT_EQ(Help::lastShownTopic(), c.expected);
    }

    QWidget untopical; // no topic anywhere: F1 does nothing
    untopical.show();
    Help::showTopic(1);
    QTest::keyClick(&untopical, Qt::Key_F1);
    EXPECT_EQ(Help::lastShownTopic(), 1);

    // With no topic up to its window, a control's What's-This definition shows, as Shift+F1 shows it.
    auto* defined = new QLineEdit(&untopical);
    Help::setWhatsThisTopic(defined, 1078);
    QTest::keyClick(defined, Qt::Key_F1);
    EXPECT_EQ(Help::lastShownTopic(), 1);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1078);
    QWhatsThis::hideText();
    // A topic of its window comes first.
    Help::setTopic(&untopical, 1071);
    QTest::keyClick(defined, Qt::Key_F1);
    EXPECT_EQ(Help::lastShownTopic(), 1071);
}

TEST_F(HelpTest, WhatsThisShowsTheTopicText) {
    QPushButton button("Beginning");
    Help::setWhatsThisTopic(&button, 1078);
    button.show();
    Help::showWhatsThis(&button);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1078);

    // In What's-This mode a click on the control asks the control for its text.
    QHelpEvent event(QEvent::WhatsThis, QPoint(1, 1), button.mapToGlobal(QPoint(1, 1)));
    Help::setWhatsThisTopic(&button, 1135);
    QCoreApplication::sendEvent(&button, &event);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1135);
    QWhatsThis::hideText();
}

// Shift+F1 on the control that has the focus shows its What's-This text, as a click in that mode does; a link
// in the pop-up (the pop-up hands the click to its control) opens the linked topic and closes the pop-up.
TEST_F(HelpTest, ShiftF1ShowsWhatsThisAndALinkInThePopUpOpensItsTopic) {
    QWidget window;
    auto* box = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    Help::setWhatsThisTopic(box, 1135);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    box->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1135);
    QPointer<QWidget> popUp;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
            popUp = w;
    ASSERT_TRUE(popUp);

    QWhatsThisClickedEvent click("#topic-1071");
    QCoreApplication::sendEvent(box, &click);
    EXPECT_EQ(Help::lastShownTopic(), 1071);
    EXPECT_TRUE(Help::shownText().contains("Enter the ten measurements."));
    EXPECT_TRUE(!popUp || !popUp->isVisible());

    // A control without a What's-This topic keeps Shift+F1 to itself.
    other->setFocus();
    Help::showWhatsThis(box); // sets the last topic to compare against
    QWhatsThis::hideText();
    Help::setWhatsThisTopic(box, 1078);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_EQ(Help::lastWhatsThisTopic(), 1135);
}
