#pragma once
// The reference rows that ship with every new database (diseases with their feature flags, tally rows,
// breeds, rhythm wizard rows), read from the readable text sources in data/ and checked before a single
// row is written. The sources are compiled in as resources under ":/data"; tests pass a folder instead.
#include "platform/AppError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ReferenceData {

enum class Species { Dog, Cat };
enum class Category { Measure, Morph, Rhythm, Hx, Clin };
inline constexpr std::array<Category, 5> AllCategories = {Category::Measure, Category::Morph,
                                                          Category::Rhythm, Category::Hx, Category::Clin};
inline constexpr std::array<Species, 2> AllSpecies = {Species::Dog, Species::Cat};

// The name of the working row that heads every feature and tally table.
inline const QString CaseRowName = QStringLiteral("AAUnknown");
// The history tables' text column at ordinal 1; every other feature column is a 0/1 flag.
inline const QString BreedColumn = QStringLiteral("Breed");
inline constexpr int MaxDiseaseNameLength = 50;
inline constexpr int LastDogBreedNumber = 500; // dog breeds 1..500, cat breeds 501 and above

QString defaultFolder(); // ":/data"

// Table names as the windows write them (without brackets).
QString featureTableName(Category category, Species species); // "Measure K9", "Hx Fel", ...
QString tallyTableName(Species species);                      // "Disease Tally K9"
QString diseaseListTableName(Species species);                // "Disease list K9"
QString breedTableName(Species species);                      // "DOGBREED" / "CATBREED"
inline const QString RhythmWizardTable = QStringLiteral("Rhythm Wizard");

// A fault in a text source. The description names the file, the line and the offending item.
struct ReferenceDataError : AppError {
    ReferenceDataError(const QString& file, int line, const QString& what);
    QString file;
    int line;
};

struct Breed {
    int number = 0;
    QString name;
};

struct Disease {
    QString name;
    int filter = 0;       // FFilter: 1 cardiac, 2 non-cardiac, 3 artifact or drug; 0 = not given
    bool ecgNone = false; // purely historical: no ECG sign expected
    // Flags per category, one entry per feature column of that table (for Hx without the Breed column).
    std::array<QList<int>, 5> flags;
    QList<int> breedNumbers; // in the order given
    int line = 0;            // line of its "disease:" key, for messages
    const QList<int>& flagsOf(Category c) const { return flags[static_cast<int>(c)]; }
};

struct RhythmWizardRow {
    QString rhythm;
    QList<int> flags; // one per wizard column, ordinals 1..43
};

// The feature columns of one table in ordinal order from 1 (the history list starts with "Breed").
struct FeatureColumns {
    std::array<QStringList, 5> dog, cat;
    QStringList wizard;
    const QStringList& of(Category c, Species s) const {
        return (s == Species::Dog ? dog : cat)[static_cast<int>(c)];
    }
};

struct SpeciesData {
    QList<Breed> breeds;
    QList<Disease> diseases; // in table row order, without the case row
};

struct ReferenceSet {
    FeatureColumns columns;
    SpeciesData dog, cat;
    QList<RhythmWizardRow> wizardRows;
    const SpeciesData& of(Species s) const { return s == Species::Dog ? dog : cat; }
};

// Everything below throws ReferenceDataError on the first fault it finds.
FeatureColumns loadFeatureColumns(const QString& folder = defaultFolder());
QList<Breed> parseBreeds(const QString& text, const QString& fileName, Species species);
QList<Disease> parseDiseases(const QString& text, const QString& fileName, Species species,
                             const FeatureColumns& columns, const QList<Breed>& breeds);
QList<RhythmWizardRow> parseRhythmWizardRows(const QString& text, const QString& fileName,
                                             const QStringList& wizardColumns);
ReferenceSet loadReferenceSet(const QString& folder = defaultFolder());

// The Breed column text: ";12;45;" for breeds 12 and 45, "0" for none.
QString breedNumberList(const QList<int>& numbers);

} // namespace ReferenceData
