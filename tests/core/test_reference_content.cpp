// Clinical consistency of the shipped reference rows: what the rhythm wizard lists for typical traces, and
// the rules that keep related disease signs together so that a vet's choice of box is not penalised.
#include "core/ReferenceData.h"

#include <QHash>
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
// Each lists its rhythm among at most three, so that the wizard narrows; a trace that cannot be told apart
// from more rhythms by what it shows says so, and why.
TEST(ReferenceContent, WizardListsTheRhythmOfEveryTypicalTraceInAShortList) {
    const struct {
        const char* rhythm;
        QStringList ticked;
        int most = 3;
    } traces[] = {
        {"Normal Sinus Rhythm",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Normal", "Periodicity: Continuous"}},
        // A wide QRS after every P at a constant P-R is also pre-excitation, first-degree AV block with a
        // bundle-branch block and bundle-branch block alternans: the P-R length, delta waves and the
        // alternation tell them apart.
        {"Sinus Rhythm with Bundle Branch Block",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave", "QRS: Wide",
          "P-R: Constant", "Rate: Normal"},
         4},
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
        {"Sinus Arrhythmia",
         {"P: Normal configuration", "R-R: Varies cyclically", "Other: Pause in ECG trace", "Rate: Normal"}},
        {"Wandering pacemaker",
         {"P: Shape variation", "P: Each P wave has a QRS", "P-R: Varies cyclically",
          "R-R: Varies cyclically"}},
        {"Sinus Arrest",
         {"P: None (or some missing)", "QRS: Some missing or none present", "R-R: Varies randomly",
          "Other: Pause in ECG trace", "Rate: Ventricular bradycardia"}},
        {"Sinus Arrest", {"Other: Pause in ECG trace", "QRS: Wide", "R-R: Varies randomly"}},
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
        {"Sinoventricular Rhythm (Hyperkalaemia)",
         {"P: None (or some missing)", "QRS: Wide", "QRS: Bizarre shape", "Rate: Normal"}},
        {"Ventricular Standstill",
         {"P: Normal configuration", "QRS: Some missing or none present", "QRS: No fixed P-QRS relation",
          "Other: Pause in ECG trace"}},
        // The whole picture a vet ticks for the common rhythms.
        {"Sinus Tachycardia",
         {"P: Normal configuration", "P: Each P wave has a QRS", "P: Each QRS has a P wave",
          "QRS: Normal configuration", "P-R: Constant", "Rate: Atrial tachycardia",
          "Rate: Ventricular tachycardia", "Periodicity: Continuous"}},
        {"Sinus Arrest",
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
