// The case window: a new case from Add New Record to Done, the checks, the key limits, the breed list and the
// edit path.
#include "CaseFixture.h"
#include "cases/CaseDetails.h"
#include "common/OtherComputer.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "platform/LinkServer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

class CaseDetailsTest : public CaseFixture {
protected:
    // What the main window's New Case does before the user presses Add New Record.
    CaseDetails& openForNewCase() {
        CaseDetails& w = Forms::get<CaseDetails>();
        for (DataControl* d : {w.Data1, w.Data2, w.Data3, w.Data4}) {
            d->DatabaseName = DatabasePath;
            d->Refresh();
        }
        for (QWidget* c : std::initializer_list<QWidget*>{w.SSurname, w.AnName, w.TelNo, w.SSpecies, w.Breed,
                                                          w.Sex, w.AAge, w.DogSize, w.CalcAge})
            c->hide();
        w.Show();
        return w;
    }
    static void fill(CaseDetails& w, const QString& species, const QString& size,
                     const QString& age = " 2yrs  3mths") {
        w.SSurname->setText("Smith");
        w.AnName->setText("Rex");
        w.TelNo->setText("01234 567");
        w.SSpecies->setEditText(species);
        w.Breed->setEditText("Labrador");
        w.Sex->setEditText("M/N");
        w.DogSize->setEditText(size);
        w.AAge->setText(age);
    }
};

TEST_F(CaseDetailsTest, AddNewRecordNumbersTheCaseAndFillsThePlaceholders) {
    addCase(41, "Jones", "Tib", "Persian", "C");
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    EXPECT_EQ(w.Caption(), "New Case Details (To be Stored as Case number  42)");
    EXPECT_EQ(currentCase().caseNo, 42);
    EXPECT_EQ(w.SSurname->text(), "Surname?");
    EXPECT_EQ(w.AnName->text(), "Name?");
    EXPECT_EQ(w.TelNo->text(), ""); // the practice has no telephone number yet
    EXPECT_EQ(w.SSpecies->currentText(), "Species?");
    EXPECT_EQ(w.Breed->currentText(), "Cross Breed");
    EXPECT_EQ(w.Sex->currentText(), "Sex?");
    EXPECT_EQ(w.DogSize->currentText(), "Adult: Medium");
    EXPECT_TRUE(w.SSurname->isVisible());
    EXPECT_TRUE(w.CalcAge->isVisible());
    EXPECT_TRUE(w.Done->isVisible());
    EXPECT_FALSE(w.AddNewRec->isVisible());
    EXPECT_FALSE(w.CCancel->isVisible());
    EXPECT_EQ(caseCount(), 2); // pending until Done
}

TEST_F(CaseDetailsTest, DoneStoresTheNewCaseAndPointsTheMainWindowAtIt) {
    db()->Execute("UPDATE [PERSONAL] SET [Tel No] = '0800 1'");
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    EXPECT_EQ(w.TelNo->text(), "0800 1");
    fill(w, "Canine", "Adult: Small");
    const QString previousFirst = main->RecentCli[1]->text();
    w.Done_Click();

    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(field(2, "Surname").toString(), "Smith");
    EXPECT_EQ(field(2, "AnimalName").toString(), "Rex");
    EXPECT_EQ(field(2, "Telephone").toString(), "01234 567");
    EXPECT_EQ(field(2, "Species").toString(), "D");
    EXPECT_EQ(field(2, "Breed").toString(), "Labrador");
    EXPECT_EQ(field(2, "Sex").toString(), "M/N");
    EXPECT_EQ(field(2, "Size").toString(), "S");
    EXPECT_EQ(field(2, "Age").toString(), " 2yrs  3mths");
    EXPECT_EQ(field(2, "Date").toString(), "2026-03-15");
    EXPECT_TRUE(field(2, "LinkedRecNo").isNull()); // a normal start leaves the link fields alone
    EXPECT_TRUE(field(2, "Rate").isNull());

    EXPECT_EQ(currentCase().caseNo, 2);
    EXPECT_EQ(currentCase().surname, "Smith");
    EXPECT_EQ(currentCase().animalName, "Rex");
    EXPECT_EQ(currentCase().species, "D");
    EXPECT_EQ(currentCase().ageText, " 2yrs  3mths");
    EXPECT_EQ(currentCase().sizeCode, "S");
    EXPECT_FLOAT_EQ(RateLimit, 180);
    EXPECT_EQ(main->CliDetails->text(),
              "Rex Smith\r\nDog, M/N\r\nLabrador\r\n 2yrs  3mths\r\nTel: 01234 567");
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 2, Rex Smith");
    EXPECT_EQ(main->RecentCli[2]->text(), previousFirst);
    EXPECT_EQ(main->RecentCli[10]->text(), "Case9");
    EXPECT_EQ(main->SumMorph->toPlainText(), "No Data");
    for (const char* finding : {"Morph", "Rhythm", "Hx", "Clin"})
        EXPECT_EQ(field(2, finding).toString(), "No Data") << finding;
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 2);
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
}

