// Error texts, the replaceable clock and starting programs.
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/PlainTextLabel.h"
#include "platform/Programs.h"

#include <gtest/gtest.h>

TEST(AppError, CarriesNumberAndStandardText) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {ErrNo::NoCurrentRecord, "No current record."},
        {ErrNo::InvalidUseOfNull, "Invalid use of Null"},
        {ErrNo::FileNotFound, "File not found"},
        {ErrNo::InvalidArgument, "Invalid procedure call or argument"},
        {ErrNo::Overflow, "Overflow"},
        {ErrNo::TypeMismatch, "Type mismatch"},
        {ErrNo::CancelError, "Cancel was selected."},
        {424242, "Application-defined or object-defined error"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorText(c.number), c.text) << c.number;
        try {
            throw AppError(c.number);
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, c.number);
            EXPECT_EQ(e.description, c.text);
            EXPECT_STREQ(e.what(), c.text);
        }
    }
    const AppError own(ErrNo::DatabaseNotFound, "Couldn't find file '/x/Tavrin.db'.");
    EXPECT_EQ(own.description, "Couldn't find file '/x/Tavrin.db'.");
}

TEST(Clock, FixedMomentUntilReset) {
    const QDateTime moment(QDate(2004, 2, 29), QTime(23, 59, 58));
    Clock::setFixed(moment);
    EXPECT_EQ(Clock::now(), moment);
    EXPECT_EQ(Clock::today(), QDate(2004, 2, 29));
    Clock::reset();
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 2);
}

TEST(Programs, StartsOnlyWhatExists) {
    EXPECT_TRUE(Programs::start("true"));
    EXPECT_FALSE(Programs::start("/nonexistent/Lumetra.exe"));
    EXPECT_FALSE(Programs::start(""));
}

// One line of a list or title: direction controls go, each line end is one blank, and a long text is cut
// with an ellipsis, never between the halves of a character outside the basic plane.
TEST(PlainTextLine, OneBoundedLineWithoutDirectionControls) {
    const QString dog = QString::fromUtf8("\U0001F415");
    const struct {
        QString text;
        qsizetype max;
        QString shown;
    } cases[] = {
        {"Smith", 60, "Smith"},
        {QString::fromUtf8("\u202ESmith\u202C (CASE:12)"), 60, "Smith (CASE:12)"},
        {QString::fromUtf8("a\u202Ab\u202Bc\u202Dd\u2066e\u2067f\u2068g\u2069h"), 60, "abcdefgh"},
        {"Re\r\nx\ny\rz", 60, "Re x y z"},
        {QString::fromUtf8("a\vb\fc\u0085d\u2028e\u2029f"), 60, "a b c d e f"},
        {QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD"), 60, QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD")},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, QString::fromUtf8("abcde\u2026")},
        {"ab" + dog + "cdef", 4, QString::fromUtf8("ab\u2026")},
        {"ab" + dog + "cdef", 5, "ab" + dog + QChar(0x2026)},
        {QString(20000, 'W'), 60, QString(59, 'W') + QChar(0x2026)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlainTextLine(c.text, c.max).toStdString(), c.shown.toStdString())
            << c.text.left(40).toStdString();
}
