/*
 * Tests for creating the case database from a folder of reference data: which tables and columns
 * it creates, the rows it starts with, how the reference loader rejects bad source files, and how
 * older databases are upgraded. Each SchemaTest case gets its own temporary folder that holds a
 * "data" subfolder of source files and the database file "Tavrin.db". createDatabase and
 * loadReferenceSet read that subfolder. The private Reader class then opens the result on its own
 * SQLite connection, so the tests check the tables directly rather than through the program's
 * Database layer. Helpers build older databases, and the upgrade tests open them through
 * Database::open, CheckDatabase and the Schema upgrade functions.
 */
#include "common/OlderDatabase.h"
#include "core/DatabaseCheck.h"
#include "core/ReferenceData.h"
#include "core/Schema.h"
#include "platform/Clock.h"
#include "platform/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

using namespace ReferenceData;

namespace {

// Folder of test reference files; fillDataFolder copies the breed and disease lists from here,
// while the column lists and wizard rows come from the Qt resources.
const QString RefData = QStringLiteral(VANTREL_TEST_DATA "/refdata");

// Uses EXPECT rather than ASSERT, so a missing file is reported but the function still returns;
// the read then yields an empty string.
QString readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

void writeFile(const QString& path, const QString& text) {
    // Parent folders are created first so that paths such as "features/morph-fel.txt" can be
    // written into a fresh folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncate lets a short replacement text fully replace a longer shipped file; ASSERT_TRUE in a
    // void helper only ends this helper, not the calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(text.toUtf8());
}

// A data folder: the shipped column lists and wizard rows, the small test breed and disease set.
void fillDataFolder(const QString& folder) {
    // Walks the top level of the resource folder and copies each file under "features/" by its own
    // file name.
    QDirIterator it(QStringLiteral(":/data/features"));
    while (it.hasNext()) {
        const QString file = it.next();
        writeFile(folder + "/features/" + QFileInfo(file).fileName(), readAll(file));
    }
    writeFile(folder + "/rhythm-wizard-rows.txt", readAll(":/data/rhythm-wizard-rows.txt"));
    // These four lists come from the test data folder, not from the resources, so the tests see
    // the small fixed breed and disease set.
    for (const char* name : {"breeds-dog.txt", "breeds-cat.txt", "diseases-k9.txt", "diseases-fel.txt"})
        writeFile(folder + "/" + name, readAll(RefData + "/" + name));
}

// An open connection on a database file for checking what was written.
class Reader {
public:
    // A fresh UUID names the connection, so each Reader has its own connection and does not clash
    // with others or with the default connection.
    explicit Reader(const QString& path) : name_(QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    // The connection is closed before it is removed; database(name, false) fetches the handle
    // without opening it again.
    ~Reader() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // Passing false means a closed connection is returned as is rather than reopened.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    QStringList fields(const QString& table) const {
        QStringList names;
        QSqlQuery q(db());
        // Brackets quote the name because table names such as "Disease Tally K9" contain spaces.
        q.exec(QStringLiteral("PRAGMA table_info([%1])").arg(table));
        while (q.next())
            names.append(q.value(1).toString());
        return names;
    }
    // All rows of one table in table (rowid) order.
    QList<QVariantList> rows(const QString& table, int limit = -1) const {
        QList<QVariantList> out;
        QSqlQuery q(db());
        EXPECT_TRUE(
            q.exec(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid LIMIT %2").arg(table).arg(limit)))
            << table.toStdString();
        while (q.next()) {
            QVariantList row;
            // Each row keeps every column in table order, so index 0 is the first column (usually
            // Disease).
            for (int i = 0; i < q.record().count(); ++i)
                row.append(q.value(i));
            out.append(row);
        }
        return out;
    }
    // Picks the column by its position, looking its name up with fields(), because captions such
    // as "P Ht >" or "T wave Tall/Peaked" would be awkward to write out in a query.
    QStringList column(const QString& table, int ordinal) const {
        QStringList values;
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec(
            QStringLiteral("SELECT [%1] FROM [%2] ORDER BY rowid").arg(fields(table)[ordinal], table)));
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }

private:
    QString name_;
};

struct SchemaTest : ::testing::Test {
    QTemporaryDir dir;
    // A subfolder keeps the source files apart from the database files, so a listing of files in
    // dir.path() shows only the databases.
    QString dataFolder() const { return dir.filePath("data"); }
    QString dbPath() const { return dir.filePath("Tavrin.db"); }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Runs before every test, so each test starts from an unchanged copy of the sources.
        fillDataFolder(dataFolder());
    }
};

// Expected dog morphology captions, compared word for word, including case and spelling, against
// both the created table and the shipped column list.
const QStringList MorphK9 = {"P wave notched",         "QRS low voltage",  "Q waves deep",
                             "S waves Large",          "S waves Wide",     "Ta waves",
                             "T wave Tall/Peaked",     "T wave Alternans", "T wave Small/Biphasic",
                             "T wave Polarity changes"};
// The cat captions differ from the dog ones in spelling and case, for example "P Waves Notched"
// against "P wave notched"; each list is checked exactly as it stands.
const QStringList MorphFel = {"P Waves Notched",    "ST Coving",        "S waves Large",          "Ta Wave",
                              "T wave Tall/Peaked", "T wave Alternans", "T wave Polarity changes"};
const QStringList RhythmK9 = {"Sinus Tachycardia",
                              "Sinus Bradycardia",
                              "Atrial Tachycardia",
                              "AV Junctional Tachycardia",
                              "Ventricular Tachycardia",
                              "Atrial Fibrillation",
                              "Atrial Flutter",
                              "Ventricular Fibrillation",
                              "Wandering pacemaker",
                              "Atrial Premature Complexes",
                              "AV Junctional Premature Complexes",
                              "Escape Rhythms",
                              "Ventricular Premature Complexes",
                              "Ventricular Pre-excitation",
                              "Wolf Parkinson White Syndrome",
                              "Sinoatrial Block",
                              "First degree AV Block",
                              "2nd Degree AV Block",
                              "3rd Degree AV Block",
                              "Bundle Branch Block Alternans",
                              "Persistent Atrial Standstill",
                              "Ventricular Standstill",
                              "Sinus Arrhythmia",
                              "Sick Sinus Rhythm",
                              "Electrical Alternans"};
// The cat rhythm list has its own captions, such as "1st Degree AV Block", which the wizard test
// maps back to the dog names.
const QStringList RhythmFel = {"Sinus Tachycardia",
                               "Sinus Bradycardia",
                               "Atrial Tachycardia",
                               "Ventricular Tachycardia",
                               "Atrial Fibrillation",
                               "Ventricular Fibrillation",
                               "Sinus Arhythmia / Wandering Pace",
                               "Atrial Premature Complexes",
                               "Escape Rhythms",
                               "Ventricular Premature Complexes",
                               "Ventricular Pre-excitation",
                               "Wolf Parkinson White Syndrome",
                               "Sinoatrial Block",
                               "1st Degree AV Block",
                               "2nd Degree AV Block",
                               "3rd Degree AV Block",
                               "Bundle Branch Block Alternans",
                               "Persistent Atrial Standstill",
                               "Electrical Alternans"};
// Measurement captions are the same for both species; both "Measure" tables are checked against
// this one list.
const QStringList Measure = {"P Ht >",        "P width >",        "P-R Int >",      "P-R Int <",
                             "R Ht >",        "QRS width >",      "T Ht >",         "S-T depression",
                             "S-T elevation", "Q-T Int >",        "Q-T Int <",      "Rate >",
                             "Rate <",        "E axis dev right", "E axis dev left"};

QStringList withDisease(const QStringList& columns) {
    // Each feature table starts with the Disease column, followed by the feature captions.
    return QStringList{"Disease"} + columns;
}

// The five feature tables and the tally table of a species list the case row, then the diseases of the
// species' disease list, in one order; the case row starts with no finding.
void expectOneRowOrder(const Reader& r, const QString& suffix, const QStringList& diseases) {
    // The case row "AAUnknown" comes first, then the diseases in the order of their source file.
    const QStringList expected = QStringList{"AAUnknown"} + diseases;
    for (const char* t : {"Measure", "Morph", "Rhythm", "Hx", "Clin", "Disease Tally"}) {
        const QString table = QStringLiteral("%1 %2").arg(t, suffix);
        EXPECT_EQ(r.column(table, 0), expected) << table.toStdString();
        // Only the first row by rowid, which is the case row, is checked for values.
        const QVariantList caseRow = r.rows(table, 1).first();
        const QStringList fields = r.fields(table);
        for (int i = 1; i < caseRow.size(); ++i) {
            // The case row holds "0" in every column, the Breed column included, except FFilter,
            // which holds "1".
            const QString expectedValue = fields[i] == "Breed" ? "0" : fields[i] == "FFilter" ? "1" : "0";
            EXPECT_EQ(caseRow[i].toString(), expectedValue) << table.toStdString() << " " << i;
        }
    }
    // The disease list table holds only the diseases, without the case row.
    EXPECT_EQ(r.column(QStringLiteral("Disease list %1").arg(suffix), 0), diseases);
}

} // namespace

