// The normal-limit decision table, row by row at its boundaries, for the four dog size classes and cats.
#include "core/Analysis.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct Case {
    const char* species;
    const char* size; // dog size class applied before the run ("" = start-up limits 160/55/2.75)
    std::vector<std::pair<MeasureBox, const char*>> boxes;
    std::vector<const char*> flags; // expected flag columns, in order
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    os << c.species << "/" << c.size << ":";
    for (const auto& [box, text] : c.boxes)
        os << " " << static_cast<int>(box) << "=" << text;
    return os;
}

DogLimits limitsFor(const char* size) {
    RateLimit = 160;
    QrsLimit = 55;
    RHeightLimit = 2.75f;
    currentCase().sizeCode = QString::fromLatin1(size);
    ApplyDogSizeLimits();
    return {RateLimit, QrsLimit, RHeightLimit};
}

using B = MeasureBox;

const std::vector<Case> cases = {
    // 1 P height, absolute value
    {"D", "", {{B::PHeight, "0.4"}}, {}},
    {"D", "", {{B::PHeight, "0.41"}}, {"P Ht >"}},
    {"D", "", {{B::PHeight, "-0.5"}}, {"P Ht >"}},
    {"D", "", {{B::PHeight, "-0.4"}}, {}},
    {"C", "", {{B::PHeight, "0.2"}}, {}},
    {"C", "", {{B::PHeight, "-0.21"}}, {"P Ht >"}},
    // 2 P width
    {"D", "", {{B::PWidth, "40"}}, {}},
    {"D", "", {{B::PWidth, "40.01"}}, {"P width >"}},
    {"C", "", {{B::PWidth, "41"}}, {"P width >"}},
    {"C", "", {{B::PWidth, "40"}}, {}},
    // 3/4 P-R interval, 0 = not entered
    {"D", "", {{B::PRIntv, "130"}}, {}},
    {"D", "", {{B::PRIntv, "131"}}, {"P-R Int >"}},
    {"D", "", {{B::PRIntv, "60"}}, {}},
    {"D", "", {{B::PRIntv, "59"}}, {"P-R Int <"}},
    {"D", "", {{B::PRIntv, "0"}}, {}},
    {"D", "", {{B::PRIntv, "-5"}}, {}}, // below its range: not judged
    {"C", "", {{B::PRIntv, "90"}}, {}},
    {"C", "", {{B::PRIntv, "91"}}, {"P-R Int >"}},
    {"C", "", {{B::PRIntv, "50"}}, {}},
    {"C", "", {{B::PRIntv, "49"}}, {"P-R Int <"}},
    {"C", "", {{B::PRIntv, ""}}, {}},
    // 5 R height: dogs by size class in single precision
    {"D", "M", {{B::RHt, "2.75"}}, {}},
    {"D", "M", {{B::RHt, "2.7500001"}}, {}}, // equal in single precision
    {"D", "M", {{B::RHt, "2.76"}}, {"R Ht >"}},
    {"D", "M", {{B::RHt, "-2.8"}}, {}}, // below its range: not judged
    {"D", "S", {{B::RHt, "2.5"}}, {}},
    {"D", "S", {{B::RHt, "2.51"}}, {"R Ht >"}},
    {"D", "P", {{B::RHt, "2.51"}}, {"R Ht >"}},
    {"D", "P", {{B::RHt, "2.5"}}, {}},
    {"D", "L", {{B::RHt, "3"}}, {}},
    {"D", "L", {{B::RHt, "3.01"}}, {"R Ht >"}},
    {"D", "", {{B::RHt, "2.76"}}, {"R Ht >"}},
    {"C", "", {{B::RHt, "0.9"}}, {}},
    {"C", "", {{B::RHt, "-0.91"}}, {}},
    // 6 QRS width
    {"D", "M", {{B::QRSWidth, "55"}}, {}},
    {"D", "M", {{B::QRSWidth, "55.000001"}}, {}},
    {"D", "M", {{B::QRSWidth, "55.01"}}, {"QRS width >"}},
    {"D", "S", {{B::QRSWidth, "50.01"}}, {"QRS width >"}},
    {"D", "S", {{B::QRSWidth, "50"}}, {}},
    {"D", "P", {{B::QRSWidth, "50.01"}}, {"QRS width >"}},
    {"D", "M", {{B::QRSWidth, "-60"}}, {}}, // the width is not taken as an absolute value
    {"D", "P", {{B::QRSWidth, "50"}}, {}},
    {"D", "L", {{B::QRSWidth, "60"}}, {}},
    {"D", "L", {{B::QRSWidth, "61"}}, {"QRS width >"}},
    {"C", "", {{B::QRSWidth, "40"}}, {}},
    {"C", "", {{B::QRSWidth, "40.1"}}, {"QRS width >"}},
    // 7 T height: dogs against a quarter of the R height
    {"D", "", {{B::RHt, "2"}, {B::THt, "0.5"}}, {}},
    {"D", "", {{B::RHt, "2"}, {B::THt, "0.51"}}, {"T Ht >"}},
    {"D", "", {{B::RHt, "2"}, {B::THt, "-0.6"}}, {"T Ht >"}},
    {"D", "", {{B::RHt, "-2"}, {B::THt, "0.5"}}, {}},
    {"D", "", {{B::RHt, "2.2"}, {B::THt, "0.55"}}, {}},       // a quarter of 2.2 in double precision
    {"D", "", {{B::RHt, "0"}, {B::THt, "0.01"}}, {"T Ht >"}}, // an R height of 0: any T wave is too tall
    {"D", "", {{B::THt, "0.01"}}, {}},                        // no R height: T is not judged
    {"C", "", {{B::THt, "0.3"}}, {}},
    {"C", "", {{B::THt, "-0.31"}}, {"T Ht >"}},
    // 8/9 S-T
    {"D", "", {{B::STDep, "0.2"}}, {}},
    {"D", "", {{B::STDep, "0.21"}}, {"S-T depression"}},
    {"D", "", {{B::STDep, "-0.15"}}, {}},
    {"D", "", {{B::STDep, "-0.16"}}, {"S-T elevation"}},
    {"C", "", {{B::STDep, "0.1"}}, {}},
    {"C", "", {{B::STDep, "0.11"}}, {"S-T depression"}},
    {"C", "", {{B::STDep, "-0.1"}}, {}},
    {"C", "", {{B::STDep, "-0.11"}}, {"S-T elevation"}},
    // 10/11 Q-T
    {"D", "", {{B::QTIntv, "250"}}, {}},
    {"D", "", {{B::QTIntv, "251"}}, {"Q-T Int >"}},
    {"D", "", {{B::QTIntv, "150"}}, {}},
    {"D", "", {{B::QTIntv, "149"}}, {"Q-T Int <"}},
    {"D", "", {{B::QTIntv, "250.000001"}}, {"Q-T Int >"}}, // no single-precision rounding here
    {"C", "", {{B::QTIntv, "180"}}, {}},
    {"C", "", {{B::QTIntv, "181"}}, {"Q-T Int >"}},
    {"C", "", {{B::QTIntv, "120"}}, {}},
    {"C", "", {{B::QTIntv, "119"}}, {"Q-T Int <"}},
    {"C", "", {{B::QTIntv, "0"}}, {}},
    // 12/13 rate
    {"D", "M", {{B::Rate, "160"}}, {}},
    {"D", "M", {{B::Rate, "160.000005"}}, {}}, // equal in single precision
    {"D", "M", {{B::Rate, "161"}}, {"Rate >"}},
    {"D", "L", {{B::Rate, "161"}}, {"Rate >"}},
    {"D", "S", {{B::Rate, "180"}}, {}},
    {"D", "S", {{B::Rate, "181"}}, {"Rate >"}},
    {"D", "P", {{B::Rate, "200"}}, {}},
    {"D", "P", {{B::Rate, "220"}}, {}},
    {"D", "P", {{B::Rate, "221"}}, {"Rate >"}},
    {"D", "", {{B::Rate, "70"}}, {}},
    {"D", "", {{B::Rate, "69"}}, {"Rate <"}},
    {"D", "", {{B::Rate, "69.9999999"}}, {"Rate <"}}, // the low limit is compared in double precision
    {"D", "P", {{B::Rate, "69"}}, {"Rate <"}},
    {"D", "L", {{B::Rate, "160"}}, {}},
    {"D", "", {{B::Rate, "-5"}}, {}},
    {"D", "", {{B::Rate, "0"}}, {}},
    {"C", "", {{B::Rate, "160"}}, {}},
    {"C", "", {{B::Rate, "159"}}, {"Rate <"}},
    {"C", "", {{B::Rate, "240"}}, {}},
    {"C", "", {{B::Rate, "241"}}, {"Rate >"}},
    {"C", "", {{B::Rate, "240.00001"}}, {"Rate >"}},
    {"C", "", {{B::Rate, "-5"}}, {}},
    // 14/15 axis
    {"D", "", {{B::EAxis, "0"}}, {}},
    {"D", "", {{B::EAxis, "39"}}, {"E axis dev left"}},
    {"D", "", {{B::EAxis, "40"}}, {}},
    {"D", "", {{B::EAxis, "100"}}, {}},
    {"D", "", {{B::EAxis, "101"}}, {"E axis dev right"}},
    {"D", "", {{B::EAxis, "-110"}}, {}},
    {"D", "", {{B::EAxis, "-111"}}, {"E axis dev right"}},
    {"D", "", {{B::EAxis, "-50"}}, {"E axis dev left"}},
    {"D", "", {{B::EAxis, "-109"}}, {"E axis dev left"}},
    {"D", "", {{B::EAxis, "100.01"}}, {"E axis dev right"}},
    {"C", "", {{B::EAxis, "-50"}}, {"E axis dev left"}},
    {"C", "", {{B::EAxis, "-100"}}, {}},
    {"C", "", {{B::EAxis, "-101"}}, {"E axis dev right"}},
    {"C", "", {{B::EAxis, "160"}}, {}},
    {"C", "", {{B::EAxis, "161"}}, {"E axis dev right"}},
    {"C", "", {{B::EAxis, "0"}}, {}},
    {"C", "", {{B::EAxis, "1"}}, {}},
    {"C", "", {{B::EAxis, "-1"}}, {"E axis dev left"}},
    {"C", "", {{B::EAxis, "-99.99"}}, {"E axis dev left"}},
    {"C", "", {{B::EAxis, "-100.01"}}, {"E axis dev right"}},
    // a text its box would refuse is not judged at all, not even by a leading number
    {"D", "", {{B::PWidth, "41abc"}}, {}},
    {"D", "", {{B::Rate, "abc"}}, {}},
    {"D", "", {{B::PRIntv, "?"}}, {}},
    // signed P and T heights are judged by their size
    {"D", "", {{B::RHt, "2"}, {B::PHeight, "-0.41"}}, {"P Ht >"}},
    {"D", "", {{B::RHt, "2"}, {B::THt, "-10"}}, {"T Ht >"}},
    {"C", "", {{B::THt, "-0.3"}}, {}},
    // outside the box's range: not judged
    {"D", "", {{B::PHeight, "1000000"}}, {}},
    {"D", "", {{B::RHt, "10.5"}, {B::THt, "0.6"}}, {}},
    {"D", "", {{B::QRSWidth, "1E+308"}}, {}},
    {"C", "", {{B::Rate, "1001"}}, {}},
};

