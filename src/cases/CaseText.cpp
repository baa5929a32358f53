/*
 * Turns a case's stored codes and fields into the texts several windows show, and back again.
 * Species and size codes map to their list texts through two small tables that are searched in
 * order. The client details and recent-case captions are built from fields passed through
 * PlainTextLine, so each field keeps to one line. The recent-case menu is kept as ten captions in
 * which a case number is listed once. A new case number is the last row's number plus one, or else
 * the lowest number CLIENT leaves free; a refusal comes back as message text, empty on success.
 */
#include "cases/CaseText.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/Helpers.h"
#include "platform/Database.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"

#include <QAction>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One row of a code table: the text a list offers and the code stored for it, both compared
// exactly, letter case counting.
struct CodePair {
    const char* text;
    const char* code;
};

// Table order is the order SpeciesTexts and SizeTexts offer. codeOf and textOf stop at the first
// match, so a repeated text or code past its first row would never be found.
constexpr CodePair speciesCodes[] = {{"Canine", "D"}, {"Feline", "C"}};
constexpr CodePair sizeCodes[] = {
    {"Pup", "P"}, {"Adult: Small", "S"}, {"Adult: Medium", "M"}, {"Adult: Large", "L"}};

// Linear search over the table. For example, codeOf(sizeCodes, "Adult: Large") passes three rows
// and returns "L"; a text not in the table, the empty text included, gives an empty QString.
template <size_t N> QString codeOf(const CodePair (&pairs)[N], const QString& text) {
    for (const CodePair& p : pairs)
        if (text == QLatin1String(p.text))
            return QLatin1String(p.code);
    return {};
}

// The same search keyed on the code: textOf(speciesCodes, "C") gives "Feline", while a lower-case
// "c" gives an empty text.
template <size_t N> QString textOf(const CodePair (&pairs)[N], const QString& code) {
    for (const CodePair& p : pairs)
        if (code == QLatin1String(p.code))
            return QLatin1String(p.text);
    return {};
}

template <size_t N> QStringList textsOf(const CodePair (&pairs)[N]) {
    QStringList texts;
    for (const CodePair& p : pairs)
        texts << QLatin1String(p.text);
    return texts;
}

} // namespace

QString SpeciesCodeOf(const QString& speciesText) {
    return codeOf(speciesCodes, speciesText);
}

QString SpeciesTextOf(const QString& speciesCode) {
    return textOf(speciesCodes, speciesCode);
}

// Its own words, not the table texts: "D" gives "Dog" here but "Canine" from SpeciesTextOf.
QString SpeciesWord(const QString& speciesCode) {
    if (speciesCode == QLatin1String("C"))
        return QStringLiteral("Cat");
    if (speciesCode == QLatin1String("D"))
        return QStringLiteral("Dog");
    return {};
}

QString SizeCodeOf(const QString& sizeText) {
    return codeOf(sizeCodes, sizeText);
}

QString SizeTextOf(const QString& sizeCode) {
    return textOf(sizeCodes, sizeCode);
}

QStringList SpeciesTexts() {
    return textsOf(speciesCodes);
}

QStringList SizeTexts() {
    return textsOf(sizeCodes);
}

QString ClientDetailsText(const QString& animalName, const QString& surname, const QString& speciesWord,
                          const QString& sex, const QString& breed, const QString& ageText,
                          const QString& telephone) {
    // Each stored text keeps to its own line of the label.
    const QString crlf = QStringLiteral("\r\n");
    // Lines joined by CR LF: names, then species word with sex, breed, age and telephone. The
    // species word is added as given, while the other texts pass through PlainTextLine, the names
    // inside ShownCaseNames.
    return ShownCaseNames(animalName, surname) + crlf + speciesWord + QStringLiteral(", ") +
           PlainTextLine(sex) + crlf + PlainTextLine(breed) + crlf + PlainTextLine(ageText) + crlf +
           QStringLiteral("Tel: ") + PlainTextLine(telephone);
}

// The null test comes first, so a field with no value gives the empty text without rs.Text being
// asked for it.
QString FieldText(const Recordset& rs, const QString& name) {
    return rs.Field(name).isNull() ? QString() : rs.Text(name);
}

