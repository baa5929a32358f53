#pragma once
// Small procedures shared by the windows of every part of the program.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

class QWidget;
class Database;

// Dog limits of the analysis from the open case's size code ("S", "L", "M", "P"); any other code leaves them
// unchanged.
void ApplyDogSizeLimits();
inline const QString StaleAnalysisText = QStringLiteral("****Press tab key to refresh analysis");
// Puts the stale-analysis marker into a text box, whatever its kind.
void MarkAnalysisStale(QWidget* box);
// Selects the whole text of a text box so that typing replaces it.
void SelectAllText(QWidget* box);
// Ok = 0 with a message when Value is no date or lies after today; Ok = 1 otherwise.
void CheckDateOfBirth(const QVariant& value, int16_t& ok);
// An age in whole calendar years and months. A month is complete on the same day of a later month, or on
// that month's last day when it is shorter: born on 31 January, a month old on 28 February; born on
// 29 February, a year old on 28 February of a common year.
struct CalendarAge {
    int years = 0;
    int months = 0; // 0 to 11 for a date of birth in the past
};
// The age on `on` of an animal born on dob; a dob after `on` gives the time until it, negated.
CalendarAge CalendarAgeOn(const QDate& dob, const QDate& on);
// The date of birth that is years and months old on `on` (that many months back, on the same day of the
// month or the month's last day), so that CalendarAgeOn gives the same age back.
QDate BirthDateForAge(int years, int months, const QDate& on);
// Every short age text is written here: " 6yrs  11mths" (each number with its leading blank); months of 12
// or more carry into the years.
QString ShortAgeText(int years, int months);
// " 1 Yr(s) 5 Mth(s)": whole calendar years and months since Dob.
QString AgeText(const QDate& dob);
// " 1yrs  1mths": whole calendar years and months since Dob.
void AgeTextShort(QString& result, const QDate& dob);
// Truncates toward zero to two decimal places.
double TruncateTo2Places(double x);
// Splits a ";"-ended list: "12;45;" gives {"12", "45", ""} with Count 2; Text keeps what follows the last
// ";".
void SplitList(QString& text, QStringList& parts, qsizetype& count);
void CountChar(const QString& text, QChar ch, qsizetype& count);
// Sets FieldName to 0 wherever it is not 0 in TableName. A missing table or column is reported in a message
// and passed over; any other failure is raised.
void ZeroColumn(const QString& tableName, const QString& fieldName, Database& db);
// Ok = 1 when Text holds digits alone (an empty text too); otherwise a message and Ok = 0.
void CheckIntegerText(const QString& text, int16_t& ok);
// The system folder that stands where the Windows folder stood; always ends in "/".
QString GetWindowsFolder();