TEST_F(CaseDetailsTest, DoneChecksEachEntryInOrderAndStoresNothingUntilAllPass) {
    struct Case {
        const char* what;
        std::function<void(CaseDetails&)> spoil;
        QString message;
        std::function<QWidget*(CaseDetails&)> focus;
    };
    const QString incomplete = "Data incomplete. Please enter data at the cursor.";
    const Case cases[] = {
        {"surname", [](CaseDetails& w) { w.SSurname->clear(); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.SSurname; }},
        {"telephone", [](CaseDetails& w) { w.TelNo->clear(); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.TelNo; }},
        {"animal", [](CaseDetails& w) { w.AnName->clear(); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.AnName; }},
        {"species", [](CaseDetails& w) { w.SSpecies->setEditText(""); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.SSpecies; }},
        {"sex", [](CaseDetails& w) { w.Sex->setEditText(""); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.Sex; }},
        {"age", [](CaseDetails& w) { w.AAge->clear(); }, "Data incomplete. Please re-enter age data.",
         [](CaseDetails& w) { return (QWidget*)w.CalcAge; }},
        {"dog size", [](CaseDetails& w) { w.DogSize->setEditText(""); }, incomplete,
         [](CaseDetails& w) { return (QWidget*)w.DogSize; }},
    };
    for (const Case& c : cases) {
        CaseDetails& w = openForNewCase();
        w.activateWindow();
        w.AddNewRec_Click();
        fill(w, "Canine", "Pup");
        c.spoil(w);
        dialogs.clear();
        w.Done_Click();
        ASSERT_EQ(dialogs.texts(), QStringList(c.message)) << c.what;
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation) << c.what;
        EXPECT_EQ(dialogs.last().title, MsgTitle) << c.what;
        EXPECT_TRUE(Forms::loaded<CaseDetails>()) << c.what;
        EXPECT_EQ(caseCount(), 1) << c.what;
        w.CCancel_Click();
        Forms::unloadAll();
        main = &Forms::get<ECGTrace>();
    }
}

// "Surname?", "Name?" and "Sex?" pass the emptiness check. A species that is not one of the two (the
// "Species?" placeholder, a name typed in other capitals) is refused, since the analysis and the checklists
// need it, and everything typed stays for the vet to correct.
TEST_F(CaseDetailsTest, PlaceholdersPassButASpeciesThatIsNeitherIsRefused) {
    const QString refusal = "Please choose the species, Canine or Feline: the analysis and the checklists of "
                            "the case depend on it.";
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    w.AAge->setText(" 1yrs  0mths");
    w.TelNo->setText("0800");
    for (const char* species : {"Species?", "canine", "Dog"}) {
        SCOPED_TRACE(species);
        dialogs.clear();
        w.SSpecies->setEditText(species);
        w.Done_Click();
        EXPECT_EQ(dialogs.texts(), QStringList(refusal));
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
        EXPECT_EQ(caseCount(), 1);
        EXPECT_TRUE(Forms::loaded<CaseDetails>());
        EXPECT_EQ(w.TelNo->text(), "0800");
        EXPECT_EQ(w.AAge->text(), " 1yrs  0mths");
        EXPECT_EQ(w.SSpecies->currentText(), species);
    }
    w.SSpecies->setEditText("Feline");
    w.Done_Click();
    EXPECT_EQ(field(2, "Surname").toString(), "Surname?");
    EXPECT_EQ(field(2, "AnimalName").toString(), "Name?");
    EXPECT_EQ(field(2, "Species").toString(), "C");
    EXPECT_TRUE(field(2, "Size").isNull());
    EXPECT_EQ(main->CliDetails->text().split("\r\n").value(1), "Cat, Sex?");
}

// After a store that failed (here another computer stored a case under the same number and the vet declined
// the next one), Done stays where it was, so a second click on it never lands on Cancel, and Cancel asks
// before it gives up what was typed.
TEST_F(CaseDetailsTest, AfterAFailedStoreDoneKeepsItsPlaceAndCancelAsks) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    fill(w, "Canine", "Pup");
    w.layout()->activate();
    const QPoint doneAt = w.Done->mapTo(&w, w.Done->rect().center());
    {
        // Another practice computer, on a connection of its own.
        const QString name = "other computer";
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", name);
        other.setDatabaseName(DatabasePath);
        ASSERT_TRUE(other.open());
        QSqlQuery insert(other);
        ASSERT_TRUE(insert.exec("INSERT INTO CLIENT (CaseNo, Surname, AnimalName) VALUES (2, 'Else', 'Bo')"));
        insert.finish();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    dialogs.answerMsgBox(Dialogs::vbNo); // not as case 3
    w.Done_Click();
    ASSERT_EQ(dialogs.records.size(), 1);
    EXPECT_TRUE(w.CCancel->isVisible());
    w.layout()->activate();
    EXPECT_EQ(w.childAt(doneAt), w.Done);
    EXPECT_EQ(w.Done->mapTo(&w, w.Done->rect().center()), doneAt);

    const QString question = "Discard the details typed for this new case? Nothing of it has been stored.";
    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbNo);
    w.CCancel->click();
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbQuestion);
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(w.SSurname->text(), "Smith");
    EXPECT_EQ(w.AnName->text(), "Rex");

    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.CCancel->click();
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(caseCount(), 2); // the example case and the other computer's
}

