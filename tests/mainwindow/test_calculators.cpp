// Box calculators, "?" defaults, the numeric check and the electrical-axis arithmetic.
#include "core/Conversions.h"
#include "mainwindow/Calculators.h"
#include "mainwindow/Snapshot.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

namespace {

using B = MeasureBox;

TEST(Calculators, AnswersBecomeBoxTexts) {
    struct Row {
        MeasureBox box;
        const char* answer;
        const char* text;
    };
    const Row rows[] = {
        {B::PHeight, "3", ".3"},  {B::PRIntv, "2.5", "50"},   {B::PRIntv, "3 boxes", "60"},
        {B::Rate, "8", "240"},    {B::Rate, "4.33", "129.9"}, {B::STDep, "-1.5", "-.15"},
        {B::QTIntv, "abc", "0"},  {B::RHt, "22", "2.2"},      {B::THt, "1", ".1"},
        {B::PWidth, "1.5", "30"}, {B::QRSWidth, "2", "40"},   {B::PHeight, "?", "?"},
        {B::Rate, "?", "?"},      {B::PHeight, "-2", "-.2"},
    };
    for (const Row& r : rows) {
        const auto text = calculatorAnswerText(r.box, QString::fromLatin1(r.answer));
        ASSERT_TRUE(text.has_value()) << r.answer;
        EXPECT_EQ(*text, QString::fromLatin1(r.text)) << static_cast<int>(r.box) << " " << r.answer;
    }
    EXPECT_FALSE(calculatorAnswerText(B::PHeight, "").has_value());
}

TEST(Calculators, BoxCountsRoundToSinglePrecisionButTheRateDoesNot) {
    // 0.1 x 7 in single precision prints with 7 digits; the rate keeps double digits.
    EXPECT_EQ(*calculatorAnswerText(B::PHeight, "7"), ".7");
    EXPECT_EQ(*calculatorAnswerText(B::Rate, "1.23456789"), "37.0370367");
    EXPECT_EQ(*calculatorAnswerText(B::PWidth, "1.23456789"), "24.69136");
}

TEST(Calculators, PromptsTitlesAndTopics) {
    EXPECT_EQ(calculatorFor(B::PHeight).title, "P Height Calculation");
    EXPECT_EQ(
        calculatorPrompt(B::PHeight),
        "From your standard 1 mV/cm trace count the average height in terms of boxes and enter this number "
        "below (Amplitude only, so do not include a minus sign).\r\nEnter '?' if your trace does not allow "
        "this measurement.");
    EXPECT_EQ(
        calculatorFor(B::PRIntv).instruction,
        "From your 50 mm/Sec Trace count the average inteval in terms of boxes and enter this number below.");
    EXPECT_EQ(
        calculatorFor(B::THt).instruction,
        "From your standard 1 mV/cm trace count the average height in terms of boxes and enter this number "
        "below. (Amplitude only, so do not include a minus sign)");
    EXPECT_EQ(calculatorFor(B::Rate).title, "Heart rate calculation");
    const int topics[] = {1095, 1107, 1104, 1133, 1116, 1162, 1154, 1117, 1125, 1051};
    for (int i = 0; i < MeasureBoxCount; ++i)
        EXPECT_EQ(helpTopicFor(static_cast<MeasureBox>(i)), topics[i]);
}

TEST(Calculators, QuestionMarkDefaultsBySpecies) {
    const char* cat[] = {"0.1", "30", "70", "0.7", "30", "0.25", "0", "150", "194", "100"};
    const char* dog[] = {"0.3", "30", "90", "2.2", "40", nullptr, "0", "200", "120", "80"};
    for (int i = 0; i < MeasureBoxCount; ++i) {
        const auto box = static_cast<MeasureBox>(i);
        EXPECT_EQ(*speciesDefault(box, "C", "2.2"), QString::fromLatin1(cat[i]));
        if (dog[i]) {
            EXPECT_EQ(*speciesDefault(box, "D", "2.2"), QString::fromLatin1(dog[i]));
        }
        EXPECT_FALSE(speciesDefault(box, "d", "2.2").has_value());
        EXPECT_FALSE(speciesDefault(box, "", "2.2").has_value());
    }
    // The dog T height keeps the leading blank of the number.
    EXPECT_EQ(*speciesDefault(B::THt, "D", "2.2"), " .44");
    EXPECT_EQ(*speciesDefault(B::THt, "D", "?"), " 0");
    EXPECT_EQ(*speciesDefault(B::THt, "D", ""), " 0");
    EXPECT_EQ(*speciesDefault(B::THt, "D", "-1"), "-.2");
}

TEST(Calculators, NumericTexts) {
    for (const char* ok : {"12", " .44", "-.2", "+5", "1e3", "0", "  7  ", "3."})
        EXPECT_TRUE(NumericValue(ok)) << ok;
    for (const char* bad : {"", " ", "?", "12abc", "abc", "1.2.3", "inf", "nan", "-", "1,5", "e5"})
        EXPECT_FALSE(NumericValue(bad)) << bad;
}

TEST(ElectricalAxis, WorkedValues) {
    struct Row {
        double a1, a3;
        const char* text;
    };
    const Row rows[] = {{10, 5, "49.1"},     {-10, -5, "-130.9"}, {-10, 5, "180"},
                        {-10, 10, "150.01"}, {10, -5, "0"},       {5, 10, "70.88"},
                        {1, -3, "-70.88"},   {10, 0, "29.99"},    {-10, 0, "29.99"}};
    for (const Row& r : rows)
        EXPECT_EQ(electricalAxisText(r.a1, r.a3), QString::fromLatin1(r.text)) << r.a1 << ", " << r.a3;
}

TEST(ElectricalAxis, ZeroLeadIIsADivisionByZero) {
    for (double a3 : {5.0, 0.0, -3.0}) {
        try {
            electricalAxis(0, a3);
            FAIL() << "no error for A3 = " << a3;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, ErrNo::DivisionByZero);
            EXPECT_EQ(e.description, "Division by zero");
        }
    }
}

TEST(ElectricalAxis, Prompts) {
    EXPECT_EQ(axisStep1Prompt(),
              "Step 1: Measure the Limb Lead I amplitude difference A1 = R1 - Q1 and Enter this "
              "data as below. (Do include the minus sign if negative!)\r\nPress 'Help' for an "
              "example.\r\nEnter '?' if your trace does not allow an A1 or A3 measurement.");
    EXPECT_EQ(axisStep2Prompt(),
              "Step 2: Measure the Limb Lead III amplitude difference A3 = R3 - Q3 and Enter "
              "this data as below. (Do include the minus sign if negative!)\r\nPress 'Help' "
              "for an example.");
}

TEST(Snapshot, DetectsChangesBeyondATenThousandth) {
    MeasureSnapshot s;
    const MeasureTexts start = {"0.1", "30", "", "2.2", "40", "abc", "0", "200", "3000.00012", "80"};
    // Before the first photograph everything is 0.
    EXPECT_EQ(s.changedBoxes(MeasureTexts{}).size(), 0);
    EXPECT_EQ(s.changedBoxes(start).size(), 7);
    s.take(start);
    EXPECT_EQ(s.changedBoxes(start), QList<MeasureBox>({B::Rate})); // differs from its own single value
    MeasureTexts later = start;
    later[3] = "2.3";
    later[5] = "";    // text without a number was 0 already
    later[6] = "xyz"; // 0 stays 0
    later[1] = "31";
    later[7] = "200.00005";
    EXPECT_EQ(s.changedBoxes(later), QList<MeasureBox>({B::PWidth, B::RHt, B::Rate}));
}

} // namespace
