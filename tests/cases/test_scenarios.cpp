// Whole runs of the program as a vet has them: started through the start procedure on a fresh machine, driven
// through the real windows by keyboard and mouse, ended through the main window. Each step checks what the
// next window relies on, so faults between windows show here even when every window passes on its own.
#include "LinkTestClient.h"
#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "cases/frmDOBAge.h"
#include "cases/frmLink.h"
#include "common/CaseRows.h"
#include "common/ListItems.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "mainwindow/ECGTrace.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/LinkServer.h"
#include "platform/ProgramEnd.h"
#include "platform/Recordset.h"
#include "platform/Settings.h"
#include "start/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using B = MeasureBox;

// The analysis of a new case, before any measurement is typed.
const QString NothingEntered = QStringLiteral(
    "Not entered, so not analysed: P Ht, P Width, P-R Intv, R Ht, QRS Width, T Ht, S-T Dep, Q-T Intv, Rate, "
    "E Axis.\r\n");

// What a vet types into the case window for a new case (normal start).
struct NewCaseEntry {
    QString surname, telephone, animal, dateOfBirth, species, breed, sex, size;
};

// A dog and a cat of the same practice, and what their ten measurements give.
const NewCaseEntry Dog{"Smith",  "01632 960123", "Rex", "01Dec2023",
                       "Canine", "Labrador",     "M",   "Adult: Large"};
const NewCaseEntry Cat{"Jones", "01632 960456", "Tibbles", "15Mar2020", "Feline", "Siamese", "F/N", ""};

// Large dog: R height 2.9 and QRS 58 are normal only with the large-dog limits (3.0 mV, 60 ms).
const QStringList DogValues = {"0.5", "40", "50", "2.9", "58", "0.8", "-0.2", "200", "65", "30"};
const QString DogAnalysis = "ANALYSIS (Canine)\r\nElevated P Wave Height\r\nReduced P-R Interval Duration\r\n"
                            "Elevated T Wave Height\r\nExcessive S-T Interval Elevation\r\nBradycardia\r\n"
                            "Left (electrical) axis deviation\r\n";
const QStringList DogFlags = {"P Ht >", "P-R Int <", "T Ht >", "S-T elevation", "Rate <", "E axis dev left"};
const QStringList DogYellow = {"PHeight", "PRIntvTx", "THtTx", "STDepTx", "RateTx", "EAxisTx"};

const QStringList CatValues = {"0.3", "30", "95", "0.8", "45", "0.2", "0.05", "190", "250", "170"};
const QString CatAnalysis =
    "ANALYSIS (Feline)\r\nElevated P Wave Height\r\nExtended P-R Interval Duration\r\n"
    "Extended QRS Wave Duration\r\nExtended Q-T Interval Duration\r\nTachycardia\r\n"
    "Right (electrical) axis deviation\r\n";
const QStringList CatFlags = {"P Ht >",    "P-R Int >", "QRS width >",
                              "Q-T Int >", "Rate >",    "E axis dev right"};
