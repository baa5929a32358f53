// Error texts, the replaceable clock and starting programs.
#include "platform/AppError.h"
#include "platform/Clock.h"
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