// The close box gives a new case up only as Cancel does: after the same question, and "No" keeps the window
// open with everything typed. A window with no case begun closes without a question.
TEST_F(CaseDetailsTest, TheCloseBoxAsksBeforeANewCaseIsGivenUp) {
    EXPECT_TRUE(openForNewCase().close());
    EXPECT_EQ(dialogs.texts(), QStringList());
    EXPECT_FALSE(Forms::loaded<CaseDetails>());

    CaseDetails& w = openForNewCase();
    const int16_t openCaseNo = currentCase().caseNo;
    w.AddNewRec_Click();
    fill(w, "Canine", "Pup");
    const QString question = "Discard the details typed for this new case? Nothing of it has been stored.";
    dialogs.answerMsgBox(Dialogs::vbNo);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbQuestion);
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.newCasePending());
    EXPECT_EQ(w.SSurname->text(), "Smith");
    EXPECT_EQ(w.AnName->text(), "Rex");
    EXPECT_EQ(w.Breed->currentText(), "Labrador");
    EXPECT_EQ(currentCase().caseNo, 2);

    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    EXPECT_TRUE(w.close());
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(currentCase().caseNo, openCaseNo);
    EXPECT_EQ(caseCount(), 1);
}

TEST_F(CaseDetailsTest, NewCatIsStoredWithoutASize) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    fill(w, "Feline", "");
    w.Done_Click();
    EXPECT_EQ(field(2, "Species").toString(), "C");
    EXPECT_TRUE(field(2, "Size").isNull());
    EXPECT_EQ(currentCase().species, "C");
}

TEST_F(CaseDetailsTest, PastTheHighestCaseNumberTheLowestFreeIsUsedAndAFullOrEmptyTableIsRefused) {
    addCase(32767, "Last", "One", "Beagle");
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(w.Caption(), "New Case Details (To be Stored as Case number  2)");
    fill(w, "Canine", "Pup");
    w.Done_Click();
    EXPECT_EQ(field(2, "Surname").toString(), "Smith");
    Forms::unloadAll();

    // Every number taken.
    main = &Forms::get<ECGTrace>();
    db()->Execute("WITH RECURSIVE n(x) AS (SELECT 3 UNION ALL SELECT x + 1 FROM n WHERE x < 32766) "
                  "INSERT INTO CLIENT (CaseNo, Surname) SELECT x, 'Filler' FROM n");
    currentCase().caseNo = 1;
    CaseDetails& full = openForNewCase();
    full.AddNewRec_Click();
    EXPECT_EQ(dialogs.texts(), QStringList({"Every case number from 1 to 32767 is in use: no new case can be "
                                            "added to this database."}));
    EXPECT_EQ(currentCase().caseNo, 1);
    EXPECT_FALSE(full.AddNewRec->isHidden());
    full.Done_Click(); // nothing pending: nothing happens
    EXPECT_EQ(caseCount(), 32767);
    Forms::unloadAll();

    main = &Forms::get<ECGTrace>();
    db()->Execute("DELETE FROM [CLIENT]");
    dialogs.clear();
    CaseDetails& empty = openForNewCase();
    empty.AddNewRec_Click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].contains("no case on record"));
    EXPECT_EQ(caseCount(), 0);
}

TEST_F(CaseDetailsTest, NewCaseLeftWithoutDoneStoresNothing) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    fill(w, "Canine", "Pup");
    EXPECT_EQ(currentCase().caseNo, 2);
    w.Unload();
    EXPECT_EQ(caseCount(), 1);
    EXPECT_EQ(currentCase().caseNo, 1); // back to the case the main window shows
}

