/*
 * Lets the user pick a species and a feature type, lists the feature columns of the matching
 * table, then lists the diseases flagged for the chosen feature. The steps depend on one another
 * in order. A species click clears the type and both lists. A type click builds the table name,
 * keeps it in tableName_ and fills FeatureList with that table's column names. A feature click
 * queries tableName_ for rows with that column set to 1. Database errors are shown as critical
 * messages and the form stays open.
 */
#include "reports/frmFeatures.h"

#include "core/Globals.h"
#include "core/MainWindowCalls.h"
#include "platform/AppError.h"
#include "platform/DataControl.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/Timer.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// An out-of-range type gives an empty name; for example, type 1 with " Fel" gives "[Morph Fel]"
// and type 3 gives "".
QString FeatureTableName(int featureType, const QString& speciesSuffix) {
    static const char* const kinds[] = {"[Measure", "[Morph", "[Rhythm"};
    if (featureType < 0 || featureType > 2)
        return {};
    return QLatin1String(kinds[featureType]) + speciesSuffix + QLatin1Char(']');
}

// Selects rows whose feature column equals 1, leaving out the row whose Disease is 'AAUnknown';
// the feature goes through quoteName because it is a column name, not a value.
QString DiseasesWithFeatureSql(const QString& tableName, const QString& feature) {
    return QStringLiteral("Select * From ") + tableName + QStringLiteral(" WHERE ") + quoteName(feature) +
           QStringLiteral("=1 And [Disease] <> 'AAUnknown'");
}

frmFeatures::frmFeatures(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("ECG Feature Lookup"));
    Label1 =
        new QLabel(QStringLiteral("Select a species, then select an ECG feature type button. Finally click "
                                  "upon a listed feature to see the diseases that can  have this feature."),
                   this);
    Label1->setWordWrap(true);
    Frame2 = new QGroupBox(QStringLiteral("Species"), this);
    Species[0] = new QRadioButton(QStringLiteral("Canine"), Frame2);
    Species[1] = new QRadioButton(QStringLiteral("Feline"), Frame2);
    Frame1 = new QGroupBox(QStringLiteral("Feature Type"), this);
    ECGFeature[0] = new QRadioButton(QStringLiteral("Measurement"), Frame1);
    ECGFeature[1] = new QRadioButton(QStringLiteral("Morphology"), Frame1);
    ECGFeature[2] = new QRadioButton(QStringLiteral("Rhythm"), Frame1);
    Label2 = new QLabel(QStringLiteral("Associated Feature"), this);
    FeatureList = new QListWidget(this);
    Label3 = new QLabel(QStringLiteral("Diseases With Selected Feature"), this);
    DiseaseList = new QListWidget(this);
    Data1 = new DataControl(this);
    Data2 = new DataControl(this);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    HHelp->setAutoDefault(false);
    Done = new QPushButton(QStringLiteral("&Done"), this);
    Done->setAutoDefault(false);
    setCancelButton(Done);
    Help::setWhatsThisTopic(HHelp, 3005);
    Help::setTopic(this, 3005);

    auto* speciesLayout = new QVBoxLayout(Frame2);
    for (QRadioButton* r : Species)
        speciesLayout->addWidget(r);
    auto* typeLayout = new QVBoxLayout(Frame1);
    for (QRadioButton* r : ECGFeature)
        typeLayout->addWidget(r);
    auto* grid = new QGridLayout;
    grid->addWidget(Frame2, 0, 0);
    grid->addWidget(Frame1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(FeatureList, 2, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(DiseaseList, 2, 1);
    FeatureList->setMinimumSize(240, 260);
    DiseaseList->setMinimumSize(300, 260);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(HHelp);
    buttons->addWidget(Done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // toggled also fires for the button being unchecked, so only the button turning on calls the
    // handler, and a change of selection runs it once.
    for (int i = 0; i < int(Species.size()); ++i)
        connect(Species[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Species_Click(i);
        });
    for (int i = 0; i < int(ECGFeature.size()); ++i)
        connect(ECGFeature[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                ECGFeature_Click(i);
        });
    // clear() also changes the selection, and the empty-selection check keeps that from starting a
    // lookup with no feature chosen.
    connect(FeatureList, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FeatureList->selectedItems().isEmpty())
            FeatureList_Click();
    });
    connect(HHelp, &QPushButton::clicked, this, &frmFeatures::HHelp_Click);
    connect(Done, &QPushButton::clicked, this, &frmFeatures::Done_Click);
}

// A checked auto-exclusive radio button cannot be unchecked by setChecked(false), so exclusivity
// is switched off around it; the signal blocker keeps this from running ECGFeature_Click.
void frmFeatures::clearFeatureTypes() {
    for (QRadioButton* r : ECGFeature) {
        const QSignalBlocker block(r);
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

void frmFeatures::Species_Click(int Index) {
    (void)Index;
    // The loaded table belongs to the old species, so the type must be picked again before
    // features are listed for the new one.
    clearFeatureTypes();
    FeatureList->clear();
    DiseaseList->clear();
}

void frmFeatures::ECGFeature_Click(int Index) {
    QString suffix;
    if (Species[0]->isChecked()) {
        suffix = QStringLiteral(" K9");
    } else if (Species[1]->isChecked()) {
        suffix = QStringLiteral(" Fel");
    } else {
        // No table name can be built without a suffix; the type button stays checked until a
        // species click clears it.
        Dialogs::MsgBox(QStringLiteral("You must select a species first"), Dialogs::vbCritical, MsgTitle);
        return;
    }
    DiseaseList->clear();
    const QString table = FeatureTableName(Index, suffix);
    // An out-of-range index leaves the previous table name in place.
    if (!table.isEmpty())
        tableName_ = table;
    try {
        Data1->RecordSource = QStringLiteral("Select * from ") + tableName_;
        Data1->Refresh();
        FeatureList->clear();
        Recordset* rs = Data1->recordset();
        // Column 0 is left out; every other column name is listed as a feature.
        for (int i = 1; i < rs->FieldCount(); ++i)
            FeatureList->addItem(rs->FieldName(i));
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void frmFeatures::FeatureList_Click() {
    DiseaseList->clear();
    QListWidgetItem* chosen = FeatureList->currentItem();
    if (!chosen)
        return;
    try {
        Data2->RecordSource = DiseasesWithFeatureSql(tableName_, chosen->text());
        Data2->Refresh();
        Recordset* rs = Data2->recordset();
        QStringList diseases;
        // RecordCount is checked before MoveFirst, so an empty result leaves the disease list
        // empty.
        if (rs->RecordCount() > 0)
            for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
                diseases << rs->Field(QStringLiteral("Disease")).toString();
        AddPlainTextItems(DiseaseList, diseases);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

void frmFeatures::HHelp_Click() {
    Help::showWhatsThis(HHelp);
}

void frmFeatures::Done_Click() {
    Unload();
}

// Closing the form restarts the main window's marker blink, if a main window exists.
void frmFeatures::Form_Unload(int& cancel) {
    (void)cancel;
    if (MainWindowCalls* main = mainWindow())
        main->restartMarkerBlink();
}
