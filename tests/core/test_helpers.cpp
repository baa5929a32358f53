#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "platform/Clock.h"
#include "platform/FakeDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

struct FixedToday : ::testing::Test {
    const QDate today{2026, 12, 12};
    void SetUp() override { Clock::setFixed(QDateTime(today, QTime(10, 30))); }
    void TearDown() override { Clock::reset(); }
};

} // namespace

TEST(Helpers, DogSizeLimits) {
    const struct {
        const char* code;
        float rate, qrs, rHeight;
    } cases[] = {
        {"S", 180, 50, 2.5f},
        {"L", 160, 60, 3.0f},
        {"M", 160, 55, 2.75f},
        {"P", 220, 50, 2.5f},
        // Unknown codes (a cat's empty size, lower case) leave the previous limits.
        {"", 220, 50, 2.5f},
        {"m", 220, 50, 2.5f},
        {"X", 220, 50, 2.5f},
    };
    RateLimit = 160;
    QrsLimit = 55;
    RHeightLimit = 2.75f;
    for (const auto& c : cases) {
        currentCase().sizeCode = QString::fromLatin1(c.code);
        ApplyDogSizeLimits();
        EXPECT_EQ(RateLimit, c.rate) << c.code;
        EXPECT_EQ(QrsLimit, c.qrs) << c.code;
        EXPECT_EQ(RHeightLimit, c.rHeight) << c.code;
    }
}

TEST(Helpers, TruncateTo2Places) {
    EXPECT_DOUBLE_EQ(TruncateTo2Places(2.349), 2.34);
    EXPECT_DOUBLE_EQ(TruncateTo2Places(-2.349), -2.34);
    EXPECT_DOUBLE_EQ(TruncateTo2Places(0.999), 0.99);
    EXPECT_DOUBLE_EQ(TruncateTo2Places(5), 5);
}

TEST(Helpers, SplitList) {
    const struct {
        const char* text;
        int count;
        QStringList parts;
        const char* rest;
    } cases[] = {
        {"12;45;", 2, {"12", "45", ""}, ""}, {"a;;b;", 3, {"a", "", "", ""}, "b;"}, {"7", 0, {""}, "7"},
        {"1;2;3", 2, {"1", "2", ""}, "3"},   {";5;", 2, {"", "", ""}, "5;"},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        QStringList parts;
        int16_t count = -1;
        SplitList(text, parts, count);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(parts, c.parts) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.rest)) << c.text;
    }
}

TEST(Helpers, CheckIntegerText) {
    const struct {
        const char* text;
        int ok;
    } cases[] = {{"", 1}, {"007", 1}, {"12", 1}, {"-1", 0}, {"1.5", 0}, {" 5", 0}, {"5 ", 0}, {"x", 0}};
    for (const auto& c : cases) {
        FakeDialogs fake;
        int16_t ok = -1;
        CheckIntegerText(QString::fromLatin1(c.text), ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_TRUE(fake.records.isEmpty());
        } else {
            ASSERT_EQ(fake.records.size(), 1);
            EXPECT_EQ(fake.records[0].text,
                      "You must enter a integer expression; Please repeat the operation");
            EXPECT_EQ(fake.records[0].title, "Input of wrong type!");
            EXPECT_EQ(fake.records[0].icon, 0);
        }
    }
}

TEST_F(FixedToday, AgeTexts) {
    EXPECT_EQ(AgeText(today.addDays(-365)), " 1 Yr(s) 0 Mth(s)");
    EXPECT_EQ(AgeText(today), " 0 Yr(s) 0 Mth(s)");
    QString shortText;
    AgeTextShort(shortText, today.addDays(-400));
    EXPECT_EQ(shortText, " 1yrs  1mths");
    // 56 days over a year are exactly two 28-day months.
    AgeTextShort(shortText, today.addDays(-(365 * 3 + 56)));
    EXPECT_EQ(shortText, " 3yrs  2mths");
    AgeTextShort(shortText, today.addDays(-27));
    EXPECT_EQ(shortText, " 0yrs  0mths");
}

TEST_F(FixedToday, CheckDateOfBirth) {
    FakeDialogs fake;
    int16_t ok = 0;
    CheckDateOfBirth(today.toString("dd/MM/yyyy"), ok);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(fake.records.isEmpty());

    CheckDateOfBirth(today.addDays(1).toString("dd/MM/yyyy"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fake.beeps, 1);
    ASSERT_EQ(fake.records.size(), 2); // the beep and the box
    EXPECT_EQ(fake.records.last().text, "DOB date cannot be be in the future!");
    EXPECT_EQ(fake.records.last().icon, 48);
    EXPECT_EQ(fake.records.last().title, "Message from the Vantrel");

    CheckDateOfBirth(QStringLiteral("32/13/1995"), ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(fake.records.last().icon, 16);
    EXPECT_TRUE(fake.records.last().text.startsWith("What you entered doesn't make sense as a date"));
}

TEST(Helpers, StaleMarkerAndSelection) {
    QPlainTextEdit summary;
    QLineEdit box;
    MarkAnalysisStale(&summary);
    MarkAnalysisStale(&box);
    EXPECT_EQ(summary.toPlainText(), "****Press tab key to refresh analysis");
    EXPECT_EQ(box.text(), "****Press tab key to refresh analysis");
    box.setText("2.5");
    SelectAllText(&box);
    EXPECT_EQ(box.selectedText(), "2.5");
}

TEST(Helpers, CountCharAndWindowsFolder) {
    int16_t n = 0;
    CountChar(";1;22;", QLatin1Char(';'), n);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(GetWindowsFolder().endsWith('/'));
}
