// The help file and the local web page ship with the program: every context number a window passes must
// open a real topic, and every link in either file must lead to a topic that exists.
#include "platform/Help.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

namespace {

// Context numbers the windows hand to the help: F1 topics of windows and controls, What's-This topics,
// Help buttons, calculator input boxes and message boxes.
constexpr int kNamedTopics[] = {
    // main window, its menus and summary tabs
    1071, 1074, 1160,
    // the ten measurement boxes and their calculators
    1095, 1107, 1104, 1133, 1116, 1162, 1154, 1117, 1125, 1051,
    // practice details
    2019,
    // case window and the date-of-birth / age dialog
    1161, 1152, 1019, 1142, 1042, 1002, 1184, 1033, 1024, 2025, 2026,
    // morphology checklists (dog and cat)
    1076, 1110, 1108, 1140, 1141, 1159, 1158, 1155, 1157, 1156, 1153,
    // rhythm checklists (dog and cat) and the Help button of the morphology and rhythm windows
    1150, 1149, 1008, 1011, 1172, 1005, 1006, 1168, 1176, 1007, 1010, 1056, 1170, 1169, 1147, 1012, 1013,
    1014, 1020, 1094, 1171, 1148, 1146, 1055, 1134,
    // rhythm wizard: its 43 feature boxes, its buttons and the short-list message
    1059, 1017, 1049, 1109, 1050, 1084, 1086, 1085, 1143, 1083, 1081, 1113, 1018, 1036, 1112, 1082, 1114,
    1111, 1115, 1187, 1096, 1097, 1098, 1100, 1099, 1137, 1138, 1009, 1166, 1167, 1120, 1121, 1122, 1119,
    1124, 1188, 1123, 1035, 1089, 1090, 1091, 1092, 1093, 1027, 1046, 1135,
    // diagnosis filter, report windows, disease profiles, browser
    2027, 1129, 1078, 1079, 1080, 1175, 1043, 2028,
    // F1 topics of windows: case window, locator, checklists, rhythm wizard, about box, disclaimer, import
    3008, 3004, 3007, 3009, 3010, 3011, 3012};

QString helpFolder() {
    return QDir::cleanPath(QStringLiteral(VANTREL_TEST_DATA) + "/../../help");
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString withoutComments(QString html) {
    static const QRegularExpression commentRe("<!--.*?-->", QRegularExpression::DotMatchesEverythingOption);
    return html.remove(commentRe);
}

QStringList hrefs(const QString& html) {
    static const QRegularExpression hrefRe(R"re(href\s*=\s*"([^"]*)")re",
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList result;
    for (auto it = hrefRe.globalMatch(withoutComments(html)); it.hasNext();)
        result << it.next().captured(1);
    return result;
}

// Pages shown offline in the help window and the browser: nothing may run or be fetched from elsewhere.
void expectSelfContained(const QString& html, const QString& name) {
    static const QRegularExpression scriptRe("<script|javascript:|<[^>]*\\son[a-z]+\\s*=",
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression outsideRe(R"re(\bsrc\s*=|url\s*\(|<link\b|<iframe|<object|<embed)re",
                                              QRegularExpression::CaseInsensitiveOption);
    const QString code = withoutComments(html);
    EXPECT_FALSE(scriptRe.match(code).hasMatch()) << name.toStdString() << " holds a script";
    EXPECT_FALSE(outsideRe.match(code).hasMatch()) << name.toStdString() << " loads an outside resource";
}

class HelpFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = Help::helpFile();
        path_ = helpFolder() + "/Tavrin.html";
        html_ = readText(path_);
        ASSERT_FALSE(html_.isEmpty()) << "cannot read " << path_.toStdString();
        Help::setHelpFile(path_);
    }
    void TearDown() override { Help::setHelpFile(previous_); }

    QString previous_;
    QString path_;
    QString html_;
};

TEST_F(HelpFileTest, EverySectionIsANumberedTopicWithTitleAndBody) {
    static const QRegularExpression sectionRe(R"re(<section\b([^>]*)>(.*?)</section>)re",
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression idRe(R"re(\bid="topic-(\d+)")re");
    static const QRegularExpression contextRe(R"re(\bdata-context="(\d+)")re");
    static const QRegularExpression headingRe("<h2>.*?</h2>", QRegularExpression::DotMatchesEverythingOption);

    QSet<int> seen;
    int sections = 0;
    for (auto it = sectionRe.globalMatch(html_); it.hasNext();) {
        const auto section = it.next();
        ++sections;
        const auto id = idRe.match(section.captured(1));
        const auto context = contextRe.match(section.captured(1));
        ASSERT_TRUE(id.hasMatch() && context.hasMatch())
            << "section without a number: " << section.captured(1).toStdString();
        const int number = context.captured(1).toInt();
        EXPECT_EQ(id.captured(1).toInt(), number) << "id and data-context differ";
        EXPECT_FALSE(seen.contains(number)) << "topic " << number << " appears twice";
        seen.insert(number);

        EXPECT_FALSE(Help::topicTitle(number).isEmpty()) << "topic " << number << " has no title";
        QString body = Help::topicHtml(number);
        body.remove(headingRe);
        EXPECT_FALSE(QTextDocumentFragment::fromHtml(body).toPlainText().trimmed().isEmpty())
            << "topic " << number << " has no text";
    }
    EXPECT_EQ(html_.count("<section"), sections) << "a section is not closed";
    EXPECT_EQ(Help::topics().size(), sections);
}

TEST_F(HelpFileTest, EveryContextNumberTheWindowsPassHasATopic) {
    for (const int context : kNamedTopics)
        EXPECT_TRUE(Help::hasTopic(context)) << "no topic " << context;
}

TEST_F(HelpFileTest, FirstTopicIsTheContentsAndReachesEveryTopic) {
    const QList<int> all = Help::topics();
    ASSERT_FALSE(all.isEmpty());
    const QString contents = Help::topicHtml(all.first());
    for (const int context : all.mid(1))
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"#topic-%1\"").arg(context)))
            << "the contents do not list topic " << context;
}

// Every link of a page must have the form linkPattern (capturing the topic number) and name a topic that
// exists; and the page must be usable offline.
void expectLinksOnlyToTopics(const QString& html, const QString& linkPattern, const QString& name) {
    const QRegularExpression topicLinkRe(linkPattern);
    const QStringList links = hrefs(html);
    EXPECT_FALSE(links.isEmpty()) << name.toStdString() << " has no links";
    for (const QString& link : links) {
        const auto m = topicLinkRe.match(link);
        EXPECT_TRUE(m.hasMatch()) << name.toStdString()
                                  << ": link that is not a help topic: " << link.toStdString();
        if (m.hasMatch()) {
            EXPECT_TRUE(Help::hasTopic(m.captured(1).toInt()))
                << name.toStdString() << ": link to missing topic " << link.toStdString();
        }
    }
    expectSelfContained(html, name);
}

TEST_F(HelpFileTest, LinksStayInsideTheHelpAndLeadToExistingTopics) {
    expectLinksOnlyToTopics(html_, "^#topic-(\\d+)$", "Tavrin.html");
}

TEST_F(HelpFileTest, LocalWebPageLinksOnlyToExistingTopics) {
    const QString page = readText(helpFolder() + "/Zelvar Local Web.htm");
    ASSERT_FALSE(page.isEmpty());
    expectLinksOnlyToTopics(page, "^Tavrin\\.html#topic-(\\d+)$", "Zelvar Local Web.htm");
    // The practice adds its own links to this list; it must stay in the page.
    EXPECT_TRUE(page.contains("id=\"practice-links\""));
}

// The program installs the copies built into it; they must be the files kept in the repository.
TEST_F(HelpFileTest, BuiltInCopiesMatchTheSourceFiles) {
    for (const QString& name : {QStringLiteral("Tavrin.html"), QStringLiteral("Zelvar Local Web.htm")}) {
        const QString builtIn = readText(":/help/" + name);
        EXPECT_FALSE(builtIn.isEmpty()) << name.toStdString() << " is not built into the program";
        EXPECT_EQ(builtIn, readText(helpFolder() + "/" + name)) << name.toStdString();
    }
}

} // namespace
