// Switching the main window from one case to another: every opener shows the whole chosen case or, when any
// step fails, leaves the open case open and shown as it was; the case being left keeps its stored analysis.
#include "MainWindowFixture.h"
#include "common/ListItems.h"
#include "common/OtherComputer.h"
#include "core/OpenCase.h"

#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "core/Conversions.h"
#include "diagnosis/Generator.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <random>

namespace {

enum class Opener { Recent, Linked, Locator, Network };

const char* nameOf(Opener o) {
    switch (o) {
    case Opener::Recent:
        return "Recent";
    case Opener::Linked:
        return "Linked";
    case Opener::Locator:
        return "Locator";
    case Opener::Network:
        return "Network";
    }
    return "";
}

// All the main window shows of the open case, and the shared state behind it.
struct Shown {
    int16_t caseNo;
    QString surname, animalName, species, ageText, sizeCode, details, analysis, rowCaseNo;
    QStringList boxes, colours;
    QList<bool> ticks;
    float rateLimit;
    bool operator==(const Shown&) const = default;
};

class SwitchingCases : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // Case 20: a small dog with every field filled, known to the practice program as record 820.
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Telephone, Species, Breed, Sex, Age, Size, "
            "LinkedRecNo, [R Ht], Analysis) VALUES (20, 'Grey', 'Dot', '555 0303', 'D', 'Pug', 'F', "
            "' 3yrs  0mths', 'S', 820, 1, 'ANALYSIS (Canine)\r\n')");
    }

    // Opens case caseNo (named Dot Grey) the way the opener does.
    void open(Opener how, int caseNo = 20) {
        switch (how) {
        case Opener::Recent:
            w->RecentCli[4]->setText(QStringLiteral("Case# %1, Dot Grey").arg(caseNo));
            w->RecentCli_Click(4);
            break;
        case Opener::Linked:
            LinkedRecNoText = "820";
            w->Hidden2_Click();
            break;
        case Opener::Network:
            // A copy of the database whose first case is the one to open.
            dialogs->answerOpenFile(copyShowingFirst(caseNo));
            w->NetWorkECG_Click();
            break;
        case Opener::Locator:
            openFromLocator(caseNo);
            break;
        }
        settle();
    }

    Shown shown() const {
        Shown s;
        s.caseNo = currentCase().caseNo;
        s.surname = currentCase().surname;
        s.animalName = currentCase().animalName;
        s.species = currentCase().species;
        s.ageText = currentCase().ageText;
        s.sizeCode = currentCase().sizeCode;
        s.details = w->CliDetails->text();
        s.analysis = w->SumMeasure->toPlainText();
        Recordset* rs = w->Data1->recordset();
        s.rowCaseNo = rs && rs->hasCurrent() ? rs->Field("CaseNo").toString() : QString("<none>");
        for (QLineEdit* box : w->measureBoxes()) {
            s.boxes << box->text();
            s.colours << box->palette().color(QPalette::Base).name();
        }
        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu})
            s.ticks << a->isChecked();
        s.rateLimit = RateLimit;
        return s;
    }

    // Case 1 shown in full, as after opening it: its details, an abnormal box, its findings ticked.
    void showCaseOne() {
        currentCase().surname = "Smith";
        currentCase().animalName = "Rex";
        currentCase().ageText = " 1yrs  0mths";
        w->CliDetails->setText("Rex Smith\r\nDog, M\r\nCollie\r\n 1yrs  0mths\r\nTel: ");
        enter(w->RHtTx, "3.5");
        for (QAction* a : {w->MenuRhythm, w->Morphology, w->HxMenu, w->ClinMenu}) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        dialogs->clear();
    }
};

std::string describe(const Shown& s) {
    return QStringLiteral("case %1 (row %2) %3 %4 [%5] boxes %6 colours %7")
        .arg(s.caseNo)
        .arg(s.rowCaseNo, s.animalName, s.surname, QString(s.details).replace("\r\n", "|"), s.boxes.join(','),
             s.colours.join(','))
        .toStdString();
}

} // namespace

