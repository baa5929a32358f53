#pragma once
// Disease profiles: the diseases of the open case's species, narrowed by two searches; View Profile builds
// the chosen disease's profile into the one-row Profile table and shows it as a report.
#include "platform/Forms.h"

#include <QStringList>
#include <cstdint>

class DataControl;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRegularExpression;
class Recordset;

// The disease-list table of a species code: "Disease list K9", "Disease list Fel", else "Disease list".
QString DiseaseListTableName(const QString& species);
// The full list of a disease-list table, the case row left out.
QString DiseaseListSql(const QString& table);
// The searches: names containing the text, or beginning with it; "*" and "?" in the text are wildcards,
// every other character stands for itself, capitals do not count.
QRegularExpression ContainingSearch(const QString& text);
QRegularExpression BeginningSearch(const QString& text);
// The five category tables of a species, in the order the profile is built: measurement, rhythm,
// morphology, clinical, history. Empty names for another code.
QStringList ProfileTables(const QString& species);
// The names of the columns after the first that hold 1 in the row, each followed by CR; an empty text (not
// a null one) when none does.
QString FlaggedFeatureText(const QStringList& columnNames, const Recordset& row);

class Profile : public Form {
    Q_OBJECT
public:
    explicit Profile(QWidget* parent = nullptr);
    void Form_Load() override;

    QLineEdit* NarrowSearch;
    QPushButton* DoIt;
    QLineEdit* BeginningWith;
    QPushButton* DoIt2;
    QListWidget* DiseaseListing;
    QPushButton* ViewReport;
    QPushButton* Done;
    QPushButton* LoadList; // hidden: pressed by the opener
    QLabel* NarrowLabel;
    QLabel* BeginningLabel;
    DataControl* Data1;
    DataControl* Data2;
    DataControl* Data3;
    DataControl* Data4;
    DataControl* Data5;

    QString DiseaseListTable;

    void LoadList_Click();
    void DoIt_Click();
    void DoIt2_Click();
    void DiseaseListing_Click();
    void DiseaseListing_DblClick();
    void ViewReport_Click();
    void Done_Click();

    // Writes the disease's flagged features of table TTable into the Profile field ProfileField.
    void ProfileCalc(const QString& TTable, const QString& ProfileField, DataControl& D2, DataControl& D3,
                     const QString& DisNameCode, QString& Summary);
    // Appends ", " and the name of each breed number to BreedWords, then drops its first character.
    void ConvertToWords(const QStringList& BreedNumbers, qsizetype NumberCount, DataControl& DogBreeds,
                        DataControl& CatBreeds, QString& BreedWords);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillDiseaseList(QListWidget* TargetList, QLineEdit* SearchBox, const QRegularExpression* sought);
    void search(QLineEdit* box, const QRegularExpression& sought);
};
