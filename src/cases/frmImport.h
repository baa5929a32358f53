#pragma once
// The import of the cases of an older database: the Client table of the Tavrin.db of an earlier
// installation is appended to the case table in one transaction, and the database is then compacted in
// place. The database file is never replaced, so the other computers sharing it keep working on it, and
// the write lock is held from reading the case numbers in use to the commit, so none of them stores a case
// in between.
#include "platform/Forms.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class Recordset;

// Removes the working copies that an import of an earlier version, stopped by a crash or a kill, left beside
// the database (each as large as the database, and holding client data). Files of an import written within
// the last minute are left alone: another computer sharing the database may be running such an import now.
void RemoveImportLeftovers(const QString& databasePath);

// Whether a chosen path names the program's database file, whatever its capitals.
bool IsDatabaseFileName(const QString& path);

struct CaseNumbering {
    QList<int> numbers;    // one for each imported case, in the order given
    QList<int> renumbered; // the positions of the cases that did not keep their own number
};

// The numbers the imported cases are stored under: a case keeps its own number while that is free; a
// number already in use, or one a case cannot carry (none, 0, negative, fractional, past MaxCaseNo), is
// replaced by the lowest free number. AppError, with nothing assigned, when too few numbers are free.
CaseNumbering ImportedCaseNumbers(const QSet<int>& inUse, const QList<QVariant>& imported);

enum class ImportStage { Importing, Compacting };

// A case that was given another number than the one it had in the old database.
struct RenumberedCase {
    QVariant oldNumber;
    int newNumber = 0;
    QString surname;
    QString animalName;
};

// A case added though a case of the same old number and names came from a file at the same path before: its
// row differs from that one, so the practice may now hold two copies of it.
struct SecondCopyCase {
    RenumberedCase added;
    QDateTime earlier; // when the case of that number and names came
};

// A case whose stored measurements the boxes would refuse: they are kept as the old file held them.
struct RefusedValuesCase {
    RenumberedCase added;
    QStringList values; // as lists of measurements name them: "P Ht 1000000 (outside -10 to 10 mV)"
};

struct ImportResult {
    int imported = 0;
    QList<RenumberedCase> renumbered;
    QMap<QDateTime, int> alreadyImported; // the old file's cases found in this database, by when they came
    QList<SecondCopyCase> secondCopies;
    QList<RefusedValuesCase> refusedValues;
    QString compactionFault; // why the database could not be compacted after the cases were stored
};

// Appends the rows of the old database's Client table to CLIENT of the database at currentPath and
// compacts it. The import is recorded with the cases, by a digest of each old case row and of them all, so
// a copy of the file counts as the same: a case whose row was imported before is skipped (never on its
// number alone), and a file whose every case was imported is refused. A case imported before the digest of
// each case was kept is found in the case table as it was imported. AppError with a message for the user
// when the old file is the current database, is not a database of this program, was made by a newer
// version, has no Client table or has columns CLIENT lacks, when its cases were imported before, when the
// numbers run out, or when the append fails; the database then holds no imported case. A failed compaction
// after the append is told in the result. The old file is only read. `stage` is told as each stage begins
// (and may throw to stop the import there): Importing inside the transaction, Compacting after its commit.
ImportResult ImportOldDatabase(const QString& currentPath, const QString& oldPath,
                               const std::function<void(ImportStage)>& stage = {});

// What the user is told after an import: how many cases were added, how many were already in the database
// and when they came, and what the import window lists.
QString ImportSummary(const ImportResult& result);
// One line for each renumbered case: old number, new number, surname and animal.
QStringList RenumberedCaseLines(const QList<RenumberedCase>& cases);
// The import window's list: the renumbered cases, the possible second copies and the values kept that the
// boxes would refuse.
QStringList ImportListLines(const ImportResult& result);

// The main window's client label after the import: name and surname, sex, breed, age, street and town;
// a street or town without a value is left out, so a case that never had them still shows.
QString ImportReturnDetails(const Recordset& rs, const QString& ageText);

// The age line of that label: the age from the date of birth where the row has one, else its stored age.
QString ImportReturnAgeText(const Recordset& rs);

class frmImport : public Form {
    Q_OBJECT
public:
    explicit frmImport(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* LocationOfOld;
    QLabel* Info;
    QPushButton* LocateOld;
    QPushButton* Command1;
    QPushButton* RReturn;
    // The cases of the last import the vet should look at (renumbered, a possible second copy, a value the
    // boxes would refuse); hidden when none.
    QPlainTextEdit* CaseList;

    void LocateOld_Click();
    void Command1_Click();
    void RReturn_Click();

    // Tests stop an import part-way through this (nullptr in use).
    std::function<void(ImportStage)> stageHook;

private:
    void showProgress(const QString& text);
    void setImportEnabled(bool enabled);
    QString importedFrom_; // the file of the last import that succeeded
};