// A store that fails anywhere (the insert refused, the engine ending the transaction itself on a full disk, a
// later write of the row refused) leaves either the whole case or nothing: never a half case that the locator
// cannot list. The first error is the one reported, what was typed stays, and Done can be pressed again.
TEST_F(CaseDetailsTest, AFailedStoreLeavesNoHalfCaseAndKeepsWhatWasTyped) {
    struct Failure {
        const char* what;
        const char* trigger;
        const char* reported; // "" when the case is stored whole all the same
    };
    const Failure failures[] = {
        {"insert refused", "BEFORE INSERT ON CLIENT BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END",
         "disk I/O error"},
        {"full disk, the engine ends the transaction itself",
         "BEFORE INSERT ON CLIENT BEGIN SELECT RAISE(ROLLBACK, 'database or disk is full'); END",
         "database or disk is full"},
        {"row written after the insert refused",
         "BEFORE UPDATE OF Breed ON CLIENT BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END", ""},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        db()->Execute("DELETE FROM [CLIENT] WHERE [CaseNo] <> 1");
        db()->Execute(QStringLiteral("CREATE TRIGGER failing %1").arg(f.trigger));
        dialogs.clear();
        CaseDetails& w = openForNewCase();
        w.AddNewRec_Click();
        fill(w, "Canine", "Adult: Small");
        w.Done_Click();

        const QVariant breed = field(2, "Breed");
        const bool stored = breed != QVariant("<no row>");
        EXPECT_EQ(db()->transactionDepth(), 0);
        if (stored) { // whole, never half
            EXPECT_EQ(breed.toString(), "Labrador");
            EXPECT_EQ(field(2, "Species").toString(), "D");
            EXPECT_EQ(field(2, "Age").toString(), " 2yrs  3mths");
            EXPECT_EQ(field(2, "Morph").toString(), "No Data");
        }
        if (*f.reported == 0) {
            EXPECT_TRUE(stored);
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
            db()->Execute("DROP TRIGGER failing");
            continue;
        }
        EXPECT_FALSE(stored);
        ASSERT_EQ(dialogs.texts().size(), 1) << dialogs.texts().join("|").toStdString();
        EXPECT_TRUE(dialogs.texts()[0].contains(f.reported)) << dialogs.texts()[0].toStdString();
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(currentCase().caseNo, 2);
        ASSERT_TRUE(Forms::loaded<CaseDetails>());
        EXPECT_EQ(w.SSurname->text(), "Smith");
        EXPECT_EQ(w.TelNo->text(), "01234 567");
        EXPECT_EQ(w.AnName->text(), "Rex");
        EXPECT_TRUE(w.CCancel->isVisible());

        db()->Execute("DROP TRIGGER failing");
        dialogs.clear();
        w.Done_Click();
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_FALSE(Forms::loaded<CaseDetails>());
        EXPECT_EQ(field(2, "Surname").toString(), "Smith");
        EXPECT_EQ(field(2, "Telephone").toString(), "01234 567");
        EXPECT_EQ(field(2, "Breed").toString(), "Labrador");
        EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 2);
    }
}

// Another computer sharing the database stores a case under the new number between Add New Record and Done:
// the next free number is offered, and nothing typed is lost whatever the answer.
TEST_F(CaseDetailsTest, ANumberTakenMeanwhileIsReplacedByTheNextFreeOne) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    ASSERT_EQ(currentCase().caseNo, 2);
    fill(w, "Canine", "Adult: Small");
    addCase(2, "Other", "Computer", "Pug"); // stored elsewhere meanwhile

    dialogs.answerMsgBox(Dialogs::vbNo);
    w.Done_Click();
    const QString offer =
        "Case number 2 has just been stored by another computer sharing this database. Store "
        "this case as case number 3 instead?";
    EXPECT_EQ(dialogs.texts(), QStringList(offer));
    EXPECT_EQ(dialogs.last().buttons, Dialogs::vbYesNo);
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbQuestion);
    EXPECT_EQ(caseCount(), 2);
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(w.SSurname->text(), "Smith");
    EXPECT_TRUE(w.CCancel->isVisible());

    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    w.Done_Click();
    EXPECT_EQ(dialogs.texts(), QStringList(offer));
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(2, "Surname").toString(), "Other"); // the other computer's case is untouched
    EXPECT_EQ(field(3, "Surname").toString(), "Smith");
    EXPECT_EQ(field(3, "AnimalName").toString(), "Rex");
    EXPECT_EQ(field(3, "Telephone").toString(), "01234 567");
    EXPECT_EQ(field(3, "Breed").toString(), "Labrador");
    EXPECT_EQ(currentCase().caseNo, 3);
    EXPECT_EQ(main->RecentCli[1]->text(), "Case# 3, Rex Smith");
    EXPECT_EQ(main->Data1->recordset()->Field("CaseNo").toInt(), 3);
}

TEST_F(CaseDetailsTest, KeyLimitsEmptyTheBoxAndKeepTheKey) {
    struct Case {
        QLineEdit* CaseDetails::*box;
        int limit;
        const char* message;
    };
    const Case cases[] = {
        {&CaseDetails::SSurname, 20, "Surname must be 20 characters or less in length"},
        {&CaseDetails::AnName, 15, "Animal's name must be 15 characters or less in length"},
        {&CaseDetails::TelNo, 15, "Tel. number must be 15 characters or less in length"},
    };
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    for (const Case& c : cases) {
        QLineEdit* box = w.*(c.box);
        box->clear();
        dialogs.clear();
        QTest::keyClicks(box, QString(c.limit, 'a'));
        EXPECT_EQ(box->text().size(), c.limit) << c.message;
        EXPECT_TRUE(dialogs.texts().isEmpty()) << c.message;
        QTest::keyClick(box, Qt::Key_Backspace); // editing never empties the box
        EXPECT_EQ(box->text().size(), c.limit - 1);
        QTest::keyClick(box, Qt::Key_B);
        QTest::keyClick(box, Qt::Key_C);
        EXPECT_EQ(dialogs.texts(), QStringList(c.message));
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
        EXPECT_EQ(box->text(), "c");
    }
}