const QStringList CatYellow = {"PHeight", "PRIntvTx", "QRSWidthTx", "QTIntvTx", "RateTx", "EAxisTx"};

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        Forms::unloadAll();
        resetSharedState();
        QFile::remove(Settings::fileName("Vantrel"));
        QDir(defaultDataFolder()).removeRecursively();
        Clock::setFixed(QDateTime(QDate(2026, 3, 15), QTime(10, 30)));
        savedEnd = endProgramAction();
        endProgramAction() = [this] { ++programEnds; };
    }
    void TearDown() override {
        Forms::unloadAll();
        LinkServer::shared().close();
        settle();
        Clock::reset();
        resetSharedState();
        endProgramAction() = savedEnd;
    }

    // --- the program ------------------------------------------------------------------------------------

    void startProgram(const QString& linkMode = {}) {
        if (!linkMode.isEmpty())
            Settings::SaveSetting("Vantrel", "LinkData", "Linked", linkMode);
        Main();
        settle();
    }
    // After the program has ended: its windows are gone and the next start begins from nothing but the files.
    void afterProgramEnd() {
        Forms::unloadAll();
        LinkServer::shared().close();
        resetSharedState();
        settle();
    }
    void exitProgram() {
        const int before = programEnds;
        main().Exit->trigger();
        settle();
        EXPECT_EQ(programEnds, before + 1);
        afterProgramEnd();
    }
    static ECGTrace& main() { return Forms::get<ECGTrace>(); }

    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static bool waitFor(const std::function<bool()>& done, int ms = 4000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(10);
        return done();
    }
    // The vet clicks a window to bring it to the front.
    static void activate(QWidget* w) {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << w->metaObject()->className();
    }
    static QWidget* focused() { return QApplication::focusWidget(); }
    // Types into the entry that has the focus, then tabs on; the entry left is checked once the focus
    // settles.
    static void typeAndTab(const QString& text) {
        QWidget* entry = focused();
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return;
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Tab);
        settle();
    }

    // --- the database -------------------------------------------------------------------------------------

    static std::shared_ptr<Database> database() { return Database::open(DatabasePath); }
    static QVariant field(int caseNo, const QString& name) {
        return clientRowField(*database(), caseNo, name);
    }
    static int caseCount() { return clientRowCount(*database()); }
    static QStringList caseRowFlags(const QString& table) { return ::caseRowFlags(*database(), table); }

    // --- the windows --------------------------------------------------------------------------------------

    static QStringList yellowBoxes() {
        QStringList names;
        for (int i = 0; i < MeasureBoxCount; ++i)
            if (main().boxColour(static_cast<B>(i)) == MarkerYellow)
                names << main().box(static_cast<B>(i))->objectName();
        return names;
    }
    static std::string boxTexts() {
        QStringList texts;
        for (QLineEdit* box : main().measureBoxes())
            texts << box->text();
        return texts.join(' ').toStdString();
    }
    static QStringList recentCaptions() {
        QStringList out;
        for (int n = 1; n <= 10; ++n)
            out << main().RecentCli[size_t(n)]->text();
        return out;
    }

    // File > New Case, Add New Record, then the entries typed box after box, the age from the date of birth
    // through the age dialog, and Done.
    void createCase(const NewCaseEntry& c) {
        activate(&main());
        main().NewCase->trigger();
        settle();
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        CaseDetails& d = Forms::get<CaseDetails>();
        activate(&d);
        ASSERT_EQ(focused(), d.AddNewRec);
        QTest::keyClick(d.AddNewRec, Qt::Key_Space);
        settle();
        ASSERT_EQ(focused(), d.SSurname);
        QTest::keyClick(d.SSurname, Qt::Key_A, Qt::ControlModifier); // over the placeholder
        typeAndTab(c.surname);
        typeAndTab(c.telephone);
        typeAndTab(c.animal);
        ASSERT_EQ(focused(), d.CalcAge);
        QTest::keyClick(d.CalcAge, Qt::Key_Space);
        settle();
        ASSERT_TRUE(Forms::loaded<frmDOBAge>());
        frmDOBAge& age = Forms::get<frmDOBAge>();
        activate(&age);
        EXPECT_TRUE(age.Option1[0]->isChecked());
        QTest::mouseClick(age.MaskEdDOB, Qt::LeftButton, {}, QPoint(3, age.MaskEdDOB->height() / 2));
        QTest::keyClick(age.MaskEdDOB, Qt::Key_Home);
        QTest::keyClicks(age.MaskEdDOB, c.dateOfBirth);
        QTest::mouseClick(age.Done, Qt::LeftButton);
        settle();
        ASSERT_FALSE(Forms::loaded<frmDOBAge>()) << dialogs.texts().join("|").toStdString();
        activate(&d);
        ASSERT_EQ(focused(), d.CalcAge);
        QTest::keyClick(d.CalcAge, Qt::Key_Tab);
        settle();
        ASSERT_EQ(focused(), d.SSpecies);
        typeAndTab(c.species);
        typeAndTab(c.breed);
        typeAndTab(c.sex);
        if (!c.size.isEmpty())
            QTest::keyClicks(focused(), c.size);
        QTest::mouseClick(d.Done, Qt::LeftButton);
        settle();
        EXPECT_FALSE(Forms::loaded<CaseDetails>()) << dialogs.texts().join("|").toStdString();
    }

    // Clicks into the P height box, whose calculator takes the count of boxes, then types the other nine
    // values, tabbing from box to box and out of the last.
    void enterMeasurements(const QStringList& values) {
        ECGTrace& w = main();
        activate(&w);
        dialogs.answerInput(QString::number(values[0].toDouble() * 10)); // 1 box = 0.1 mV
        QTest::mouseClick(w.PHeight, Qt::LeftButton);
        settle();
        EXPECT_EQ(w.PHeight->text(), "." + values[0].section('.', 1));
        QTest::keyClick(w.PHeight, Qt::Key_Tab);
        settle();
        for (int i = 1; i < MeasureBoxCount; ++i) {
            EXPECT_EQ(focused(), w.box(static_cast<B>(i)));
            typeAndTab(values[i]);
        }
    }

    // Opens File > Open Case and runs the steps in the modal locator; a locator the steps leave open is
    // closed so the run goes on, and counts as a failure.
    void inLocator(const std::function<void(LocCli&)>& steps) {
        bool leftOpen = false;
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Forms::loaded<LocCli>());
            LocCli& loc = Forms::get<LocCli>();
            EXPECT_TRUE(loc.isModal());
            steps(loc);
            settle();
            if (Forms::loaded<LocCli>() && Forms::get<LocCli>().isVisible()) {
                leftOpen = true;
                Forms::get<LocCli>().close();
            }
        });
        main().OpenRec->trigger();
        settle();
        EXPECT_FALSE(leftOpen) << dialogs.texts().join("|").toStdString();
    }
    static void narrowTo(LocCli& loc, const QString& letters) {
        QTest::mouseClick(loc.Narrower, Qt::LeftButton);
        QTest::keyClicks(loc.Narrower, letters);
    }
    static QModelIndex onlyItem(LocCli& loc) {
        EXPECT_EQ(loc.ClientListing->model()->rowCount(), 1);
        return loc.ClientListing->model()->index(0, 0);
    }
    static QPoint at(LocCli& loc, const QModelIndex& item) {
        return loc.ClientListing->visualRect(item).center();
    }

    // The case now in the main window: its row, the shared state and the analysis on screen.
    void expectOpenCase(int caseNo, const QString& species, const QString& analysis,
                        const QStringList& yellow) {
        EXPECT_EQ(currentCase().caseNo, caseNo);
        EXPECT_EQ(currentCase().species, species);
        ASSERT_NE(main().Data1->recordset(), nullptr);
        EXPECT_EQ(main().Data1->recordset()->Field("CaseNo").toInt(), caseNo);
        EXPECT_EQ(main().SumTabBox->currentWidget(), main().SumMeasure);
        EXPECT_EQ(main().SumMeasure->toPlainText(), QString(analysis).remove('\r'));
        EXPECT_EQ(field(caseNo, "Analysis").toString(), analysis);
        EXPECT_EQ(yellowBoxes(), yellow);
    }

    FakeDialogs dialogs;
    int programEnds = 0;
    std::function<void()> savedEnd;
};

