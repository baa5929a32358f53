// The ranking queries and the stored texts of a differential.
#include "DiagnosisFixture.h"
#include "diagnosis/DiffDx.h"
#include "diagnosis/Tally.h"

using namespace Diagnosis;
using ReferenceData::Category;

namespace {

class RankingTest : public DiagnosisFixture {
protected:
    // The small test set, copied into the temporary folder, with its few diseases per species.
    void SetUp() override { makeSmallDatabase(); }

    // Returns the first column in the query's row order, so a comparison checks the ranking order
    // too.
    QStringList ranked(const QString& kind, int16_t filter, const QString& species = "D") {
        const auto q = BuildRankingSql(kind, filter, species);
        EXPECT_TRUE(q.has_value());
        auto rs = database->OpenRecordset(q->sql, q->params);
        QStringList names;
        while (!rs->EOF_()) {
            names << rs->Field(0).toString();
            rs->MoveNext();
        }
        return names;
    }
};

// The case's own working row (AAUnknown) is tallied with the diseases but must never appear in a
// ranking.
TEST_F(RankingTest, TheCaseRowIsNeverRankedWhateverTheFilter) {
    flagCase(Category::Rhythm, {"Ventricular Premature Complexes"});
    RunTallies(*database, "D", 1, DogLimits{RateLimit, QrsLimit, RHeightLimit});
    // The working row's class is cardiac in the shipped tables.
    EXPECT_EQ(ranked("ECG", 0), QStringList({"Otitis externa", "Dilated cardiomyopathy", "Hypokalaemia"}));
    // Filter 1 leaves only the cardiac disease, filter 2 the other two, and filter 3 nothing among
    // these dogs.
    EXPECT_EQ(ranked("ECG", 1), QStringList({"Dilated cardiomyopathy"}));
    EXPECT_EQ(ranked("Full", 2), QStringList({"Otitis externa", "Hypokalaemia"}));
    EXPECT_TRUE(ranked("Hx", 3).isEmpty());
    // Cat tallies are run first, since the cat ranking reads the last run's tallies.
    RunTallies(*database, "C", 1, DogLimits{RateLimit, QrsLimit, RHeightLimit}); // the ranking reads a run
    EXPECT_EQ(ranked("Clin", 1, "C"), QStringList({"Hypertrophic cardiomyopathy"}));
}

TEST_F(RankingTest, AnotherSpeciesCodeBuildsNoQuery) {
    // An unknown code and an empty one both give no query.
    EXPECT_FALSE(BuildRankingSql("ECG", 0, "X").has_value());
    EXPECT_FALSE(BuildRankingSql("ECG", 0, "").has_value());
}

TEST(DiffDxTexts, StoredValuesAreThePercentageRoundedToOneDecimal) {
    struct Case {
        double tally;
        int16_t points;
        const char* item;
    };
    // Worked values: 1/3 is 33.33, giving "33.3"; 2/300 is 0.67, giving "0.7"; 1/3000 gives "0";
    // and 2999/3000 is 99.97, giving "100", since a whole number drops ".0". Tallies above the
    // datapoints are not capped: 9/8 gives "112.5" and 1999/1000 gives "199.9".
    for (const Case& c : {Case{1, 3, "33.3"}, Case{5, 5, "100"}, Case{2, 300, "0.7"}, Case{9, 8, "112.5"},
                          Case{2, 3, "66.7"}, Case{0, 7, "0"}, Case{1, 8, "12.5"}, Case{1, 6, "16.7"},
                          Case{1, 3000, "0"}, Case{2999, 3000, "100"}, Case{1999, 1000, "199.9"}}) {
        EXPECT_EQ(graphDataItem(percentage(c.tally, c.points)), c.item) << c.tally << "/" << c.points;
    }
    // percentage returns a float, so 2/3 is 66.666664f, not the double 66.666…
    EXPECT_FLOAT_EQ(percentage(2, 3), 66.666664f);
}

TEST(DiffDxTexts, TheDifferentialReadsTheRankingFromItsLastRow) {
    // Rows come in ascending tally order and are read from the end. With 3 shown over 3
    // datapoints, Delta 3/3 is 100 and Gamma and Beta 2/3 are 66.7, while Alpha falls outside.
    const QList<RankedRow> rows = {{"Alpha", 1}, {"Beta", 2}, {"Gamma", 2}, {"Delta", 3}};
    const Differential d = FillDifferential(rows, 3, 3);
    EXPECT_EQ(d.listItems, QStringList({" 1) Delta", " 2) Gamma", " 3) Beta"})); // equal tallies reversed
    EXPECT_EQ(d.diffDxText, " 1) Delta\r\n 2) Gamma\r\n 3) Beta\r\n");
    EXPECT_EQ(d.graphDataText, "100;66.7;66.7;");
    ASSERT_EQ(d.values.size(), 3);
    EXPECT_FLOAT_EQ(d.values[1], 66.666664f);
}

TEST(DiffDxTexts, AViewWithoutDatapointsHasNoDataAndZeros) {
    // With zero datapoints the list is a single "No Data", but the graph still gets one 0 per
    // disease shown.
    const Differential d = FillDifferential({{"Alpha", 1}, {"Beta", 2}}, 2, 0);
    EXPECT_EQ(d.listItems, QStringList({"No Data"}));
    EXPECT_EQ(d.diffDxText, "No Data");
    EXPECT_EQ(d.graphDataText, "0;0;");
    EXPECT_EQ(d.values, QList<float>({0, 0}));
}

TEST(DiffDxTexts, AStoredListComesBackWithoutTheLeadingBlanks) {
    QList<RankedRow> rows;
    // Rows are built from 12 down to 1, so Disease 1 ranks first. The restored items start with
    // their rank, without a blank, whether it has one digit or two, and the parentheses in a name
    // do not split it.
    for (int i = 12; i >= 1; --i)
        rows.append({QStringLiteral("Disease %1 (type)").arg(i), double(i)});
    const Differential d = FillDifferential(rows, 12, 12);
    const QStringList restored = RestoreList(d.diffDxText);
    ASSERT_EQ(restored.size(), 12);
    EXPECT_EQ(restored.first(), "1) Disease 1 (type)");
    EXPECT_EQ(restored[9], "10) Disease 10 (type)");
    EXPECT_EQ(restored.last(), "12) Disease 12 (type)");
    EXPECT_EQ(RestoreList("No Data"), QStringList({"No Data"}));
}

TEST(DiffDxTexts, StoredGraphValuesSplitOnTheSemicolons) {
    qsizetype count = 0;
    // The trailing semicolon adds no empty item, and a value such as ".666" is kept as written.
    EXPECT_EQ(graphDataItems("66.6;33.3;.666;", count), QStringList({"66.6", "33.3", ".666"}));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(graphDataItems("0;0;", count), QStringList({"0", "0"}));
    EXPECT_EQ(count, 2);
}

// A stored list longer than a differential can be (a damaged row, another program) is read up to the most
// diseases a differential shows, whatever its length; 16-bit counts wrapped at 32,768 and 65,536.
TEST(DiffDxTexts, AStoredListLongerThanADifferentialIsReadUpToWhatItShows) {
    // Lengths at the limit, one over it, and on either side of the 16-bit boundaries.
    for (const qsizetype stored : {qsizetype(MostDiseasesShown), qsizetype(MostDiseasesShown) + 1,
                                   qsizetype(32767), qsizetype(32768), qsizetype(65537)}) {
        QString values, list;
        for (qsizetype i = 1; i <= stored; ++i) {
            // With 100 shown, the last value kept is 100 % 90 = 10, which tells a cut at 100 from
            // one at any other length.
            values += QStringLiteral("%1;").arg(i % 90);
            list += QStringLiteral(" %1) Disease %1\r\n").arg(i);
        }
        qsizetype count = 0;
        const QStringList items = graphDataItems(values, count);
        EXPECT_EQ(count, MostDiseasesShown) << stored;
        ASSERT_EQ(items.size(), MostDiseasesShown) << stored;
        EXPECT_EQ(items.last(), QString::number(MostDiseasesShown % 90)) << stored;
        // The stored list is cut at the same count as its graph values.
        const QStringList restored = RestoreList(list);
        ASSERT_EQ(restored.size(), MostDiseasesShown) << stored;
        EXPECT_EQ(restored.first(), "1) Disease 1") << stored;
        EXPECT_EQ(restored.last(), QStringLiteral("%1) Disease %1").arg(MostDiseasesShown)) << stored;
    }
}

TEST(DiffDxTexts, GraphTitlesAndSubtitles) {
    // Titles put two blanks before the count. A fresh subtitle uses a full stop before "Filter",
    // while a review subtitle uses a colon.
    EXPECT_EQ(freshTitle(25), "Your Diff. Diagnosis for  25 diseases.");
    EXPECT_EQ(reviewTitle(25), "Differential diagnosis for  25 diseases");
    EXPECT_EQ(freshSubtitle("History", "No Filtering Applied"),
              "History Data Differential. Filter = No Filtering Applied");
    EXPECT_EQ(reviewSubtitle("Hx", "No Filtering Applied"),
              "Hx Data Differential: Filter = No Filtering Applied");
}

} // namespace