// A name or number longer than its box is refused whichever way it comes in: the window shows the message of
// the typed path and the link names the item and its limit. Nothing is cut: what fits goes in whole, what
// does not leaves the box as it was (typing empties it and keeps the key), and Done stores what went in.
TEST_F(CaseDetailsTest, TextLongerThanItsBoxIsRefusedWhicheverWayItComesIn) {
    const struct {
        QLineEdit* CaseDetails::*box;
        const char* item;
        const char* field;
        int limit;
        const char* message;
    } boxes[] = {
        {&CaseDetails::SSurname, "SSurname", "Surname", 20,
         "Surname must be 20 characters or less in length"},
        {&CaseDetails::AnName, "AnName", "AnimalName", 15,
         "Animal's name must be 15 characters or less in length"},
        {&CaseDetails::TelNo, "TelNo", "Telephone", 15,
         "Tel. number must be 15 characters or less in length"},
    };
    // Each way puts the text into the box, which has the focus; the link's answer, or none.
    using Enter = std::function<QString(QLineEdit*, const char* item, const QString&)>;
    const std::pair<const char*, Enter> ways[] = {
        {"typed",
         [](QLineEdit*, const char*, const QString& text) {
             QTest::keyClicks(QApplication::focusWidget(), text);
             return QString();
         }},
        {"pasted with Ctrl+V",
         [](QLineEdit*, const char*, const QString& text) {
             QApplication::clipboard()->setText(text);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
             return QString();
         }},
        {"pasted from the box's menu",
         [](QLineEdit* box, const char*, const QString& text) {
             QApplication::clipboard()->setText(text);
             box->paste();
             return QString();
         }},
        {"dropped",
         [](QLineEdit* box, const char*, const QString& text) {
             QMimeData mime;
             mime.setText(text);
             const QPoint at = box->rect().center();
             QDragEnterEvent arrive(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box, &arrive);
             QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(box, &drop);
             return QString();
         }},
        {"from an input method",
         [](QLineEdit* box, const char*, const QString& text) {
             QInputMethodEvent commit;
             commit.setCommitString(text);
             QApplication::sendEvent(box, &commit);
             return QString();
         }},
        {"poked",
         [](QLineEdit*, const char* item, const QString& text) {
             return Link::handleLine(QStringLiteral("POKE CaseDetails %1 %2").arg(item, text).toUtf8());
         }},
    };
    const QString name = "Featherstonehaugh-Smythe";
    LinkedMode = "1"; // the window takes pokes
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    for (const auto& b : boxes) {
        QLineEdit* box = w.*b.box;
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box);
        for (const auto& [way, enter] : ways) {
            SCOPED_TRACE(std::string(b.item) + " " + way);
            const bool poked = std::string(way) == "poked", typed = std::string(way) == "typed";
            const QString tooLong = name.left(b.limit + 1), fits = name.right(b.limit);
            box->setText("Before");
            box->selectAll();
            dialogs.clear();
            const QString answer = enter(box, b.item, tooLong);
            if (poked) {
                EXPECT_EQ(answer, QString("ERR %1: at most %2 characters").arg(b.item).arg(b.limit));
                EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
            } else {
                EXPECT_EQ(dialogs.texts(), QStringList(b.message));
                EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
            }
            EXPECT_EQ(box->text(), typed ? tooLong.right(1) : "Before");

            box->clear();
            dialogs.clear();
            EXPECT_EQ(enter(box, b.item, fits), poked ? "OK" : "");
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
            EXPECT_EQ(box->text(), fits);
        }
    }
    w.SSpecies->setEditText("Feline");
    w.Breed->setEditText("Persian");
    w.Sex->setEditText("F");
    w.AAge->setText(" 1yrs  0mths");
    w.Done_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    for (const auto& b : boxes)
        EXPECT_EQ(field(2, b.field).toString(), name.right(b.limit)) << b.item;
}

TEST_F(CaseDetailsTest, BreedListComesFromTheSpeciesTableOnFocus) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    auto names = [](const QString& table) {
        QStringList out;
        auto rs = db()->OpenRecordset(table);
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Field("Name").toString();
        return out;
    };
    auto listed = [&] {
        QStringList out;
        for (int i = 0; i < w.Breed->count(); ++i)
            out << w.Breed->itemText(i);
        return out;
    };
    w.SSpecies->setEditText("Canine");
    w.Breed->setEditText("My own breed");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Sex->setFocus(Qt::OtherFocusReason);
    w.Breed->setFocus(Qt::BacktabFocusReason); // the user arrives at the box
    EXPECT_EQ(listed(), names("DOGBREED"));
    EXPECT_FALSE(listed().isEmpty());
    EXPECT_EQ(w.Breed->currentText(), "My own breed");
    w.SSpecies->setEditText("Feline");
    w.Breed_GotFocus();
    EXPECT_EQ(listed(), names("CATBREED"));
    w.SSpecies->setEditText("canine");
    w.Breed_GotFocus();
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(w.Breed->currentText(), "My own breed");
}