// A dog and a cat are entered into the running program and their measurements typed: abnormal boxes turn
// yellow, the analysis stands in the Analysis tab and in the case row, and the flags in the case row of the
// species' measurement table.
TEST_F(Scenario, MeasurementsOfANewDogAndCatAreAnalysed) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    startProgram();
    ASSERT_TRUE(main().isVisible());
    EXPECT_EQ(main().SumMeasure->toPlainText(), "****Press tab key to refresh analysis");

    createCase(Dog);
    ASSERT_EQ(currentCase().caseNo, 2);
    EXPECT_EQ(currentCase().sizeCode, "L");
    expectOpenCase(2, "D", "ANALYSIS (Canine)\r\n" + NothingEntered, {});
    EXPECT_EQ(boxTexts(), "         ");
    enterMeasurements(DogValues);
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    expectOpenCase(2, "D", DogAnalysis, DogYellow);
    EXPECT_EQ(caseRowFlags("Measure K9"), DogFlags);
    EXPECT_DOUBLE_EQ(field(2, "QRS Width").toDouble(), 58);
    EXPECT_DOUBLE_EQ(field(2, "E Axis").toDouble(), 30);
    EXPECT_EQ(field(1, "Analysis").toString(), ""); // the example case was not analysed meanwhile

    createCase(Cat);
    ASSERT_EQ(currentCase().caseNo, 3);
    EXPECT_TRUE(field(3, "Size").isNull());
    expectOpenCase(3, "C", "ANALYSIS (Feline)\r\n" + NothingEntered,
                   {}); // the dog's colours went with the dog
    enterMeasurements(CatValues);
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    expectOpenCase(3, "C", CatAnalysis, CatYellow);
    EXPECT_EQ(caseRowFlags("Measure Fel"), CatFlags);
    EXPECT_EQ(caseRowFlags("Measure K9"), DogFlags); // the dog's working row is left as it was
    EXPECT_EQ(field(2, "Analysis").toString(), DogAnalysis) << field(2, "Analysis").toString().toStdString();
    EXPECT_DOUBLE_EQ(field(2, "Rate").toDouble(), 65);
    EXPECT_DOUBLE_EQ(field(3, "Rate").toDouble(), 250);
}

