/*
 * Backs the date-of-birth / age dialog and the age-text helpers. The constructor checks the date
 * option, and Option1_Click then enables only the date box. Choosing an option later enables its
 * own box and puts the focus there. Done reads the checked option's box, turns it into an age text
 * and writes it to the case window's age label when that window is loaded, then unloads; a refused
 * date keeps the dialog open for retyping. DOBfrmAge works the other way, from an age text back to
 * a date.
 */
#include "cases/frmDOBAge.h"

#include "cases/CaseDetails.h"
#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString AgeTextFromMask(const QString& maskText) {
    // Two digits each at most, so the numbers are whole and small.
    const int years = int(Val(maskText.mid(0, 2)));
    // The mask puts the month digits after "yrs" and a blank, so in "02yrs 03mths" they are
    // characters 6-7, 0-based.
    const int months = int(Val(maskText.mid(6, 2)));
    return ShortAgeText(years, months);
}

QString MonthCapitalised(const QString& maskText) {
    QString text = maskText;
    // Shorter text has no whole month field and comes back unchanged; otherwise characters 3-5
    // become one capital and two small letters.
    if (text.size() >= 6)
        text.replace(3, 3, text.mid(3, 1).toUpper() + text.mid(4, 2).toLower());
    return text;
}

namespace {

// The number written in front of a word of an age text, as the classic Mid(Age, p - 2, p - 1) read it.
int16_t numberBefore(const QString& age, const QString& word) {
    const int p = int(age.indexOf(word)) + 1; // 1-based, 0 when missing
    // The word must start at the third character or later, so that two characters precede it:
    // "yrs" in "02yrs 03mths 3wks" gives p = 3 and mid(0, 2) = "02". The length p - 1 grows with
    // the word's place, so "mths" (p = 9) reads mid(6, 8) = "03mths 3", and the number is what Val
    // makes of that.
    if (p - 2 < 1)
        throw AppError(ErrNo::InvalidArgument);
    return CInt(Val(age.mid(p - 3, p - 1)));
}

} // namespace

QDateTime DOBfrmAge(QString& age) {
    try {
        const int16_t years = numberBefore(age, QStringLiteral("yrs"));
        const int16_t months = numberBefore(age, QStringLiteral("mths"));
        const int16_t weeks = numberBefore(age, QStringLiteral("wks"));
        const QDateTime now = Clock::now();
        // Calendar years and months, as the age texts count them, so the date gives the same age back.
        const QDate dob = BirthDateForAge(years, months, now.date()).addDays(-7 * qint64(weeks));
        // The time of day is taken from now, so the result is a full date-time.
        return QDateTime(dob, now.time());
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        // After the message the caller gets a null date-time.
        return {};
    }
}

frmDOBAge::frmDOBAge(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("DOB / Age Entry Form"));
    InfoLbl = new QLabel(QStringLiteral("1. Choose an option...."), this);
    Option1[0] = new QRadioButton(QStringLiteral("Enter DOB, Calculate Age"), this);
    Option1[1] = new QRadioButton(QStringLiteral("Enter Age, Calculate DOB"), this);
    MaskEdDOB = new QLineEdit(this);
    MaskEdDOB->setInputMask(QStringLiteral("00-aaa-0000;_"));
    MaskEdDOB->setToolTip(QStringLiteral("e.g. 21-Feb-1997"));
    MaskEdAge = new QLineEdit(this);
    MaskEdAge->setInputMask(QStringLiteral("00\\y\\r\\s 00\\m\\t\\h\\s;_"));
    MaskEdAge->setToolTip(QStringLiteral("e.g. 02yrs 03mths 3wks"));
    Done = new QPushButton(QStringLiteral("&Done"), this);
    Done->setDefault(true);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(Option1[0], 0, 0);
    grid->addWidget(MaskEdDOB, 0, 1);
    grid->addWidget(Option1[1], 1, 0);
    grid->addWidget(MaskEdAge, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Done);
    buttons->addWidget(HHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLbl);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    Help::setWhatsThisTopic(Option1[0], 2025);
    Help::setWhatsThisTopic(MaskEdDOB, 2025);
    Help::setWhatsThisTopic(Option1[1], 2026);
    Help::setWhatsThisTopic(MaskEdAge, 2026);
    Help::setWhatsThisTopic(Done, 1154);
    Help::setWhatsThisTopic(HHelp, 1184);
    Help::setTopic(this, 1024);

    for (int i = 0; i < 2; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Only the button turned on runs Option1_Click; the one the exclusive group turns off
            // does nothing.
            if (on)
                Option1_Click(i);
        });
    connect(Done, &QPushButton::clicked, this, &frmDOBAge::Done_Click);
    connect(HHelp, &QPushButton::clicked, this, &frmDOBAge::HHelp_Click);

    // Checked after the connections, so Option1_Click(0) runs and disables the age box; the dialog
    // is not yet visible, so no box takes the focus.
    Option1[0]->setChecked(true);
}

void frmDOBAge::Form_Load() {
    // Keeps the dialog above the other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The vet types the date at once; the box, not Done, has the focus when the dialog comes up.
    MaskEdDOB->setFocus();
}

void frmDOBAge::Option1_Click(int index) {
    MaskEdDOB->setEnabled(index == 0);
    MaskEdAge->setEnabled(index == 1);
    // A chosen option is followed by typing into its box.
    if (isVisible())
        editAfresh(index == 0 ? MaskEdDOB : MaskEdAge);
}

void frmDOBAge::editAfresh(QLineEdit* box) {
    box->setFocus();
    // A negative length selects backwards from the end, so the whole text is selected and the
    // cursor sits at its start.
    box->setSelection(box->text().size(), -box->text().size());
}

void frmDOBAge::Done_Click() {
    if (Option1[0]->isChecked()) {
        int16_t ok = 1;
        const QString typed = MonthCapitalised(MaskEdDOB->displayText());
        // ok starts at 1; a 0 afterwards means CheckDateOfBirth refused the date, and the dialog
        // stays open.
        CheckDateOfBirth(typed, ok);
        if (ok == 0) {
            editAfresh(MaskEdDOB); // the date is typed again
            return;
        }
        const std::optional<QDate> dob = ParseDate(typed);
        if (!dob)
            return; // CheckDateOfBirth has already said why
        // The age goes into the shared case state first and the label copies it; without a loaded
        // case window only the state changes.
        AgeTextShort(currentCase().ageText, *dob);
        if (Forms::loaded<CaseDetails>())
            Forms::get<CaseDetails>().AAge->setText(currentCase().ageText);
    } else if (Option1[1]->isChecked()) {
        // The age mode sets only the label, not the shared case state's age text.
        if (Forms::loaded<CaseDetails>())
            Forms::get<CaseDetails>().AAge->setText(AgeTextFromMask(MaskEdAge->displayText()));
    }
    Unload();
}

void frmDOBAge::HHelp_Click() {
    // Shows the Help button's own What's-This topic.
    Help::showWhatsThis(HHelp);
}