class AnalysisTable : public ::testing::TestWithParam<Case> {
protected:
    void TearDown() override { resetSharedState(); }
};

TEST_P(AnalysisTable, FlagsAndYellowBoxesFollowTheTable) {
    const Case& c = GetParam();
    MeasureTexts boxes;
    for (const auto& [box, text] : c.boxes)
        boxes[static_cast<size_t>(box)] = QString::fromLatin1(text);
    const AnalysisResult r = analyseMeasurements(QString::fromLatin1(c.species), boxes, limitsFor(c.size));
    QStringList expected;
    for (const char* f : c.flags)
        expected << QString::fromLatin1(f);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.flagColumns, expected);
    // Only the box of a finding is yellow (the R height beside a T height case stays white).
    int yellow = 0;
    for (bool a : r.abnormal)
        yellow += a ? 1 : 0;
    EXPECT_EQ(yellow, static_cast<int>(c.flags.size()));
    if (!c.flags.empty()) {
        EXPECT_TRUE(r.abnormal[static_cast<size_t>(c.boxes.back().first)]);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, AnalysisTable, ::testing::ValuesIn(cases));

// A normal dog and a normal cat: every box within its limits.
MeasureTexts normalDog() {
    return {"0.3", "30", "100", "1.8", "50", "0.3", "0.1", "200", "120", "70"};
}

