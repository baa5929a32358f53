#include "cases/CaseListing.h"

#include "core/Schema.h"
#include "platform/PlainTextLabel.h"

#include <Qt>
#include <algorithm>
#include <charconv>

namespace {

char16_t asciiLower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

// Appends the list line to out; the lengths of the surname and animal name it holds go to the last two. Each
// name is shown as one plain line of bounded length, so that none can mirror, split or push out of view the
// case number of its line.
void appendCaseListLine(QString& out, const QVariant& surname, const QVariant& animalName,
                        const QVariant& breed, int16_t caseNo, qsizetype& surnameLength,
                        qsizetype& animalNameLength) {
    const QString s = PlainTextLine(surname.toString()), a = PlainTextLine(animalName.toString());
    surnameLength = s.size();
    animalNameLength = a.size();
    out.append(s).append(QLatin1String(", ")).append(a).append(QLatin1String(", "));
    out.append(PlainTextLine(breed.toString()));
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits, caseNo);
    out.append(QLatin1String(" (CASE:"))
        .append(QLatin1String(digits, written.ptr - digits))
        .append(QLatin1Char(')'));
}

// Compares a and b as their case-folded texts compare. Lines are mostly ASCII, where folding is lower case
// and keeps every position, so the texts are folded whole only when a difference may lie beyond that.
int compareFolded(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode(), y = b.at(i).unicode();
        if (x > 127 || y > 127)
            return a.toString().toCaseFolded().compare(b.toString().toCaseFolded());
        if (asciiLower(x) != asciiLower(y))
            return asciiLower(x) < asciiLower(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

QString CaseListLine(const QVariant& surname, const QVariant& animalName, const QVariant& breed,
                     int16_t caseNo) {
    QString line;
    qsizetype surnameLength = 0, animalNameLength = 0;
    appendCaseListLine(line, surname, animalName, breed, caseNo, surnameLength, animalNameLength);
    return line;
}

void CaseList::add(const QVariant& surname, const QVariant& animalName, const QVariant& breed,
                   int16_t caseNo) {
    Entry e;
    e.start = text_.size();
    e.caseNo = caseNo;
    appendCaseListLine(text_, surname, animalName, breed, caseNo, e.surnameLength, e.animalNameLength);
    e.length = text_.size() - e.start;
    entries_.push_back(e);
}

void CaseList::sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [this](const Entry& a, const Entry& b) {
        const QStringView x = QStringView(text_).mid(a.start, a.length),
                          y = QStringView(text_).mid(b.start, b.length);
        if (const int folded = compareFolded(x, y))
            return folded < 0;
        return x.compare(y) < 0;
    });
}

QStringView CaseList::line(size_t i) const {
    return QStringView(text_).mid(entries_[i].start, entries_[i].length);
}

QString CaseList::surname(size_t i) const {
    return line(i).left(entries_[i].surnameLength).toString();
}

QString CaseList::animalName(size_t i) const {
    return line(i).mid(entries_[i].surnameLength + 2, entries_[i].animalNameLength).toString();
}

int CaseListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(cases_.size());
}

QVariant CaseListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= cases_.size())
        return {};
    return cases_.line(size_t(index.row())).toString();
}

void CaseListModel::setCases(CaseList cases) {
    beginResetModel();
    std::swap(cases_, cases);
    endResetModel();
}

QRegularExpression SurnameSearchExpression(const QString& typedPrefix) {
    QString pattern = QStringLiteral("\\A");
    for (QChar c : typedPrefix) {
        if (c == QLatin1Char('*'))
            pattern += QLatin1String(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
}

bool SurnameSought(const QVariant& surname, const QRegularExpression& sought) {
    return !surname.isNull() && sought.match(surname.toString()).hasMatch();
}

namespace {

bool plainPrefixCharacter(QChar c) {
    return c.unicode() >= 32 && c.unicode() <= 126 && c != QLatin1Char('*') && c != QLatin1Char('?');
}

// The leading letters of a typed prefix that the surname key can look up: up to the first wildcard or the
// first character outside printable ASCII, in lower case as the key holds them. Such a character may match
// a letter of another case class ("K" the Kelvin sign matches "k"), so only the code judges from there on.
QString keyPrefixOf(const QString& typedPrefix) {
    QString key;
    for (QChar c : typedPrefix) {
        if (!plainPrefixCharacter(c))
            break;
        key.append(QChar(asciiLower(c.unicode())));
    }
    return key;
}

} // namespace

SurnameSearch::SurnameSearch(const QString& typedPrefix)
    : expression_(SurnameSearchExpression(typedPrefix)),
      plain_(std::all_of(typedPrefix.begin(), typedPrefix.end(), plainPrefixCharacter)) {
    if (plain_)
        plainPrefix_ = keyPrefixOf(typedPrefix); // all of it, lower case
}

bool SurnameSearch::keeps(const QVariant& surname) const {
    if (surname.isNull())
        return false;
    const QString text = surname.toString();
    if (!plain_)
        return expression_.match(text).hasMatch();
    if (text.size() < plainPrefix_.size())
        return false;
    for (qsizetype i = 0; i < plainPrefix_.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 127) // may match an ASCII letter in another case (the long s matches "s")
            return expression_.match(text).hasMatch();
        if (asciiLower(c) != plainPrefix_.at(i).unicode())
            return false;
    }
    return true;
}

QString CaseListingSql() {
    return QStringLiteral("SELECT [CaseNo], [Surname], [AnimalName], [Breed] FROM [CLIENT]");
}

ListingQuery SurnameSearchQuery(const QString& typedPrefix) {
    const QString columns = CaseListingSql();
    const QString key = keyPrefixOf(typedPrefix);
    if (key.isEmpty())
        return {columns + QStringLiteral(" WHERE [Surname] IS NOT NULL"), {}};
    // Every key that begins with `key` sorts from `key` up to, not including, `key` with its last character
    // raised by one; the keys are ASCII, so byte order is character order.
    QString above = key;
    above.back() = QChar(above.back().unicode() + 1);
    return {columns + QStringLiteral(" WHERE %1 >= ? AND %1 < ? UNION ALL ").arg(Schema::SurnameKeySql) +
                columns +
                QStringLiteral(" WHERE %1 IS NULL AND [Surname] IS NOT NULL").arg(Schema::SurnameKeySql),
            {key, above}};
}

NarrowerKey ClassifyNarrowerKey(const QString& keyText, int key) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
        key == Qt::Key_Backtab || key == Qt::Key_Delete)
        return NarrowerKey::None;
    if (key == Qt::Key_Backspace)
        return NarrowerKey::Backspace;
    if (keyText.isEmpty())
        return NarrowerKey::None;
    const char16_t code = keyText.at(0).unicode();
    if (code == 8)
        return NarrowerKey::Backspace;
    if (code >= 32 && code <= 126)
        return NarrowerKey::Search;
    return NarrowerKey::Invalid;
}