QString ClientDetailsOfRow(const Recordset& rs, const QString& speciesWord, const QString& ageText) {
    // Each named field is read through FieldText, so a null one adds an empty text; speciesWord
    // and ageText arrive already worked out by the caller.
    const auto joined = [&rs](const char* name) { return FieldText(rs, QLatin1String(name)); };
    return ClientDetailsText(joined("AnimalName"), joined("Surname"), speciesWord, joined("Sex"),
                             joined("Breed"), ageText, joined("Telephone"));
}

QString CaseRecordSource(int16_t caseNo) {
    // Str keeps the leading blank that separates the number from the equals sign.
    return QStringLiteral("Select * FROM [CLIENT] WHERE CASENO =") + Str(caseNo);
}

// With case 12, "Rex" and "Smith" this gives "Case# 12, Rex Smith". IsRecentCaseCaption and
// recentCaseNumber read the number back from this shape.
QString RecentCaseCaption(int16_t caseNo, const QString& animalName, const QString& surname) {
    return QStringLiteral("Case#") + Str(caseNo) + QStringLiteral(", ") + ShownCaseNames(animalName, surname);
}

QString ShownCaseNames(const QString& animalName, const QString& surname) {
    // A missing name still leaves the separating blank: two empty names give " ".
    return PlainTextLine(animalName) + QLatin1Char(' ') + PlainTextLine(surname);
}

QString CaseInWords(int caseNo, const QString& animalName, const QString& surname) {
    // Trimming turns the lone blank of two empty names into the empty text. The result is then
    // "case 12" alone; otherwise it is "case 12 (Rex Smith)".
    const QString names = ShownCaseNames(animalName, surname).trimmed();
    const QString number = QStringLiteral("case %1").arg(caseNo);
    return names.isEmpty() ? number : number + QStringLiteral(" (") + names + QLatin1Char(')');
}

// A sentence that begins with the case as CaseInWords names it.
static QString sentenceAbout(const QString& caseInWords, const QString& rest) {
    QString text = caseInWords + rest;
    // "case 12 ..." opens the sentence as "Case 12 ...". Both callers pass a non-empty rest, so
    // text[0] exists.
    text[0] = text[0].toUpper();
    return text;
}

QString CaseDeletedElsewhereText(const QString& caseInWords) {
    return sentenceAbout(caseInWords,
                         QStringLiteral(" has been deleted on another computer, so what is entered "
                                        "for it cannot be stored. Choose another case with File > "
                                        "Open Case."));
}

QString CaseChangedElsewhereText(const QString& caseInWords) {
    return sentenceAbout(
        caseInWords,
        QStringLiteral(" was changed on another computer after this window read it. Press Update "
                       "again to store the details shown here over the other computer's, or "
                       "close the window to keep the other computer's."));
}

QString StoredRecentCaption(const QString& stored) {
    // The bound is the caption RecentCaseCaption makes for the highest case number with empty
    // names, plus room for two full name lines. A stored caption is therefore cut to no more than
    // a real caption can reach.
    return PlainTextLine(stored, RecentCaseCaption(MaxCaseNo, {}, {}).size() + 2 * PlainTextLineLength);
}

bool IsRecentCaseCaption(const QString& caption) {
    // The case number stands between "Case#" and the first comma.
    static const QString prefix = QStringLiteral("Case#");
    // A comma must stand at least one character past the prefix. "Case#, x" and "?" are refused,
    // while "Case# 12, Rex" is accepted.
    return caption.startsWith(prefix) && caption.indexOf(QLatin1Char(',')) > prefix.size();
}