TEST_F(SchemaTest, NewDatabaseHasEveryTableAndField) {
    createDatabase(dbPath(), dataFolder());
    Reader r(dbPath());

    const struct {
        const char* table;
        QStringList fields;
    } fixed[] = {
        {"CLIENT",
         {"CaseNo",
          "Surname",
          "AnimalName",
          "Telephone",
          "Species",
          "Breed",
          "Sex",
          "Age",
          "Size",
          "Date",
          "LinkedRecNo",
          "P Ht",
          "P Width",
          "P-R Intv",
          "R Ht",
          "QRS Width",
          "T Ht",
          "S-T Dep",
          "Q-T Intv",
          "Rate",
          "E Axis",
          "Analysis",
          "Morph",
          "Rhythm",
          "Hx",
          "Clin",
          "Modified",
          "ECG Diff Dx",
          "Full Diff Dx",
          "Hx Diff Dx",
          "Clin Diff Dx",
          "ECG Graph Data",
          "Full Graph Data",
          "Hx Graph Data",
          "Clin Graph Data",
          "FilterName",
          "Filter",
          "DOB",
          "Street",
          "TownSub"}},
        {"PERSONAL", {"Surgery", "Address 1", "Address 2", "Tel No", "Fax No", "e-mail", "currver"}},
        {"Measure K9", withDisease(Measure)},
        {"Measure Fel", withDisease(Measure)},
        {"Morph K9", withDisease(MorphK9)},
        {"Morph Fel", withDisease(MorphFel)},
        {"Rhythm K9", withDisease(RhythmK9)},
        {"Rhythm Fel", withDisease(RhythmFel)},
        {"Disease Tally K9", {"Disease", "Full Tally", "ECG Tally", "Hx Tally", "Clin Tally", "FFilter"}},
        {"Disease Tally Fel", {"Disease", "Full Tally", "ECG Tally", "Hx Tally", "Clin Tally", "FFilter"}},
        {"Disease list K9", {"Disease"}},
        {"Disease list Fel", {"Disease"}},
        {"DOGBREED", {"Number", "Name"}},
        {"CATBREED", {"Number", "Name"}},
        {"Profile", {"Disease", "Measure", "Rhythm", "Morph", "Clin", "History", "Breeds"}},
        {"meta", {"key", "value"}},
    };
    // Each comparison covers both the names and the order of the columns, so an added, missing or
    // moved column fails here.
    for (const auto& t : fixed)
        EXPECT_EQ(r.fields(t.table), t.fields) << t.table;

    // The long checklists: size and a few captions at their ordinals.
    const struct {
        const char* table;
        int count; // fields including Disease
        int ordinal;
        const char* name;
    } spots[] = {
        {"Hx K9", 148, 1, "Breed"},
        {"Hx Fel", 148, 2, "Age: Young"},
        {"Hx K9", 148, 131, "NSAID's Chronic Admin."},
        {"Hx Fel", 148, 147, "Polyuria"},
        {"Clin K9", 157, 1, "Conformation: Obese"},
        {"Clin Fel", 157, 130, "Abdomen: 'Ground Glass'"},
        {"Clin K9", 157, 156, "Ventricle: R Rounded"},
        {"Rhythm Wizard", 44, 0, "Rhythm"},
        {"Rhythm Wizard", 44, 8, "P: Normal configuration"},
        {"Rhythm Wizard", 44, 15, "QRS: Normal configuration"},
        {"Rhythm Wizard", 44, 20, "T: Some missing or none present"},
        {"Rhythm Wizard", 44, 43, "Periodicity: Random"},
    };
    for (const auto& s : spots) {
        const QStringList fields = r.fields(s.table);
        // ASSERT stops this test before indexing, so an ordinal past the end of a short list is
        // reported instead of crashing.
        ASSERT_EQ(fields.size(), s.count) << s.table;
        EXPECT_EQ(fields[s.ordinal], s.name) << s.table;
    }
    const QStringList wizard = r.fields("Rhythm Wizard");
    // Putting the captions in a set and comparing sizes shows that no wizard caption appears
    // twice.
    EXPECT_EQ(QSet<QString>(wizard.begin(), wizard.end()).size(), wizard.size());
    // The total count catches any stray or missing table; the message lists the tables that
    // actually exist.
    EXPECT_EQ(r.db().tables().size(), 4 + 2 * 8 + 3) << r.db().tables().join(", ").toStdString();
}