// A new user's first runs: the disclaimer, two cases with ages from dates of birth, the locator, the
// recent-case menu, a deletion, then a practice-management program handing over a new case and asking for it
// again.
TEST_F(Scenario, NewUserCreatesFindsOpensAndDeletesCasesThenThePracticeProgramLinks) {
    // First start: the terms come first, over the hidden main window.
    startProgram();
    ASSERT_TRUE(Forms::loaded<Disclaimer>());
    Disclaimer& terms = Forms::get<Disclaimer>();
    EXPECT_TRUE(terms.isVisible());
    EXPECT_FALSE(main().isVisible());
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join("|").toStdString();
    QTest::mouseClick(terms.PermAgree, Qt::LeftButton);
    QTest::mouseClick(terms.Agree, Qt::LeftButton);
    settle();
    EXPECT_FALSE(Forms::loaded<Disclaimer>());
    ASSERT_TRUE(main().isVisible());
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Options", "Disclaimer"), "0");

    createCase(Dog);
    EXPECT_EQ(field(2, "Surname").toString(), "Smith");
    EXPECT_EQ(field(2, "Telephone").toString(), "01632 960123");
    EXPECT_EQ(field(2, "AnimalName").toString(), "Rex");
    EXPECT_EQ(field(2, "Species").toString(), "D");
    EXPECT_EQ(field(2, "Breed").toString(), "Labrador");
    EXPECT_EQ(field(2, "Sex").toString(), "M");
    EXPECT_EQ(field(2, "Size").toString(), "L");
    EXPECT_EQ(field(2, "Age").toString(),
              " 2yrs  3mths"); // 835 days: 2 years and 105 days, 3 whole 28-day months
    EXPECT_EQ(field(2, "Date").toDate(), QDate(2026, 3, 15));
    EXPECT_EQ(field(2, "Morph").toString(), "No Data");
    EXPECT_EQ(main().CliDetails->text(),
              "Rex Smith\r\nDog, M\r\nLabrador\r\n 2yrs  3mths\r\nTel: 01632 960123");
    enterMeasurements(DogValues);

    createCase(Cat);
    EXPECT_EQ(field(3, "Age").toString(), " 6yrs  0mths");
    EXPECT_EQ(field(3, "Species").toString(), "C");
    EXPECT_EQ(main().CliDetails->text(),
              "Tibbles Jones\r\nCat, F/N\r\nSiamese\r\n 6yrs  0mths\r\nTel: 01632 960456");
    EXPECT_EQ(recentCaptions().mid(0, 3), QStringList({"Case# 3, Tibbles Jones", "Case# 2, Rex Smith", "?"}));
    enterMeasurements(CatValues);
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();

    // The locator finds the dog by the first letters of the surname; a double click opens it.
    inLocator([&](LocCli& loc) {
        EXPECT_EQ(loc.ClientListing->model()->rowCount(), 3);
        narrowTo(loc, "sM");
        const QModelIndex item = onlyItem(loc);
        ASSERT_TRUE(item.isValid());
        EXPECT_EQ(item.data().toString(), "Smith, Rex, Labrador (CASE:2)");
        EXPECT_EQ(loc.ItemsFound->text(), " 1");
        QTest::mouseClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, item));
        QTest::mouseDClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, item));
    });
    expectOpenCase(2, "D", DogAnalysis, DogYellow);
    EXPECT_EQ(boxTexts(), ".5 40 50 2.9 58 .8 -.2 200 65 30");
    EXPECT_FLOAT_EQ(QrsLimit, 60);
    EXPECT_EQ(field(3, "Modified").toInt(), 1); // the cat was left with measurements its snapshot lacked
    EXPECT_EQ(main().CliDetails->text(),
              "Rex Smith\r\nDog, M\r\nLabrador\r\n 2yrs  3mths\r\nTel: 01632 960123");

    // The cat: found the same way, chosen with a click and Done.
    inLocator([&](LocCli& loc) {
        narrowTo(loc, "Jo");
        const QModelIndex item = onlyItem(loc);
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, item));
        QTest::mouseClick(loc.Cancel, Qt::LeftButton);
    });
    expectOpenCase(3, "C", CatAnalysis, CatYellow);
    // Each case is listed once: the cases opened again moved to the top.
    EXPECT_EQ(recentCaptions().mid(0, 3), QStringList({"Case# 3, Tibbles Jones", "Case# 2, Rex Smith", "?"}));

    // The dog again, from the recent-case menu.
    main().RecentCli[2]->trigger();
    settle();
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    expectOpenCase(2, "D", DogAnalysis, DogYellow);
    EXPECT_EQ(currentCase().surname, "Smith");
    EXPECT_EQ(currentCase().animalName, "Rex");
    EXPECT_EQ(main().focusWidget(), main().PHeight);

    // The example case, not open, is deleted from the list's pop-up menu; the dog is then chosen again.
    dialogs.clear();
    inLocator([&](LocCli& loc) {
        narrowTo(loc, "ex");
        const QModelIndex item = onlyItem(loc);
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(loc.ClientListing->viewport(), Qt::RightButton, {}, at(loc, item));
        settle();
        ASSERT_TRUE(loc.Hidden->isVisible());
        QTest::keyClick(loc.Hidden, Qt::Key_D);
        settle();
        EXPECT_EQ(
            dialogs.texts(),
            QStringList({"Are you sure you want to delete Rex Example's record (case 1) from the database?",
                         "Deletion completed. You must re-select a new case before you can return to the "
                         "main window."}));
        EXPECT_EQ(loc.ClientListing->model()->rowCount(), 2);
        const QModelIndex dog = findRows(loc.ClientListing, "Smith, Rex", Qt::MatchStartsWith).value(0);
        ASSERT_TRUE(dog.isValid());
        EXPECT_FALSE(loc.Hidden->isVisible());
        QTest::mouseClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, dog));
        QTest::mouseDClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, dog));
    });
    EXPECT_EQ(caseCount(), 2);
    EXPECT_EQ(field(1, "Surname").toString(), "<no row>");
    expectOpenCase(2, "D", DogAnalysis, DogYellow);
    dialogs.clear();

    exitProgram();
    EXPECT_EQ(dialogs.texts(), QStringList("Do you really want to exit the Vantrel?"));
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 1"), "Case# 2, Rex Smith");

    // The next start goes straight to the main window, on the first stored case, with the recent cases kept.
    dialogs.clear();
    startProgram();
    ASSERT_TRUE(main().isVisible());
    EXPECT_FALSE(Forms::get<Disclaimer>().isVisible());
    EXPECT_EQ(currentCase().caseNo, 2);
    EXPECT_EQ(main().CliDetails->text(), "Rex Smith\r\nM\r\nLabrador\r\n 2yrs  3mths");
    EXPECT_EQ(main().SumMeasure->toPlainText(), "****Press tab key to refresh analysis");
    EXPECT_EQ(recentCaptions().mid(0, 3), QStringList({"Case# 2, Rex Smith", "Case# 3, Tibbles Jones", "?"}));
    main().RecentCli[2]->trigger();
    settle();
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    expectOpenCase(3, "C", CatAnalysis, CatYellow);
    exitProgram();

    // The practice-management program asks for a new case of its animal ("1") and fills the case window.
    dialogs.clear();
    startProgram("1");
    ASSERT_TRUE(main().isVisible());
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    CaseDetails& linked = Forms::get<CaseDetails>();
    EXPECT_EQ(linked.Caption(), "New Case Details (To be Stored as Case number  4)");
    EXPECT_EQ(recentCaptions()[0], "Case# 2, Rex Smith");
    const LinkReply filled =
        pokeAndWait({"POKE CaseDetails PHt .5", "POKE CaseDetails PW 30", "POKE CaseDetails PR 100",
                     "POKE CaseDetails RH 2.2", "POKE CaseDetails QRSW 40", "POKE CaseDetails TH .3",
                     "POKE CaseDetails ST 0", "POKE CaseDetails QT 200", "POKE CaseDetails Rate 180",
                     "POKE CaseDetails EAxis 70", "POKE CaseDetails HiddenText 4711",
                     "POKE CaseDetails AAge  4yrs  2mths"},
                    LinkServer::shared().fullServerName());
    ASSERT_TRUE(filled.reached) << filled.error.toStdString();
    EXPECT_EQ(filled.answers, QStringList(QList<QString>(12, "OK")));
    activate(&linked);
    ASSERT_EQ(focused(), linked.SSurname);
    QTest::keyClick(linked.SSurname, Qt::Key_A, Qt::ControlModifier);
    typeAndTab("Brown");
    typeAndTab("01632 960789");
    typeAndTab("Bella");
    ASSERT_EQ(focused(), linked.SSpecies); // no age button in a linked case
    typeAndTab("Canine");
    typeAndTab("Boxer");
    typeAndTab("F");
    QTest::mouseClick(linked.Done, Qt::LeftButton);
    settle();
    EXPECT_FALSE(Forms::loaded<CaseDetails>()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(field(4, "LinkedRecNo").toInt(), 4711);
    EXPECT_EQ(field(4, "Age").toString(), " 4yrs  2mths");
    EXPECT_EQ(field(4, "Size").toString(), "M");
    EXPECT_DOUBLE_EQ(field(4, "P Ht").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(field(4, "Rate").toDouble(), 180);
    const QString linkedAnalysis = "ANALYSIS (Canine)\r\nElevated P Wave Height\r\nTachycardia\r\n";
    expectOpenCase(4, "D", linkedAnalysis, {"PHeight", "RateTx"});
    EXPECT_EQ(boxTexts(), ".5 30 100 2.2 40 .3 0 200 180 70");
    EXPECT_EQ(caseRowFlags("Measure K9"), QStringList({"P Ht >", "Rate >"}));
    EXPECT_TRUE(field(2, "LinkedRecNo").isNull());
    exitProgram();
    EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked"), "0");

    // Later it asks for the animal's existing case ("2"): the link window waits for the record number.
    dialogs.clear();
    startProgram("2");
    ASSERT_TRUE(Forms::loaded<frmLink>());
    EXPECT_TRUE(Forms::get<frmLink>().isVisible());
    EXPECT_FALSE(main().isVisible());
    const LinkReply asked =
        pokeAndWait({"POKE frmLink HiddenText 4711"}, LinkServer::shared().fullServerName());
    EXPECT_EQ(asked.answers, QStringList("OK")) << asked.error.toStdString();
    ASSERT_TRUE(waitFor([] { return !Forms::loaded<frmLink>(); }));
    settle();
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    ASSERT_TRUE(main().isVisible());
    expectOpenCase(4, "D", linkedAnalysis, {"PHeight", "RateTx"});
    EXPECT_TRUE(main().CliDetails->text().startsWith("Bella Brown\r\nDog, F\r\nBoxer\r\n"));
    EXPECT_EQ(focused(), main().PHeight);

    // The vet corrects the rate of the linked case.
    main().RateTx->setFocus(Qt::TabFocusReason);
    settle();
    typeAndTab("150");
    expectOpenCase(4, "D", "ANALYSIS (Canine)\r\nElevated P Wave Height\r\n", {"PHeight"});
    EXPECT_DOUBLE_EQ(field(4, "Rate").toDouble(), 150);
    exitProgram();
    EXPECT_EQ(Settings::GetSetting("Vantrel", "LinkData", "Linked"), "0");
}

// The vet starts a case, goes back to the main window and chooses New Case again: asked whether to discard
// the details typed, "No" keeps them and "Yes" starts the case window over, and nothing of the half-entered
// case reaches the stored cases.
TEST_F(Scenario, NewCaseAgainWhileACaseIsHalfEnteredStartsOver) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    startProgram();
    createCase(Dog);
    database()->Execute("UPDATE [CLIENT] SET [Telephone] = '555' WHERE [CaseNo] = 1");
    main().NewCase->trigger();
    settle();
    CaseDetails& first = Forms::get<CaseDetails>();
    QTest::mouseClick(first.AddNewRec, Qt::LeftButton);
    settle();
    EXPECT_EQ(currentCase().caseNo, 3);
    first.SSpecies->setEditText("Feline");
    first.AAge->setText(" 1yrs  0mths");

    const QString question = "Discard the details typed for this new case? Nothing of it has been stored.";
    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbNo);
    main().NewCase->trigger();
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    ASSERT_EQ(&Forms::get<CaseDetails>(), &first);
    EXPECT_TRUE(first.newCasePending());
    EXPECT_EQ(first.SSpecies->currentText(), "Feline");
    EXPECT_EQ(currentCase().caseNo, 3);

    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    main().NewCase->trigger();
    settle();
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_EQ(currentCase().caseNo, 2); // back on the case the main window shows
    CaseDetails& again = Forms::get<CaseDetails>();
    EXPECT_TRUE(again.AddNewRec->isVisible());
    EXPECT_TRUE(again.CCancel->isVisible());
    QTest::mouseClick(again.Done, Qt::LeftButton); // nothing begun yet: nothing stored
    settle();
    EXPECT_EQ(caseCount(), 2);
    EXPECT_EQ(field(2, "Species").toString(), "D");
    EXPECT_EQ(field(2, "Age").toString(), " 2yrs  3mths");

    createCase(Cat); // the window is usable as ever
    EXPECT_EQ(caseCount(), 3);
    EXPECT_EQ(field(3, "Species").toString(), "C");

    // Edit details chosen instead while a new case is half entered: the edit waits and the typed case stays;
    // once it is given up by the close box, the open case is edited.
    main().NewCase->trigger();
    settle();
    CaseDetails& half = Forms::get<CaseDetails>();
    QTest::mouseClick(half.AddNewRec, Qt::LeftButton);
    settle();
    half.SSurname->setText("Hart");
    dialogs.clear();
    main().EditAnCli->trigger();
    settle();
    EXPECT_EQ(
        dialogs.texts(),
        QStringList(
            "A new case is being entered. Store it with Done, or close its window to give it up, first."));
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_TRUE(half.newCasePending());
    EXPECT_EQ(half.SSurname->text(), "Hart");
    half.close();
    settle();
    ASSERT_FALSE(Forms::loaded<CaseDetails>());
    dialogs.clear();
    main().EditAnCli->trigger();
    settle();
    CaseDetails& edit = Forms::get<CaseDetails>();
    EXPECT_EQ(edit.SSurname->text(), "Jones");
    EXPECT_EQ(edit.AAge->text(), " 6yrs  0mths");
    edit.SSurname->setText("Jones-Hart");
    QTest::mouseClick(edit.UUpdate, Qt::LeftButton);
    settle();
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(field(3, "Surname").toString(), "Jones-Hart");
    EXPECT_EQ(caseCount(), 3);
    EXPECT_EQ(currentCase().caseNo, 3);
}

