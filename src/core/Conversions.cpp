/*
 * Implements the Basic-style number and text conversions declared beside it. Str and StrSingle
 * share one formatter that prints with printf's %G, drops the zero before the point and adds the
 * sign blank. Val reads leniently: it ignores whitespace and takes &H/&O prefixes and D exponents.
 * NumericValue accepts only a whole plain decimal text. FormatFixed2 rounds on the decimal digit
 * text, not on the binary double. CInt and CLng throw an overflow AppError instead of wrapping,
 * and no function keeps state between calls.
 */
#include "core/Conversions.h"

#include "platform/AppError.h"

#include <QLocale>
#include <cmath>
#include <cstdio>

namespace {

// Formats with the given significant digits the way Basic's Str does, without the sign blank.
QString basicNumberText(double x, int digits) {
    if (x == 0)
        return QStringLiteral("0");
    char buf[64];
    // %G switches to exponent form when the exponent reaches the digit count, so 1e20 comes out as
    // "1E+20".
    std::snprintf(buf, sizeof buf, "%.*G", digits, x);
    QString t = QString::fromLatin1(buf);
    // Basic writes ".3" and "-.2": no zero before the point.
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    return t;
}

// Only the sign decides: a negative number already starts with "-", and every other value, zero
// included, gets one leading blank, so Str(0) is " 0".
QString withSignBlank(double x, const QString& digits) {
    return x < 0 ? digits : QStringLiteral(" ") + digits;
}

double roundHalfEven(double x) {
    return std::nearbyint(x); // default rounding mode is to nearest, ties to even
}

} // namespace

QString Str(double x) {
    return withSignBlank(x, basicNumberText(x, 15));
}

QString StrSingle(float x) {
    return withSignBlank(x, basicNumberText(static_cast<double>(x), 7));
}