TEST_F(SchemaTest, SpeciesTablesShareOneRowOrderWithTheCaseRowFirst) {
    createDatabase(dbPath(), dataFolder());
    Reader r(dbPath());
    const struct {
        const char* suffix;
        QStringList diseases;
    } species[] = {
        {"K9", {"Dilated cardiomyopathy", "Hypokalaemia", "Otitis externa"}},
        {"Fel", {"Hypertrophic cardiomyopathy", "Hyperthyroidism"}},
    };
    for (const auto& s : species)
        expectOneRowOrder(r, s.suffix, s.diseases);
    // Flags, breed lists and filters land in the disease's own row.
    EXPECT_EQ(r.column("Hx K9", 1), QStringList({"0", ";3;2;4;", "0", "0"}));
    EXPECT_EQ(r.column("Hx Fel", 1), QStringList({"0", ";502;503;", "0"}));
    // Ordinal 5 is FFilter: "1" for the case row, then the filter values 1, 2, 2 of the three test
    // dog diseases.
    EXPECT_EQ(r.column("Disease Tally K9", 5), QStringList({"1", "1", "2", "2"}));
    const QStringList rhythm = r.fields("Rhythm K9");
    // Row 1 is the first disease after the case row, Dilated cardiomyopathy; only its Atrial
    // Fibrillation and Ventricular Premature Complexes flags are 1, which the bool comparison
    // checks column by column.
    const QVariantList dcm = r.rows("Rhythm K9")[1];
    for (int i = 1; i < rhythm.size(); ++i)
        EXPECT_EQ(dcm[i].toInt(),
                  rhythm[i] == "Atrial Fibrillation" || rhythm[i] == "Ventricular Premature Complexes")
            << rhythm[i].toStdString();
    // Four rows, matching the four breeds in the test breeds-dog.txt.
    EXPECT_EQ(r.rows("DOGBREED").size(), 4);
    // Cat breed numbers start at 501, so the first cat row is (501, "Domestic Short Hair").
    EXPECT_EQ(r.rows("CATBREED").first(), QVariantList({501, "Domestic Short Hair"}));
}

