#pragma once
// The number/text conversions of the program, in one place. They follow the classic Basic rules the stored
// texts and captions depend on: a non-negative number turned into text keeps a leading blank, no zero stands
// before the decimal point, integer conversion rounds half to even.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

// Text of a double with up to 15 significant digits: Str(12) = " 12", Str(0.3) = " .3", Str(-0.2) = "-.2".
QString Str(double x);
// Text of a single-precision number with up to 7 significant digits: StrSingle(2.0f / 3) = " .6666667".
QString StrSingle(float x);
// The number at the start of a text; blanks, tabs and line feeds anywhere are skipped; 0 when there is none.
double Val(const QString& text);
// Drops leading and trailing blanks (only the blank character, as Basic's Trim does).
QString Trim(const QString& text);
// Drops the fraction (toward zero).
double Fix(double x);
// Largest whole number not above x.
double Int(double x);
// A number with the pattern "0.00": at least one digit before the point, exactly two after, rounded on the
// number's 15-digit decimal form with halves away from zero (1.005 gives "1.01"); any size prints in full.
// Null, a text that is no number and an infinity print nothing.
QString FormatFixed2(double x);
QString FormatFixed2(const QVariant& value);
// Integer conversions rounding half to even; AppError 6 (overflow) outside the type's range.
int16_t CInt(double x);
int32_t CLng(double x);
// Rounds to single precision.
float CSng(double x);
// The number a whole text stands for (blanks around it allowed), as a typed entry is read; nullopt for an
// empty text or one that is not a plain decimal number.
std::optional<double> NumericValue(const QString& text);
// Mid(t, start, length) with start counted from 1; a negative length takes the rest. AppError 5 when start is
// below 1 or length below -1, as the Basic function refuses them.
QString Mid(const QString& text, int start, int length = -1);
// Position (from 1) of the first occurrence of what in text, 0 when it is absent.
int InStr(const QString& text, const QString& what);
// A date typed by the user ("31-Dec-1995", "31/12/1995", "31/12/95", "1995-12-31"); nullopt when it is none.
std::optional<QDate> ParseDate(const QString& text);
