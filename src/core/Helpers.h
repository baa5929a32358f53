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
// " 1 Yr(s) 5.52 Mth(s)": years and months (with two decimals) since Dob.
QString AgeText(const QDate& dob);
// " 1yrs  1mths": years and 28-day months since Dob.
void AgeTextShort(QString& result, const QDate& dob);
// Truncates toward zero to two decimal places.
double TruncateTo2Places(double x);
// Splits a ";"-ended list: "12;45;" gives {"12", "45", ""} with Count 2; Text keeps what follows the last
// ";".
void SplitList(QString& text, QStringList& parts, int16_t& count);
void CountChar(const QString& text, QChar ch, int16_t& count);
// Sets FieldName to 0 wherever it is not 0 in TableName. A missing table or column is reported in a message
// and passed over; any other failure is raised.
void ZeroColumn(const QString& tableName, const QString& fieldName, Database& db);
// Ok = 1 when Text holds digits alone (an empty text too); otherwise a message and Ok = 0.
void CheckIntegerText(const QString& text, int16_t& ok);
// The system folder that stands where the Windows folder stood; always ends in "/".
QString GetWindowsFolder();
