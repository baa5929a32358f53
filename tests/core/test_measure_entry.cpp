// The rule a measurement must meet to be kept, typed or handed over by the link.
#include "core/MeasureEntry.h"

#include <gtest/gtest.h>

namespace {

using B = MeasureBox;

TEST(MeasureEntry, EachBoxKeepsNumbersWithinWhatATraceCanShow) {
    const struct {
        MeasureBox box;
        const char* lowest;
        const char* highest;
        const char* below;
        const char* above;
        const char* refusal;
    } cases[] = {
        {B::PHeight, "-10", "10", "-10.01", "10.01", "The P height must be a number from -10 to 10 mV"},
        {B::PWidth, "0", "2000", "-20", "2000.5", "The P width must be a number from 0 to 2000 ms"},
        {B::PRIntv, "0", "2000", "-.1", "1E+4", "The P-R interval must be a number from 0 to 2000 ms"},
        {B::RHt, "0", "10", "-2.5", "25", "The R height must be a number from 0 to 10 mV"},
        {B::QRSWidth, "0", "2000", "-40", "1E+308", "The QRS width must be a number from 0 to 2000 ms"},
        {B::THt, "-10", "10", "-11", "1E+308", "The T height must be a number from -10 to 10 mV"},
        {B::STDep, "-10", "10", "-10.5", "10.5", "The S-T depression must be a number from -10 to 10 mV"},
        {B::QTIntv, "0", "2000", "-1", "3000", "The Q-T interval must be a number from 0 to 2000 ms"},
        {B::Rate, "0", "1000", "-60", "1E+23",
         "The heart rate must be a number from 0 to 1000 beats per minute"},
        {B::EAxis, "-180", "180", "-181", "270",
         "The electrical axis must be a number from -180 to 180 degrees"},
    };
    for (const auto& c : cases) {
        const int i = static_cast<int>(c.box);
        for (const char* kept : {c.lowest, c.highest, " 0 "})
            EXPECT_EQ(MeasureEntryRefusal(c.box, kept), "") << i << " " << kept;
        for (const char* refused : {c.below, c.above})
            EXPECT_EQ(MeasureEntryRefusal(c.box, refused), QString(c.refusal) + ", please check your typing!")
                << i << " " << refused;
        for (const char* notANumber : {"", "?", "abc", "1e999", "nan"})
            EXPECT_EQ(MeasureEntryRefusal(c.box, notANumber), NotANumberMessage) << i << " " << notANumber;
    }
}

} // namespace
