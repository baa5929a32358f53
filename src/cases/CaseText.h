#pragma once
// Texts and codes of a case that several windows write the same way: species and size codes, the client
// details text of the main window, the recent-case captions and the number of a new case.
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <cstdint>

class Database;
class QAction;
class Recordset;

// "Canine" -> "D", "Feline" -> "C", anything else (letter case counts) -> "".
QString SpeciesCodeOf(const QString& speciesText);
// "D" -> "Canine", "C" -> "Feline", anything else -> "".
QString SpeciesTextOf(const QString& speciesCode);
// "D" -> "Dog", "C" -> "Cat", anything else -> "".
QString SpeciesWord(const QString& speciesCode);
// "Pup" -> "P", "Adult: Small" -> "S", "Adult: Medium" -> "M", "Adult: Large" -> "L", anything else -> "".
QString SizeCodeOf(const QString& sizeText);
// The reverse of SizeCodeOf; "" for any other code.
QString SizeTextOf(const QString& sizeCode);
// The texts the species and dog size lists offer, in that order.
QStringList SpeciesTexts();
QStringList SizeTexts();

// The five lines of the main window's client details label.
QString ClientDetailsText(const QString& animalName, const QString& surname, const QString& speciesWord,
                          const QString& sex, const QString& breed, const QString& ageText,
                          const QString& telephone);

// A field's text; a field with no value (null) gives the empty text, as joining texts treats it.
QString FieldText(const Recordset& rs, const QString& name);

// The same text from the case row rs stands on. A field with no value (null) adds nothing, so a case without
// a telephone or sex (the example case, an imported case) still opens. Every opener of a case builds it here.
QString ClientDetailsOfRow(const Recordset& rs, const QString& speciesWord, const QString& ageText);

// The short form the start and the database relocation write: name and surname, sex, breed, age. A null
// field adds nothing, as in the long form.
QString ShortClientDetailsOfRow(const Recordset& rs);

// The record source that selects one case row of CLIENT by its number.
QString CaseRecordSource(int16_t caseNo);

// "Rex Smith": the animal name and surname as a list line or a title shows them, each one plain line of
// bounded length.
QString ShownCaseNames(const QString& animalName, const QString& surname);
// "case 12 (Rex Smith)", as a message names a case; the number alone while neither name is known.
QString CaseInWords(int caseNo, const QString& animalName, const QString& surname);
// What leaving a measurement or storing the details says when the case's row has gone meanwhile: deleted on
// another computer sharing the database. The case as CaseInWords names it.
QString CaseDeletedElsewhereText(const QString& caseInWords);
// What the case window's Update says when another computer changed the case after the window read it: the
// row stays in edit, so Update again stores the window's details over that change.
QString CaseChangedElsewhereText(const QString& caseInWords);
// "Case# 12, Rex Smith".
QString RecentCaseCaption(int16_t caseNo, const QString& animalName, const QString& surname);
// A recent-case caption read back from the settings file, as the menu shows it: one plain line no longer than
// a caption RecentCaseCaption makes (the file may hold one written before, or edited by hand).
QString StoredRecentCaption(const QString& stored);
// Whether a recent-case entry names a case: an entry never filled ("?", a design caption) does not.
bool IsRecentCaseCaption(const QString& caption);
// The ten recent-case captions after a case was opened or stored: the new caption first, the others moved
// down one place, the tenth dropped. A case already listed (the same case number) moves to the top instead.
QStringList PushRecentCaption(const QStringList& captions, const QString& caption);
// The same on the main window's recent-case menu items 1 to 10 (item 0 unused).
void PushRecentCaseMenu(const std::array<QAction*, 11>& items, const QString& caption);
// A recent-case menu item shows its caption as stored: a menu takes "&" for the mark of an item's key, so
// the item's text doubles each one, and the caption read back from the item is the stored one. Every
// caption goes into and out of the menu through these two.
void SetRecentCaseItem(QAction* item, const QString& caption);
QString RecentCaseItemCaption(const QAction* item);

inline constexpr int MaxCaseNo = 32767;

// The case numbers of the rows of CLIENT.
QSet<int> CaseNumbersInUse(Database& db);
// The lowest case number from `from` up to MaxCaseNo that inUse does not hold; 0 when every one is taken.
int LowestFreeCaseNumber(const QSet<int>& inUse, int from = 1);

// The number of a new case: the case number of the last row in table order plus one, or, once that would
// pass MaxCaseNo, the lowest free number. An empty text when number holds it, else the message that refuses
// the new case (empty table, no number, every number taken).
QString NextCaseNumber(bool tableEmpty, const QVariant& lastCaseNo, const QSet<int>& inUse, int16_t& number);

// A text the link partner sent for a number field: the number, or Null when the text is not a number.
QVariant LinkNumber(const QString& text);
