#pragma once
// The case locator's list lines and its surname search, without the window.
#include <QAbstractListModel>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

// "Smith, Rex, Labrador (CASE:12)". A surname, animal name or breed with no value (an imported or damaged
// row) is left blank, so that the case is still listed and can be opened: ", Rex, Labrador (CASE:12)".
QString CaseListLine(const QVariant& surname, const QVariant& animalName, const QVariant& breed,
                     int16_t caseNo);

// The cases of one listing, their lines in one text, so that a long list is made and let go of as one
// block. The names are spans of the lines: a surname with a comma is still the case's own.
class CaseList {
public:
    // Adds the case of a row at the end.
    void add(const QVariant& surname, const QVariant& animalName, const QVariant& breed, int16_t caseNo);
    // Alphabetical order of the whole line, capitals not counting (then capitals first, so that the order
    // is stable).
    void sort();

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    QStringView line(size_t i) const;
    QString surname(size_t i) const;
    QString animalName(size_t i) const;
    int16_t caseNo(size_t i) const { return entries_[i].caseNo; }

private:
    struct Entry {
        qsizetype start = 0;
        qsizetype length = 0;
        qsizetype surnameLength = 0;
        qsizetype animalNameLength = 0;
        int16_t caseNo = 0;
    };
    QString text_;
    std::vector<Entry> entries_;
};

// The lines of the listed cases, in list order, as the locator's list shows them. A new listing takes the
// place of the old one in one reset.
class CaseListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void setCases(CaseList cases);
    const CaseList& cases() const { return cases_; }

private:
    CaseList cases_;
};

// The surnames a search keeps: those that begin with what the user typed, letters compared in any capitals
// (accented ones too), "*" standing for any run of characters and "?" for any one; every other character,
// quotes, "%" and "_" included, stands for itself. SQLite's LIKE folds only ASCII letters, so the comparison
// is made here rather than in the query.
QRegularExpression SurnameSearchExpression(const QString& typedPrefix);
// Whether a case's surname is kept by the search; a null surname never is.
bool SurnameSought(const QVariant& surname, const QRegularExpression& sought);

// The same rule, made once for a search that judges many surnames: a plain prefix (printable ASCII without
// wildcards, as typed letter by letter) is compared directly where the surname's first letters are ASCII
// too, since no other letter can then match in another case; everything else goes to the expression.
class SurnameSearch {
public:
    explicit SurnameSearch(const QString& typedPrefix);
    bool keeps(const QVariant& surname) const;

private:
    QRegularExpression expression_;
    QString plainPrefix_; // lower case; empty when the prefix is not plain
    bool plain_ = false;
};

// The full listing: only what the list lines show, CaseNo, Surname, AnimalName and Breed in that order.
QString CaseListingSql();

// A statement with its bound values.
struct ListingQuery {
    QString sql;
    QVariantList params;
};
// The rows a search for typedPrefix reads, with the listing's columns: every row whose surname the search
// may keep (those that the database's surname index finds for the prefix's leading letters, and those it
// cannot judge), and few others. SurnameSearch then decides on each row.
ListingQuery SurnameSearchQuery(const QString& typedPrefix);

// What a key typed into the search box does: the key's text as the key press delivers it.
enum class NarrowerKey {
    Search,    // a character from 32 to 126
    Backspace, // code 8
    Invalid,   // any other character: "Not a valid key stroke to search upon!"
    None       // no character (arrows, shift, Enter and Esc, which press Done)
};
NarrowerKey ClassifyNarrowerKey(const QString& keyText, int key);
