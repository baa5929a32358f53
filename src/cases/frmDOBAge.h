#pragma once
// The date-of-birth / age dialog: turns a typed date of birth, or a typed age, into the age text of the case
// window's age label.
#include "platform/Forms.h"

#include <QDateTime>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The age text of the age mode from the masked age box ("02yrs 03mths"): the numbers at characters 1-2 and
// 7-8, each with its leading blank: " 2yrs  3mths". A pair that does not begin with a digit counts 0; 12
// months or more carry into the years.
QString AgeTextFromMask(const QString& maskText);

// "21-feb-1997" -> "21-Feb-1997": the month of the masked date box as dates are read, whatever capitals were
// typed.
QString MonthCapitalised(const QString& maskText);

// The date of birth an age text stands for: now less the calendar years and months and the weeks read in
// front of "yrs", "mths" and "wks", so that the date's age text is the age typed. A text without one of the
// words shows the error and gives an empty date.
QDateTime DOBfrmAge(QString& age);

class frmDOBAge : public Form {
    Q_OBJECT
public:
    explicit frmDOBAge(QWidget* parent = nullptr);
    void Form_Load() override;

    QLabel* InfoLbl;
    QRadioButton* Option1[2];
    QLineEdit* MaskEdDOB;
    QLineEdit* MaskEdAge;
    QPushButton* Done;
    QPushButton* HHelp;

    void Option1_Click(int index);
    void Done_Click();
    void HHelp_Click();

private:
    // The focus in box with its text selected, so that what is typed replaces it.
    void editAfresh(QLineEdit* box);
};