// A case with an empty field (the example case has no telephone; imported cases may lack sex, age or size)
// opens in full through every opener: the details name it, with the empty field left blank.
TEST_F(SwitchingCases, ACaseWithAnEmptyFieldOpensInFullThroughEveryOpener) {
    struct Empty {
        const char* field;
        const char* details;
    };
    const Empty empties[] = {
        {"Telephone", "Dot Grey\r\nDog, F\r\nPug\r\n 3yrs  0mths\r\nTel: "},
        {"Sex", "Dot Grey\r\nDog, \r\nPug\r\n 3yrs  0mths\r\nTel: 555 0303"},
        {"Age", "Dot Grey\r\nDog, F\r\nPug\r\n\r\nTel: 555 0303"},
        {"Size", "Dot Grey\r\nDog, F\r\nPug\r\n 3yrs  0mths\r\nTel: 555 0303"},
    };
    for (Opener how : {Opener::Recent, Opener::Linked, Opener::Locator}) {
        for (const Empty& e : empties) {
            SCOPED_TRACE(std::string(nameOf(how)) + " without " + e.field);
            database()->Execute("UPDATE CLIENT SET Telephone = '555 0303', Sex = 'F', Age = ' 3yrs  0mths', "
                                "Size = 'S' WHERE CaseNo = 20");
            database()->Execute(
                QStringLiteral("UPDATE CLIENT SET [%1] = NULL WHERE CaseNo = 20").arg(e.field));
            openCase(1, "D", "M");
            dialogs->clear();
            open(how);
            EXPECT_TRUE(dialogs->records.isEmpty()) << dialogs->texts().join("|").toStdString();
            const Shown s = shown();
            EXPECT_EQ(s.caseNo, 20);
            EXPECT_EQ(s.rowCaseNo, "20");
            EXPECT_EQ(s.animalName, "Dot");
            EXPECT_EQ(s.surname, "Grey");
            EXPECT_EQ(s.details, e.details);
            EXPECT_TRUE(clientField("Analysis", 20).toString().startsWith("ANALYSIS (Canine)\r\n"));
        }
    }
}

// Every opener that shows another case starts it afresh: its findings screens not yet visited, its boxes
// coloured by its own analysis under its own size limits, and its measurements photographed, whatever the
// case before had.
TEST_F(SwitchingCases, EveryOpenerStartsTheCaseItShowsAfresh) {
    // Normal values for a small dog; the rate is above the limit of the medium dog open before.
    database()->Execute("UPDATE CLIENT SET [P Ht] = .3, [P Width] = 40, [P-R Intv] = 100, [R Ht] = 1.8, "
                        "[QRS Width] = 45, [T Ht] = .3, [S-T Dep] = .1, [Q-T Intv] = 200, Rate = 170, "
                        "[E Axis] = 70 WHERE CaseNo = 20");
    for (Opener how : {Opener::Recent, Opener::Locator, Opener::Network}) {
        SCOPED_TRACE(nameOf(how));
        openCase(1, "D", "M");
        showCaseOne();
        w->Hidden_Click();
        w->Photograph();
        ASSERT_NE(shown().colours, QStringList(10, "#ffffff")); // the R height of case 1 is abnormal
        open(how);
        EXPECT_TRUE(dialogs->recordsOf("MsgBox").isEmpty() || how == Opener::Network)
            << dialogs->texts().join("|").toStdString();
        const Shown s = shown();
        EXPECT_EQ(s.animalName, "Dot");
        EXPECT_EQ(s.ticks, QList<bool>(4, false));
        EXPECT_EQ(s.colours, QStringList(10, "#ffffff")) << describe(s);
        EXPECT_EQ(s.rateLimit, 180.0f);
        EXPECT_TRUE(s.analysis.startsWith("ANALYSIS (Canine)")) << s.analysis.toStdString();
        EXPECT_FALSE(s.analysis.contains("Tachycardia")) << s.analysis.toStdString();
        const auto& photo = w->snapshot().values();
        EXPECT_EQ(photo[size_t(MeasureBox::Rate)], 170.0f);
        EXPECT_EQ(photo[size_t(MeasureBox::RHt)], 1.8f);
        dialogs->clear();
    }
}