// The breed drop-down is as wide as its longest name: no name is cut short ("Alaska...lamute").
TEST_F(CaseDetailsTest, TheBreedListIsAsWideAsItsLongestName) {
    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    w.SSpecies->setEditText("Canine");
    w.Breed_GotFocus();
    ASSERT_GT(w.Breed->count(), 100);
    const QFontMetrics metrics(w.Breed->view()->font());
    int widest = 0;
    QString longest;
    for (int i = 0; i < w.Breed->count(); ++i)
        if (metrics.horizontalAdvance(w.Breed->itemText(i)) > widest) {
            widest = metrics.horizontalAdvance(w.Breed->itemText(i));
            longest = w.Breed->itemText(i);
        }
    ASSERT_GT(widest, w.Breed->width()); // longer than the box itself
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Breed->showPopup();
    QTest::qWait(50);
    ASSERT_TRUE(w.Breed->view()->isVisible());
    const QModelIndex item = w.Breed->model()->index(w.Breed->findText(longest), 0);
    w.Breed->view()->scrollTo(item);
    const QRect shown = w.Breed->view()->visualRect(item);
    EXPECT_GE(w.Breed->view()->viewport()->width() - shown.left(), widest) << longest.toStdString();
    w.Breed->hidePopup();
}

TEST_F(CaseDetailsTest, TypedComboTextsStayAsTyped) {
    CaseDetails& w = openForNewCase();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.AddNewRec_Click();
    struct Case {
        QComboBox* box;
        const char* typed;
        Qt::Key leave;
    };
    w.SSpecies->setEditText("Canine");
    const Case cases[] = {
        {w.Breed, "Lab", Qt::Key_Tab},       // not completed into a longer breed of the dog list
        {w.SSpecies, "canine", Qt::Key_Tab}, // letter case counts: neither species
        {w.SSpecies, "fel", Qt::Key_Return}, {w.Sex, "m/", Qt::Key_Tab}, {w.DogSize, "Adult", Qt::Key_Tab},
    };
    for (const Case& c : cases) {
        c.box->setFocus();
        c.box->lineEdit()->selectAll();
        QTest::keyClicks(c.box, c.typed);
        QTest::keyClick(c.box, c.leave);
        EXPECT_EQ(c.box->currentText(), QString(c.typed));
    }
}

// Add New Record leaves the cursor in the surname box with its placeholder selected: typing replaces it.
TEST_F(CaseDetailsTest, TypingAfterAddNewRecordReplacesTheSurnamePlaceholder) {
    CaseDetails& w = openForNewCase();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.AddNewRec_Click();
    ASSERT_TRUE(w.SSurname->hasFocus());
    EXPECT_EQ(w.SSurname->selectedText(), "Surname?");
    QTest::keyClicks(w.SSurname, "Smith");
    EXPECT_EQ(w.SSurname->text(), "Smith");
}

