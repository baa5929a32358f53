// Clinical consistency of the shipped reference rows: what the rhythm wizard lists for typical traces, and
// the rules that keep related disease signs together so that a vet's choice of box is not penalised.
#include "core/ReferenceData.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace ReferenceData;

namespace {

const ReferenceSet& shipped() {
    static const ReferenceSet set = loadReferenceSet();
    return set;
}

// The wizard's rule: a rhythm is listed when its row has every ticked feature.
QStringList wizardList(const QStringList& ticked) {
    const ReferenceSet& set = shipped();
    QStringList listed;
    for (const RhythmWizardRow& row : set.wizardRows) {
        bool all = true;
        for (const QString& feature : ticked) {
            const int i = set.columns.wizard.indexOf(feature);
            EXPECT_GE(i, 0) << "no wizard column " << feature.toStdString();
            all = all && i >= 0 && row.flags[i] == 1;
        }
        if (all)
            listed.append(row.rhythm);
    }
    return listed;
}

std::string joined(const QStringList& list) {
    return list.join(", ").toStdString();
}

} // namespace

// Typical lead II traces of each rhythm (dogs and cats), as the electrocardiography texts describe them.
TEST(ReferenceContent, WizardListsTheRhythmOfEveryTypicalTrace) {
    const struct {
        const char* rhythm;
        QStringList ticked;
    } traces[] = {
        {"Normal Sinus Rhythm",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Normal", "Periodicity: Continuous"}},
        {"Sinus Rhythm with Bundle Branch Block",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave", "QRS: Wide",
          "P-R: Constant", "Rate: Normal"}},
        {"Sinus Rhythm with Bundle Branch Block",
         {"P: Each P wave has a QRS", "QRS: Bizarre shape", "Rate: Ventricular tachycardia"}},
        {"Sinus Tachycardia",
         {"P: Normal configuration", "P: Each P wave has a QRS", "QRS: Normal configuration", "P-R: Constant",
          "Rate: Atrial tachycardia", "Rate: Ventricular tachycardia"}},
        {"Sinus Tachycardia",
         {"P: P wave in T wave", "Rate: Ventricular tachycardia", "Periodicity: Continuous"}},
        {"Sinus Bradycardia",
         {"P: Normal configuration", "P: Each QRS has a P wave", "QRS: Normal configuration", "P-R: Constant",
          "Rate: Ventricular bradycardia", "Periodicity: Continuous"}},
        {"Sinus Arrhythmia",
         {"P: Normal configuration", "P: Each P wave has a QRS", "R-R: Varies cyclically",
          "Rate: Ventricular: slows on expiration", "Periodicity: Cyclical"}},
        {"Sinus Arrhythmia", {"P: Shape variation", "R-R: Varies cyclically", "Rate: Normal"}},
        {"Wandering pacemaker",
         {"P: Shape variation", "P: Each P wave has a QRS", "P-R: Varies cyclically",
          "R-R: Varies cyclically"}},
        {"Sinus Arrest",
         {"P: None (or some missing)", "QRS: Some missing or none present", "R-R: Varies randomly",
          "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
        {"Sinus Arrest", {"Other: Pause in ECG trace", "QRS: Wide", "R-R: Varies randomly"}},
        {"Sinoatrial Block",
         {"P: Normal configuration", "P-R: Constant", "Other: Pause in ECG trace",
          "Other: Pause interval = multiple or R-R interval"}},
        {"Sick Sinus Rhythm", {"Rate: Ventricular Brady-Tachy syndrome", "Other: Pause in ECG trace"}},
        {"Sick Sinus Rhythm",
         {"P: Each P wave has a QRS", "P-R: Constant", "QRS: Bizarre shape", "QRS: Wide",
          "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
        {"Atrial Premature Complexes",
         {"P: Earlier than expected", "P: Shape variation", "QRS: QRS premature",
          "QRS: Normal configuration"}},
        // Aberrantly conducted: the early P' is followed by a wide QRS.
        {"Atrial Premature Complexes",
         {"P: Earlier than expected", "P: Each QRS has a P wave", "QRS: QRS premature", "QRS: Wide"}},
        {"AV Junctional Premature Complexes",
         {"P: Negative", "P-R: Decreased", "QRS: QRS premature", "QRS: Normal configuration"}},
        {"AV Junctional Premature Complexes", {"P: P wave in QRS complex", "QRS: QRS premature"}},
        {"Ventricular Premature Complexes",
         {"QRS: QRS premature", "QRS: Bizarre shape", "QRS: Wide", "QRS: No fixed P-QRS relation",
          "Other: Pause interval = multiple or R-R interval"}},
        {"Ventricular Premature Complexes",
         {"QRS: QRS premature", "QRS: Wide", "QRS: Amplitude and shape periodic", "Periodicity: Cyclical"}},
        {"Atrial Tachycardia",
         {"P: Shape variation", "P: P wave in T wave", "QRS: Normal configuration",
          "Rate: Atrial tachycardia", "Rate: Ventricular tachycardia"}},
        {"Atrial Tachycardia",
         {"P: Negative", "P-R: Constant", "Rate: Atrial tachycardia",
          "Rate: Atr:Vent. beats (2:1,3:1 ratio etc)"}},
        {"AV Junctional Tachycardia",
         {"P: Negative", "P-R: Decreased", "QRS: Normal configuration", "Rate: Ventricular tachycardia"}},
        {"AV Junctional Tachycardia",
         {"P: P wave in QRS complex", "QRS: Normal configuration", "Rate: Ventricular tachycardia",
          "Periodicity: Continuous"}},
        {"Ventricular Tachycardia",
         {"QRS: Wide", "QRS: Bizarre shape", "QRS: No fixed P-QRS relation",
          "Rate: Ventricular tachycardia"}},
        {"Ventricular Tachycardia",
         {"QRS: QRS premature", "QRS: Wide", "Rate: Ventricular tachycardia", "Rate: Variable",
          "Periodicity: Random"}},
        {"Accelerated Idioventricular Rhythm",
         {"QRS: Wide", "QRS: Bizarre shape", "QRS: No fixed P-QRS relation", "Rate: Normal"}},
        {"Atrial Flutter",
         {"P: P appear as f waves", "Rate: Atrial tachycardia (extreme)",
          "Rate: Atr:Vent. beats (2:1,3:1 ratio etc)", "Rate: Ventricular tachycardia"}},
        // 4:1 conduction.
        {"Atrial Flutter",
         {"P: P appear as f waves", "Rate: Atr:Vent. beats (2:1,3:1 ratio etc)", "Rate: Normal"}},
        {"Atrial Fibrillation",
         {"P: P appear as f waves", "R-R: Varies randomly", "Rate: Chaotic",
          "Rate: Ventricular tachycardia"}},
        // Lone or rate-controlled atrial fibrillation, and atrial fibrillation with a bundle-branch block.
        {"Atrial Fibrillation", {"P: None (or some missing)", "R-R: Varies randomly", "Rate: Normal"}},
        {"Atrial Fibrillation",
         {"P: P appear as f waves", "R-R: Varies randomly", "QRS: Wide", "Rate: Ventricular tachycardia"}},
        {"Ventricular Fibrillation", {"Other: Deflection totally irreg. in shape", "Rate: Chaotic"}},
        {"Escape Rhythms",
         {"Other: Pause in ECG trace", "QRS: Wide", "QRS: Bizarre shape", "Rate: Ventricular bradycardia"}},
        {"Escape Rhythms", {"P: Negative", "QRS: Normal configuration", "Rate: Ventricular bradycardia"}},
        {"Ventricular Pre-excitation", {"QRS: Delta waves present", "P-R: Decreased", "QRS: Wide"}},
        {"Wolf Parkinson White Syndrome",
         {"QRS: Delta waves present", "P-R: Decreased", "Rate: Ventricular tachycardia"}},
        {"Wolf Parkinson White Syndrome",
         {"P: Negative", "P: P wave in T wave", "QRS: Normal configuration",
          "Rate: Ventricular tachycardia"}},
        {"First degree AV Block", {"P-R: Increased", "P-R: Constant", "P: Each P wave has a QRS"}},
        // With sinus arrhythmia (high vagal tone).
        {"First degree AV Block",
         {"P-R: Increased", "P: Each P wave has a QRS", "R-R: Varies cyclically",
          "Rate: Ventricular: slows on expiration"}},
        {"2nd Degree AV Block",
         {"P: Each QRS has a P wave", "QRS: Some missing or none present", "P-R: Varies cyclically",
          "Periodicity: Cyclical"}},
        {"2nd Degree AV Block",
         {"Rate: Atr:Vent. beats (2:1,3:1 ratio etc)", "P-R: Constant", "Rate: Ventricular bradycardia",
          "Periodicity: Continuous"}},
        {"3rd Degree AV Block",
         {"P: Normal configuration", "QRS: No fixed P-QRS relation", "QRS: Wide",
          "Rate: Ventricular bradycardia"}},
        {"3rd Degree AV Block",
         {"QRS: No fixed P-QRS relation", "Rate: Atrial tachycardia", "Rate: Ventricular bradycardia"}},
        {"Bundle Branch Block Alternans",
         {"QRS: Amplitude and shape periodic", "QRS: Wide", "P-R: Constant"}},
        {"Electrical Alternans",
         {"QRS: Amplitude and shape periodic", "QRS: Normal configuration", "Rate: Ventricular tachycardia"}},
        {"Persistent Atrial Standstill",
         {"P: None (or some missing)", "QRS: Wide", "Rate: Ventricular bradycardia",
          "Periodicity: Continuous"}},
        {"Sinoventricular Rhythm (Hyperkalaemia)",
         {"P: None (or some missing)", "QRS: Wide", "QRS: Bizarre shape", "Rate: Normal"}},
        {"Ventricular Standstill",
         {"P: Normal configuration", "QRS: Some missing or none present", "QRS: No fixed P-QRS relation",
          "Other: Pause in ECG trace"}},
    };
    QSet<QString> covered;
    for (const auto& t : traces) {
        const QStringList listed = wizardList(t.ticked);
        EXPECT_TRUE(listed.contains(t.rhythm))
            << t.rhythm << " is missing for " << joined(t.ticked) << "; listed: " << joined(listed);
        covered.insert(t.rhythm);
    }
    // Every rhythm of the table has at least one typical trace above.
    for (const RhythmWizardRow& row : shipped().wizardRows)
        EXPECT_TRUE(covered.contains(row.rhythm)) << row.rhythm.toStdString();
}

// Features that belong to a few rhythms only must not bring in the rest.
TEST(ReferenceContent, WizardKeepsDistinctiveFeaturesNarrow) {
    const struct {
        QStringList ticked;
        QStringList listed;
    } cases[] = {
        {{"Other: Deflection totally irreg. in shape"}, {"Ventricular Fibrillation"}},
        {{"QRS: Delta waves present"}, {"Ventricular Pre-excitation", "Wolf Parkinson White Syndrome"}},
        {{"P: P appear as f waves"}, {"Atrial Flutter", "Atrial Fibrillation"}},
        {{"Rate: Ventricular Brady-Tachy syndrome"}, {"Sick Sinus Rhythm"}},
        {{"P: Normal configuration", "P-R: Constant", "QRS: Normal configuration", "R-R: Varies randomly",
          "Rate: Chaotic"},
         {}},
    };
    for (const auto& c : cases) {
        QStringList listed = wizardList(c.ticked);
        QStringList expected = c.listed;
        listed.sort();
        expected.sort();
        EXPECT_EQ(listed, expected) << joined(c.ticked);
    }
}
