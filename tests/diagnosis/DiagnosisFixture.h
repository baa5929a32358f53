#pragma once
// A database in a temporary folder (the full reference content, or the small test set) whose case working
// rows are set straight through SQL, with scripted dialogs and the program folder in the same place.
#include "common/CaseRows.h"
#include "common/FilterDialogAnswer.h"
#include "common/ListItems.h"
#include "core/Analysis.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "core/ReferenceData.h"
#include "core/Schema.h"
#include "diagnosis/Generator.h"
#include "diagnosis/frmFilters.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <memory>

inline const QString SmallRefData = QStringLiteral(VANTREL_TEST_DATA "/refdata");

struct TallyRow {
    double full = 0, ecg = 0, hx = 0, clin = 0;
    bool operator==(const TallyRow&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const TallyRow& t) {
    return os << "{full " << t.full << ", ecg " << t.ecg << ", hx " << t.hx << ", clin " << t.clin << "}";
}

class DiagnosisFixture : public ::testing::Test {
protected:
    // The full reference content unless dataFolder names another.
    void makeDatabase(const QString& dataFolder = {}) {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(dataFolder.isEmpty() ? "Tavrin.db" : "Small.db");
        if (dataFolder.isEmpty())
            createDatabase(path);
        else
            createDatabase(path, dataFolder);
        DatabasePath = path;
        AppFolder = dir.path() + "/";
        currentCase().caseNo = 1;
        currentCase().species = "D";
        currentCase().sizeCode = "M";
        currentCase().animalName = "Rex";
        currentCase().surname = "Example";
        // A medium-sized dog's limits, as the main window sets them.
        RateLimit = 160;
        QrsLimit = 55;
        RHeightLimit = 2.75f;
        database.reset();
        database = Database::open(path);
        // The case records a normal dog's measurements and nothing else but what a test flags.
        setNormalMeasurements("D");
        dialogs.reset();
        dialogs = std::make_unique<FakeDialogs>();
        Generator::GraphZoomed = {};
        Generator::ListZoomed = {};
    }

    // The small test set: two dog diseases and a skin disease, two cat diseases, short breed lists.
    void makeSmallDatabase() {
        const QString folder = dir.filePath("data");
        auto copy = [](const QString& from, const QString& to) {
            QDir().mkpath(QFileInfo(to).absolutePath());
            ASSERT_TRUE(QFile::copy(from, to)) << to.toStdString();
        };
        QDirIterator it(QStringLiteral(":/data/features"));
        while (it.hasNext()) {
            const QString file = it.next();
            copy(file, folder + "/features/" + QFileInfo(file).fileName());
        }
        copy(":/data/rhythm-wizard-rows.txt", folder + "/rhythm-wizard-rows.txt");
        for (const char* name : {"breeds-dog.txt", "breeds-cat.txt", "diseases-k9.txt", "diseases-fel.txt"})
            copy(SmallRefData + "/" + name, folder + "/" + name);
        makeDatabase(folder);
    }

    void TearDown() override {
        Forms::unloadAll();
        dialogs.reset();
        database.reset();
        resetSharedState();
    }

    static QString speciesTable(ReferenceData::Category c, const QString& species) {
        return ReferenceData::featureTableName(c, species == "C" ? ReferenceData::Species::Cat
                                                                 : ReferenceData::Species::Dog);
    }

