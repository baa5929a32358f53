/*
 * Checks the conversion and string helpers of core/Conversions.h against tables that pair an input
 * with the exact text or number expected. The value streamed after each check names the failing
 * case. Number-to-text cases fix a leading space for positive numbers, no leading zero before the
 * point, and when exponent form starts. Val cases fix how much of a string is read. Rounding cases
 * expect halves to go to the even integer, and out-of-range or bad arguments to throw AppError
 * with a set number.
 */
#include "core/Conversions.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <limits>

// 0.1 + 0.2 printing as " .3" means Str rounds away the binary error, and 123456789012345 staying
// plain while 1e15 turns into " 1E+15" marks where exponent form begins.
TEST(Conversions, StrOfDoubles) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.3, " .3"},       {-0.2, "-.2"},       {12, " 12"},        {0, " 0"},
        {-7, "-7"},         {2.75, " 2.75"},     {0.1 + 0.2, " .3"}, {1e15, " 1E+15"},
        {0.0001, " .0001"}, {0.00001, " 1E-05"}, {32767, " 32767"},  {123456789012345.0, " 123456789012345"},
        {-1.5, "-1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(c.value), QString::fromLatin1(c.text)) << c.value;
}

// 1.005 giving "1.01" and 99.995 giving "100.00" mean halves round away from zero on the decimal
// value. -0.004 loses its sign, and anything that is not a finite number gives empty text.
TEST(Conversions, TwoDecimalsWhateverTheSize) {
    const std::pair<QVariant, QString> cases[] = {
        {0.2, "0.20"},
        {40, "40.00"},
        {0.2f, "0.20"},
        {1.005, "1.01"},
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {99.995, "100.00"},
        {-0.004, "0.00"},
        {1e-300, "0.00"},
        {123456.789, "123456.79"},
        {0, "0.00"},
        {1e19, "10000000000000000000.00"},
        {-1.5e19, "-15000000000000000000.00"},
        {9.2233720368547758e18, "9223372036854780000.00"},
        {1e300, "1" + QString(300, '0') + ".00"},
        {QVariant(), ""},
        {"abc", ""},
        {std::numeric_limits<double>::infinity(), ""},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatFixed2(value), text) << value.toString().toStdString();
}

TEST(Conversions, StrOfSingles) {
    EXPECT_EQ(StrSingle(2.0f / 3.0f), " .6666667");
    EXPECT_EQ(StrSingle(CSng(0.1)), " .1");
    EXPECT_EQ(StrSingle(160.0f), " 160");
    EXPECT_EQ(StrSingle(-45.5f), "-45.5");
    EXPECT_EQ(StrSingle(1e7f), " 1E+07");
}

// Val skips spaces between digits ("1 2 3" is 123), stops at the first other character, reads "&H"
// as hex and treats a comma as an end.
TEST(Conversions, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"12", 12},  {" 12", 12},          {"1 2 3", 123}, {"0.35mV", 0.35},
        {".5", 0.5}, {"-.2", -0.2},        {"abc", 0},     {"", 0},
        {"?", 0},    {"1e2", 100},         {"1.5e", 1.5},  {"&H1F", 31},
        {"3,5", 3},  {"  -4.25  ", -4.25}, {"+7", 7},      {"12;45", 12},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Conversions, TrimFixIntAndRounding) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim(" 12"), "12");
    EXPECT_DOUBLE_EQ(Fix(-2.7), -2);
    EXPECT_DOUBLE_EQ(Fix(2.7), 2);
    EXPECT_DOUBLE_EQ(Int(-2.1), -3);
    EXPECT_DOUBLE_EQ(Int(2.9), 2);
    const struct {
        double value;
        int expected;
    } halves[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.51, 3}, {12, 12}};
    for (const auto& h : halves)
        EXPECT_EQ(CInt(h.value), h.expected) << h.value;
    EXPECT_EQ(CLng(40000.5), 40000);
}

TEST(Conversions, IntegerOverflowRaisesError6) {
    EXPECT_EQ(CInt(32767.4), 32767);
    // 32767.5 rounds to 32768, so the range check applies after rounding.
    for (double bad : {32767.5, 32768.0, -32769.0}) {
        try {
            CInt(bad);
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, 6);
        }
    }
}

TEST(Conversions, ParseDate) {
    EXPECT_EQ(ParseDate("31-Dec-1995"), QDate(1995, 12, 31));
    EXPECT_EQ(ParseDate("31/12/1995"), QDate(1995, 12, 31));
    // The day comes before the month, and the two-digit year 03 becomes 2003.
    EXPECT_EQ(ParseDate("01/02/03"), QDate(2003, 2, 1));
    EXPECT_EQ(ParseDate("1995-12-31"), QDate(1995, 12, 31));
    EXPECT_FALSE(ParseDate("31/02/1995"));
    EXPECT_FALSE(ParseDate("yesterday"));
    EXPECT_FALSE(ParseDate("  /  /    "));
}

TEST(Conversions, MidAndInStr) {
    // Positions count from 1, and InStr gives 0 when the text is absent.
    EXPECT_EQ(Mid("Case# 12, Rex Smith", 7, 2), "12");
    EXPECT_EQ(Mid("Case# 12, Rex Smith", 11), "Rex Smith");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(InStr("Case# 12, Rex", ","), 9);
    EXPECT_EQ(InStr("?", ","), 0);
    // A start below 1 must raise error 5.
    for (int start : {0, -3}) {
        try {
            Mid("abc", start, 1);
            ADD_FAILURE() << start;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, 5);
        }
    }
    EXPECT_THROW(Mid("abc", 1, -7), AppError);
}
