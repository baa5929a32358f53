#include "database_fixture.h"
#include "platform/DataControl.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

namespace {

// A window with a data control on the case table and one widget of each kind bound to it.
class DataControlTest : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        data.DatabaseName = path;
        data.Connect = ";pwd=secret";
        data.RecordSource = "CLIENT";
        sex.addItems({"M", "F"});
        species.addItems({"Rex", "Tom", "Kit"});
        data.bind(&surname, "Surname");
        data.bind(&rate, "Rate");
        data.bind(&prInt, "p-r intv");
        data.bind(&analysis, "Analysis");
        data.bind(&notes, "AnimalName");
        data.bind(&caseLabel, "CaseNo");
        data.bind(&species, "AnimalName");
    }

    void type(QLineEdit& box, const QString& text) {
        box.clear();
        QTest::keyClicks(&box, text);
    }

    DataControl data;
    QLineEdit surname, rate, prInt;
    QTextEdit analysis;
    QPlainTextEdit notes;
    QLabel caseLabel;
    QComboBox sex, species;
};

} // namespace

TEST_F(DataControlTest, RefreshShowsTheFirstRowInEveryKindOfWidget) {
    QSignalSpy repositioned(&data, &DataControl::Reposition);
    data.Refresh();
    EXPECT_EQ(repositioned.count(), 1);
    EXPECT_EQ(surname.text(), "Smith");
    EXPECT_EQ(rate.text(), "120");
    EXPECT_EQ(prInt.text(), ".5");
    EXPECT_EQ(analysis.toPlainText(), ""); // Null
    EXPECT_EQ(notes.toPlainText(), "Rex");
    EXPECT_EQ(caseLabel.text(), "1");
    EXPECT_EQ(species.currentText(), "Rex");

    data.MoveNext();
    EXPECT_EQ(repositioned.count(), 2);
    EXPECT_EQ(surname.text(), "O'Brien");
    EXPECT_EQ(rate.text(), "");
    EXPECT_EQ(prInt.text(), ".06");
    EXPECT_EQ(analysis.toPlainText(), "Sinus rhythm");
    EXPECT_EQ(species.currentText(), "Tom");
}

TEST_F(DataControlTest, AMultiLineBoxWritesItsLinesBackWithCrLf) {
    db->Execute("UPDATE CLIENT SET AnimalName = ? WHERE CaseNo = 1", {"Murmur\r\nCough\r\nAscites\r\n"});
    data.Refresh();
    EXPECT_EQ(notes.toPlainText(), "Murmur\nCough\nAscites\n");
    data.UpdateRecord(); // nothing changed: nothing written
    EXPECT_EQ(stored("SELECT AnimalName FROM CLIENT WHERE CaseNo = 1").toString(), "Murmur\r\nCough\r\nAscites\r\n");
    QTextCursor cursor = notes.textCursor();
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor); // the vet deletes the first line
    cursor.removeSelectedText();
    notes.setTextCursor(cursor);
    data.UpdateRecord();
    EXPECT_EQ(stored("SELECT AnimalName FROM CLIENT WHERE CaseNo = 1").toString(), "Cough\r\nAscites\r\n");
}

TEST_F(DataControlTest, AMoveWritesChangedWidgetsBackFirst) {
    data.Refresh();
    type(surname, "Smythe");
    type(rate, "");
    analysis.setPlainText("Normal");
    caseLabel.setText("99"); // labels only show their field
    data.MoveNext();
    EXPECT_EQ(surname.text(), "O'Brien");
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smythe");
    EXPECT_TRUE(stored("SELECT Rate IS NULL FROM CLIENT WHERE CaseNo = 1").toBool());
    EXPECT_EQ(stored("SELECT Analysis FROM CLIENT WHERE CaseNo = 1").toString(), "Normal");
    EXPECT_EQ(stored("SELECT count(*) FROM CLIENT WHERE CaseNo = 99").toInt(), 0);

    // Unchanged widgets are not written: the shown ".06" does not replace the stored 0.06.
    data.MovePrevious();
    EXPECT_EQ(surname.text(), "Smythe");
    data.MoveNext();
    EXPECT_DOUBLE_EQ(stored("SELECT [P-R Intv] FROM CLIENT WHERE CaseNo = 12").toDouble(), 0.06);
}

TEST_F(DataControlTest, UpdateRecordWritesAndATypeMismatchChangesNothing) {
    QSignalSpy errors(&data, &DataControl::Error);
    data.Refresh();
    type(surname, "Jones");
    type(rate, "fast");
    EXPECT_EQ(errorOf([&] { data.UpdateRecord(); }), 13);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 13);
    EXPECT_EQ(errors[0][1].toString(), "Type mismatch");
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smith");
    EXPECT_EQ(rate.text(), "fast"); // the entry stays for correcting

    type(rate, "95.5");
    data.UpdateRecord();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Jones");
    EXPECT_EQ(stored("SELECT Rate FROM CLIENT WHERE CaseNo = 1").toDouble(), 95.5);
    EXPECT_EQ(data.recordset()->EditMode(), Recordset::dbEditNone);
}

