#include "cases/CaseListing.h"

#include "platform/AppError.h"

#include <Qt>
#include <algorithm>

QString CaseListLine(const QVariant& surname, const QVariant& animalName, const QVariant& breed,
                     int16_t caseNo) {
    if (surname.isNull() || animalName.isNull() || breed.isNull())
        throw AppError(ErrNo::InvalidUseOfNull);
    const QString s = surname.toString(), a = animalName.toString(), b = breed.toString();
    QString line;
    line.reserve(s.size() + a.size() + b.size() + 20);
    line.append(s).append(QLatin1String(", ")).append(a).append(QLatin1String(", ")).append(b);
    line.append(QLatin1String(" (CASE:")).append(QString::number(caseNo)).append(QLatin1Char(')'));
    return line;
}

void SortCaseList(std::vector<CaseListEntry>& entries) {
    // Sorting folded keys and moving each entry once keeps a full case table quick to list.
    struct Key {
        QString folded;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        keys.push_back({entries[i].line.toCaseFolded(), i});
    std::sort(keys.begin(), keys.end(), [&entries](const Key& a, const Key& b) {
        if (a.folded != b.folded)
            return a.folded < b.folded;
        if (entries[a.index].line != entries[b.index].line)
            return entries[a.index].line < entries[b.index].line;
        return a.index < b.index;
    });
    std::vector<CaseListEntry> sorted;
    sorted.reserve(entries.size());
    for (const Key& k : keys)
        sorted.push_back(std::move(entries[k.index]));
    entries = std::move(sorted);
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

QString CaseListingSql() {
    return QStringLiteral("SELECT [CaseNo], [Surname], [AnimalName], [Breed] FROM [CLIENT]");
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