MeasureTexts normalCat() {
    return {"0.1", "30", "70", "0.7", "30", "0.25", "0", "150", "194", "100"};
}

TEST(Analysis, NormalBoxesGiveTheHeaderAlone) {
    EXPECT_EQ(analyseMeasurements("D", normalDog(), {}).text, "ANALYSIS (Canine)\r\n");
    EXPECT_EQ(analyseMeasurements("C", normalCat(), {}).text, "ANALYSIS (Feline)\r\n");
    EXPECT_TRUE(analyseMeasurements("D", normalDog(), {}).flagColumns.isEmpty());
}

// A value its box would refuse (an old import, another program) is not judged, not even as 0 or by a leading
// number: the text names it, with why, until it is corrected. A box never filled in is said apart.
TEST(Analysis, AValueItsBoxWouldRefuseIsLeftOutAndNamed) {
    const QString notEntered = "Not entered, so not analysed: ";
    const QString toCorrect = "Left out of this analysis until corrected: ";
    const QString tWithR = "T Ht is judged against R Ht, so it is left out too.\r\n";
    const struct {
        const char* species;
        std::vector<std::pair<MeasureBox, const char*>> changes; // over a normal animal
        std::vector<const char*> flags;
        QString leftOutLines; // after the findings
        std::vector<MeasureBox> leftOut;
    } cases[] = {
        {"D",
         {{B::PHeight, "1000000"}},
         {},
         toCorrect + "P Ht 1000000 (outside -10 to 10 mV).\r\n",
         {B::PHeight}},
        {"D",
         {{B::PHeight, "1000000"}, {B::Rate, "50"}},
         {"Rate <"},
         toCorrect + "P Ht 1000000 (outside -10 to 10 mV).\r\n",
         {B::PHeight}},
        {"D", {{B::RHt, ""}}, {}, notEntered + "R Ht.\r\n" + tWithR, {B::RHt, B::THt}},
        {"D",
         {{B::RHt, "abc"}, {B::THt, "2"}},
         {},
         toCorrect + "R Ht abc (not a number).\r\n" + tWithR,
         {B::RHt, B::THt}},
        {"D", {{B::RHt, "  "}, {B::THt, ""}}, {}, notEntered + "R Ht, T Ht.\r\n", {B::RHt, B::THt}},
        {"C", {{B::RHt, ""}, {B::THt, "0.31"}}, {"T Ht >"}, notEntered + "R Ht.\r\n", {B::RHt}},
        {"D",
         {{B::QRSWidth, "1E+308"}, {B::Rate, "-5"}, {B::EAxis, "?"}, {B::PHeight, ""}},
         {},
         notEntered + "P Ht.\r\n" + toCorrect +
             "QRS Width 1E+308 (outside 0 to 2000 ms); Rate -5 (outside 0 to 1000 beats per minute); "
             "E Axis ? (not a number).\r\n",
         {B::PHeight, B::QRSWidth, B::Rate, B::EAxis}},
        {"D", {{B::PWidth, "41abc"}}, {}, toCorrect + "P Width 41abc (not a number).\r\n", {B::PWidth}},
        {"C",
         {},
         {},
         notEntered + "P Ht, P Width, P-R Intv, R Ht, QRS Width, T Ht, S-T Dep, Q-T Intv, Rate, E Axis.\r\n",
         {B::PHeight, B::PWidth, B::PRIntv, B::RHt, B::QRSWidth, B::THt, B::STDep, B::QTIntv, B::Rate,
          B::EAxis}},
    };
    for (const auto& c : cases) {
        MeasureTexts boxes = c.species == std::string("C") ? normalCat() : normalDog();
        if (c.changes.empty())
            boxes = {}; // a case whose boxes were never filled in
        for (const auto& [box, text] : c.changes)
            boxes[static_cast<size_t>(box)] = QString::fromLatin1(text);
        SCOPED_TRACE(QStringList(boxes.begin(), boxes.end()).join("|").toStdString());
        const AnalysisResult r = analyseMeasurements(QString::fromLatin1(c.species), boxes, {});
        QStringList flags;
        QString findings;
        for (const char* f : c.flags)
            flags << QString::fromLatin1(f);
        for (const Finding& f : r.findings)
            findings += f.text + "\r\n";
        EXPECT_EQ(r.flagColumns, flags);
        EXPECT_EQ(r.text, r.header + findings + c.leftOutLines);
        for (int b = 0; b < MeasureBoxCount; ++b) {
            const bool expected =
                std::find(c.leftOut.begin(), c.leftOut.end(), MeasureBox(b)) != c.leftOut.end();
            EXPECT_EQ(r.leftOut[size_t(b)], expected) << b;
            if (expected) {
                EXPECT_FALSE(r.abnormal[size_t(b)]) << b;
            }
        }
    }
}

