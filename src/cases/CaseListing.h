#pragma once
// The case locator's list lines and its surname search, without the window.
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

// One case as the locator lists it.
struct CaseListEntry {
    QString line; // "Smith, Rex, Labrador (CASE:12)"
    int16_t caseNo = 0;
    QString surname;
    QString animalName;
};

// "Smith, Rex, Labrador (CASE:12)". A null surname, animal name or breed cannot form a line: AppError 94.
QString CaseListLine(const QVariant& surname, const QVariant& animalName, const QVariant& breed,
                     int16_t caseNo);

// Alphabetical order of the whole line, capitals not counting (then capitals first, so the order is stable).
void SortCaseList(std::vector<CaseListEntry>& entries);

// The surnames a search keeps: those that begin with what the user typed, letters compared in any capitals
// (accented ones too), "*" standing for any run of characters and "?" for any one; every other character,
// quotes, "%" and "_" included, stands for itself. SQLite's LIKE folds only ASCII letters, so the comparison
// is made here rather than in the query.
QRegularExpression SurnameSearchExpression(const QString& typedPrefix);
// Whether a case's surname is kept by the search; a null surname never is.
bool SurnameSought(const QVariant& surname, const QRegularExpression& sought);
// The full listing, and the rows a search looks through: only what the list lines show.
QString CaseListingSql();

// What a key typed into the search box does: the key's text as the key press delivers it.
enum class NarrowerKey {
    Search,    // a character from 32 to 126
    Backspace, // code 8
    Invalid,   // any other character: "Not a valid key stroke to search upon!"
    None       // no character (arrows, shift, Enter and Esc, which press Done)
};
NarrowerKey ClassifyNarrowerKey(const QString& keyText, int key);
