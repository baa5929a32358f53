#pragma once
// The rhythm wizard: the vet ticks the trace features seen, and after every tick the window lists the
// rhythms of [Rhythm Wizard] that show all of them. Nothing is stored; the vet ticks the rhythm in the
// checklist by hand.
//
// Opening (the rhythm checklists): point Data1 at the database, then
//   feline: Data1->Refresh() (no record source, so the list stays empty until the first tick);
//   canine: ReList_Click() (lists every rhythm);
// and Show(1). Each opening starts with every box clear, since Done unloads the window.
#include "platform/Forms.h"

#include <QList>
#include <QString>
#include <QStringList>

class DataControl;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

inline constexpr int RhythmWizardFeatureCount = 43;

// The one feature box of the wizard: caption, What's-This topic and the frame it sits in (0-based).
struct RhythmWizardFeature {
    const char* caption;
    int topic;
    int frame;
};
// Box i (1..43) is RhythmWizardFeatures[i - 1].
extern const RhythmWizardFeature RhythmWizardFeatures[RhythmWizardFeatureCount];
// The captions of Frame1..Frame8.
extern const char* const RhythmWizardFrameCaptions[8];

// Checks that a wizard table's fields (definition order) are the column Rhythm followed by one column per
// feature box. AppError with a message that says what is wrong when they are not, or the table is missing.
void CheckRhythmWizardColumns(const QStringList& fieldNames);

// The query of the wizard: every row that has 1 in the column of each ticked box, in name order. The
// column of box i is the field at ordinal i, quoted as an identifier; the captions never reach the SQL.
QString RhythmWizardSql(const QStringList& fieldNames, const QList<int>& tickedBoxes);

class RhythmWiz : public Form {
    Q_OBJECT
public:
    explicit RhythmWiz(QWidget* parent = nullptr);

    QGroupBox* Frame[9];                             // Frame[1]..Frame[8]
    QCheckBox* Check1[RhythmWizardFeatureCount + 1]; // Check1[1]..Check1[43]; Check1[0] unused
    QListWidget* List1;
    QLabel* Label1;
    QPushButton* ClearAllBoxes;
    QPushButton* Done;
    QPushButton* HHelp;
    QPushButton* ReList; // hidden: pressed in code
    DataControl* Data1;

    void Check1_Click(int index);
    void ClearAllBoxes_Click();
    void Done_Click();
    void HHelp_Click();
    void ReList_Click();

    QList<int> tickedBoxes() const;

private:
    void FillRhythmList(QListWidget* list);
};