TEST(Analysis, FindingsFollowTheTableOrderWithTheirTexts) {
    MeasureTexts boxes = normalDog();
    boxes[static_cast<size_t>(B::EAxis)] = "120";
    boxes[static_cast<size_t>(B::PHeight)] = "0.5";
    boxes[static_cast<size_t>(B::Rate)] = "50";
    boxes[static_cast<size_t>(B::QTIntv)] = "300";
    const AnalysisResult r = analyseMeasurements("D", boxes, {});
    EXPECT_EQ(r.text, "ANALYSIS (Canine)\r\nElevated P Wave Height\r\nExtended Q-T Interval Duration\r\n"
                      "Bradycardia\r\nRight (electrical) axis deviation\r\n");
    EXPECT_EQ(r.flagColumns, QStringList({"P Ht >", "Q-T Int >", "Rate <", "E axis dev right"}));
}

TEST(Analysis, EveryFindingHasItsOwnColumnAndText) {
    // A cat with every box abnormal in its first test: all first-test lines appear once.
    MeasureTexts boxes = {"0.3", "50", "100", "1", "50", "0.4", "0.2", "200", "250", "170"};
    const AnalysisResult r = analyseMeasurements("C", boxes, {});
    EXPECT_EQ(r.flagColumns,
              QStringList({"P Ht >", "P width >", "P-R Int >", "R Ht >", "QRS width >", "T Ht >",
                           "S-T depression", "Q-T Int >", "Rate >", "E axis dev right"}));
    EXPECT_TRUE(r.text.endsWith("Tachycardia\r\nRight (electrical) axis deviation\r\n"));
    EXPECT_EQ(r.text.count("\r\n"), 11);
}

TEST(Analysis, OtherSpeciesCodesRunNoTest) {
    MeasureTexts boxes = {"9", "99", "999", "9", "99", "9", "9", "999", "999", "999"};
    for (const char* species : {"d", "c", "", "X", " D"}) {
        const AnalysisResult r = analyseMeasurements(species, boxes, {});
        EXPECT_FALSE(r.ran) << species;
        EXPECT_TRUE(r.text.isEmpty());
        EXPECT_TRUE(r.flagColumns.isEmpty());
        for (bool a : r.abnormal)
            EXPECT_FALSE(a);
    }
    EXPECT_EQ(measureTableFor("d"), "");
    EXPECT_EQ(measureTableFor("D"), "Measure K9");
    EXPECT_EQ(measureTableFor("C"), "Measure Fel");
}

} // namespace