TEST_F(SchemaTest, NewDatabaseHoldsPracticeRowAndExampleCase) {
    // Fixing the clock makes the example case's Date predictable.
    Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    createDatabase(dbPath(), dataFolder());
    // The clock is reset before any ASSERT, so a failed assertion cannot leave it fixed for later
    // tests.
    Clock::reset();
    Reader r(dbPath());

    const auto personal = r.rows("PERSONAL");
    ASSERT_EQ(personal.size(), 1);
    EXPECT_EQ(personal[0][0].toString(), "Your Practice");
    // Index 6 is currver, which starts empty.
    EXPECT_EQ(personal[0][6].toString(), "");

    QSqlQuery q(r.db());
    ASSERT_TRUE(
        q.exec("SELECT CaseNo, Species, Morph, Rhythm, Hx, Clin, Analysis, Modified, Date, Breed, [Rate], "
               "[ECG Diff Dx], rowid FROM CLIENT"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), "D");
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(q.value(i).toString(), "No Data");
    EXPECT_EQ(q.value(6).toString(), "");
    EXPECT_EQ(q.value(7).toInt(), 0);
    EXPECT_EQ(q.value(8).toString(), "2026-12-12");
    EXPECT_EQ(q.value(9).toString(), "Cross Breed");
    // The example case starts with a Rate of 120 and no ECG differential diagnosis (NULL); rowid
    // is selected but not checked.
    EXPECT_EQ(q.value(10).toDouble(), 120.0);
    EXPECT_TRUE(q.value(11).isNull());
    EXPECT_FALSE(q.next());
    EXPECT_EQ(r.rows("Profile").size(), 1);
}

TEST_F(SchemaTest, NeverOverwritesAndLeavesNothingBehindOnFailure) {
    // A non-database file stands where the new database would go.
    writeFile(dbPath(), "practice data");
    try {
        createDatabase(dbPath(), dataFolder());
        FAIL() << "an existing file was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number, 58);
        EXPECT_TRUE(e.description.contains("already exists")) << e.description.toStdString();
    }
    // The existing file's contents are unchanged after the refusal.
    EXPECT_EQ(readAll(dbPath()), "practice data");

    // A faulty source stops the creation before any file is made.
    const QString other = dir.filePath("New.db");
    // The cat disease list is replaced by one disease whose filter is 9, outside 1..3, so loading
    // the references fails.
    writeFile(dataFolder() + "/diseases-fel.txt", "disease: Lonely\nfilter: 9\nmeasure: Rate >\n");
    EXPECT_THROW(createDatabase(other, dataFolder()), ReferenceDataError);
    EXPECT_FALSE(QFileInfo::exists(other));
    // Hidden files are listed too, so any leftover temporary or journal file would show; the data
    // subfolder is not listed because only files are asked for.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Tavrin.db"}));

    try {
        // The missing parent folders are not created; the call fails with a path error.
        createDatabase(dir.filePath("no/such/folder/Tavrin.db"), dataFolder());
        FAIL() << "a missing folder was accepted";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number, ErrNo::PathNotFoundFile);
    }
}