// Any step of a switch that fails leaves the open case open: its row, its details, its shared state, its
// boxes with their colours and its findings ticks, exactly as they were.
TEST_F(SwitchingCases, AFailedSwitchLeavesTheOpenCaseShownAsItWas) {
    struct Failure {
        Opener how;
        const char* what;
        std::function<void()> arrange;
        int caseNo;
        const char* message;
    };
    const Failure failures[] = {
        {Opener::Recent, "case deleted",
         [this] { database()->Execute("DELETE FROM CLIENT WHERE CaseNo = 20"); }, 20,
         "This record no longer exists and must have been deleted. Please choose again."},
        {Opener::Recent, "entry never filled", [this] { w->RecentCli[4]->setText("?"); }, -1,
         "Error no  5 => Invalid procedure call or argument"},
        {Opener::Recent, "case left cannot be stored",
         [this] {
             w->PHeight->setText("abc"); // typed, still in the box while the refusal is up
         },
         20, "Error no  13 => Type mismatch"},
        {Opener::Locator, "case deleted after it was listed",
         [this] { database()->Execute("UPDATE CLIENT SET CaseNo = 21 WHERE CaseNo = 20"); }, 20,
         "No current record."},
        {Opener::Locator, "case left cannot be stored", [this] { w->PHeight->setText("abc"); }, 20,
         "Type mismatch"},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(std::string(nameOf(f.how)) + ": " + f.what);
        openCase(1, "D", "M");
        showCaseOne();
        const Shown before = shown();
        if (f.how == Opener::Locator) {
            inLocator([&](LocCli& loc) {
                const auto found = findRows(loc.ClientListing, "(CASE:20)", Qt::MatchEndsWith);
                ASSERT_EQ(found.size(), 1);
                loc.ClientListing->setCurrentIndex(found[0]);
                f.arrange();
                loc.ClientListing_DblClick();
                EXPECT_TRUE(Forms::loaded<LocCli>()); // still there to choose again
            });
        } else {
            w->RecentCli[4]->setText("Case# 20, Dot Grey");
            f.arrange();
            w->RecentCli_Click(4);
            settle();
        }
        EXPECT_EQ(dialogs->texts(), QStringList(f.message));
        Shown after = shown();
        if (QString(f.what) == "case left cannot be stored")
            after.boxes[0] = before.boxes[0]; // what was typed stays in the box, unstored
        EXPECT_EQ(after, before) << "before: " << describe(before) << "\nafter:  " << describe(after);
        database()->Execute("DELETE FROM CLIENT WHERE CaseNo IN (20, 21)");
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Telephone, Species, Breed, Sex, Age, Size, "
            "LinkedRecNo) VALUES (20, 'Grey', 'Dot', '555 0303', 'D', 'Pug', 'F', ' 3yrs  0mths', 'S', 820)");
        w->PHeight->setText("");
        dialogs->clear();
    }
}

// Open Case shows the stale marker while the vet chooses; the case being left keeps its stored analysis
// however the choice ends.
TEST_F(SwitchingCases, TheCaseLeftThroughOpenCaseKeepsItsStoredAnalysis) {
    struct Ending {
        const char* what;
        std::function<void(LocCli&)> inLocator;
        std::function<void()> after;
    };
    const auto choose = [](int caseNo) {
        return [caseNo](LocCli& loc) {
            const auto found =
                findRows(loc.ClientListing, QStringLiteral("(CASE:%1)").arg(caseNo), Qt::MatchEndsWith);
            ASSERT_EQ(found.size(), 1);
            loc.ClientListing->setCurrentIndex(found[0]);
            loc.ClientListing_DblClick();
        };
    };
    const Ending endings[] = {
        {"another case chosen", choose(20), [] {}},
        {"the same case chosen again", choose(1), [] {}},
        {"locator closed, then the details edited", [](LocCli& loc) { loc.close(); },
         [this] { w->EditAnCli_Click(); }},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.what);
        openCase(1, "D", "M");
        enter(w->RHtTx, "3.5");
        const QString stored = clientField("Analysis").toString();
        ASSERT_EQ(stored, "ANALYSIS (Canine)\r\nElevated R Wave Height\r\n");
        inLocator([&](LocCli& loc) {
            EXPECT_EQ(w->SumMeasure->toPlainText(), StaleAnalysisText);
            e.inLocator(loc);
        });
        e.after();
        settle();
        EXPECT_EQ(clientField("Analysis").toString(), stored);
        EXPECT_EQ(clientField("R Ht").toDouble(), 3.5);
        Forms::unload<CaseDetails>();
        dialogs->clear();
    }
}

