// The scoring run against the small reference set: tallies by position, the datapoint counts, the breed
// step and the resets.
#include "DiagnosisFixture.h"
#include "diagnosis/Tally.h"

using namespace Diagnosis;
using ReferenceData::Category;

namespace {

class TallyTest : public DiagnosisFixture {
protected:
    void SetUp() override { makeSmallDatabase(); }

    // The run of case 1, a dog or cat of the given breed.
    Points run(const QString& species, const QString& breed, const RunObserver& observer = {}) {
        setClientField("Breed", breed);
        return RunTallies(*database, species, 1, DogLimits{RateLimit, QrsLimit, RHeightLimit}, observer);
    }

    void flagTypicalDog() {
        flagCase(Category::Measure, {"R Ht >", "Q-T Int >"});
        flagCase(Category::Rhythm, {"Ventricular Premature Complexes"});
        flagCase(Category::Hx, {"Syncope", "Weakness"});
        flagCase(Category::Clin, {"Ascites"});
    }
};

TEST_F(TallyTest, ScoresEveryRowSharingAFindingAndCountsTheDatapoints) {
    flagTypicalDog();
    QStringList infos;
    QList<float> gauge;
    const Points p = run("D", "Boxer", {[&](const QString& t) { infos << t; }, [&](float v) { gauge << v; }});
    EXPECT_EQ(p.total, 6);
    EXPECT_EQ(p.ecg, 3);
    EXPECT_EQ(p.hx, 2);
    EXPECT_EQ(p.clin, 1);

    const auto t = tallies();
    // Dilated cardiomyopathy: R wave and VPCs, syncope plus the Boxer's predisposition, ascites.
    EXPECT_EQ(t["Dilated cardiomyopathy"], (TallyRow{5, 2, 2, 1}));
    EXPECT_EQ(t["Hypokalaemia"], (TallyRow{3, 2, 1, 0}));
    EXPECT_EQ(t["Otitis externa"], (TallyRow{0, 0, 0, 0}));
    // The working row scores on each of its own findings.
    EXPECT_EQ(t["AAUnknown"], (TallyRow{6, 3, 2, 1}));

    EXPECT_EQ(infos.first(), "Researching K9 ECG Measurements, please wait.");
    EXPECT_TRUE(infos.contains("Checking K9 breed predispositions, please wait."));
    EXPECT_EQ(infos.last(), "K9 analysis complete for  6 datapoints. You may now produce your graphs.");
    EXPECT_FLOAT_EQ(gauge.last(), 100);
}

TEST_F(TallyTest, ASecondRunGivesTheSameTallies) {
    flagTypicalDog();
    run("D", "Boxer");
    const auto first = tallies();
    const Points p = run("D", "Boxer");
    EXPECT_EQ(tallies(), first);
    EXPECT_EQ(p.total, 6);
}

TEST_F(TallyTest, NoFindingsLeavesEverythingAtZeroExceptBreedHits) {
    const Points p = run("D", "Dobermann");
    EXPECT_EQ(p.total, 0);
    const auto t = tallies();
    EXPECT_EQ(t["Dilated cardiomyopathy"], (TallyRow{1, 0, 1, 0})); // above any datapoint: over 100 %
    EXPECT_EQ(t["Hypokalaemia"], TallyRow{});
    EXPECT_EQ(t["AAUnknown"], TallyRow{});
}

TEST_F(TallyTest, BreedNamesCompareExactlyAndTheLastMatchWins) {
    struct Case {
        const char* breed;
        const char* number;
    };
    for (const Case& c :
         {Case{"Boxer", "2"}, Case{"  Boxer ", "2"}, Case{"boxer", ""}, Case{"Box", ""}, Case{"", ""}}) {
        QString no;
        FindBreedNumber(*database, "DOGBREED", c.breed, no);
        EXPECT_EQ(no, c.number) << c.breed;
    }
    database->Execute("INSERT INTO DOGBREED (Number, Name) VALUES (77, 'Boxer')");
    QString no;
    FindBreedNumber(*database, "DOGBREED", "Boxer", no);
    EXPECT_EQ(no, "77");
}

TEST_F(TallyTest, AnEmptyBreedNumberOrABreedListOfZeroGivesNoPoint) {
    BreedChecker(*database, "Hx K9", "Disease Tally K9", "");
    for (const TallyRow& row : tallies())
        EXPECT_EQ(row, TallyRow{});
}

TEST_F(TallyTest, AnotherSpeciesCodeScoresNothingAndKeepsTheOldTallies) {
    flagTypicalDog();
    run("D", "");
    const auto before = tallies();
    const Points p = run("X", "");
    EXPECT_EQ(p.total, 0);
    EXPECT_EQ(tallies(), before);
}

// A feature table whose first row is not the case row (a damaged or foreign database) stops the run before
// a disease's reference signs are overwritten, whether or not its flags already match the case.
TEST_F(TallyTest, AWorkingRowThatIsNotTheCaseRowStopsTheRunAndNothingIsWritten) {
    flagTypicalDog();
    run("D", "Boxer");
    const auto before = tallies();
    setClientField("Rhythm", "Sinus Tachycardia\r\n"); // changed since: the rows would be written
    const auto renameFirstRow = [this](const QString& table, const char* name) {
        database->Execute(
            QStringLiteral("UPDATE %1 SET Disease = ? WHERE rowid = (SELECT MIN(rowid) FROM %1)")
                .arg(quoteName(table)),
            {QString::fromLatin1(name)});
    };
    for (const char* table : {"Measure K9", "Morph K9", "Rhythm K9", "Hx K9", "Clin K9"}) {
        const QString name = QString::fromLatin1(table);
        const QStringList row = caseRowFlags(*database, name);
        renameFirstRow(name, "Aaunknown");
        try {
            run("D", "Boxer");
            ADD_FAILURE() << table << ": the run went on";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, ErrNo::NotADatabase) << table;
            EXPECT_TRUE(e.description.contains(name)) << e.description.toStdString();
        }
        EXPECT_EQ(database->transactionDepth(), 0) << table;
        EXPECT_EQ(tallies(), before) << table;
        renameFirstRow(name, "AAUnknown");
        EXPECT_EQ(caseRowFlags(*database, name), row) << table;
    }
}

TEST_F(TallyTest, CatsScoreTheirOwnTables) {
    flagCase(Category::Measure, {"Rate >"}, "C");
    flagCase(Category::Hx, {"Weight: Decrease"}, "C");
    const Points p = run("C", "Persian");
    EXPECT_EQ(p.total, 2);
    const auto t = tallies("C");
    EXPECT_EQ(t["Hyperthyroidism"], (TallyRow{2, 1, 1, 0}));
    EXPECT_EQ(t["Hypertrophic cardiomyopathy"],
              (TallyRow{2, 1, 1, 0})); // Rate plus the Persian's breed point
    EXPECT_EQ(analysisCompleteText(Species::Cat, 2),
              "Feline analysis complete for  2 datapoints. You may now produce your graphs.");
}

} // namespace