// The case number a recent-case caption names; none for an entry never filled.
static std::optional<int> recentCaseNumber(const QString& caption) {
    if (!IsRecentCaseCaption(caption))
        return std::nullopt;
    const qsizetype start = 5; // after "Case#"
    bool ok = false;
    // The text between the prefix and the first comma, trimmed: " 12" gives 12, and text that is
    // not a whole number gives none.
    const int number = caption.mid(start, caption.indexOf(QLatin1Char(',')) - start).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

QStringList PushRecentCaption(const QStringList& captions, const QString& caption) {
    // The list holds each case once: a case already listed (by its number, whatever its names were then)
    // leaves its place, and the places after it close up.
    const std::optional<int> number = recentCaseNumber(caption);
    // Without a number in the new caption nothing is removed. A listed entry with no number never
    // equals a real number, so it is kept.
    QStringList result;
    for (const QString& listed : captions)
        if (!number || recentCaseNumber(listed) != number)
            result << listed;
    // A place given up reads as an entry never filled.
    while (result.size() < 10)
        result << QStringLiteral("?");
    // Tracing ten captions where the third names the same case: nine remain and one "?" is added.
    // The new caption is then prepended and mid(0, 10) drops that "?" again. With no match, the
    // old tenth caption is dropped instead.
    result.prepend(caption);
    return result.mid(0, 10);
}

void PushRecentCaseMenu(const std::array<QAction*, 11>& items, const QString& caption) {
    QStringList captions;
    // Items 1 to 10 are read back through RecentCaseItemCaption, so the menu's doubled "&" is
    // undone before numbers are compared; item 0 is neither read nor written.
    for (size_t n = 1; n <= 10; ++n)
        captions << RecentCaseItemCaption(items[n]);
    captions = PushRecentCaption(captions, caption);
    for (size_t n = 1; n <= 10; ++n)
        SetRecentCaseItem(items[n], captions[qsizetype(n) - 1]);
}

void SetRecentCaseItem(QAction* item, const QString& caption) {
    // The replacement works on a copy, not on the caller's caption. "Tom & Jerry" is set as "Tom
    // && Jerry", which the menu draws with one "&".
    item->setText(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
}

QString RecentCaseItemCaption(const QAction* item) {
    // text() returns its own QString, so the replacement leaves the item unchanged.
    return item->text().replace(QLatin1String("&&"), QLatin1String("&"));
}

QSet<int> CaseNumbersInUse(Database& db) {
    QSet<int> numbers;
    // Rows without a case number are left out by the query. A value toInt cannot read becomes 0,
    // which LowestFreeCaseNumber never offers since it starts at 1.
    QSqlQuery q = db.run(QStringLiteral("SELECT [CaseNo] FROM [CLIENT] WHERE [CaseNo] IS NOT NULL"), {});
    while (q.next())
        numbers.insert(q.value(0).toInt());
    return numbers;
}

int LowestFreeCaseNumber(const QSet<int>& inUse, int from) {
    // A from below 1 is raised to 1, so the return value 0 can stand for none free.
    for (int n = std::max(from, 1); n <= MaxCaseNo; ++n)
        if (!inUse.contains(n))
            return n;
    return 0;
}

QString NextCaseNumber(bool tableEmpty, const QVariant& lastCaseNo, const QSet<int>& inUse, int16_t& number) {
    if (tableEmpty)
        return QStringLiteral("There is no case on record to number a new case from, so no new case can be "
                              "added to this database.");
    bool ok = false;
    // A null last number is read as 0 without setting ok, so it is refused below just like a text
    // that is not a number.
    const double last = lastCaseNo.isNull() ? 0 : lastCaseNo.toDouble(&ok);
    // Fractions and negatives are refused too: 12.5 or -3 both give this message.
    if (!ok || last != std::floor(last) || last < 0)
        return QStringLiteral("The last case on record has no valid case number, so no new case can be "
                              "numbered.");
    // Past the highest number the numbers below it that are free (an imported case may take the highest)
    // are used, lowest first.
    const int next = last + 1 <= MaxCaseNo ? int(last) + 1 : LowestFreeCaseNumber(inUse);
    // next is 42 for a last number of 41. Once last + 1 would pass 32767, next is
    // LowestFreeCaseNumber's answer, which is 0 when every number is taken.
    if (next == 0)
        return QStringLiteral("Every case number from 1 to 32767 is in use: no new case can be added to this "
                              "database.");
    number = int16_t(next);
    return {};
}

QVariant LinkNumber(const QString& text) {
    const std::optional<double> value = NumericValue(text);
    // A text that is not a number gives a null QVariant of type double rather than an invalid one.
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

QString ShortClientDetailsOfRow(const Recordset& rs) {
    const QString crlf = QStringLiteral("\r\n");
    // Unlike the long form, sex, breed and age each pass through PlainTextLine here; the names get
    // theirs inside ShownCaseNames.
    const auto joined = [&rs](const char* name) { return PlainTextLine(FieldText(rs, QLatin1String(name))); };
    return ShownCaseNames(FieldText(rs, QStringLiteral("AnimalName")),
                          FieldText(rs, QStringLiteral("Surname"))) +
           crlf + joined("Sex") + crlf + joined("Breed") + crlf + joined("Age");
}