// The details window belongs to the case it was opened for. Whichever way another case is opened it closes,
// so that its Update can never write the case left over the case now shown; opening the same case again
// leaves it open.
TEST_F(SwitchingCases, TheEditWindowGivesWayWhenAnotherCaseIsOpened) {
    for (Opener how : {Opener::Recent, Opener::Linked, Opener::Locator}) {
        SCOPED_TRACE(nameOf(how));
        openCase(1, "D", "M");
        w->EditAnCli_Click();
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        Forms::get<CaseDetails>().AnName->setText("Changed");
        w->RecentCli[5]->setText("Case# 1, Rex Smith");
        w->RecentCli_Click(5);
        settle();
        ASSERT_TRUE(Forms::loaded<CaseDetails>()); // the same case again: the edit goes on
        open(how);
        EXPECT_FALSE(Forms::loaded<CaseDetails>());
        EXPECT_EQ(currentCase().caseNo, 20);
        EXPECT_EQ(w->CliDetails->text(), "Dot Grey\r\nDog, F\r\nPug\r\n 3yrs  0mths\r\nTel: 555 0303");
        EXPECT_EQ(clientField("AnimalName", 20).toString(), "Dot");
        EXPECT_EQ(clientField("AnimalName", 1).toString(), "Rex");
        EXPECT_EQ(dialogs->texts(), QStringList());
    }
}

// Another computer deletes the open case while it is shown, measurements changed: the vet can still leave it
// by every opener and by New Case, and nothing is said of a row that is no longer there to store.
TEST_F(SwitchingCases, TheOpenCaseDeletedByAnotherComputerCanBeLeftByEveryOpener) {
    struct Leaving {
        const char* what;
        std::function<void()> leave;
        std::function<void()> check;
    };
    const auto opened = [this](Opener how) {
        return Leaving{nameOf(how), [this, how] { open(how); },
                       [this] {
                           EXPECT_EQ(currentCase().caseNo, 20);
                           EXPECT_EQ(shown().rowCaseNo, "20");
                       }};
    };
    const Leaving leavings[] = {
        opened(Opener::Recent),
        opened(Opener::Linked),
        opened(Opener::Locator),
        {"New Case",
         [this] {
             LinkedMode = "0";
             w->NewCase_Click();
             settle();
         },
         [] { EXPECT_TRUE(Forms::loaded<CaseDetails>()); }},
    };
    for (const Leaving& l : leavings) {
        SCOPED_TRACE(l.what);
        database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size) "
                            "VALUES (30, 'Gone', 'Bo', 'D', 'M')");
        openCase(30, "D", "M");
        w->Photograph();
        OtherComputer(path).exec("DELETE FROM CLIENT WHERE CaseNo = 30");
        w->RHtTx->setText("1.5"); // differs from what was shown
        dialogs->clear();
        l.leave();
        EXPECT_EQ(dialogs->texts(), QStringList());
        l.check();
        Forms::unload<CaseDetails>();
    }
}

// Another computer deletes the open case while a measurement is being typed: leaving the box, by Tab or by a
// command that first settles it, says in one message that the case was deleted there and to open another.
TEST_F(SwitchingCases, AMeasurementLeftOnACaseDeletedElsewhereSaysSo) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Tab", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"command", [this] { w->settleMeasurementBox(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // The example case's measurements, so that every other box can be left.
        QStringList measures;
        for (const QString& field : measureClientFields())
            measures << "[" + field + "]";
        database()->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size, " +
                            measures.join(", ") + ") SELECT 30, 'Gone', 'Bo', 'D', 'M', " +
                            measures.join(", ") + " FROM CLIENT WHERE CaseNo = 1");
        openCase(30, "D", "M");
        currentCase().surname = "Gone";
        currentCase().animalName = "Bo";
        focus(w->RHtTx);
        w->RHtTx->selectAll();
        QTest::keyClicks(w->RHtTx, "1.5");
        OtherComputer(path).exec("DELETE FROM CLIENT WHERE CaseNo = 30");
        dialogs->clear();
        leave();
        settle();
        EXPECT_EQ(
            dialogs->texts(),
            QStringList("Case 30 (Bo Gone) has been deleted on another computer, so what is entered for it "
                        "cannot be stored. Choose another case with File > Open Case."));
        EXPECT_EQ(dialogs->last().icon, Dialogs::vbExclamation);
        focus(w->SumMeasure);
    }
}

