// The date-of-birth / age dialog: both modes through the masked boxes, the date checks and DOBfrmAge.
#include "CaseFixture.h"
#include "cases/CaseDetails.h"
#include "cases/frmDOBAge.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace {

class AgeDialogTest : public CaseFixture {
protected:
    frmDOBAge& openDialog() {
        Forms::get<CaseDetails>().Show();
        frmDOBAge& d = Forms::get<frmDOBAge>();
        d.Show();
        return d;
    }
    QLabel* ageLabel() { return Forms::get<CaseDetails>().AAge; }
};

TEST_F(AgeDialogTest, OpensInDateOfBirthModeAndOptionsSwitchTheBoxes) {
    frmDOBAge& d = openDialog();
    EXPECT_TRUE(d.Option1[0]->isChecked());
    EXPECT_TRUE(d.MaskEdDOB->isEnabled());
    EXPECT_FALSE(d.MaskEdAge->isEnabled());
    EXPECT_EQ(d.MaskEdDOB->displayText(), "__-___-____");
    EXPECT_EQ(d.MaskEdAge->displayText(), "__yrs __mths");
    EXPECT_TRUE(d.windowFlags() & Qt::WindowStaysOnTopHint);
    d.Option1[1]->setChecked(true);
    EXPECT_FALSE(d.MaskEdDOB->isEnabled());
    EXPECT_TRUE(d.MaskEdAge->isEnabled());
}

// The dialog opens ready for the date: keys typed at once go into the date box, and Enter is Done. After a
// refused date the keys go there again.
TEST_F(AgeDialogTest, OpensWithTheFocusInTheDateBox) {
    frmDOBAge& d = openDialog();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    ASSERT_EQ(QApplication::focusWidget(), d.MaskEdDOB);
    QTest::keyClicks(QApplication::focusWidget(), "31Feb2020");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialogs.texts().size(), 1); // not a date
    EXPECT_TRUE(Forms::loaded<frmDOBAge>());
    EXPECT_EQ(QApplication::focusWidget(), d.MaskEdDOB);
    QTest::keyClicks(QApplication::focusWidget(), "01Jan2020");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QString expected;
    AgeTextShort(expected, QDate(2020, 1, 1));
    EXPECT_EQ(ageLabel()->text(), expected);
    EXPECT_FALSE(Forms::loaded<frmDOBAge>());
}

TEST_F(AgeDialogTest, ChoosingTheAgeOptionPutsTheFocusInTheAgeBox) {
    frmDOBAge& d = openDialog();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    QTest::mouseClick(d.Option1[1], Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), d.MaskEdAge);
    QTest::keyClicks(QApplication::focusWidget(), "0305");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(ageLabel()->text(), " 3yrs  5mths");
}