// The case window is modeless: while a new case is half entered the vet chooses another case from the recent
// list. It waits and what was typed stays; Done then stores and shows the new case, a window closed instead
// leaves the case shown before.
TEST_F(Scenario, CaseOpenedWhileANewCaseIsHalfEntered) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    startProgram();
    createCase(Dog);
    enterMeasurements(DogValues);
    createCase(Cat);
    for (bool save : {true, false}) {
        SCOPED_TRACE(save ? "Done" : "closed");
        main().RecentCli[size_t(recentCaptions().indexOf("Case# 2, Rex Smith") + 1)]->trigger();
        settle();
        expectOpenCase(2, "D", DogAnalysis, DogYellow);
        main().NewCase->trigger();
        settle();
        CaseDetails& d = Forms::get<CaseDetails>();
        QTest::mouseClick(d.AddNewRec, Qt::LeftButton);
        settle();
        d.SSurname->setText(Cat.surname);
        d.AnName->setText(Cat.animal);
        d.TelNo->setText(Cat.telephone);
        d.SSpecies->setEditText(Cat.species);
        d.Breed->setEditText(Cat.breed);
        d.Sex->setEditText(Cat.sex);
        d.AAge->setText(" 1yrs  0mths");
        const int16_t newCaseNo = currentCase().caseNo;

        ASSERT_TRUE(recentCaptions().contains("Case# 3, Tibbles Jones"));
        dialogs.clear();
        main().RecentCli[size_t(recentCaptions().indexOf("Case# 3, Tibbles Jones") + 1)]->trigger();
        settle();
        EXPECT_EQ(dialogs.texts(), QStringList("A new case is being entered. Store it with Done, or close "
                                               "its window to give it up, first."));
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        EXPECT_TRUE(d.newCasePending());
        EXPECT_EQ(d.SSurname->text(), Cat.surname);
        EXPECT_EQ(currentCase().caseNo, newCaseNo);
        EXPECT_EQ(main().Data1->recordset()->Field("CaseNo").toInt(), 2);
        if (save)
            QTest::mouseClick(d.Done, Qt::LeftButton);
        else
            d.close();
        settle();
        ASSERT_FALSE(Forms::loaded<CaseDetails>()) << dialogs.texts().join("|").toStdString();
        if (save) {
            expectOpenCase(newCaseNo, "C", "ANALYSIS (Feline)\r\n" + NothingEntered, {});
            EXPECT_EQ(main().RecentCli[1]->text(), "Case# 4, Tibbles Jones");
            EXPECT_TRUE(main().CliDetails->text().startsWith("Tibbles Jones\r\nCat, F/N\r\n"));
        } else {
            EXPECT_EQ(currentCase().caseNo, 2);
            EXPECT_EQ(main().Data1->recordset()->Field("CaseNo").toInt(), 2);
            EXPECT_EQ(caseCount(), 4);
        }
    }
    EXPECT_EQ(field(2, "Analysis").toString(), DogAnalysis);
}