double Val(const QString& text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') &&
            c != QLatin1Char('\r'))
            s.append(c);
    int i = 0;
    const int n = s.size();
    // An &H or &O prefix switches to hexadecimal or octal, so "&HFF" gives 255 and "&o17" gives
    // 15. Digits stop at the first character outside the base, and no digits, or a run too long
    // for a 64-bit integer, give 0.
    if (i + 1 < n && s[i] == QLatin1Char('&') &&
        (s[i + 1] == QLatin1Char('H') || s[i + 1] == QLatin1Char('h') || s[i + 1] == QLatin1Char('O') ||
         s[i + 1] == QLatin1Char('o'))) {
        const bool hex = s[i + 1].toUpper() == QLatin1Char('H');
        int j = i + 2;
        QString digits;
        while (j < n && (hex ? s[j].isDigit() || QStringLiteral("abcdefABCDEF").contains(s[j])
                             : (s[j] >= QLatin1Char('0') && s[j] <= QLatin1Char('7'))))
            digits.append(s[j++]);
        bool ok = false;
        const qlonglong v = digits.toLongLong(&ok, hex ? 16 : 8);
        return ok ? static_cast<double>(v) : 0.0;
    }
    QString num;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        num.append(s[i++]);
    bool digitsSeen = false;
    while (i < n && s[i].isDigit()) {
        num.append(s[i++]);
        digitsSeen = true;
    }
    if (i < n && s[i] == QLatin1Char('.')) {
        num.append(s[i++]);
        while (i < n && s[i].isDigit()) {
            num.append(s[i++]);
            digitsSeen = true;
        }
    }
    if (!digitsSeen)
        return 0.0;
    // Basic's D exponent is read like E, so "1D3" gives 1000. An exponent letter with no digits
    // after it is ignored, so "5E" gives 5.
    if (i < n && QStringLiteral("eEdD").contains(s[i])) {
        int j = i + 1;
        QString exp = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exp.append(s[j++]);
        bool expDigits = false;
        while (j < n && s[j].isDigit()) {
            exp.append(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            num.append(exp);
    }
    return num.toDouble();
}

QString Trim(const QString& text) {
    int b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

double Fix(double x) {
    return std::trunc(x);
}

double Int(double x) {
    return std::floor(x);
}

QString FormatFixed2(double x) {
    if (!std::isfinite(x))
        return {};
    // The 15 significant digits of the number and where its point stands among them, as text, so that
    // no size overflows.
    const QString scientific = QString::number(std::abs(x), 'e', 14); // "d.dddddddddddddde+XX"
    // The digits come from 15-digit scientific text: 1.005 gives "1.00500000000000e+00", hence
    // digits "100500000000000" and one digit before the point.
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(1) + scientific.mid(2, e - 2);
    qsizetype point = scientific.mid(e + 1).toInt() + 1; // digits before the point
    // From three zeros after the point onward the rounding digit is itself a zero, so the result
    // is 0.00. At point -2 a value such as 0.005 still rounds up to "0.01".
    if (point < -2)
        return QStringLiteral("0.00");
    if (point < 0) {
        digits.prepend(QString(-point, QLatin1Char('0')));
        point = 0;
    }
    // Padding to kept + 1 makes sure the rounding digit exists for numbers wider than 15 digits,
    // such as 1e20.
    const qsizetype kept = point + 2;
    digits = digits.leftJustified(kept + 1, QLatin1Char('0'));
    const bool up = digits.at(kept) >= QLatin1Char('5');
    digits.truncate(kept);
    // The carry runs from the last kept digit. For 9.999, digits "999" become "1000" and the point
    // moves one place, printing "10.00".
    for (qsizetype i = kept - 1; up && i >= 0; --i) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            if (i == 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
            }
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
    }
    QString whole = digits.left(point);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const QString text = whole + QLatin1Char('.') + digits.mid(point, 2);
    // A negative value that rounds to all zeros, such as -0.004, prints "0.00" without a minus
    // sign.
    const bool zero = digits.count(QLatin1Char('0')) == digits.size();
    return x < 0 && !zero ? QLatin1Char('-') + text : text;
}

QString FormatFixed2(const QVariant& value) {
    if (value.isNull())
        return {};
    bool ok = false;
    const double x = value.toDouble(&ok);
    return ok ? FormatFixed2(x) : QString();
}

int16_t CInt(double x) {
    // Rounding comes before the range check, so 32767.4 passes as 32767 while 32767.5 rounds to
    // 32768 and throws. NaN fails both comparisons and throws too.
    const double r = roundHalfEven(x);
    if (!(r >= -32768.0 && r <= 32767.0))
        throw AppError(ErrNo::Overflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(double x) {
    const double r = roundHalfEven(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        throw AppError(ErrNo::Overflow);
    return static_cast<int32_t>(r);
}

float CSng(double x) {
    return static_cast<float>(x);
}

std::optional<double> NumericValue(const QString& text) {
    // The character filter rejects texts Val would still read, such as "&H10", "1D3" or "12abc". A
    // value too large to be finite, such as "1e400", also gives nullopt.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only plain decimal notation: digits, one point, a sign in front, an exponent.
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('e') || c == QLatin1Char('E')))
            return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString Mid(const QString& text, int start, int length) {
    if (start < 1 || length < -1)
        throw AppError(ErrNo::InvalidArgument);
    return length < 0 ? text.mid(start - 1) : text.mid(start - 1, length);
}

int InStr(const QString& text, const QString& what) {
    return int(text.indexOf(what)) + 1;
}

std::optional<QDate> ParseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Formats are tried in order, and the first that yields a valid date wins. The day comes
    // before the month in every slashed, dashed or dotted form, so "1/2/1995" is 1 February, and
    // the C locale reads month names in English.
    static const char* const formats[] = {"d-MMM-yyyy", "d MMM yyyy", "d/M/yyyy", "d-M-yyyy", "d.M.yyyy",
                                          "yyyy-M-d",   "d-MMM-yy",   "d/M/yy",   "d-M-yy"};
    const QLocale c = QLocale::c();
    for (const char* f : formats) {
        QDate d = c.toDate(t, QString::fromLatin1(f));
        if (!d.isValid())
            continue;
        // Two-digit years read back as the current century.
        if (QString::fromLatin1(f).endsWith(QLatin1String("yy")) && !QString::fromLatin1(f).endsWith("yyyy"))
            d = d.addYears(2000 - 1900);
        return d;
    }
    return std::nullopt;
}