// The case window's Update and Done read the case row afresh: a measurement changed in the main window but
// not yet left is first settled as leaving the box would (stored, or refused with the case window left open),
// and never dropped by the row read again.
TEST_F(SwitchingCases, TheCaseWindowFirstSettlesAMeasurementChangedInTheMainWindow) {
    LinkedMode = "0";
    for (const bool newCase : {false, true}) {
        for (const QString typed : {"0.5", "abc"}) {
            SCOPED_TRACE((newCase ? "Done " : "Update ") + typed.toStdString());
            database()->Execute("UPDATE CLIENT SET [R Ht] = 1.8 WHERE CaseNo = 1");
            database()->Execute("DELETE FROM CLIENT WHERE CaseNo > 20");
            openCase(1, "D", "M");
            if (newCase) {
                typeNewCase();
            } else {
                w->EditAnCli_Click();
            }
            ASSERT_TRUE(Forms::loaded<CaseDetails>());
            CaseDetails& details = Forms::get<CaseDetails>();
            focus(w->RHtTx);
            w->RHtTx->selectAll();
            QTest::keyClicks(w->RHtTx, typed);
            dialogs->clear();
            (newCase ? details.Done : details.UUpdate)->click();
            settle();
            if (typed == "abc") {
                EXPECT_EQ(dialogs->texts(),
                          QStringList("Your entry is not a number, please check your typing!"));
                EXPECT_TRUE(Forms::loaded<CaseDetails>());
                EXPECT_EQ(clientField("R Ht").toDouble(), 1.8);
            } else {
                EXPECT_EQ(dialogs->texts(), QStringList());
                EXPECT_FALSE(Forms::loaded<CaseDetails>());
                EXPECT_EQ(clientField("R Ht").toDouble(), 0.5);
            }
            Forms::unload<CaseDetails>();
            w->RHtTx->setText("1.8");
        }
    }
}

namespace {

// One of the two practice files of the walk, as the vet last saw and stored it: per case the three
// measurements the walk types (NaN where nothing is stored).
struct FileModel {
    QString path;
    std::map<int, std::array<double, 3>> cases;
};

constexpr double Nothing = std::numeric_limits<double>::quiet_NaN();
const char* const WalkFields[3] = {"P Ht", "R Ht", "Rate"};

bool sameValue(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-4;
}

std::string valuesText(const std::array<double, 3>& v) {
    QStringList out;
    for (double d : v)
        out << (std::isnan(d) ? QString("-") : QString::number(d));
    return out.join(',').toStdString();
}

// What a file holds, read through a connection of its own as another computer would.
std::map<int, std::array<double, 3>> storedIn(const QString& path) {
    std::map<int, std::array<double, 3>> cases;
    const QString name = "walk-reader";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec("SELECT CaseNo, [P Ht], [R Ht], Rate FROM CLIENT"));
        while (q.next()) {
            std::array<double, 3> v{};
            for (int i = 0; i < 3; ++i)
                v[size_t(i)] = q.value(i + 1).isNull() ? Nothing : q.value(i + 1).toDouble();
            cases[q.value(0).toInt()] = v;
        }
    }
    QSqlDatabase::removeDatabase(name);
    return cases;
}

} // namespace

