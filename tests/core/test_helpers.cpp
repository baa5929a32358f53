#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "platform/Clock.h"
#include "platform/FakeDialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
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
        qsizetype count = -1;
        SplitList(text, parts, count);
        EXPECT_EQ(count, c.count) << c.text;
        EXPECT_EQ(parts, c.parts) << c.text;
        EXPECT_EQ(text, QString::fromLatin1(c.rest)) << c.text;
    }
    // Lists longer than a 16-bit count: every item is stored and counted, the rest kept.
    for (const qsizetype length : {32767, 32768, 65537, 100000}) {
        QString text = QStringLiteral("7;").repeated(length) + QStringLiteral("9");
        QStringList parts;
        qsizetype count = -1;
        SplitList(text, parts, count);
        EXPECT_EQ(count, length);
        ASSERT_EQ(parts.size(), length + 1);
        EXPECT_EQ(parts[length - 1], QStringLiteral("7"));
        EXPECT_EQ(parts[length], QString());
        EXPECT_EQ(text, QStringLiteral("9"));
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

// Ages count whole calendar years and months. A month is complete on the same day of a later month, or on
// its last day when that month is shorter; so a 29 February birthday comes round on 28 February in a common
// year.
TEST(Helpers, AgeTextsCountCalendarYearsAndMonths) {
    const struct {
        QDate dob, today;
        const char* shortText;
        const char* longText;
    } cases[] = {
        {{2020, 1, 1}, {2026, 12, 13}, " 6yrs  11mths", " 6 Yr(s) 11 Mth(s)"},
        {{2014, 1, 1}, {2026, 12, 13}, " 12yrs  11mths", " 12 Yr(s) 11 Mth(s)"},
        {{2020, 1, 1}, {2026, 12, 31}, " 6yrs  11mths", " 6 Yr(s) 11 Mth(s)"},
        {{2020, 1, 1}, {2027, 1, 1}, " 7yrs  0mths", " 7 Yr(s) 0 Mth(s)"},
        // The day before and the day of a birthday.
        {{2020, 3, 15}, {2026, 3, 14}, " 5yrs  11mths", " 5 Yr(s) 11 Mth(s)"},
        {{2020, 3, 15}, {2026, 3, 15}, " 6yrs  0mths", " 6 Yr(s) 0 Mth(s)"},
        // Month ends: born on the 31st, a month old on the last day of a shorter month.
        {{2025, 1, 31}, {2025, 2, 27}, " 0yrs  0mths", " 0 Yr(s) 0 Mth(s)"},
        {{2025, 1, 31}, {2025, 2, 28}, " 0yrs  1mths", " 0 Yr(s) 1 Mth(s)"},
        {{2024, 1, 31}, {2024, 2, 29}, " 0yrs  1mths", " 0 Yr(s) 1 Mth(s)"},
        {{2025, 1, 31}, {2025, 3, 30}, " 0yrs  1mths", " 0 Yr(s) 1 Mth(s)"},
        {{2025, 1, 31}, {2025, 4, 30}, " 0yrs  3mths", " 0 Yr(s) 3 Mth(s)"},
        {{2025, 3, 31}, {2025, 4, 30}, " 0yrs  1mths", " 0 Yr(s) 1 Mth(s)"},
        // 29 February: the birthday of a common year falls on 28 February, of a leap year on the 29th.
        {{2020, 2, 29}, {2021, 2, 27}, " 0yrs  11mths", " 0 Yr(s) 11 Mth(s)"},
        {{2020, 2, 29}, {2021, 2, 28}, " 1yrs  0mths", " 1 Yr(s) 0 Mth(s)"},
        {{2020, 2, 29}, {2024, 2, 28}, " 3yrs  11mths", " 3 Yr(s) 11 Mth(s)"},
        {{2020, 2, 29}, {2024, 2, 29}, " 4yrs  0mths", " 4 Yr(s) 0 Mth(s)"},
        {{2019, 2, 28}, {2020, 2, 28}, " 1yrs  0mths", " 1 Yr(s) 0 Mth(s)"},
        {{2019, 3, 1}, {2020, 2, 29}, " 0yrs  11mths", " 0 Yr(s) 11 Mth(s)"},
        // Under a year, born today, and a year of 366 days.
        {{2026, 11, 13}, {2026, 12, 12}, " 0yrs  0mths", " 0 Yr(s) 0 Mth(s)"},
        {{2026, 11, 12}, {2026, 12, 12}, " 0yrs  1mths", " 0 Yr(s) 1 Mth(s)"},
        {{2026, 12, 12}, {2026, 12, 12}, " 0yrs  0mths", " 0 Yr(s) 0 Mth(s)"},
        {{2023, 12, 12}, {2024, 12, 11}, " 0yrs  11mths", " 0 Yr(s) 11 Mth(s)"},
    };
    for (const auto& c : cases) {
        Clock::setFixed(QDateTime(c.today, QTime(10, 30)));
        const std::string what =
            c.dob.toString(Qt::ISODate).toStdString() + " on " + c.today.toString(Qt::ISODate).toStdString();
        QString shortText;
        AgeTextShort(shortText, c.dob);
        EXPECT_EQ(shortText, c.shortText) << what;
        EXPECT_EQ(AgeText(c.dob), c.longText) << what;
    }
    Clock::reset();
}

// An age turned into a date of birth gives that age back, whatever the day of the month today is.
TEST(Helpers, BirthDateForAnAgeGivesThatAgeBack) {
    const QDate days[] = {{2026, 12, 13}, {2026, 3, 31}, {2024, 2, 29}, {2025, 2, 28}, {2025, 1, 31}};
    for (const QDate& today : days) {
        for (int years : {0, 1, 3, 12}) {
            for (int months = 0; months < 12; ++months) {
                const QDate dob = BirthDateForAge(years, months, today);
                const CalendarAge age = CalendarAgeOn(dob, today);
                EXPECT_EQ(age.years, years) << today.toString(Qt::ISODate).toStdString() << " " << months;
                EXPECT_EQ(age.months, months) << today.toString(Qt::ISODate).toStdString() << " " << years;
                // The same day of the month where there is one: no day of the age is lost.
                EXPECT_EQ(dob.day(), std::min(today.day(), dob.daysInMonth()));
            }
        }
    }
}

TEST(Helpers, ShortAgeTextCarriesTwelveMonthsIntoAYear) {
    EXPECT_EQ(ShortAgeText(2, 3), " 2yrs  3mths");
    EXPECT_EQ(ShortAgeText(1, 12), " 2yrs  0mths");
    EXPECT_EQ(ShortAgeText(1, 15), " 2yrs  3mths");
    EXPECT_EQ(ShortAgeText(0, 0), " 0yrs  0mths");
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
    qsizetype n = 0;
    CountChar(";1;22;", QLatin1Char(';'), n);
    EXPECT_EQ(n, 3);
    CountChar(QStringLiteral(";").repeated(70000), QLatin1Char(';'), n);
    EXPECT_EQ(n, 70000);
    EXPECT_TRUE(GetWindowsFolder().endsWith('/'));
}