TEST_F(SchemaTest, LoaderRefusesFaultySources) {
    const QString dcm = "disease: Dilated cardiomyopathy\nfilter: 1\nmeasure: Rate >\n";
    const struct {
        const char* file;
        QString text;
        QString message;
    } cases[] = {
        {"diseases-k9.txt", dcm + "rhythm: Atrial Fib\n",
         "diseases-k9.txt, line 4: \"Atrial Fib\" is not a column of [Rhythm K9]"},
        // A cat rhythm caption is not a dog column.
        {"diseases-k9.txt", dcm + "rhythm: 1st Degree AV Block\n",
         "diseases-k9.txt, line 4: \"1st Degree AV Block\" is not a column of [Rhythm K9]"},
        {"diseases-k9.txt", dcm + "hx: Breed\n",
         "diseases-k9.txt, line 4: \"Breed\" is not a column of [Hx K9]"},
        {"diseases-fel.txt", "disease: HCM\nfilter: 1\nmeasure: Rate >\nbreeds: Boxer\n",
         "diseases-fel.txt, line 4: breed \"Boxer\" is not in breeds-cat.txt"},
        {"diseases-k9.txt", dcm + "\n" + "disease: Dilated Cardiomyopathy\nfilter: 1\nmeasure: Rate <\n",
         "diseases-k9.txt, line 5: duplicate disease name \"Dilated Cardiomyopathy\" (first at line 1)"},
        {"diseases-k9.txt", dcm + "\ndisease: DCM\nfilter: 2\nmeasure: Rate >\n",
         "diseases-k9.txt, line 5: disease \"DCM\" has the same rows as \"Dilated cardiomyopathy\" (line 1)"},
        {"diseases-k9.txt", "disease: Fleas\nfilter: 2\nhx: Pruritus\n",
         "diseases-k9.txt, line 1: disease \"Fleas\" has no measure, morph or rhythm sign (write \"ecg: "
         "none\" for "
         "a disease without ECG signs)"},
        {"diseases-k9.txt", dcm + "ecg: none\n",
         "diseases-k9.txt, line 1: disease \"Dilated cardiomyopathy\" has \"ecg: none\" and ECG signs as "
         "well"},
        {"diseases-k9.txt", "disease: Nothing\nfilter: 2\necg: none\n",
         "diseases-k9.txt, line 1: disease \"Nothing\" has no sign at all"},
        {"diseases-k9.txt", "disease: DCM\nfilter: 4\n",
         "diseases-k9.txt, line 2: filter \"4\" of disease \"DCM\" is not 1, 2 or 3"},
        {"diseases-k9.txt", "disease: DCM\nmeasure: Rate >\n",
         "diseases-k9.txt, line 1: disease \"DCM\" has no \"filter:\" line"},
        {"diseases-k9.txt", "disease: AAUnknown\nfilter: 1\n",
         "diseases-k9.txt, line 1: \"AAUnknown\" is reserved for the case row"},
        {"diseases-k9.txt", "disease: " + QString(51, 'x') + "\nfilter: 1\n",
         "diseases-k9.txt, line 1: disease name \"" + QString(51, 'x') + "\" is longer than 50 characters"},
        {"diseases-k9.txt", dcm + "\nfilter: 2\n",
         "diseases-k9.txt, line 5: \"filter:\" stands outside a block (no \"disease:\" line above it)"},
        {"diseases-k9.txt", dcm + "signs: Rate <\n", "diseases-k9.txt, line 4: unknown key \"signs:\""},
        {"breeds-dog.txt", "1 Cross Breed\n501 Giant\n",
         "breeds-dog.txt, line 2: breed number 501 of \"Giant\" is outside 1..500"},
        {"breeds-cat.txt", "500 Siamese\n",
         "breeds-cat.txt, line 1: breed number 500 of \"Siamese\" is outside 501..32767"},
        {"breeds-dog.txt", "1 Cross Breed\n1 Boxer\n",
         "breeds-dog.txt, line 2: breed number 1 is used twice"},
        {"breeds-dog.txt", "1 Boxer\n2 Boxer\n", "breeds-dog.txt, line 2: breed \"Boxer\" is listed twice"},
        {"breeds-dog.txt", "Boxer\n", "breeds-dog.txt, line 1: \"Boxer\" is not \"<number> <name>\""},
        {"rhythm-wizard-rows.txt", "rhythm: Odd\nfeatures: P: Normal configuration; Normal configuration\n",
         "rhythm-wizard-rows.txt, line 2: \"Normal configuration\" is not a column of [Rhythm Wizard]"},
        {"rhythm-wizard-rows.txt", "rhythm: A\nfeatures: Rate: Normal\n\nrhythm: B\nfeatures: Rate: Normal\n",
         "rhythm-wizard-rows.txt, line 4: rhythm \"B\" has the same features as \"A\" (line 1)"},
        {"features/morph-fel.txt", "P Waves Notched\nST Coving\n",
         "features/morph-fel.txt: 2 columns listed, 7 expected"},
    };
    // Each case gets a fresh copy of the sources with one file replaced, so only that one fault is
    // present.
    for (const auto& c : cases) {
        QTemporaryDir folder;
        fillDataFolder(folder.path());
        writeFile(folder.filePath(c.file), c.text);
        try {
            loadReferenceSet(folder.path());
            // ADD_FAILURE rather than FAIL keeps the loop going, so every case that is wrongly
            // accepted is reported.
            ADD_FAILURE() << "accepted: " << c.message.toStdString();
        } catch (const ReferenceDataError& e) {
            // The whole message is compared, including the file name, the line number and the
            // quoting.
            EXPECT_EQ(e.description, c.message);
        }
    }
}