    // Records findings with the case as the program keeps them, by the name of their flag column: a
    // checklist's caption (its column's name) joins the case's finding text; the measurement flags of one
    // call get, over the species' normal measurements, a measurement that the analysis finds abnormal in a
    // dog and in a cat.
    void flagCase(ReferenceData::Category c, const QStringList& names, const QString& species = "D") {
        const QStringList columns = database->fieldNames(speciesTable(c, species));
        for (const QString& name : names)
            ASSERT_TRUE(columns.contains(name)) << name.toStdString();
        if (c == ReferenceData::Category::Measure) {
            setNormalMeasurements(species);
            for (const QString& name : names) {
                const auto m = AbnormalMeasurements.find(name);
                ASSERT_NE(m, AbnormalMeasurements.end()) << name.toStdString();
                setClientField(m->second.first, m->second.second);
            }
            return;
        }
        const QString field = c == ReferenceData::Category::Morph    ? "Morph"
                              : c == ReferenceData::Category::Rhythm ? "Rhythm"
                              : c == ReferenceData::Category::Hx     ? "Hx"
                                                                     : "Clin";
        QString text = clientField(field).toString();
        if (text == "No Data")
            text.clear();
        for (const QString& name : names)
            text += name + "\r\n";
        setClientField(field, text);
    }
    inline static const std::map<QString, std::pair<QString, double>> AbnormalMeasurements = {
        {"P Ht >", {"P Ht", 0.5}},
        {"P width >", {"P Width", 50}},
        {"P-R Int >", {"P-R Intv", 150}},
        {"P-R Int <", {"P-R Intv", 40}},
        {"R Ht >", {"R Ht", 3.5}},
        {"QRS width >", {"QRS Width", 70}},
        {"T Ht >", {"T Ht", 2}},
        {"S-T depression", {"S-T Dep", 0.3}},
        {"S-T elevation", {"S-T Dep", -0.3}},
        {"Q-T Int >", {"Q-T Intv", 300}},
        {"Q-T Int <", {"Q-T Intv", 100}},
        {"Rate >", {"Rate", 300}},
        {"Rate <", {"Rate", 50}},
        {"E axis dev right", {"E Axis", 170}},
        {"E axis dev left", {"E Axis", -50}},
    };

    // Every box within its limits, so that only the flagged measurements are findings (a case with a box left
    // empty is not scored).
    void setNormalMeasurements(const QString& species) {
        const double dog[MeasureBoxCount] = {0.3, 30, 100, 1.8, 50, 0.3, 0.1, 200, 120, 70};
        const double cat[MeasureBoxCount] = {0.1, 30, 70, 0.7, 30, 0.25, 0, 150, 194, 100};
        for (int i = 0; i < MeasureBoxCount; ++i)
            setClientField(measureClientFields()[size_t(i)], species == "C" ? cat[i] : dog[i]);
    }

    void setClientField(const QString& field, const QVariant& value, int caseNo = 1) {
        database->Execute(QStringLiteral("UPDATE CLIENT SET %1 = ? WHERE CaseNo = ?").arg(quoteName(field)),
                          {value, caseNo});
    }

    QVariant clientField(const QString& field, int caseNo = 1) {
        return clientRowField(*database, caseNo, field);
    }

    QMap<QString, TallyRow> tallies(const QString& species = "D") {
        QMap<QString, TallyRow> out;
        QSqlQuery q = database->run(
            QStringLiteral("SELECT Disease, [Full Tally], [ECG Tally], [Hx Tally], [Clin Tally] FROM %1")
                .arg(quoteName(ReferenceData::tallyTableName(species == "C" ? ReferenceData::Species::Cat
                                                                            : ReferenceData::Species::Dog))),
            {});
        while (q.next())
            out[q.value(0).toString()] = {q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble(),
                                          q.value(4).toDouble()};
        return out;
    }

    // The generator on the open case, as the main window opens it.
    Generator& openGenerator() {
        Generator& g = Forms::get<Generator>();
        g.Data3->DatabaseName = DatabasePath;
        g.Data3->RecordSource = QStringLiteral("Select * FROM [CLIENT] WHERE CASENO = 1");
        g.Data3->Refresh();
        g.Show();
        return g;
    }

    // Answers the next filter dialog with the given option once it shows.
    static void chooseFilter(int option) { answerNextFilterDialog(option); }

    // Run (which goes on into Graph) with a filter and an answer to the number prompt.
    void runWith(Generator& g, int filter, const QString& answer) {
        chooseFilter(filter);
        dialogs->answerInput(answer);
        g.Run->click();
    }
    void graphWith(Generator& g, int filter, const QString& answer) {
        chooseFilter(filter);
        dialogs->answerInput(answer);
        g.Graph->click();
    }

    QStringList msgTexts() const {
        QStringList out;
        for (const DialogRecord& r : dialogs->recordsOf("MsgBox"))
            out << r.text;
        return out;
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Database> database;
    std::unique_ptr<FakeDialogs> dialogs;
};