TEST_F(DataControlTest, EditAndUpdateOnTheRecordsetCommitTheWidgetsAndCodeKeepsItsValue) {
    data.Refresh();
    Recordset* rs = data.recordset();
    type(surname, "Typed");
    analysis.setPlainText("Typed analysis");
    rs->Edit();
    rs->SetField("Analysis", "From the analysis");
    rs->Update();
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Typed");
    EXPECT_EQ(stored("SELECT Analysis FROM CLIENT WHERE CaseNo = 1").toString(), "From the analysis");
    EXPECT_EQ(analysis.toPlainText(), "From the analysis"); // the widgets show the saved row
    EXPECT_FALSE(data.boundChanged());
}

TEST_F(DataControlTest, ANewRowIsStoredByMovingToTheLastRow) {
    data.Refresh();
    Recordset* rs = data.recordset();
    rs->MoveLast();
    const int next = rs->Field("CaseNo").toInt() + 1;
    rs->AddNew();
    EXPECT_EQ(surname.text(), ""); // a new row shows blank
    rs->SetField("CaseNo", next);
    type(surname, "Surname?");
    notes.setPlainText("Name?");

    data.MoveLast(); // stores the pending row and makes it current
    EXPECT_EQ(rs->Field("CaseNo").toInt(), 14);
    EXPECT_EQ(surname.text(), "Surname?");
    EXPECT_EQ(stored("SELECT AnimalName FROM CLIENT WHERE CaseNo = 14").toString(), "Name?");
    EXPECT_EQ(rs->RecordCount(), 4);
}

TEST_F(DataControlTest, ARowChangedElsewhereIsSavedWhenTheUpdateIsRepeated) {
    data.Refresh();
    auto other = db->OpenRecordset("CLIENT");
    other->Edit();
    other->SetField("AnimalName", "Rexy");
    other->Update();

    type(surname, "Mine");
    EXPECT_EQ(errorOf([&] { data.UpdateRecord(); }), 3197);
    data.UpdateRecord();
    EXPECT_EQ(stored("SELECT Surname || AnimalName FROM CLIENT WHERE CaseNo = 1").toString(), "MineRexy");
}

TEST_F(DataControlTest, FailedRefreshReportsAndKeepsThePreviousRecordset) {
    data.Refresh();
    Recordset* before = data.recordset();
    QSignalSpy errors(&data, &DataControl::Error);
    data.DatabaseName = dir.filePath("Missing.db");
    EXPECT_EQ(errorOf([&] { data.Refresh(); }), 3024);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toInt(), 3024);
    EXPECT_EQ(data.recordset(), before);
    EXPECT_EQ(errorOf([&] { DataControl().MoveFirst(); }), 91);
}

TEST_F(DataControlTest, PropertiesAndRefreshCanBeReachedByName) {
    data.setProperty("RecordSource", "Select * FROM [CLIENT] WHERE CASENO = 13");
    ASSERT_TRUE(QMetaObject::invokeMethod(&data, "Refresh"));
    EXPECT_EQ(surname.text(), "Adams");
    EXPECT_EQ(data.recordset()->RecordCount(), 1);
}

TEST_F(DataControlTest, AnEmptySourceShowsBlankWidgets) {
    data.RecordSource = "SELECT * FROM CLIENT WHERE CaseNo = 0";
    surname.setText("left over");
    data.Refresh();
    EXPECT_EQ(surname.text(), "");
    EXPECT_EQ(errorOf([&] { data.MoveNext(); }), 3021);
}

TEST_F(DataControlTest, ANewRowNobodyFilledInIsNotStoredByAMove) {
    data.Refresh();
    data.recordset()->AddNew();
    data.MoveFirst();
    EXPECT_EQ(stored("SELECT count(*) FROM CLIENT").toInt(), 3);
    EXPECT_EQ(surname.text(), "Smith");
}

TEST_F(DataControlTest, SavingKeepsTheSelectionOfABoxThatShowsItsValue) {
    data.Refresh();
    type(surname, "Smythe");
    surname.setSelection(1, 3);
    data.UpdateRecord();
    EXPECT_EQ(surname.selectedText(), "myt");
    EXPECT_EQ(stored("SELECT Surname FROM CLIENT WHERE CaseNo = 1").toString(), "Smythe");
}

TEST_F(DataControlTest, BoundValuesBelongToTheirSourceText) {
    data.setRecordSource("SELECT * FROM CLIENT WHERE Surname = ?", {"O'Brien'; DROP TABLE CLIENT; --"});
    data.Refresh();
    EXPECT_TRUE(data.recordset()->EOF_());
    // A source set afterwards by its text alone binds nothing.
    data.RecordSource = "CLIENT";
    data.Refresh();
    EXPECT_GT(data.recordset()->RecordCount(), 0);
}