TEST(ReferenceData, BreedNumberListText) {
    // An empty list gives "0", the value the case row holds in Breed; otherwise each number is
    // wrapped in semicolons, so 12 and 45 give ";12;45;".
    EXPECT_EQ(breedNumberList({}), "0");
    EXPECT_EQ(breedNumberList({12}), ";12;");
    EXPECT_EQ(breedNumberList({12, 45}), ";12;45;");
}

TEST_F(SchemaTest, SourcesWrittenOnWindowsReadTheSame) {
    // A byte order mark, CRLF line ends, a comment line and trailing spaces after "Boxer" must all
    // be ignored when reading.
    writeFile(dataFolder() + "/breeds-dog.txt",
              "\xEF\xBB\xBF# dogs\r\n1 Cross Breed\r\n2 Boxer  \r\n3 Dobermann\r\n4 Great Dane\r\n");
    const ReferenceSet set = loadReferenceSet(dataFolder());
    ASSERT_EQ(set.dog.breeds.size(), 4);
    EXPECT_EQ(set.dog.breeds[0].name, "Cross Breed");
    EXPECT_EQ(set.dog.breeds[1].name, "Boxer");
    // The first dog disease still resolves to breeds 3, 2 and 4 in its listed order against the
    // rewritten breed file.
    EXPECT_EQ(set.dog.diseases[0].breedNumbers, QList<int>({3, 2, 4}));
}

// Guards the shipped reference data: every sign is a column, every breed exists, no twin rows.
TEST(ReferenceData, ShippedDataLoadsCleanly) {
    ReferenceSet set;
    try {
        // Called with no folder, so the shipped reference data is loaded; the catch turns a load
        // error into a failure that shows its message.
        set = loadReferenceSet();
    } catch (const AppError& e) {
        FAIL() << e.description.toStdString();
    }
    EXPECT_EQ(set.columns.of(Category::Measure, Species::Dog), Measure);
    EXPECT_EQ(set.columns.of(Category::Morph, Species::Dog), MorphK9);
    EXPECT_EQ(set.columns.of(Category::Morph, Species::Cat), MorphFel);
    EXPECT_EQ(set.columns.of(Category::Rhythm, Species::Dog), RhythmK9);
    EXPECT_EQ(set.columns.of(Category::Rhythm, Species::Cat), RhythmFel);
    EXPECT_FALSE(set.dog.diseases.isEmpty());
    EXPECT_FALSE(set.cat.diseases.isEmpty());

    // Every rhythm of both checklists can be found with the wizard.
    QStringList wizardRhythms;
    for (const RhythmWizardRow& row : set.wizardRows)
        wizardRhythms.append(row.rhythm);
    // Maps cat captions to the wizard rhythm names they stand for; any other caption is looked up
    // as itself.
    const QHash<QString, QStringList> catNames = {
        {"1st Degree AV Block", {"First degree AV Block"}},
        {"Sinus Arhythmia / Wandering Pace", {"Sinus Arrhythmia", "Wandering pacemaker"}}};
    for (const QString& caption : RhythmK9 + RhythmFel)
        for (const QString& name : catNames.value(caption, {caption}))
            EXPECT_TRUE(wizardRhythms.contains(name)) << name.toStdString();
    // The wizard has an extra row for normal sinus rhythm, which is not a checklist column.
    EXPECT_TRUE(wizardRhythms.contains("Normal Sinus Rhythm (no box to tick)"));
}

TEST(ReferenceData, WizardRowsDescribeTheRhythms) {
    const ReferenceSet set = loadReferenceSet();
    // Collects the wizard captions whose flag is set in every row with this rhythm name; flags
    // line up with set.columns.wizard by index.
    auto features = [&](const QString& rhythm) {
        QStringList on;
        for (const RhythmWizardRow& row : set.wizardRows)
            if (row.rhythm == rhythm)
                for (int i = 0; i < row.flags.size(); ++i)
                    if (row.flags[i])
                        on.append(set.columns.wizard[i]);
        return on;
    };
    const QStringList af = features("Atrial Fibrillation");
    for (const char* f : {"P: None (or some missing)", "R-R: Varies randomly", "QRS: Normal configuration",
                          "Rate: Ventricular tachycardia"})
        EXPECT_TRUE(af.contains(f)) << f;
    for (const char* f : {"P: Normal configuration", "P: Each QRS has a P wave", "P-R: Constant"})
        EXPECT_FALSE(af.contains(f)) << f;
    const QStringList nsr = features("Normal Sinus Rhythm (no box to tick)");
    for (const char* f : {"P: Normal configuration", "QRS: Normal configuration", "Rate: Normal"})
        EXPECT_TRUE(nsr.contains(f)) << f;
    EXPECT_FALSE(nsr.contains("R-R: Varies randomly"));
    EXPECT_TRUE(features("3rd Degree AV Block").contains("QRS: No fixed P-QRS relation"));
}

