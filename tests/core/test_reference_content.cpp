// Clinical consistency of the shipped reference rows: what the rhythm wizard lists for typical traces, and
// the rules that keep related disease signs together so that a vet's choice of box is not penalised.
#include "cases/RhythmWiz.h"
#include "core/ReferenceData.h"
#include "platform/Help.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocumentFragment>
#include <gtest/gtest.h>

#include <algorithm>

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
// Each lists its rhythm among at most three, so that the wizard narrows; a trace that cannot be told apart
// from more rhythms by what it shows says so, and why.
TEST(ReferenceContent, WizardListsTheRhythmOfEveryTypicalTraceInAShortList) {
    const struct {
        const char* rhythm;
        QStringList ticked;
        int most = 3;
    } traces[] = {
        {"Normal Sinus Rhythm (no box to tick)",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Normal", "Periodicity: Continuous"}},
        // A wide QRS after every P at a constant P-R is also pre-excitation, first-degree AV block with a
        // bundle-branch block, bundle-branch block alternans, the sinus beats and wide escape complexes of
        // sinus arrest and an atrial premature complex conducted aberrantly between sinus beats: the P-R
        // length, delta waves, the alternation, a pause and a premature beat tell them apart.
        {"Sinus Rhythm with Bundle Branch Block (tick Bundle Branch Block Alternans)",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave", "QRS: Wide",
          "P-R: Constant", "Rate: Normal"},
         6},
        // The same, with the block throughout the trace.
        {"Sinus Rhythm with Bundle Branch Block (tick Bundle Branch Block Alternans)",
         {"P: Normal configuration", "P: Each P wave has a QRS", "QRS: Wide", "QRS: Bizarre shape",
          "P-R: Constant", "Rate: Normal", "Periodicity: Continuous"}},
        {"Sinus Rhythm with Bundle Branch Block (tick Bundle Branch Block Alternans)",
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
        {"Sinus Arrhythmia",
         {"P: Normal configuration", "R-R: Varies cyclically", "Other: Pause in ECG trace", "Rate: Normal"}},
        {"Wandering pacemaker",
         {"P: Shape variation", "P: Each P wave has a QRS", "P-R: Varies cyclically",
          "R-R: Varies cyclically"}},
        {"Sinus Arrest (tick Sinoatrial Block)",
         {"P: None (or some missing)", "QRS: Some missing or none present", "R-R: Varies randomly",
          "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
        // A pause and wide complexes at random intervals are also the compensatory pause of a ventricular
        // premature complex and a blocked or aberrantly conducted atrial premature complex: whether a
        // premature P' or QRS comes before the pause tells them apart.
        {"Sinus Arrest (tick Sinoatrial Block)",
         {"Other: Pause in ECG trace", "QRS: Wide", "R-R: Varies randomly"},
         4},
        // The sinus rhythm around the pauses at a normal rate.
        {"Sinus Arrest (tick Sinoatrial Block)",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Other: Pause in ECG trace", "R-R: Varies randomly",
          "Rate: Normal"}},
        // A pause of twice the cycle on a sinus rhythm is also the compensatory pause of a ventricular
        // premature complex and the dropped beat of second-degree AV block: whether a P wave stands in the
        // pause, and a premature complex before it, tell them apart.
        {"Sinoatrial Block",
         {"P: Normal configuration", "P-R: Constant", "Other: Pause in ECG trace",
          "Other: Pause interval = multiple or R-R interval"},
         4},
        {"Sick Sinus Rhythm", {"Rate: Ventricular Brady-Tachy syndrome", "Other: Pause in ECG trace"}},
        // A pause of sinus arrest: no P, QRS or T wave.
        {"Sick Sinus Rhythm",
         {"Rate: Ventricular Brady-Tachy syndrome", "Other: Pause in ECG trace", "P: None (or some missing)",
          "QRS: Some missing or none present", "T: Some missing or none present"}},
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
        {"Accelerated Idioventricular Rhythm (tick Ventricular Tachycardia)",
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
        // Missing P waves and an irregular rhythm at a normal rate are also the pauses of sinus arrest and
        // sinoatrial block and the premature complexes without a P wave of their own: the irregularity
        // throughout the trace (Continuous) tells atrial fibrillation apart.
        {"Atrial Fibrillation", {"P: None (or some missing)", "R-R: Varies randomly", "Rate: Normal"}, 6},
        {"Atrial Fibrillation",
         {"P: None (or some missing)", "QRS: Normal configuration", "R-R: Varies randomly", "Rate: Normal",
          "Periodicity: Continuous"}},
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
        // A blocked P wave is followed by neither a QRS nor a T wave.
        {"2nd Degree AV Block",
         {"P: Each QRS has a P wave", "QRS: Some missing or none present", "T: Some missing or none present",
          "P-R: Varies cyclically"}},
        {"2nd Degree AV Block",
         {"Rate: Atr:Vent. beats (2:1,3:1 ratio etc)", "QRS: Some missing or none present",
          "T: Some missing or none present", "P-R: Constant"}},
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
        // Wide complexes without P waves at a normal rate are also ventricular premature complexes, an
        // accelerated idioventricular rhythm and the escape complexes of sinus arrest: sinus beats between
        // them, or none on the whole trace, tell them apart.
        {"Sinoventricular Rhythm in Hyperkalaemia (tick Persistent Atrial Standstill)",
         {"P: None (or some missing)", "QRS: Wide", "QRS: Bizarre shape", "Rate: Normal"},
         4},
        {"Sinoventricular Rhythm in Hyperkalaemia (tick Persistent Atrial Standstill)",
         {"P: None (or some missing)", "QRS: Wide", "QRS: Bizarre shape", "Rate: Normal",
          "Periodicity: Continuous"}},
        {"Ventricular Standstill",
         {"P: Normal configuration", "QRS: Some missing or none present", "QRS: No fixed P-QRS relation",
          "Other: Pause in ECG trace"}},
        // The whole picture a vet ticks for the common rhythms.
        {"Sinus Tachycardia",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Atrial tachycardia",
          "Rate: Ventricular tachycardia", "Periodicity: Continuous"}},
        {"Sinus Arrest (tick Sinoatrial Block)",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Other: Pause in ECG trace", "R-R: Varies randomly",
          "Rate: Ventricular bradycardia"}},
        {"Sick Sinus Rhythm",
         {"Other: Pause in ECG trace", "P: None (or some missing)", "QRS: Some missing or none present",
          "QRS: Wide", "QRS: Bizarre shape", "Rate: Ventricular Brady-Tachy syndrome"}},
        {"Atrial Premature Complexes",
         {"P: Normal configuration", "P: Earlier than expected", "P: Shape variation", "QRS: QRS premature",
          "QRS: Normal configuration", "R-R: Varies randomly", "Rate: Normal", "Periodicity: Random"}},
        {"AV Junctional Premature Complexes",
         {"P: Negative", "P: Earlier than expected", "QRS: QRS premature", "QRS: Normal configuration",
          "P-R: Decreased", "R-R: Varies randomly"}},
        {"Ventricular Premature Complexes",
         {"P: Normal configuration", "QRS: Normal configuration", "QRS: QRS premature", "QRS: Wide",
          "QRS: Bizarre shape", "QRS: No fixed P-QRS relation", "Other: Pause in ECG trace",
          "Other: Pause interval = multiple or R-R interval", "R-R: Varies randomly", "Rate: Normal",
          "Periodicity: Random"}},
        // Ventricular bigeminy.
        {"Ventricular Premature Complexes",
         {"P: Normal configuration", "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape",
          "QRS: Amplitude and shape periodic", "R-R: Varies cyclically", "Periodicity: Cyclical"}},
        // The premature complexes have no P wave of their own.
        {"Ventricular Premature Complexes",
         {"P: None (or some missing)", "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape"}},
        {"Ventricular Premature Complexes",
         {"P: Normal configuration", "P: None (or some missing)", "QRS: Normal configuration",
          "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape", "Other: Pause in ECG trace",
          "R-R: Varies randomly", "Rate: Normal", "Periodicity: Random"}},
        // A blocked atrial premature complex: an early P' in the T wave, followed by a pause.
        {"Atrial Premature Complexes",
         {"P: Normal configuration", "P: Earlier than expected", "P: Shape variation", "P: P wave in T wave",
          "QRS: Normal configuration", "Other: Pause in ECG trace", "Periodicity: Random"}},
        // The same as the help defines a blocked beat: an early P' followed by neither QRS nor T wave.
        {"Atrial Premature Complexes",
         {"P: Normal configuration", "P: Earlier than expected", "P: P wave in T wave",
          "QRS: Some missing or none present", "T: Some missing or none present", "Other: Pause in ECG trace",
          "Periodicity: Random"}},
        // The sinus beats between the premature complexes keep a constant P-R.
        {"Atrial Premature Complexes",
         {"P: Normal configuration", "P: Earlier than expected", "P: Shape variation", "QRS: QRS premature",
          "QRS: Normal configuration", "P-R: Constant", "R-R: Varies randomly", "Rate: Normal",
          "Periodicity: Random"}},
        // A premature P' and QRS with a constant P-R: not atrial tachycardia alone.
        {"Atrial Premature Complexes", {"P: Earlier than expected", "QRS: QRS premature", "P-R: Constant"}},
        // A premature narrow complex with its P' hidden in it, a pause after it, between sinus beats.
        {"AV Junctional Premature Complexes",
         {"P: Normal configuration", "P: P wave in QRS complex", "QRS: QRS premature",
          "QRS: Normal configuration", "P-R: Constant", "Other: Pause in ECG trace", "R-R: Varies randomly",
          "Rate: Normal", "Periodicity: Random"}},
        {"AV Junctional Premature Complexes",
         {"P: Negative", "QRS: QRS premature", "QRS: Normal configuration", "Other: Pause in ECG trace"}},
        // The usual trace: only the ventricular row, since an atrial premature complex conducted with a wide
        // and bizarre QRS (aberrantly) is uncommon in dogs and cats.
        {"Ventricular Premature Complexes",
         {"P: Normal configuration", "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape",
          "Other: Pause in ECG trace", "R-R: Varies randomly", "Rate: Normal", "Periodicity: Random"},
         1},
        // Sinus beats, pauses without P, QRS or T waves, ended by junctional or ventricular escape complexes:
        // also sinus arrest and sick sinus syndrome, the rhythms the escape complexes come with.
        {"Escape Rhythms",
         {"P: Normal configuration", "QRS: Normal configuration", "QRS: Wide", "QRS: Bizarre shape",
          "P-R: Constant", "QRS: Some missing or none present", "T: Some missing or none present",
          "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
        // A ventricular escape rhythm below complete AV block: P waves march through, some stand alone.
        {"Escape Rhythms",
         {"P: Normal configuration", "QRS: Wide", "QRS: Bizarre shape", "QRS: No fixed P-QRS relation",
          "QRS: Some missing or none present", "P-R: Varies randomly", "Rate: Ventricular bradycardia"}},
        // Atrial tachycardia with 1:1 conduction.
        {"Atrial Tachycardia",
         {"P: Shape variation", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Atrial tachycardia",
          "Rate: Ventricular tachycardia"}},
        {"Atrial Tachycardia",
         {"P: Shape variation", "P: P wave in T wave", "QRS: Normal configuration", "QRS: QRS premature",
          "P-R: Constant", "Rate: Atrial tachycardia", "Rate: Ventricular tachycardia",
          "Periodicity: Random"}},
        {"Ventricular Tachycardia",
         {"P: None (or some missing)", "QRS: QRS premature", "QRS: Wide", "QRS: Bizarre shape",
          "Rate: Ventricular tachycardia", "Periodicity: Continuous"}},
        // Paroxysmal, with the sinus P waves marching through.
        {"Ventricular Tachycardia",
         {"P: Normal configuration", "QRS: Wide", "QRS: Bizarre shape", "QRS: No fixed P-QRS relation",
          "Rate: Ventricular tachycardia", "Rate: Variable", "Periodicity: Random"}},
        {"Atrial Flutter",
         {"P: P appear as f waves", "Rate: Atrial tachycardia (extreme)",
          "Rate: Atr:Vent. beats (2:1,3:1 ratio etc)", "QRS: Normal configuration",
          "Rate: Ventricular tachycardia", "Periodicity: Continuous"}},
        {"Atrial Fibrillation",
         {"P: P appear as f waves", "P: None (or some missing)", "QRS: Normal configuration",
          "R-R: Varies randomly", "Rate: Chaotic", "Rate: Ventricular tachycardia",
          "Periodicity: Continuous"}},
        {"First degree AV Block",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Increased", "P-R: Constant", "Rate: Normal",
          "Periodicity: Continuous"}},
        // Mobitz type I (Wenckebach).
        {"2nd Degree AV Block",
         {"P: Normal configuration", "P: Each QRS has a P wave", "QRS: Some missing or none present",
          "P-R: Increased", "P-R: Varies cyclically", "R-R: Varies cyclically", "Other: Pause in ECG trace",
          "Periodicity: Cyclical"}},
        // Intermittent block: a P wave standing alone now and then.
        {"2nd Degree AV Block",
         {"P: Normal configuration", "P: Each QRS has a P wave", "QRS: Some missing or none present",
          "P-R: Constant", "Other: Pause in ECG trace", "Other: Pause interval = multiple or R-R interval",
          "Rate: Normal", "Periodicity: Random"}},
        // 2:1 block with the blocked P waves in the T waves.
        {"2nd Degree AV Block",
         {"P: Normal configuration", "P: P wave in T wave", "QRS: Normal configuration",
          "QRS: Some missing or none present", "P-R: Constant", "Rate: Atr:Vent. beats (2:1,3:1 ratio etc)",
          "Rate: Ventricular bradycardia"}},
        // More P waves than QRS complexes: some P waves stand alone.
        {"3rd Degree AV Block",
         {"P: Normal configuration", "QRS: Some missing or none present", "QRS: No fixed P-QRS relation",
          "P-R: Varies randomly", "Rate: Ventricular bradycardia"}},
        {"3rd Degree AV Block",
         {"P: Normal configuration", "QRS: No fixed P-QRS relation", "QRS: Wide", "QRS: Bizarre shape",
          "P-R: Varies randomly", "Rate: Ventricular bradycardia", "Periodicity: Continuous"}},
        {"Electrical Alternans",
         {"P: Normal configuration", "P: Each P wave has a QRS", "QRS: Normal configuration",
          "QRS: Amplitude and shape periodic", "Rate: Atrial tachycardia", "Rate: Ventricular tachycardia",
          "Periodicity: Cyclical"}},
        // A cat with atrial standstill and narrow escape complexes.
        {"Persistent Atrial Standstill",
         {"P: None (or some missing)", "QRS: Normal configuration", "Rate: Ventricular bradycardia",
          "Periodicity: Continuous"}},
        {"Ventricular Standstill",
         {"P: Normal configuration", "QRS: Some missing or none present", "T: Some missing or none present",
          "QRS: No fixed P-QRS relation", "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
    };
    QSet<QString> covered;
    for (const auto& t : traces) {
        const QStringList listed = wizardList(t.ticked);
        EXPECT_TRUE(listed.contains(t.rhythm))
            << t.rhythm << " is missing for " << joined(t.ticked) << "; listed: " << joined(listed);
        EXPECT_LE(listed.size(), t.most)
            << t.rhythm << " comes with too many others for " << joined(t.ticked) << ": " << joined(listed);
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

namespace {

// The rhythms of the table the help's causes name, as the rows call them.
const QString NSR = "Normal Sinus Rhythm (no box to tick)",
              SinusBBB = "Sinus Rhythm with Bundle Branch Block (tick Bundle Branch Block Alternans)",
              SinusTachy = "Sinus Tachycardia", SinusBrady = "Sinus Bradycardia",
              SinusArrh = "Sinus Arrhythmia", Wandering = "Wandering pacemaker",
              SinusArrest = "Sinus Arrest (tick Sinoatrial Block)", SABlock = "Sinoatrial Block",
              SickSinus = "Sick Sinus Rhythm", APC = "Atrial Premature Complexes",
              JPC = "AV Junctional Premature Complexes", VPC = "Ventricular Premature Complexes",
              AtrialTachy = "Atrial Tachycardia", JunctTachy = "AV Junctional Tachycardia",
              VentTachy = "Ventricular Tachycardia",
              AIVR = "Accelerated Idioventricular Rhythm (tick Ventricular Tachycardia)",
              Flutter = "Atrial Flutter", AFib = "Atrial Fibrillation", VFib = "Ventricular Fibrillation",
              Escape = "Escape Rhythms", PreExc = "Ventricular Pre-excitation",
              WPW = "Wolf Parkinson White Syndrome", AVB1 = "First degree AV Block",
              AVB2 = "2nd Degree AV Block", AVB3 = "3rd Degree AV Block",
              BBBAlt = "Bundle Branch Block Alternans", Alternans = "Electrical Alternans",
              Standstill = "Persistent Atrial Standstill",
              HyperK = "Sinoventricular Rhythm in Hyperkalaemia (tick Persistent Atrial Standstill)",
              VStandstill = "Ventricular Standstill";
// "Sinus rhythms" in the help: a sinus node driving every beat.
const QStringList SinusRhythms = {NSR, SinusTachy, SinusBrady, SinusArrh, SinusBBB};

// One phrase of a topic's "Common causes" and the rows it names; none for a cause that is no rhythm.
struct NamedCause {
    const char* phrase;
    QStringList rows;
};

// The "Common causes" paragraph of a help topic, as plain text.
QString commonCauses(int topic) {
    static const QRegularExpression re(R"(<h3>\s*Common causes\s*</h3>\s*<p>(.*?)</p>)",
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(Help::topicHtml(topic));
    return m.hasMatch() ? QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText() : QString();
}

} // namespace

// The help topic of each feature box names the rhythms that commonly show it. A vet who ticks the feature
// on such a trace must find the rhythm, so each row named holds the feature. Every phrase of the paragraph
// is accounted for below, so a cause added to the help needs its rows here.
TEST(ReferenceContent, EachRhythmAFeaturesHelpNamesAsACauseHoldsTheFeature) {
    Help::setHelpFile(QStringLiteral(":/help/Tavrin.html"));
    const QHash<QString, QList<NamedCause>> causes = {
        {"P: P appear as f waves",
         {{"Atrial fibrillation (and, with regular saw-tooth waves, atrial flutter)", {AFib, Flutter}},
          {"Muscle tremor and electrical interference can mimic f waves", {}}}},
        {"P: Biphasic",
         {{"Atrial premature complexes", {APC}},
          {"wandering pacemaker", {Wandering}},
          {"atrial enlargement", {}}}},
        {"P: Each P wave has a QRS",
         {{"Sinus rhythms", SinusRhythms},
          {"sinus arrhythmia", {SinusArrh}},
          {"first-degree AV block", {AVB1}},
          {"atrial tachycardia with 1:1 conduction", {AtrialTachy}}}},
        {"P: Each QRS has a P wave",
         {{"Sinus rhythms", SinusRhythms},
          {"supraventricular rhythms with 1:1 conduction", {AtrialTachy, APC, Wandering}}}},
        {"P: Earlier than expected",
         {{"Atrial premature complexes", {APC}}, {"the start of atrial tachycardia", {AtrialTachy}}}},
        {"P: Negative",
         {{"AV junctional complexes and rhythms", {JPC, JunctTachy, Escape}},
          {"low atrial ectopic complexes", {APC, AtrialTachy}},
          {"wandering pacemaker", {Wandering}},
          {"lead misplacement", {}}}},
        {"P: None (or some missing)",
         {{"Atrial fibrillation", {AFib}},
          {"atrial standstill (hyperkalaemia, atrial myopathy)", {Standstill, HyperK}},
          {"junctional and ventricular premature complexes and rhythms (no P wave is seen before the ectopic "
           "complexes)",
           {JPC, VPC, JunctTachy, VentTachy, AIVR, Escape}},
          {"sinus arrest and sinoatrial block (the pauses)", {SinusArrest, SABlock}},
          {"often ended by escape beats", {Escape}}}},
        {"P: Normal configuration",
         {{"Sinus rhythms", SinusRhythms},
          {"normal sinus rhythm", {NSR}},
          {"sinus arrhythmia", {SinusArrh}},
          {"sinus tachycardia and bradycardia", {SinusTachy, SinusBrady}},
          {"AV blocks", {AVB1, AVB2, AVB3}}}},
        {"P: Shape variation",
         {{"Wandering pacemaker", {Wandering}},
          {"atrial premature complexes (different shape for the early beats)", {APC}},
          {"multifocal atrial rhythms", {AtrialTachy}}}},
        {"P: P wave in T wave",
         {{"Atrial premature complexes", {APC}},
          {"fast sinus or atrial tachycardia", {SinusTachy, AtrialTachy}},
          {"second-degree AV block (a blocked P wave often sits in the T wave, as in 2:1 block)", {AVB2}},
          {"third-degree AV block (the P waves march through the T waves)", {AVB3}}}},
        {"P: P wave in QRS complex",
         {{"AV junctional complexes and rhythms", {JPC, JunctTachy, Escape}},
          {"ventricular rhythms with AV dissociation", {VentTachy, AIVR}},
          {"complete AV block", {AVB3}}}},
        {"QRS: Amplitude and shape periodic",
         {{"Electrical alternans (pericardial effusion)", {Alternans}},
          {"respiratory movement of the heart", {}},
          {"intermittent bundle branch block", {BBBAlt}}}},
        {"QRS: Bizarre shape",
         {{"Ventricular premature complexes and tachycardia", {VPC, VentTachy}},
          {"ventricular escape", {Escape}},
          {"bundle branch block", {SinusBBB, BBBAlt}},
          {"hyperkalaemia", {HyperK}}}},
        {"QRS: Delta waves present",
         {{"Ventricular pre-excitation and Wolff-Parkinson-White syndrome", {PreExc, WPW}}}},
        {"QRS: Normal configuration",
         {{"Sinus and supraventricular rhythms (atrial, junctional)",
           {NSR, SinusTachy, SinusBrady, SinusArrh, Wandering, APC, AtrialTachy, JPC, JunctTachy}},
          {"atrial fibrillation and flutter", {AFib, Flutter}}}},
        {"QRS: No fixed P-QRS relation",
         {{"Third-degree AV block", {AVB3}},
          {"ventricular tachycardia and accelerated idioventricular rhythm", {VentTachy, AIVR}},
          {"junctional rhythms", {JunctTachy, Escape}}}},
        {"QRS: QRS premature", {{"Atrial, junctional and ventricular premature complexes", {APC, JPC, VPC}}}},
        {"QRS: Some missing or none present",
         {{"Second- and third-degree AV block", {AVB2, AVB3}},
          {"ventricular standstill", {VStandstill}},
          {"ventricular fibrillation (no recognisable QRS)", {VFib}},
          {"blocked atrial premature complexes (an early P\u2032 wave standing alone before a pause)",
           {APC}}}},
        {"QRS: Wide",
         {{"Bundle branch block", {SinusBBB, BBBAlt}},
          {"ventricular complexes", {VPC, VentTachy, AIVR, Escape}},
          {"left ventricular enlargement", {}},
          {"hyperkalaemia", {HyperK}},
          {"pre-excitation", {PreExc, WPW}}}},
        {"T: Some missing or none present",
         {{"Ventricular fibrillation", {VFib}},
          {"second- and third-degree AV block (a P wave followed by neither QRS nor T wave)", {AVB2, AVB3}},
          {"sinus arrest, sinoatrial block, sick sinus syndrome and ventricular standstill (pauses without "
           "complexes)",
           {SinusArrest, SABlock, SickSinus, VStandstill}},
          {"blocked atrial premature complexes (an early P\u2032 wave followed by neither QRS nor T wave)",
           {APC}},
          {"flat T waves (a normal variant in some dogs)", {}}}},
        {"P-R: Constant",
         {{"Sinus rhythms", SinusRhythms},
          {"first-degree AV block (long but constant)", {AVB1}},
          {"Mobitz type II block (constant before the dropped beat)", {AVB2}}}},
        {"P-R: Decreased",
         {{"Ventricular pre-excitation", {PreExc, WPW}},
          {"junctional complexes with the P\u2032 before the QRS", {JPC, JunctTachy, Escape}},
          {"high sympathetic tone", {}}}},
        {"P-R: Increased",
         {{"First-degree AV block (vagal tone, drugs, AV nodal disease, hyperkalaemia)", {AVB1}},
          {"progressive lengthening in Mobitz type I block", {AVB2}}}},
        {"P-R: Varies cyclically",
         {{"Second-degree AV block Mobitz type I, often from high vagal tone or drugs", {AVB2}},
          {"wandering pacemaker (a slight change in step with breathing)", {Wandering}}}},
        {"P-R: Varies randomly",
         {{"Third-degree AV block", {AVB3}},
          {"AV dissociation with ventricular or junctional rhythms (ventricular tachycardia, accelerated "
           "idioventricular rhythm, junctional tachycardia, escape rhythms)",
           {VentTachy, AIVR, JunctTachy, Escape}}}},
        {"R-R: Varies cyclically",
         {{"Sinus arrhythmia", {SinusArrh}},
          {"wandering pacemaker", {Wandering}},
          {"group beating in Wenckebach AV block", {AVB2}}}},
        {"R-R: Varies randomly",
         {{"Atrial fibrillation", {AFib}},
          {"atrial flutter with variable conduction", {Flutter}},
          {"frequent multifocal premature complexes", {APC, JPC, VPC}}}},
        {"Rate: Atr:Vent. beats (2:1,3:1 ratio etc)",
         {{"Second-degree (high-grade) AV block", {AVB2}},
          {"atrial flutter", {Flutter}},
          {"atrial tachycardia with AV block (for example digoxin toxicity)", {AtrialTachy}}}},
        {"Rate: Ventricular bradycardia",
         {{"Sinus bradycardia", {SinusBrady}},
          {"high-grade and complete AV block with escape rhythm", {AVB2, AVB3, Escape}},
          {"atrial standstill", {Standstill, HyperK}},
          {"sick sinus syndrome", {SickSinus}}}},
        {"Rate: Ventricular Brady-Tachy syndrome",
         {{"Sick sinus syndrome (its brady-tachy form, in which AV block can also take part)", {SickSinus}}}},
        {"Rate: Chaotic",
         {{"Ventricular fibrillation", {VFib}},
          {"atrial fibrillation with a very fast response", {AFib}},
          {"artefact", {}}}},
        // "Many rhythms with controlled rate" names no rhythm in particular.
        {"Rate: Normal", {{"Normal sinus rhythm", {NSR}}, {"many rhythms with controlled rate", {}}}},
        {"Rate: Ventricular: slows on expiration", {{"Sinus arrhythmia (vagal tone)", {SinusArrh}}}},
        {"Rate: Atrial tachycardia",
         {{"Sinus tachycardia", {SinusTachy}},
          {"atrial tachycardia", {AtrialTachy}},
          {"third-degree AV block with a fast sinus rate", {AVB3}}}},
        {"Rate: Ventricular tachycardia",
         {{"Ventricular tachycardia", {VentTachy}},
          {"sinus tachycardia", {SinusTachy}},
          {"atrial tachycardia", {AtrialTachy}},
          {"AV junctional tachycardia", {JunctTachy}},
          {"atrial fibrillation and atrial flutter with fast conduction", {AFib, Flutter}}}},
        {"Rate: Atrial tachycardia (extreme)",
         {{"Atrial flutter", {Flutter}},
          {"atrial fibrillation (its f waves are faster still, and irregular)", {AFib}}}},
        {"Rate: Variable",
         {{"Sinus arrhythmia", {SinusArrh}},
          {"paroxysmal tachycardias", {AtrialTachy, JunctTachy, VentTachy, WPW}},
          {"intermittent AV block", {AVB2}},
          {"sick sinus syndrome", {SickSinus}}}},
        {"Other: Deflection totally irreg. in shape",
         {{"Ventricular fibrillation", {VFib}},
          {"also movement artefact and electrical interference (check the patient and the electrodes)", {}}}},
        {"Other: Pause in ECG trace",
         {{"Sinus arrest", {SinusArrest}},
          {"sinoatrial block", {SABlock}},
          {"blocked atrial premature complexes", {APC}},
          {"second-degree AV block", {AVB2}},
          {"sick sinus syndrome", {SickSinus}}}},
        {"Other: Pause interval = multiple or R-R interval",
         {{"Sinoatrial block", {SABlock}}, {"second-degree AV block", {AVB2}}}},
        // "Sustained rhythms" heads the list after it.
        {"Periodicity: Continuous",
         {{"Sustained rhythms", {}},
          {"atrial fibrillation", {AFib}},
          {"complete AV block", {AVB3}},
          {"sustained tachycardias", {SinusTachy, AtrialTachy, JunctTachy, VentTachy}},
          {"atrial standstill", {Standstill, HyperK}}}},
        {"Periodicity: Cyclical",
         {{"Sinus arrhythmia", {SinusArrh}},
          {"wandering pacemaker", {Wandering}},
          {"bigeminy", {VPC}},
          {"Wenckebach periods", {AVB2}},
          {"electrical alternans", {Alternans}}}},
        {"Periodicity: Random",
         {{"Sporadic premature complexes", {APC, JPC, VPC}},
          {"intermittent block", {AVB2, SABlock}},
          {"paroxysmal tachycardia", {AtrialTachy, JunctTachy, VentTachy, WPW}}}},
    };

    const ReferenceSet& set = shipped();
    QHash<QString, const RhythmWizardRow*> rowOf;
    for (const RhythmWizardRow& row : set.wizardRows)
        rowOf.insert(row.rhythm, &row);
    static const QRegularExpression joiners(R"([\s,;.:]+|\band\b|\bor\b)");
    ASSERT_EQ(set.columns.wizard.size(), RhythmWizardFeatureCount);
    for (int i = 0; i < RhythmWizardFeatureCount; ++i) {
        const QString feature = set.columns.wizard[i];
        const RhythmWizardFeature& box = RhythmWizardFeatures[i];
        ASSERT_TRUE(feature.endsWith(QString::fromUtf8(box.caption))) << "column " << i + 1;
        ASSERT_TRUE(causes.contains(feature)) << feature.toStdString() << ": its causes are not listed here";
        QString rest = commonCauses(box.topic);
        ASSERT_FALSE(rest.isEmpty()) << "topic " << box.topic << " has no common causes";
        for (const NamedCause& cause : causes.value(feature)) {
            const QString phrase = QString::fromUtf8(cause.phrase);
            EXPECT_TRUE(rest.contains(phrase))
                << "topic " << box.topic << " does not name \"" << phrase.toStdString() << "\"";
            rest.replace(phrase, QStringLiteral(" "));
            for (const QString& rhythm : cause.rows) {
                const RhythmWizardRow* row = rowOf.value(rhythm);
                ASSERT_TRUE(row) << "no row " << rhythm.toStdString();
                EXPECT_EQ(row->flags[i], 1)
                    << rhythm.toStdString() << " lacks " << feature.toStdString() << ", though topic "
                    << box.topic << " names it: \"" << phrase.toStdString() << "\"";
            }
        }
        rest = rest.replace(joiners, QStringLiteral(" ")).simplified();
        EXPECT_TRUE(rest.isEmpty()) << "topic " << box.topic
                                    << " names causes not listed here: " << rest.toStdString();
    }
}

namespace {

// A rhythm the wizard lists that has no box of its own in the rhythm checklists says so in brackets: the box
// that records it, or that none is needed.
const QRegularExpression BoxInBrackets(R"(^(.*) \((?:tick (.*)|no box to tick)\)$)");

// The text of a help topic's table row that names `text`; empty when no row does.
QString tableRowNaming(int topic, const QString& text) {
    static const QRegularExpression rowRe("<tr>(.*?)</tr>", QRegularExpression::DotMatchesEverythingOption);
    for (auto it = rowRe.globalMatch(Help::topicHtml(topic)); it.hasNext();) {
        const QString row = it.next().captured(1);
        if (QTextDocumentFragment::fromHtml(row).toPlainText().contains(text))
            return row;
    }
    return {};
}

} // namespace

// The vet ticks in the checklist the rhythm the wizard found: each rhythm it lists is a box of the
// checklists, or names the box that records it, a box of both the dog's and the cat's checklist.
TEST(ReferenceContent, EveryRhythmTheWizardListsIsAChecklistBoxOrNamesTheBoxThatRecordsIt) {
    const QStringList dog = shipped().columns.of(Category::Rhythm, Species::Dog);
    const QStringList cat = shipped().columns.of(Category::Rhythm, Species::Cat);
    for (const RhythmWizardRow& row : shipped().wizardRows) {
        const auto named = BoxInBrackets.match(row.rhythm);
        if (!named.hasMatch()) {
            EXPECT_TRUE(dog.contains(row.rhythm)) << row.rhythm.toStdString() << " has no box and names none";
        } else if (!named.captured(2).isEmpty()) {
            EXPECT_TRUE(dog.contains(named.captured(2)) && cat.contains(named.captured(2)))
                << row.rhythm.toStdString() << ": no box of both checklists";
        }
    }
}

// The wizard's help says for each rhythm without a box of its own which box records it, with a link to the
// rhythm's topic, and that topic says the same.
TEST(ReferenceContent, TheWizardsHelpSaysWhichBoxRecordsEachRhythmWithoutABox) {
    Help::setHelpFile(QStringLiteral(":/help/Tavrin.html"));
    const int WizardTopic = 3009;
    const struct {
        const char* rhythm;
        const char* box; // none for a normal rhythm
        int topic;
    } rhythms[] = {
        {"Normal Sinus Rhythm", nullptr, 0},
        {"Sinus Arrest", "Sinoatrial Block", 1147},
        {"Sinus Rhythm with Bundle Branch Block", "Bundle Branch Block Alternans", 1020},
        {"Accelerated Idioventricular Rhythm", "Ventricular Tachycardia", 1189},
        {"Sinoventricular Rhythm in Hyperkalaemia", "Persistent Atrial Standstill", 1190},
    };
    QSet<QString> explained;
    for (const auto& r : rhythms) {
        const QString listed = QString::fromUtf8(r.rhythm) + (r.box ? QStringLiteral(" (tick %1)").arg(r.box)
                                                                    : QStringLiteral(" (no box to tick)"));
        explained.insert(listed);
        EXPECT_TRUE(std::any_of(shipped().wizardRows.begin(), shipped().wizardRows.end(),
                                [&](const RhythmWizardRow& row) { return row.rhythm == listed; }))
            << "the wizard does not list " << listed.toStdString();
        const QString row = tableRowNaming(WizardTopic, listed);
        EXPECT_FALSE(row.isEmpty()) << "topic " << WizardTopic << " does not explain "
                                    << listed.toStdString();
        if (!r.box)
            continue;
        EXPECT_TRUE(row.contains(QStringLiteral("href=\"#topic-%1\"").arg(r.topic)))
            << "topic " << WizardTopic << " does not link " << r.rhythm << " to topic " << r.topic;
        const QString topicText = QTextDocumentFragment::fromHtml(Help::topicHtml(r.topic)).toPlainText();
        EXPECT_TRUE(topicText.contains(QStringLiteral("tick \u201C%1\u201D").arg(r.box)))
            << "topic " << r.topic << " does not say to tick " << r.box;
    }
    for (const RhythmWizardRow& row : shipped().wizardRows) {
        if (BoxInBrackets.match(row.rhythm).hasMatch()) {
            EXPECT_TRUE(explained.contains(row.rhythm)) << row.rhythm.toStdString() << " is not explained";
        }
    }
    // The two rhythms that no topic described before have their own.
    EXPECT_TRUE(Help::topicTitle(1189).startsWith("Accelerated idioventricular rhythm"));
    EXPECT_TRUE(Help::topicTitle(1190).startsWith("Sinoventricular rhythm"));
}

namespace {

// Checklist captions whose meaning holds another, more general caption, beyond the word families below.
const QHash<QString, QString> ImpliedCaptions = {
    {"Drip Admin: Bicarbonate", "Drip Admin."},
    {"Nasal Disch. Mucopur.", "Nasal Discharge"},
    {"Weight: Chronic Loss", "Weight: Decrease"},
    {"Ventricle: R Rounded", "Ventricle: R >"},
};

// The generic captions a specific one brings: a caption that the other begins with, up to a blank or
// a colon ("Murmur" and "Murmur: LHS" for "Murmur: LHS Mitral", "Cough" for "Cough: Nocturnal",
// "Vomiting" for "Vomiting with Blood"), and the meanings listed above.
QStringList genericCaptions(const QString& caption, const QStringList& captions) {
    QStringList generic;
    for (const QString& other : captions)
        if (other != caption && caption.startsWith(other) &&
            (caption[other.size()] == QLatin1Char(' ') || caption[other.size()] == QLatin1Char(':')))
            generic.append(other);
    if (ImpliedCaptions.contains(caption))
        generic.append(ImpliedCaptions.value(caption));
    return generic;
}

QStringList ticked(const Disease& d, Category c, Species s) {
    QStringList names = shipped().columns.of(c, s);
    if (c == Category::Hx)
        names.removeFirst(); // the breed list
    QStringList on;
    for (int i = 0; i < names.size(); ++i)
        if (d.flagsOf(c)[i] == 1)
            on.append(names[i]);
    return on;
}

QString speciesName(Species s) {
    return s == Species::Dog ? QStringLiteral("dog") : QStringLiteral("cat");
}

bool isArtifact(const Disease& d) {
    return d.name.startsWith(QLatin1String("Artifact:"));
}

} // namespace

// A vet who ticks the generic box ("Murmur", "Cough", "Ascites") scores every disease with a specific one.
TEST(ReferenceContent, SpecificSignsBringTheirGenericParents) {
    for (Species s : AllSpecies)
        for (Category c : {Category::Hx, Category::Clin}) {
            QStringList captions = shipped().columns.of(c, s);
            if (c == Category::Hx)
                captions.removeFirst();
            for (const QString& caption : captions)
                for (const QString& generic : genericCaptions(caption, captions))
                    ASSERT_TRUE(captions.contains(generic)) << generic.toStdString();
            for (const Disease& d : shipped().of(s).diseases) {
                const QStringList on = ticked(d, c, s);
                for (const QString& caption : on)
                    for (const QString& generic : genericCaptions(caption, captions))
                        EXPECT_TRUE(on.contains(generic))
                            << speciesName(s).toStdString() << " " << d.name.toStdString() << ": "
                            << caption.toStdString() << " without " << generic.toStdString();
            }
        }
    EXPECT_EQ(genericCaptions("Murmur: LHS Mitral", shipped().columns.of(Category::Clin, Species::Dog)),
              QStringList({"Murmur", "Murmur: LHS"}));
}

// The vet seldom knows which of the two onset boxes a drug or poison row means: such rows tick both.
TEST(ReferenceContent, AcuteDrugAndToxinRowsTickBothOnsetBoxes) {
    const QString acute = "Acute Onset";
    const QString afterDrug = "Acute Onset: Post Drug Admin.";
    for (Species s : AllSpecies)
        for (const Disease& d : shipped().of(s).diseases) {
            const QStringList hx = ticked(d, Category::Hx, s);
            const bool drugOrToxin = (d.filter == 3 && !isArtifact(d)) || hx.contains("Poisoning: Possible");
            if (drugOrToxin && (hx.contains(acute) || hx.contains(afterDrug))) {
                EXPECT_TRUE(hx.contains(acute) && hx.contains(afterDrug))
                    << speciesName(s).toStdString() << " " << d.name.toStdString();
            }
        }
}

// A rhythm a disease causes brings the measurements that rhythm produces on the trace.
TEST(ReferenceContent, RhythmsBringTheMeasurementFlagsTheyImply) {
    const QHash<QString, QStringList> implied = {
        {"Sinus Tachycardia", {"Rate >"}},
        {"Atrial Tachycardia", {"Rate >"}},
        {"AV Junctional Tachycardia", {"Rate >"}},
        {"Ventricular Tachycardia", {"Rate >", "QRS width >"}},
        {"Atrial Flutter", {"Rate >"}},
        {"Atrial Fibrillation", {"Rate >"}},
        {"Sinus Bradycardia", {"Rate <"}},
        {"Sick Sinus Rhythm", {"Rate <"}},
        // Slow escape rhythms: a long Q-T goes with the slow rate, a wide QRS with a ventricular focus.
        {"Escape Rhythms", {"Rate <", "Q-T Int >", "QRS width >"}},
        {"3rd Degree AV Block", {"Rate <", "Q-T Int >", "QRS width >"}},
        {"Persistent Atrial Standstill", {"Rate <", "Q-T Int >", "QRS width >"}},
        {"First degree AV Block", {"P-R Int >"}},
        {"1st Degree AV Block", {"P-R Int >"}},
        {"2nd Degree AV Block", {"P-R Int >"}},
        {"Ventricular Pre-excitation", {"P-R Int <", "QRS width >"}},
        {"Wolf Parkinson White Syndrome", {"P-R Int <", "QRS width >"}},
        {"Bundle Branch Block Alternans", {"QRS width >"}},
    };
    for (Species s : AllSpecies)
        for (const Disease& d : shipped().of(s).diseases) {
            // An artifact imitates the rhythm without its rate or conduction times.
            if (isArtifact(d))
                continue;
            const QStringList measure = ticked(d, Category::Measure, s);
            for (const QString& rhythm : ticked(d, Category::Rhythm, s))
                for (const QString& flag : implied.value(rhythm))
                    EXPECT_TRUE(measure.contains(flag))
                        << speciesName(s).toStdString() << " " << d.name.toStdString() << ": "
                        << rhythm.toStdString() << " without " << flag.toStdString();
        }
}