// The locator closed by its close box after a click opens nothing, so the case the main window shows stays
// the current one; and with a new case half entered, the locator waits, so nothing can be opened or deleted
// under it.
// Two copies on one computer: the copy whose recent cases did not change leaves the stored list alone at
// exit, whichever copy ends last, so the cases the other copy opened are still listed at the next start.
TEST_F(Scenario, AnIdleSecondCopyKeepsTheRecentCasesAnotherCopyStored) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    startProgram();
    ASSERT_EQ(main().RecentCli[1]->text(), "?");
    // Meanwhile the other copy opened a case and ended.
    Settings::SaveSetting("Vantrel", "Recent", "Case 1", "Case# 1, Rex Example");
    exitProgram();
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 1"), "Case# 1, Rex Example");
    startProgram();
    EXPECT_EQ(main().RecentCli[1]->text(), "Case# 1, Rex Example");

    // A copy whose list changed stores it as it stands.
    createCase(Dog);
    const QString newest = main().RecentCli[1]->text();
    ASSERT_NE(newest, "Case# 1, Rex Example");
    exitProgram();
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 1"), newest);
    EXPECT_EQ(Settings::GetSetting("Vantrel", "Recent", "Case 2"), "Case# 1, Rex Example");
}

TEST_F(Scenario, LocatorLeftWithoutLoadingKeepsTheOpenCase) {
    Settings::SaveSetting("Vantrel", "Options", "Disclaimer", "0");
    startProgram();
    createCase(Dog);
    createCase(Cat);
    inLocator([&](LocCli& loc) {
        narrowTo(loc, "Sm");
        const QModelIndex item = onlyItem(loc);
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(loc.ClientListing->viewport(), Qt::LeftButton, {}, at(loc, item));
        loc.close();
    });
    EXPECT_EQ(currentCase().caseNo, 3);
    EXPECT_EQ(currentCase().surname, "Jones");
    main().EditAnCli->trigger();
    settle();
    EXPECT_EQ(Forms::get<CaseDetails>().SSurname->text(), "Jones");
    Forms::get<CaseDetails>().close();

    main().NewCase->trigger();
    settle();
    QTest::mouseClick(Forms::get<CaseDetails>().AddNewRec, Qt::LeftButton);
    settle();
    dialogs.clear();
    main().OpenRec->trigger();
    settle();
    EXPECT_EQ(
        dialogs.texts(),
        QStringList(
            "A new case is being entered. Store it with Done, or close its window to give it up, first."));
    EXPECT_FALSE(Forms::loaded<LocCli>());
    EXPECT_EQ(field(3, "Surname").toString(), "Jones");
    EXPECT_EQ(currentCase().caseNo, 4); // still the half-entered case's number, for its Done
}

} // namespace
