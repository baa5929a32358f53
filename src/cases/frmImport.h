#pragma once
// The import of the cases of an older database: the Client table of the Tavrin.db of an earlier
// installation is appended to the case table, and the database is then compacted. Both happen on a copy
// beside the database that replaces it in one rename, so the import either happens whole or not at all.
#include "platform/Forms.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QLabel;
class QPushButton;
class Recordset;

// Whether a chosen path names the program's database file, whatever its capitals.
bool IsDatabaseFileName(const QString& path);

// The numbers the imported cases are stored under, in the order given: a case keeps its own number while
// that is free; a number already in use (or none that a case can carry) is replaced by the next number
// after the highest in use, and counted in `renumbered`. AppError, with nothing assigned, when a number
// would pass the highest case number.
QList<int> ImportedCaseNumbers(const QList<int>& existing, const QList<QVariant>& imported, int& renumbered);

enum class ImportStage { Importing, Compacting };

struct ImportResult {
    int imported = 0;
    int renumbered = 0;
};

// Appends every row of the old database's Client table to CLIENT of the database at currentPath and
// compacts it. AppError with a message for the user when the old file is the current database, is not a
// database of this program, was made by a newer version, has no Client table or has columns CLIENT lacks,
// or when any step fails; the database is then exactly as it was. The old file is only read. `stage` is
// told as each stage begins (and may throw to stop the import there).
ImportResult ImportOldDatabase(const QString& currentPath, const QString& oldPath,
                               const std::function<void(ImportStage)>& stage = {});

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

    void LocateOld_Click();
    void Command1_Click();
    void RReturn_Click();

    // Tests stop an import part-way through this (nullptr in use).
    std::function<void(ImportStage)> stageHook;

private:
    void showProgress(const QString& text);
};