// A breed name longer than the box shows its start ("Domestic Sh..."), not its end ("estic Short Hair"), once
// it is chosen, filled in or left; while typing, the cursor stays where the typing is.
TEST_F(CaseDetailsTest, TheBreedBoxShowsTheStartOfALongName) {
    CaseDetails& w = openForNewCase();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.AddNewRec_Click();
    QLineEdit* edit = w.Breed->lineEdit();
    EXPECT_EQ(edit->cursorPosition(), 0) << "filled in by Add New Record";

    w.SSpecies->setEditText("Feline");
    w.Breed->setFocus(Qt::TabFocusReason);
    const QString longName = "Domestic Short Hair";
    const int row = w.Breed->findText(longName);
    ASSERT_GE(row, 0);

    // Chosen from the drop-down list.
    w.Breed->showPopup();
    QTest::qWait(50);
    ASSERT_TRUE(w.Breed->view()->isVisible());
    w.Breed->view()->setCurrentIndex(w.Breed->model()->index(row, 0));
    QTest::keyClick(w.Breed->view(), Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(w.Breed->currentText(), longName);
    EXPECT_EQ(edit->cursorPosition(), 0) << "chosen from the list";

    // Typed: the cursor follows the typing, then goes back to the start when the box is left.
    edit->selectAll();
    QTest::keyClicks(w.Breed, "Domestic Long Hair x");
    EXPECT_EQ(edit->cursorPosition(), 20);
    QTest::keyClick(w.Breed, Qt::Key_Backspace);
    QTest::keyClicks(w.Breed, "y");
    EXPECT_EQ(w.Breed->currentText(), "Domestic Long Hair y");
    QTest::keyClick(w.Breed, Qt::Key_Tab);
    EXPECT_FALSE(w.Breed->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 0) << "left";

    // Coming back selects it all for retyping, still showing the start.
    w.Breed->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(edit->selectedText(), "Domestic Long Hair y");
    EXPECT_EQ(edit->cursorPosition(), 0) << "entered";
    QTest::keyClicks(w.Breed, "Siamese");
    EXPECT_EQ(w.Breed->currentText(), "Siamese");
}

class EditTest : public CaseDetailsTest {
protected:
    CaseDetails& openForEdit(int caseNo) {
        CaseDetails& w = Forms::get<CaseDetails>();
        w.Data1->DatabaseName = DatabasePath;
        w.Data1->RecordSource = "Select * FROM [CLIENT] WHERE CASENO =" + Str(caseNo);
        w.Data1->Refresh();
        for (DataControl* d : {w.Data2, w.Data3}) {
            d->DatabaseName = DatabasePath;
            d->Refresh();
        }
        w.setCaption("Edit Client and / or Animal Details");
        w.AddNewRec->hide();
        w.Done->hide();
        w.CCancel->hide();
        w.Hidden_Click();
        w.UUpdate->show();
        w.Show();
        return w;
    }
};

TEST_F(EditTest, EditFillsFromTheCaseAndUpdateRewritesIt) {
    addCase(5, "Brown", "Lady", "Collie");
    currentCase().caseNo = 5;
    CaseDetails& w = openForEdit(5);
    EXPECT_EQ(w.SSurname->text(), "Brown");
    EXPECT_EQ(w.SSpecies->currentText(), "Canine");
    EXPECT_EQ(w.Breed->currentText(), "Collie");
    EXPECT_EQ(w.Breed->lineEdit()->cursorPosition(), 0); // a long name shows its start
    EXPECT_EQ(w.DogSize->currentText(), "Adult: Large");
    EXPECT_EQ(w.AAge->text(), " 2yrs  1mths");

    w.SSurname->setText("Browne");
    w.SSpecies->setEditText("Feline");
    w.UUpdate_Click();
    EXPECT_EQ(field(5, "Surname").toString(), "Browne");
    EXPECT_EQ(field(5, "Species").toString(), "C");
    EXPECT_EQ(field(5, "Size").toString(), ""); // an edited cat gets an empty size
    EXPECT_EQ(currentCase().surname, "Browne");
    EXPECT_TRUE(main->CliDetails->text().startsWith("Lady Browne\r\nCat, M\r\n"));
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
}

// Esc leaves the case window as its close box does, from every entry that takes the focus: an edit is
// dropped, a window with no case begun closes, and a new case being entered is given up only after the
// question Cancel asks.
TEST_F(EditTest, EscLeavesTheWindowAsItsCloseBoxDoes) {
    addCase(5, "Brown", "Lady", "Collie");
    currentCase().caseNo = 5;
    const auto pressEsc = [](CaseDetails& w, QWidget* entry) {
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        entry->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), entry);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    const std::pair<const char*, QWidget* (*)(CaseDetails&)> entries[] = {
        {"surname", [](CaseDetails& w) -> QWidget* { return w.SSurname; }},
        {"telephone", [](CaseDetails& w) -> QWidget* { return w.TelNo; }},
        {"animal name", [](CaseDetails& w) -> QWidget* { return w.AnName; }},
        {"species", [](CaseDetails& w) -> QWidget* { return w.SSpecies; }},
        {"breed", [](CaseDetails& w) -> QWidget* { return w.Breed; }},
        {"sex", [](CaseDetails& w) -> QWidget* { return w.Sex; }},
        {"dog size", [](CaseDetails& w) -> QWidget* { return w.DogSize; }},
        {"age button", [](CaseDetails& w) -> QWidget* { return w.CalcAge; }},
    };
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        CaseDetails& w = openForEdit(5);
        w.SSurname->setText("Changed");
        pressEsc(w, entry(w));
        EXPECT_FALSE(Forms::loaded<CaseDetails>());
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
        EXPECT_EQ(field(5, "Surname").toString(), "Brown");
    }

    CaseDetails& blank = openForNewCase();
    pressEsc(blank, blank.AddNewRec);
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();

    CaseDetails& w = openForNewCase();
    w.AddNewRec_Click();
    fill(w, "Canine", "Pup");
    const QString question = "Discard the details typed for this new case? Nothing of it has been stored.";
    dialogs.answerMsgBox(Dialogs::vbNo);
    pressEsc(w, w.AnName);
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_TRUE(w.newCasePending());
    EXPECT_EQ(w.AnName->text(), "Rex");
    dialogs.clear();
    dialogs.answerMsgBox(Dialogs::vbYes);
    pressEsc(w, w.Breed);
    EXPECT_EQ(dialogs.texts(), QStringList(question));
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(caseCount(), 2);
}