TEST_F(SchemaTest, SchemaVersionAndUpgradeSteps) {
    createDatabase(dbPath(), dataFolder());
    EXPECT_EQ(schemaVersion(dbPath()), Schema::CurrentVersion);
    {
        // The program's own database layer accepts the new file.
        const auto opened = Database::open(dbPath());
        EXPECT_EQ(schemaVersion(*opened), Schema::CurrentVersion);
        EXPECT_EQ(opened->OpenRecordset("CLIENT")->RecordCount(), 1);
    }

    Reader r(dbPath());
    QSqlDatabase db = r.db();
    upgradeDatabase(db); // already current: nothing to do
    const int current = Schema::CurrentVersion;
    EXPECT_EQ(schemaVersion(db), current);

    // Each step starts from its listed version; the first creates a table, and the second creates
    // one and then throws.
    const QList<Schema::UpgradeStep> steps = {
        {current, [](QSqlDatabase& d) { QSqlQuery(d).exec("CREATE TABLE [Added] (x INTEGER)"); }},
        {current + 1,
         [](QSqlDatabase& d) {
             QSqlQuery(d).exec("CREATE TABLE [Half] (x INTEGER)");
             throw AppError(ErrNo::InvalidArgument, "step failed");
         }},
    };
    // The target is current + 2, so both steps run and the second one throws.
    EXPECT_THROW(Schema::upgradeDatabase(db, steps, current + 2), AppError);
    // The first step stays done, the failing one is rolled back whole.
    EXPECT_EQ(schemaVersion(db), current + 1);
    EXPECT_TRUE(db.tables().contains("Added"));
    EXPECT_FALSE(db.tables().contains("Half"));
    // A database newer than the program is refused.
    EXPECT_THROW(upgradeDatabase(db), AppError);

    // A file without the meta table has no version and is not upgraded.
    const QString plain = dir.filePath("plain.db");
    {
        Reader p(plain);
        QSqlQuery(p.db()).exec("CREATE TABLE t (x)");
        QSqlDatabase pdb = p.db();
        // With no meta table the version reads as 0, and upgrading a version-0 file throws.
        EXPECT_EQ(schemaVersion(pdb), 0);
        EXPECT_THROW(upgradeDatabase(pdb), AppError);
    }
    // A missing file throws instead of being created empty.
    EXPECT_THROW(schemaVersion(dir.filePath("missing.db")), AppError);
}

