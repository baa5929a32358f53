/*
 * Gathers helpers the windows share. They cover the dog size limits, text-box utilities,
 * date-of-birth checks and calendar ages, and the splitting and zeroing of stored lists and
 * columns. AgeText and AgeTextShort count whole calendar months from the date of birth to today
 * through CalendarAgeOn, then split them into years and months. The check helpers report through
 * an int16_t flag set to 1 or 0 and show their own messages.
 */
#include "core/Helpers.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void ApplyDogSizeLimits() {
    struct Limits {
        const char* code;
        float rate, qrs, rHeight;
    };
    static const Limits table[] = {
        {"S", 180, 50, 2.5f}, {"L", 160, 60, 3.0f}, {"M", 160, 55, 2.75f}, {"P", 220, 50, 2.5f}};
    // A size code not in the table leaves the three limits as they were; "L", for example, sets
    // 160, 60 and 3.0.
    for (const Limits& l : table) {
        if (currentCase().sizeCode == QLatin1String(l.code)) {
            RateLimit = l.rate;
            QrsLimit = l.qrs;
            RHeightLimit = l.rHeight;
            return;
        }
    }
}

// Plain and rich text boxes are set directly, any other widget through its "text" property, and a
// null box is ignored.
void MarkAnalysisStale(QWidget* box) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->setPlainText(StaleAnalysisText);
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->setPlainText(StaleAnalysisText);
    else if (box)
        box->setProperty("text", StaleAnalysisText);
}

void SelectAllText(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        line->setSelection(0, line->text().size());
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        plain->selectAll();
    else if (auto* rich = qobject_cast<QTextEdit*>(box))
        rich->selectAll();
}

void CheckDateOfBirth(const QVariant& value, int16_t& ok) {
    // The flag starts at 1 and is cleared only by the two refusals below: a text that is no date,
    // and a date after today.
    ok = 1;
    try {
        std::optional<QDate> dob;
        if (value.typeId() == QMetaType::QDate)
            dob = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            dob = value.toDateTime().date();
        else
            dob = ParseDate(value.toString());
        if (!dob || !dob->isValid()) {
            Dialogs::MsgBox(
                QStringLiteral("What you entered doesn't make sense as a date, please re-enter in the "
                               "format of 31-Dec-1995, ie include the full year expression"),
                Dialogs::vbCritical, MsgTitle);
            ok = 0;
            return;
        }
        if (*dob > Clock::today()) {
            Dialogs::Beep();
            Dialogs::MsgBox(QStringLiteral("DOB date cannot be be in the future!"), Dialogs::vbExclamation,
                            MsgTitle);
            ok = 0;
        }
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbOKOnly);
    }
}

namespace {

int wholeMonthsBetween(const QDate& from, const QDate& to) {
    // The count is first taken from years and months alone, then lowered when the day is not yet
    // reached. 15 Mar to 10 Apr gives 0, while 31 Jan to 28 Feb of a non-leap year gives 1.
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // addMonths stops at the end of a shorter month, which is where such a month is complete.
    if (from.addMonths(months) > to)
        --months;
    return months;
}

CalendarAge ageOfDob(const QDate& dob) {
    if (!dob.isValid())
        throw AppError(ErrNo::TypeMismatch);
    return CalendarAgeOn(dob, Clock::today());
}

} // namespace

CalendarAge CalendarAgeOn(const QDate& dob, const QDate& on) {
    // A date of birth after on gives a negative age. Integer division truncates toward zero, so 14
    // months ahead gives -1 years and -2 months.
    const int months = dob <= on ? wholeMonthsBetween(dob, on) : -wholeMonthsBetween(on, dob);
    return {months / 12, months % 12};
}

QDate BirthDateForAge(int years, int months, const QDate& on) {
    return on.addMonths(-(years * 12 + months));
}

QString ShortAgeText(int years, int months) {
    // The total is split again, so 0 years 14 months prints " 1yrs  2mths", with Str supplying the
    // blanks.
    const int total = years * 12 + months;
    return Str(total / 12) + QStringLiteral("yrs ") + Str(total % 12) + QStringLiteral("mths");
}

QString AgeText(const QDate& dob) {
    const CalendarAge age = ageOfDob(dob);
    return Str(age.years) + QStringLiteral(" Yr(s)") + Str(age.months) + QStringLiteral(" Mth(s)");
}

void AgeTextShort(QString& result, const QDate& dob) {
    const CalendarAge age = ageOfDob(dob);
    result = ShortAgeText(age.years, age.months);
}

double TruncateTo2Places(double x) {
    // Fix truncates toward zero: 1.239 gives 1.23 and -1.239 gives -1.23.
    return Fix(x * 100) / 100;
}

void CountChar(const QString& text, QChar ch, qsizetype& count) {
    count = text.count(ch);
}

void SplitList(QString& text, QStringList& parts, qsizetype& count) {
    CountChar(text, QLatin1Char(';'), count);
    // Only items ended by a ';' are filled, and what follows the last ';' read stays in text.
    // "a;b;;c" fills "a", "b" and "", and leaves "c" in text.
    parts = QStringList(count + 1, QString());
    // Read by position and cut once at the end: a stored list may be very long.
    qsizetype from = 0;
    for (qsizetype i = 0;; ++i) {
        const qsizetype p = text.indexOf(QLatin1Char(';'), from);
        if (p < 0)
            break;
        parts[i] = text.mid(from, p - from);
        const bool empty = p == from;
        from = p + 1;
        // An empty item ends the split once stored.
        if (empty)
            break;
    }
    text = text.mid(from);
}

void ZeroColumn(const QString& tableName, const QString& fieldName, Database& db) {
    try {
        // Only rows not already 0 are written, and the names are pasted into the SQL in brackets
        // rather than bound.
        db.Execute(QStringLiteral("Update [") + tableName + QStringLiteral("] Set [") + fieldName +
                   QStringLiteral("] = 0 WHERE [") + fieldName + QStringLiteral("] <> 0"));
    } catch (const AppError& e) {
        // A failure of the engine may have ended the caller's transaction: the caller must stop, not go on
        // outside it.
        if (!isMissingTableOrColumn(e))
            throw;
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void CheckIntegerText(const QString& text, int16_t& ok) {
    for (QChar c : text) {
        // Only ASCII digits pass, so a sign or a point fails, while an empty text passes with ok
        // set to 1.
        if (c.unicode() < '0' || c.unicode() > '9') {
            ok = 0;
            Dialogs::MsgBox(
                QStringLiteral("You must enter a integer expression; Please repeat the operation"),
                Dialogs::vbOKOnly, QStringLiteral("Input of wrong type!"));
            return;
        }
    }
    ok = 1;
}

QString GetWindowsFolder() {
    QString folder = QDir::rootPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