// Another computer changes the case while its details are being edited: Update says which case and that
// pressing it again stores the details shown over the other computer's, which the second press does, every
// field of the window included. A case deleted there is said to be deleted, and nothing is stored.
TEST_F(EditTest, UpdateAfterAnotherComputerChangedTheCaseSaysWhichAndStoresOnTheSecondPress) {
    addCase(5, "Brown", "Lady", "Collie");
    currentCase().caseNo = 5;
    currentCase().animalName = "Lady";
    currentCase().surname = "Brown";
    CaseDetails& w = openForEdit(5);
    OtherComputer(DatabasePath)
        .exec("UPDATE CLIENT SET Breed = 'Beagle', Telephone = '999' WHERE CaseNo = 5");
    w.SSurname->setText("Browne");
    w.UUpdate_Click();
    EXPECT_EQ(
        dialogs.texts(),
        QStringList("Case 5 (Lady Brown) was changed on another computer after this window read it. Press "
                    "Update again to store the details shown here over the other computer's, or close "
                    "the window to keep the other computer's."));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(5, "Surname").toString(), "Brown");
    EXPECT_EQ(field(5, "Breed").toString(), "Beagle");

    dialogs.clear();
    w.UUpdate_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(5, "Surname").toString(), "Browne");
    EXPECT_EQ(field(5, "Breed").toString(), "Collie");
    EXPECT_EQ(field(5, "Telephone").toString(), "555");

    CaseDetails& again = openForEdit(5);
    OtherComputer(DatabasePath).exec("DELETE FROM CLIENT WHERE CaseNo = 5");
    dialogs.clear();
    again.UUpdate_Click();
    EXPECT_EQ(dialogs.texts(),
              QStringList("Case 5 (Lady Browne) has been deleted on another computer, so what "
                          "is entered for it cannot be stored. Choose another case with File > "
                          "Open Case."));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbExclamation);
    EXPECT_EQ(caseCount(), 1);
}

// A case stored without a telephone (the example case, an imported one) keeps it without a value.
TEST_F(EditTest, UpdateLeavesAFieldWithoutAValueAsItIsWhenItsBoxIsEmpty) {
    addCase(5, "Brown", "Lady", "Collie");
    db()->Execute("UPDATE CLIENT SET Telephone = NULL WHERE CaseNo = 5");
    currentCase().caseNo = 5;
    CaseDetails& w = openForEdit(5);
    w.SSurname->setText("Browne");
    w.UUpdate_Click();
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(5, "Surname").toString(), "Browne");
    EXPECT_TRUE(field(5, "Telephone").isNull());
}

TEST_F(EditTest, UpdateOfADogWithoutSizeIsRefused) {
    addCase(5, "Brown", "Lady", "Collie");
    CaseDetails& w = openForEdit(5);
    w.DogSize->setEditText("");
    w.SSurname->setText("Changed");
    w.UUpdate_Click();
    EXPECT_EQ(dialogs.texts(), QStringList("Data incomplete. Please enter data at the cursor."));
    EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
    EXPECT_TRUE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(5, "Surname").toString(), "Brown");
    w.DogSize->setEditText("Giant"); // not in the list: saved without changing the size
    w.UUpdate_Click();
    EXPECT_EQ(field(5, "Surname").toString(), "Changed");
    EXPECT_EQ(field(5, "Size").toString(), "L");
}

// A stored name longer than its box (brought in by the import or written by another program) is shown whole,
// and Edit > Animal and Client Details > Update with nothing changed stores it as it was. Text that comes in
// still meets the limit: a paste that lengthens it is refused.
TEST_F(EditTest, StoredTextsLongerThanTheirBoxesAreShownAndStoredWhole) {
    const QString surname = "Featherstonehaugh-Smythe!", animal = "Bartholomew Junior",
                  telephone = "+44 1234 567 890 12";
    addCase(5, surname, animal, "Collie");
    db()->Execute("UPDATE CLIENT SET Telephone = ? WHERE CaseNo = 5", {telephone});
    currentCase().caseNo = 5;
    main->EditAnCli_Click();
    ASSERT_TRUE(Forms::loaded<CaseDetails>());
    CaseDetails& w = Forms::get<CaseDetails>();
    EXPECT_EQ(w.SSurname->text(), surname);
    EXPECT_EQ(w.AnName->text(), animal);
    EXPECT_EQ(w.TelNo->text(), telephone);

    QApplication::clipboard()->setText("s");
    w.SSurname->end(false);
    w.SSurname->paste();
    EXPECT_EQ(dialogs.texts(), QStringList("Surname must be 20 characters or less in length"));
    EXPECT_EQ(w.SSurname->text(), surname);

    dialogs.clear();
    w.UUpdate_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    EXPECT_FALSE(Forms::loaded<CaseDetails>());
    EXPECT_EQ(field(5, "Surname").toString(), surname);
    EXPECT_EQ(field(5, "AnimalName").toString(), animal);
    EXPECT_EQ(field(5, "Telephone").toString(), telephone);
    EXPECT_TRUE(main->CliDetails->text().startsWith(animal + " " + surname + "\r\n"));
}

} // namespace
