#include "platform/AppError.h"
#include "platform/Application.h"
#include "platform/FakeDialogs.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(Application, AnErrorLeftUnhandledIsShownAndTheProgramGoesOn) {
    FakeDialogs dialogs;
    EXPECT_TRUE(deliverShowingErrors([]() -> bool { throw AppError(3021); }));
    EXPECT_TRUE(deliverShowingErrors([]() -> bool { throw std::runtime_error("disk full"); }));
    EXPECT_FALSE(deliverShowingErrors([] { return false; }));
    ASSERT_EQ(dialogs.records.size(), 2);
    EXPECT_EQ(dialogs.records[0].text, errorText(3021));
    EXPECT_EQ(dialogs.records[0].icon, 16);
    EXPECT_EQ(dialogs.records[0].title, "Vantrel Vet");
    EXPECT_EQ(dialogs.records[1].text, "disk full");
}