TEST_F(AgeDialogTest, DateOfBirthGivesYearsAndFourWeekMonths) {
    frmDOBAge& d = openDialog();
    d.MaskEdDOB->setFocus();
    d.MaskEdDOB->setCursorPosition(0);
    QTest::keyClicks(d.MaskEdDOB, "21Feb1997");
    EXPECT_EQ(d.MaskEdDOB->displayText(), "21-Feb-1997");
    d.Done_Click();
    QString expected;
    AgeTextShort(expected, QDate(1997, 2, 21));
    EXPECT_EQ(currentCase().ageText, expected);
    EXPECT_EQ(ageLabel()->text(), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_FALSE(Forms::loaded<frmDOBAge>());
}

TEST_F(AgeDialogTest, MonthIsReadWhateverItsCapitals) {
    frmDOBAge& d = openDialog();
    d.MaskEdDOB->setCursorPosition(0);
    QTest::keyClicks(d.MaskEdDOB, "01fEB2020");
    d.Done_Click();
    QString expected;
    AgeTextShort(expected, QDate(2020, 2, 1));
    EXPECT_EQ(ageLabel()->text(), expected);
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(AgeDialogTest, FutureOrMissingDateIsRefusedAndTheDialogStays) {
    struct Case {
        QString typed;
        QString message;
        int beeps;
    };
    const Case cases[] = {
        {"16Mar2026", "DOB date cannot be be in the future!", 1},
        {"",
         "What you entered doesn't make sense as a date, please re-enter in the format of 31-Dec-1995, ie "
         "include "
         "the full year expression",
         0},
        {"31Feb2020",
         "What you entered doesn't make sense as a date, please re-enter in the format of 31-Dec-1995, "
         "ie include the full year expression",
         0},
    };
    for (const Case& c : cases) {
        frmDOBAge& d = openDialog();
        d.MaskEdDOB->setCursorPosition(0);
        QTest::keyClicks(d.MaskEdDOB, c.typed);
        dialogs.clear();
        ageLabel()->setText("unchanged");
        d.Done_Click();
        EXPECT_EQ(dialogs.texts(), QStringList(c.message)) << c.typed.toStdString();
        EXPECT_EQ(dialogs.beeps, c.beeps) << c.typed.toStdString();
        EXPECT_TRUE(Forms::loaded<frmDOBAge>());
        EXPECT_EQ(ageLabel()->text(), "unchanged");
        d.Unload();
    }
}

TEST_F(AgeDialogTest, TodayIsAcceptedAsDateOfBirth) {
    frmDOBAge& d = openDialog();
    d.MaskEdDOB->setCursorPosition(0);
    QTest::keyClicks(d.MaskEdDOB, "15Mar2026");
    d.Done_Click();
    EXPECT_EQ(ageLabel()->text(), " 0yrs  0mths");
}

TEST_F(AgeDialogTest, AgeModeWritesOnlyTheLabel) {
    frmDOBAge& d = openDialog();
    d.Option1[1]->setChecked(true);
    d.MaskEdAge->setCursorPosition(0);
    QTest::keyClicks(d.MaskEdAge, "0203");
    EXPECT_EQ(d.MaskEdAge->displayText(), "02yrs 03mths");
    currentCase().ageText = "before";
    d.Done_Click();
    EXPECT_EQ(ageLabel()->text(), " 2yrs  3mths");
    EXPECT_EQ(currentCase().ageText, "before");
}

TEST(AgeTextFromMask, PromptCharactersCountAsNoNumber) {
    const char* cases[][2] = {
        {"02yrs 03mths", " 2yrs  3mths"},   {"_2yrs _3mths", " 0yrs  0mths"},
        {"2_yrs 3_mths", " 2yrs  3mths"},   {"__yrs __mths", " 0yrs  0mths"},
        {"12yrs 11mths", " 12yrs  11mths"}, {"01yrs 13mths", " 2yrs  1mths"},
        {"00yrs 12mths", " 1yrs  0mths"},
    };
    for (auto& c : cases)
        EXPECT_EQ(AgeTextFromMask(c[0]), c[1]) << c[0];
}

TEST(DOBfrmAge, CalendarYearsAndMonthsThenWeeks) {
    FakeDialogs dialogs;
    const QDateTime now(QDate(2026, 3, 15), QTime(9, 0));
    Clock::setFixed(now);
    QString age = " 2yrs  3mths  1wks";
    EXPECT_EQ(DOBfrmAge(age), QDateTime(QDate(2023, 12, 8), QTime(9, 0)));
    EXPECT_TRUE(dialogs.texts().isEmpty());

    const QString bad[] = {" 2yrs  3mths", "yrs 3mths 1wks"};
    for (QString text : bad) {
        dialogs.clear();
        EXPECT_FALSE(DOBfrmAge(text).isValid()) << text.toStdString();
        ASSERT_EQ(dialogs.records.size(), 1) << text.toStdString();
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(dialogs.last().title, MsgTitle);
    }
    Clock::reset();
}

// An age typed in the age mode, turned into a date of birth and back, reads as typed: the two directions
// count alike, at month ends and around 29 February too.
TEST(DOBfrmAge, AgeToDateOfBirthAndBackGivesTheSameAge) {
    FakeDialogs dialogs;
    const QDate days[] = {{2026, 12, 13}, {2026, 3, 31}, {2024, 2, 29}, {2025, 2, 28}, {2025, 3, 1}};
    const char* typed[] = {"00yrs 00mths", "00yrs 01mths", "00yrs 11mths", "01yrs 00mths",
                           "06yrs 11mths", "12yrs 06mths", "04yrs 00mths"};
    for (const QDate& today : days) {
        Clock::setFixed(QDateTime(today, QTime(16, 45)));
        for (const char* mask : typed) {
            const QString ageText = AgeTextFromMask(mask);
            QString withWeeks = ageText + "  0wks";
            const QDateTime dob = DOBfrmAge(withWeeks);
            ASSERT_TRUE(dob.isValid()) << mask;
            QString back;
            AgeTextShort(back, dob.date());
            EXPECT_EQ(back, ageText) << mask << " on " << today.toString(Qt::ISODate).toStdString();
        }
    }
    EXPECT_TRUE(dialogs.texts().isEmpty());
    Clock::reset();
}

} // namespace