// A database of an earlier version is usable as it stands and gains what later versions added (the surname
// search index, the tables of imported databases and cases) in its upgrade, which a failure undoes whole; a
// new database has them from the start. An earlier import's record of its file is kept.
TEST_F(SchemaTest, AnOlderDatabaseGainsTheIndexAndTheTablesOfLaterVersions) {
    createDatabase(dbPath(), dataFolder());
    // A new database has exactly the surname index on the case table and both import tables.
    EXPECT_EQ(caseTableIndexes(*Database::open(dbPath())), QStringList(Schema::SurnameKeyIndex));
    for (const QString& table : {Schema::ImportedDatabasesTable, Schema::ImportedCasesTable})
        EXPECT_TRUE(Database::open(dbPath())->tableNames().contains(table)) << table.toStdString();

    const std::pair<int, void (*)(const QString&)> olderVersions[] = {{1, makeFirstVersionDatabase},
                                                                      {2, makeSecondVersionDatabase},
                                                                      {3, makeThirdVersionDatabase},
                                                                      {4, makeFourthVersionDatabase}};
    for (const auto& [version, make] : olderVersions) {
        SCOPED_TRACE(version);
        const QString older = dir.filePath(QString("older%1/Tavrin.db").arg(version));
        QDir().mkpath(QFileInfo(older).path());
        make(older);
        auto db = Database::open(older);
        ASSERT_EQ(schemaVersion(*db), version);
        // ImportedDatabases exists from version 3 on; ImportedCases exists in none of versions 1
        // to 4.
        ASSERT_EQ(db->tableNames().contains(Schema::ImportedDatabasesTable), version >= 3);
        ASSERT_FALSE(db->tableNames().contains(Schema::ImportedCasesTable));
        if (version >= 3)
            db->Execute(
                "INSERT INTO [ImportedDatabases] VALUES ('d1', 3, '2025-01-02 03:04:05', '/old/Tavrin.db')");
        // Only the version 1 database lacks an index on the case table.
        ASSERT_EQ(caseTableIndexes(*db).isEmpty(), version == 1);
        // The older database passes the usability check before it is upgraded.
        EXPECT_NO_THROW(requireUsableDatabase(*db));
        upgradeDatabase(*db);
        EXPECT_EQ(schemaVersion(*db), Schema::CurrentVersion);
        EXPECT_EQ(caseTableIndexes(*db), QStringList(Schema::SurnameKeyIndex));
        EXPECT_TRUE(missingSchemaParts(*db).isEmpty()) << missingSchemaParts(*db).join(", ").toStdString();
        EXPECT_EQ(db->OpenRecordset("CLIENT")->RecordCount(), 1);
        EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) FROM [ImportedDatabases]")->Field(0).toInt(),
                  version >= 3 ? 1 : 0);
        EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) FROM [ImportedCases]")->Field(0).toInt(), 0);
    }

    // A step that fails leaves the database as it was, at version 1.
    const QString damaged = dir.filePath("damaged/Tavrin.db");
    QDir().mkpath(dir.filePath("damaged"));
    makeFirstVersionDatabase(damaged);
    auto db = Database::open(damaged);
    // Renaming Surname makes an upgrade step fail on this database.
    db->Execute("ALTER TABLE [CLIENT] RENAME COLUMN [Surname] TO [Name]");
    EXPECT_THROW(upgradeDatabase(*db), AppError);
    EXPECT_EQ(schemaVersion(*db), 1);
    // The version and the missing index both show that nothing of the failed upgrade stayed.
    EXPECT_TRUE(caseTableIndexes(*db).isEmpty());
}

// The rhythm wizard's rows are reference data: an older database takes the ones this program ships, whole and
// in their order, when the start (or the move to another file) brings it up to date.
TEST_F(SchemaTest, AnOlderDatabaseTakesTheShippedRhythmWizardRows) {
    // One line a row, so that a failure shows the rows that differ.
    const auto text = [](const QList<QVariantList>& rows) {
        QStringList lines;
        for (const QVariantList& row : rows) {
            QStringList values;
            for (const QVariant& v : row)
                values << v.toString();
            lines << values.join('|');
        }
        return lines.join('\n').toStdString();
    };
    QList<QVariantList> shippedRows;
    for (const RhythmWizardRow& row : loadReferenceSet().wizardRows) {
        // Each shipped row is built as the rhythm name followed by its flags as integers, the same
        // layout as a table row.
        QVariantList values{row.rhythm};
        for (int flag : row.flags)
            values << flag;
        shippedRows << values;
    }
    const std::string shipped = text(shippedRows);

    // Version 5 is included here, unlike the index test, so the wizard rows are replaced for every
    // older version.
    const std::pair<int, void (*)(const QString&)> olderVersions[] = {{1, makeFirstVersionDatabase},
                                                                      {2, makeSecondVersionDatabase},
                                                                      {3, makeThirdVersionDatabase},
                                                                      {4, makeFourthVersionDatabase},
                                                                      {5, makeFifthVersionDatabase}};
    for (const auto& [version, make] : olderVersions) {
        SCOPED_TRACE(version);
        const QString older = dir.filePath(QString("older%1/Tavrin.db").arg(version));
        QDir().mkpath(QFileInfo(older).path());
        make(older);
        // The older file must differ from the shipped rows, or the check below would prove
        // nothing; the temporary Reader closes its connection before CheckDatabase opens the file.
        ASSERT_NE(text(Reader(older).rows(RhythmWizardTable)), shipped);
        // CheckDatabase brings the file up to the current version and reports no fault.
        const DatabaseCheck check = CheckDatabase(older);
        EXPECT_EQ(check.fault, DatabaseFault::None) << check.detail.toStdString();
        EXPECT_EQ(schemaVersion(older), Schema::CurrentVersion);
        EXPECT_EQ(text(Reader(older).rows(RhythmWizardTable)), shipped);
    }
}

TEST(ReferenceData, ShippedDatabaseKeepsOneRowOrder) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Tavrin.db");
    // Without a data folder, the database is built from the shipped data.
    createDatabase(path);
    Reader r(path);
    for (const char* suffix : {"K9", "Fel"}) {
        // The expected diseases are read from the database's own disease list, because the shipped
        // set is not written out in this test.
        const QStringList diseases = r.column(QStringLiteral("Disease list %1").arg(suffix), 0);
        EXPECT_FALSE(diseases.isEmpty());
        expectOneRowOrder(r, suffix, diseases);
    }
    EXPECT_EQ(schemaVersion(path), Schema::CurrentVersion);
}
