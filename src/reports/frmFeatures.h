#pragma once
// ECG feature lookup: the diseases of the reference tables that can show a chosen measurement,
// morphology or rhythm feature, for dogs or cats. Reads the feature tables only.
#include "platform/Forms.h"

#include <array>

class DataControl;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// "[Measure K9]", "[Morph Fel]", ...: the table of a feature type (0 Measurement, 1 Morphology, 2 Rhythm)
// and a species suffix (" K9" or " Fel"); "" for any other type.
QString FeatureTableName(int featureType, const QString& speciesSuffix);
// The query of the diseases flagged for a feature of that table, the case row left out. The feature name
// comes from the table's own columns and is quoted as a name.
QString DiseasesWithFeatureSql(const QString& tableName, const QString& feature);

class frmFeatures : public Form {
    Q_OBJECT
public:
    explicit frmFeatures(QWidget* parent = nullptr);
    void Form_Unload(int& cancel) override;

    QLabel* Label1;
    QGroupBox* Frame2;
    std::array<QRadioButton*, 2> Species;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> ECGFeature;
    QLabel* Label2;
    QListWidget* FeatureList;
    QLabel* Label3;
    QListWidget* DiseaseList;
    DataControl* Data1;
    DataControl* Data2;
    QPushButton* HHelp;
    QPushButton* Done;

    void Species_Click(int Index);
    void ECGFeature_Click(int Index);
    void FeatureList_Click();
    void HHelp_Click();
    void Done_Click();

    QString tableName() const { return tableName_; }

private:
    void clearFeatureTypes();

    QString tableName_; // the feature table chosen, kept for the feature click
};