// A long session moving back and forth between two practice files with File > Network the Vantrel, opening
// cases from the recent list and the locator, typing into boxes (left or not), Review and New Case: after
// every step each file holds exactly what was last shown and stored for it, and the case shown is the one
// expected, with the values stored for it (or typed and not yet left).
TEST_F(SwitchingCases, ARandomWalkAcrossTwoFilesKeepsEachFileToWhatWasShownAndStored) {
    database()->Execute("DELETE FROM CLIENT WHERE CaseNo = 20");
    database()->Execute("UPDATE CLIENT SET [P Ht] = 0.3, [R Ht] = 1.5, Rate = 120 WHERE CaseNo = 1");
    for (int caseNo : {2, 3})
        database()->Execute(
            "INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size, Morph, Rhythm, Hx, "
            "Clin) VALUES (?, 'Ash', ?, 'D', 'M', 'No Data', 'No Data', 'No Data', 'No Data')",
            {caseNo, QString("Pip%1").arg(caseNo)});
    const QString other = server.path() + "/Tavrin.db";
    createDatabase(other);
    {
        auto b = Database::open(other);
        b->Execute("UPDATE CLIENT SET [P Ht] = 0.2, [R Ht] = 2, Rate = 90 WHERE CaseNo = 1");
        for (int caseNo : {2, 4})
            b->Execute("INSERT INTO CLIENT (CaseNo, Surname, AnimalName, Species, Size, Morph, Rhythm, Hx, "
                       "Clin) VALUES (?, 'Birch', ?, 'D', 'S', 'No Data', 'No Data', 'No Data', 'No Data')",
                       {caseNo, QString("Nell%1").arg(caseNo)});
    }
    // Every case has a stored differential, so that Review shows it until a value changes.
    for (const QString& file : {path, other})
        Database::open(file)->Execute(
            "UPDATE CLIENT SET Modified = 0, FilterName = 'No Filtering Applied', [ECG Graph Data] = '50;', "
            "[Full Graph Data] = '50;', [Hx Graph Data] = '50;', [Clin Graph Data] = '50;', "
            "[ECG Diff Dx] = ?, [Full Diff Dx] = ?, [Hx Diff Dx] = ?, [Clin Diff Dx] = ?",
            {" 1) Mitral valve disease\r\n", " 1) Mitral valve disease\r\n", " 1) Mitral valve disease\r\n",
             " 1) Mitral valve disease\r\n"});
    openCase(1, "D", "M");
    w->Photograph();
    w->NetWorkECG->setEnabled(true); // as the start leaves it
    LinkedMode = "0";
    settle();

    FileModel files[2] = {{path, storedIn(path)}, {other, storedIn(other)}};
    int shownFile = 0;
    int shownCase = 1;
    struct Pending {
        int box = -1;
        double value = Nothing;
    } pending;
    QLineEdit* const boxes[3] = {w->PHeight, w->RHtTx, w->RateTx};

    std::mt19937 random(20261213); // the same walk every run
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const auto valueFor = [&](int box) {
        switch (box) {
        case 0:
            return (1 + pick(9)) / 10.0; // P height 0.1 to 0.9
        case 1:
            return (5 + pick(26)) / 10.0; // R height 0.5 to 3
        default:
            return double(60 + pick(141)); // rate 60 to 200
        }
    };
    // Every command first stores a measurement typed and not yet left.
    const auto settlePending = [&] {
        if (pending.box >= 0)
            files[shownFile].cases[shownCase][size_t(pending.box)] = pending.value;
        pending = {};
    };
    const auto caseNumbersOf = [&](int file) {
        std::vector<int> numbers;
        for (const auto& [caseNo, values] : files[file].cases)
            numbers.push_back(caseNo);
        return numbers;
    };

    QStringList log;
    for (int stepNo = 0; stepNo < 300; ++stepNo) {
        dialogs->clear();
        const int kind = pick(8);
        QString step;
        switch (kind) {
        case 0: { // File > Network the Vantrel to the other file
            settlePending();
            step = QString("move to file %1").arg(1 - shownFile);
            dialogs->answerOpenFile(files[1 - shownFile].path);
            w->NetWorkECG->trigger();
            shownFile = 1 - shownFile;
            shownCase = caseNumbersOf(shownFile).front(); // its first case
            break;
        }
        case 1: { // a recent case, as the menu names it (of whichever file it was opened in)
            const int index = 1 + pick(10);
            const QString caption = w->RecentCli[size_t(index)]->text();
            step = "recent " + caption;
            if (!caption.startsWith("Case#") || !w->RecentCli[size_t(index)]->isEnabled())
                continue;
            settlePending();
            const int caseNo = caption.mid(6, caption.indexOf(',') - 6).trimmed().toInt();
            w->RecentCli[size_t(index)]->trigger();
            if (files[shownFile].cases.count(caseNo))
                shownCase = caseNo;
            break;
        }
        case 2: { // a case chosen in the locator
            settlePending();
            const std::vector<int> numbers = caseNumbersOf(shownFile);
            const int caseNo = numbers[size_t(pick(int(numbers.size())))];
            step = QString("locator case %1").arg(caseNo);
            openFromLocator(caseNo);
            shownCase = caseNo;
            break;
        }
        case 3:
        case 4: { // a value typed, and the box left with Tab or not left at all
            const int box = pick(3);
            const double value = valueFor(box);
            const bool leave = kind == 3;
            step = QString("type %1 in %2%3").arg(value).arg(WalkFields[box], leave ? " and leave" : "");
            if (pending.box >= 0 && pending.box != box)
                settlePending(); // leaving the box typed before
            // The vet comes back to the main window from whichever window was last in front.
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            focus(boxes[box]);
            boxes[box]->selectAll();
            QTest::keyClicks(boxes[box], QString::number(value));
            if (leave) {
                QTest::keyClick(boxes[box], Qt::Key_Tab);
                settle();
                pending = {};
                files[shownFile].cases[shownCase][size_t(box)] = value;
            } else {
                pending = {box, value};
            }
            break;
        }
        case 5: { // Review, closed again
            settlePending();
            // The generator is left open now and then, as a vet may leave it behind the main window.
            const bool closeAfter = pick(2) == 0;
            step = closeAfter ? "review, closed" : "review, left open";
            w->Review->trigger();
            settle();
            if (closeAfter)
                Forms::unload<Generator>();
            break;
        }
        case 6: { // New Case, given up with Cancel
            settlePending();
            step = "new case cancelled";
            w->NewCase->trigger();
            settle();
            if (Forms::loaded<CaseDetails>()) {
                CaseDetails& d = Forms::get<CaseDetails>();
                d.AddNewRec->click();
                d.CCancel->click();
                settle();
            }
            Forms::unload<CaseDetails>();
            break;
        }
        case 7: { // New Case stored with Done
            settlePending();
            step = "new case stored";
            w->NewCase->trigger();
            settle();
            ASSERT_TRUE(Forms::loaded<CaseDetails>()) << dialogs->texts().join("|").toStdString();
            CaseDetails& d = Forms::get<CaseDetails>();
            d.AddNewRec->click();
            d.SSurname->setText("Hart");
            d.AnName->setText("Fern");
            d.TelNo->setText("555");
            d.SSpecies->setEditText("Canine");
            d.Breed->setEditText("Pug");
            d.Sex->setEditText("F");
            d.DogSize->setEditText("Adult: Small");
            d.AAge->setText(" 2yrs  0mths");
            d.Done->click();
            settle();
            const int caseNo = caseNumbersOf(shownFile).back() + 1;
            files[shownFile].cases[caseNo] = {Nothing, Nothing, Nothing};
            shownCase = caseNo;
            break;
        }
        }
        log << QString("%1: %2 [%3]").arg(stepNo).arg(step, dialogs->texts().join(" / "));
        const std::string trail = log.mid(std::max<qsizetype>(0, log.size() - 8)).join("\n").toStdString();

        // Both files hold what was last stored for them.
        for (const FileModel& f : files) {
            const auto stored = storedIn(f.path);
            ASSERT_EQ(stored.size(), f.cases.size()) << f.path.toStdString() << "\n" << trail;
            for (const auto& [caseNo, values] : f.cases) {
                const auto& inFile = stored.at(caseNo);
                for (size_t i = 0; i < 3; ++i)
                    ASSERT_TRUE(sameValue(inFile[i], values[i]))
                        << f.path.toStdString() << " case " << caseNo << " holds " << valuesText(inFile)
                        << ", expected " << valuesText(values) << "\n"
                        << trail;
            }
        }
        // The case shown is the one expected, from the file expected, with its values.
        ASSERT_EQ(DatabasePath, files[shownFile].path) << trail;
        ASSERT_EQ(currentCase().caseNo, shownCase) << trail;
        std::array<double, 3> expected = files[shownFile].cases[shownCase];
        if (pending.box >= 0)
            expected[size_t(pending.box)] = pending.value;
        for (size_t i = 0; i < 3; ++i) {
            const QString text = boxes[i]->text();
            const double shownValue = text.isEmpty() ? Nothing : Val(text);
            ASSERT_TRUE(sameValue(shownValue, expected[i]))
                << WalkFields[i] << " shows '" << text.toStdString() << "', expected " << valuesText(expected)
                << "\n"
                << trail;
        }
    }
}
