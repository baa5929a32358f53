// The captions, tabs, frames and help topics of the six checklists. The captions are the stored finding
// texts and the names of the flag columns: they keep their spelling exactly, slips included.
#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/MorphFelForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmFelForm.h"
#include "cases/RhythmK9Form.h"
#include "platform/Help.h"

#include <QCheckBox>
#include <initializer_list>

namespace {

// Box i's caption at captions[i]: the indexes below the first box stay empty.
QStringList withBlankIndexes(int firstIndex, std::initializer_list<const char*> captions) {
    // Builds a list in which a caption's position equals its box index. For firstIndex 2 and the
    // captions "A", "B" the result is "", "", "A", "B": captions[2] is "A", captions[3] is "B",
    // and ChecklistDesign::lastIndex() gives 4 - 1 = 3.
    QStringList list;
    // Pads indexes 0 to firstIndex - 1 with null strings. A firstIndex of 0 or less adds no
    // padding, so the first caption lands at index 0.
    for (int i = 0; i < firstIndex; ++i)
        list << QString();
    // Captions are appended in the order given. Moving a caption within a design therefore gives
    // it another box index, and so another field ordinal in the working row.
    for (const char* caption : captions)
        list << QString::fromUtf8(caption);
    // The list holds firstIndex plus the number of captions, so the last box index is that total
    // minus one.
    return list;
}

// Clinical design: boxes 1 to 156 on 15 tabs, with the finding text in the CLIENT field "Clin" and
// summary key 'C'. It sets no topics, so topics stays empty and the clinical boxes carry no
// per-box F1 topic.
ChecklistDesign designClin() {
    // Starts from the struct's defaults: firstIndex 1, summaryKey 0, and empty captions, topics
    // and groups; only what differs from these needs setting.
    ChecklistDesign d;
    d.caption = QStringLiteral("Clinical data entry form");
    d.clientField = QStringLiteral("Clin");
    d.summaryKey = 'C';
    // Matches the default and the 1 passed to withBlankIndexes below; both must agree, or box
    // indexes and caption positions drift apart.
    d.firstIndex = 1;
    // Each entry is the tab caption, the legend text, and the first and last box, both inclusive.
    // The ranges follow one another without gap from 1 to 156, so every box sits on exactly one
    // tab. Caption and legend differ only on "Mucous memb.", whose legend reads "Mucous Memb.".
    d.groups = {
        {QStringLiteral("General"), QStringLiteral("General"), 1, 7},
        {QStringLiteral("Abdo. Palp."), QStringLiteral("Abdo. Palp."), 8, 17},
        {QStringLiteral("Auscultation"), QStringLiteral("Auscultation"), 18, 43},
        {QStringLiteral("GI Tract"), QStringLiteral("GI Tract"), 44, 45},
        {QStringLiteral("Head and Neck"), QStringLiteral("Head and Neck"), 46, 48},
        {QStringLiteral("Integument"), QStringLiteral("Integument"), 49, 62},
        {QStringLiteral("Lymphatics"), QStringLiteral("Lymphatics"), 63, 63},
        {QStringLiteral("Mouth / Teeth"), QStringLiteral("Mouth / Teeth"), 64, 72},
        {QStringLiteral("Mucous memb."), QStringLiteral("Mucous Memb."), 73, 79},
        {QStringLiteral("Musculoskeletal"), QStringLiteral("Musculoskeletal"), 80, 95},
        {QStringLiteral("Neurology"), QStringLiteral("Neurology"), 96, 112},
        {QStringLiteral("Ocular"), QStringLiteral("Ocular"), 113, 122},
        {QStringLiteral("Reproductive"), QStringLiteral("Reproductive"), 123, 123},
        {QStringLiteral("Respiratory"), QStringLiteral("Respiratory"), 124, 128},
        {QStringLiteral("Radiology"), QStringLiteral("Radiology"), 129, 156},
    };
    // The captions run in the order of the tabs above. "Ascites" is the 8th caption and so box 8,
    // the first of "Abdo. Palp." (8..17). "Ventricle: R Rounded" is the 156th caption, box 156,
    // the last of "Radiology". Inserting or removing a caption shifts every later box, its tab
    // membership and its field ordinal by one.
    d.captions = withBlankIndexes(1, {
                                         "Conformation: Obese",
                                         "Conformation: Poor",
                                         "Dehydration",
                                         "Hypothermia",
                                         "Pyrexia",
                                         "Pyrexia: Chronic",
                                         "Pyrexia: Fluctuating",
                                         "Ascites",
                                         "Ascites: Mod. Transudate",
                                         "Ascites: Blood",
                                         "Ascites: Viscous Transudate",
                                         "Bladder: Empty",
                                         "Hepatomegally",
                                         "Mass: Palpable",
                                         "Pain: Abdominal",
                                         "Splenomegally",
                                         "Tympany: Abdominal",
                                         "Ausc: Crackles",
                                         "Ausc: Muffled",
                                         "Ausc: Wheeze",
                                         "Heart Sounds: Split 2nd",
                                         "Gallop Rhythm",
                                         "Jugular Distension",
                                         "Hepatojugular Reflux",
                                         "Murmur",
                                         "Murmur: Systolic",
                                         "Murmur: Systolic Soft",
                                         "Murmur: Diastolic",
                                         "Murmur: Diastolic Rumble",
                                         "Murmur: Apical",
                                         "Murmur: Basilar",
                                         "Murmur: LHS",
                                         "Murmur: LHS Aortic",
                                         "Murmur: LHS Mitral",
                                         "Murmur: LHS Pulmonary",
                                         "Murmur: RHS",
                                         "Murmur: RHS Tricuspid",
                                         "Precord. Impulse: Hyper",
                                         "Precord. Impluse Weak",
                                         "Pulse: Femoral None",
                                         "Pulse: Femoral Sharpe",
                                         "Pulse: Femoral Weak",
                                         "Veins: Periph. Collapse",
                                         "SI: Gass filled loops",
                                         "SI: Thickened Loops",
                                         "Ear Tip: Gangrene",
                                         "Neck: Palpable Mass",
                                         "Otitis Externa",
                                         "Abscess: Disch. Sinus",
                                         "Alopecia",
                                         "Atrophy: Skin",
                                         "Bruising: Skin",
                                         "Calcinosis Cutis",
                                         "Dermatitis",
                                         "Dermatitis: Face Involv.",
                                         "Dermatitis: Feet Involv.",
                                         "Oedema: Subcut.",
                                         "Plaques: Skin",
                                         "Seborrhoea Oleosa",
                                         "Seborrhoea Sicca",
                                         "Skin: Cold to Touch",
                                         "Ulcerated: Skin",
                                         "Lymphadenopathy: Visceral",
                                         "Cyanosis",
                                         "Halitosis",
                                         "Halitosis: Acetonaemic",
                                         "Halitosis: Uraemic",
                                         "Lips: Ulcers",
                                         "Stomatitis",
                                         "Stomatitis: Chronic",
                                         "Teeth: General Loosness",
                                         "Tongue: Hypertrophy",
                                         "Congested: Muc. Memb.",
                                         "CRT: Sluggish",
                                         "Echymosis / Petechiation",
                                         "Inflammed: Muc. Memb.",
                                         "Jaundiced: Muc. Memb.",
                                         "Pale / Anaemic: Muc. Memb.",
                                         "Tacky: Muc. Memb.",
                                         "Back: Pain",
                                         "Back: Pain Thoracolumbar",
                                         "EMG: Abnormalities",
                                         "Fracture: Spontaneous",
                                         "Gangrene: Feet",
                                         "Gangrene: Tail Tip",
                                         "Joint Pain",
                                         "Limb Deviations",
                                         "Long Bone Pain",
                                         "Muscle Atrophy",
                                         "Muscle Twitch",
                                         "Muscle Hypertrophy",
                                         "Muscle Tremors",
                                         "Myalgia",
                                         "Myopathy / Cramps",
                                         "Nail Beds: Cyanotic",
                                         "Hyperaesthesia",
                                         "Paralysis: Limb",
                                         "Paralysis: Paraplegia",
                                         "Paralysis: Periph. nn.",
                                         "Paralysis: Quadriplegia",
                                         "Paresis",
                                         "Paresis: Para",
                                         "Paresis: Quadri",
                                         "Postural Deficits",
                                         "Proprioception: Fore <",
                                         "Proprioception: Hind <",
                                         "Reflex: Anal <",
                                         "Reflex: Gag <",
                                         "Reflex: Knee Jerk <",
                                         "Reflex: Knee Jerk >",
                                         "Reflex: Pain Consc. <",
                                         "Reflex: Panniculus <",
                                         "Cateracts",
                                         "Exophthalmia",
                                         "Hypopyon",
                                         "IOP: >",
                                         "Lacrimation: >",
                                         "Nic. Memb. Prolapse",
                                         "Pupiloconstriction",
                                         "Pupilodilation",
                                         "Retina: Haemorrhage",
                                         "Retinitis",
                                         "Testicle: < Size",
                                         "Bronchospasm",
                                         "Inspiratory Stridor",
                                         "Nasopharyngeal Polyps",
                                         "Respiratory Depression",
                                         "Tracheal Pinch: -> Cough",
                                         "Abdomen: Contrast >",
                                         "Abdomen: 'Ground Glass'",
                                         "Abdomen: Mass (x- ray)",
                                         "Aorta Desc. Dilated",
                                         "Apex Rounded (Cardiac)",
                                         "Atrial L Enlargement",
                                         "Atrial R Enlargement",
                                         "Bronchial Opacity",
                                         "Cardiomegally",
                                         "Cardiac Globoid",
                                         "CVC Dilated",
                                         "Dystrophic Calcification",
                                         "Kidneys: Small",
                                         "Kidneys: Enlarged",
                                         "Lobar aa. Prunning",
                                         "Lung Opacity Reduced",
                                         "Megoesophagus",
                                         "Microcardia",
                                         "Pericardial Effusion",
                                         "Pleural Effusion",
                                         "Pulmonary Oedema",
                                         "Pulmonary Vascularity >",
                                         "Pulmonary Vein Diln.",
                                         "Pulmonary Artery Diln.",
                                         "Thorax: Mass (x ray)",
                                         "Ventricle: L >",
                                         "Ventricle: R >",
                                         "Ventricle: R Rounded",
                                     });
    // Returned by value; ClinForm::Design() keeps the result in a function-local static.
    return d;
}

// History design: boxes 2 to 147 on 15 tabs, with the finding text in the CLIENT field "Hx" and
// summary key 'I'. Indexes 0 and 1 have no box and keep blank captions. Like the clinical design
// it sets no topics.
ChecklistDesign designHx() {
    ChecklistDesign d;
    d.caption = QStringLiteral("History data entry form");
    d.clientField = QStringLiteral("Hx");
    d.summaryKey = 'I';
    // With firstIndex 2, the first box is 2, so the flags of the boxes go to field ordinals 2 to
    // 147 of the working row.
    d.firstIndex = 2;
    // The ranges cover 2 to 147 inclusive without gaps or overlaps. "Head / Neck" is the one tab
    // whose legend, "Head and Neck", differs from its caption.
    d.groups = {
        {QStringLiteral("General"), QStringLiteral("General"), 2, 17},
        {QStringLiteral("Abdomen"), QStringLiteral("Abdomen"), 18, 19},
        {QStringLiteral("Behav. Neuro"), QStringLiteral("Behav. Neuro"), 20, 42},
        {QStringLiteral("Environ."), QStringLiteral("Environ."), 43, 44},
        {QStringLiteral("GI Tract"), QStringLiteral("GI Tract"), 45, 62},
        {QStringLiteral("Head / Neck"), QStringLiteral("Head and Neck"), 63, 64},
        {QStringLiteral("Ingestive"), QStringLiteral("Ingestive"), 65, 73},
        {QStringLiteral("Integument"), QStringLiteral("Integument"), 74, 79},
        {QStringLiteral("Limbs"), QStringLiteral("Limbs"), 80, 90},
        {QStringLiteral("Ocular"), QStringLiteral("Ocular"), 91, 92},
        {QStringLiteral("Onset"), QStringLiteral("Onset"), 93, 97},
        {QStringLiteral("Reproductive"), QStringLiteral("Reproductive"), 98, 99},
        {QStringLiteral("Respiratory"), QStringLiteral("Respiratory"), 100, 113},
        {QStringLiteral("Treatments"), QStringLiteral("Treatments"), 114, 140},
        {QStringLiteral("Urinary"), QStringLiteral("Urinary"), 141, 147},
    };
    // Must get the same 2 as firstIndex above. "Age: Young", the first caption, becomes box 2.
    // "Sex: Male", the 8th caption, is box 9, inside "General" (2..17). "Polyuria", the 146th
    // caption, is box 147, the last of "Urinary" (141..147).
    d.captions = withBlankIndexes(2, {
                                         "Age: Young",
                                         "Age: Middle",
                                         "Age: Geriatric",
                                         "Bleeding Episodes",
                                         "Growth rate: Poor",
                                         "Intolerance: Exercise",
                                         "Intolerance: Heat",
                                         "Sex: Male",
                                         "Sex: Male Neuter",
                                         "Sex: Female",
                                         "Sex: Female Neuter",
                                         "Sudden Death",
                                         "Trauma: Gen. Severe",
                                         "Weight: Increase",
                                         "Weight: Decrease",
                                         "Weight: Chronic Loss",
                                         "Abdominal Enlargement",
                                         "Abdominal Trauma",
                                         "Agressive",
                                         "Aprehensive",
                                         "Circling",
                                         "Collapse",
                                         "Comatose",
                                         "Confused",
                                         "Deaf",
                                         "Dementia",
                                         "Drowsiness",
                                         "Hallucinations",
                                         "Head Pressing",
                                         "Head tilt",
                                         "Hunched / Tucked",
                                         "Hyperactive",
                                         "Lethargy / Depression",
                                         "Restless / Unsettled",
                                         "Rolling",
                                         "Seizures",
                                         "Training Loss",
                                         "Syncope",
                                         "Tetany",
                                         "Voice Changes",
                                         "Weakness",
                                         "Crowded / Unsanitary Environ.",
                                         "Stressful Environ.",
                                         "Borborygmus",
                                         "Defecation: > Freq.",
                                         "Defecation: Large Vols.",
                                         "Defecation: Small Vols.",
                                         "Diarrhoea",
                                         "Diarrhoea: Blood Fresh",
                                         "Diarrhoea: Chronic",
                                         "Diarrhoea: Hemorrhagic",
                                         "Diarrhoea: Mucus",
                                         "Diarrhoea: Profuse Fluid",
                                         "Faeces: Melena",
                                         "Faeces: Semiformed",
                                         "Flatulance",
                                         "Regurgitation",
                                         "Steatorrhoea",
                                         "Tenesmus (Faecal)",
                                         "Vomiting",
                                         "Vomiting with Blood",
                                         "Hypersalivation / Drool",
                                         "Trauma: Head",
                                         "Adipsia",
                                         "Anorexia",
                                         "Coprophagia",
                                         "Diet: High Fat",
                                         "Dysphagia",
                                         "Pica / Depraved Appet.",
                                         "Polydipsia",
                                         "Polyphagia",
                                         "Poisoning: Possible",
                                         "Alopecia",
                                         "Coat: Poor",
                                         "Cutaneous Discharging Sinus",
                                         "Excess Coat Shedding",
                                         "Pruritus",
                                         "Pruritus: Chronic",
                                         "Ataxia",
                                         "Ataxia: Fore",
                                         "Ataxia: Hind",
                                         "Gait: Bunny Hop",
                                         "Lameness",
                                         "Lameness: Shifting",
                                         "Oedema / Swelling Limb",
                                         "Off Hindlimbs",
                                         "Plantigrade Hock",
                                         "Reluctance to Move",
                                         "Stiffness",
                                         "Blindness",
                                         "Cloudy Appearance Eyes",
                                         "Acute Onset",
                                         "Acute Onset: Post Drug Admin.",
                                         "Insidious Onset",
                                         "Cyclical Occurences",
                                         "Post Whelping Onset",
                                         "Dioestrus / Bitch",
                                         "Fertility: Reduced",
                                         "Cough",
                                         "Cough: Exertional",
                                         "Cough: Nocturnal",
                                         "Cough: None Productive",
                                         "Cough: Productive",
                                         "Dyspnoea",
                                         "Haemoptysis",
                                         "Nasal Discharge",
                                         "Nasal Disch. Mucopur.",
                                         "Nasal: Bleed",
                                         "Tachypnoea / Panting",
                                         "Stridor",
                                         "Sneeze",
                                         "Trauma: Thorax",
                                         "Adrenaline Admin.",
                                         "Antibiotics: Long Term",
                                         "Atropine Admin.",
                                         "Cardiac Catheterisation",
                                         "Dental Work",
                                         "Diazepam Admin.",
                                         "Digitalis Admin.",
                                         "Diuretic Admin.",
                                         "Drip Admin.",
                                         "Drip Admin: Bicarbonate",
                                         "General Anaesthesia",
                                         "Immunosupp. Admin.",
                                         "Insulin Admin.",
                                         "IV Drug Admin.",
                                         "Ketamine Admin.",
                                         "Lidocaine Admin.",
                                         "NH4Cl Admin.",
                                         "NSAID's Chronic Admin.",
                                         "Propranolol Admin.",
                                         "Sedative Admin.",
                                         "Spironolactone Admin.",
                                         "Surgery: Abdominal",
                                         "Surgery: Cervical",
                                         "Surgery: Thoracic",
                                         "Surgery: Thyroidectomy",
                                         "Steroid: Chronic Admin.",
                                         "Succinyl Choline Admin.",
                                         "Dysuria",
                                         "Frequency: Urinary",
                                         "Haematuria",
                                         "Incontinence: Urinary",
                                         "Nocturia",
                                         "Oliguria",
                                         "Polyuria",
                                     });
    // Returned by value; HxForm::Design() keeps the result in a function-local static.
    return d;
}

// Canine morphology design: boxes 1 to 10 with no groups, each with its own F1 topic. It shares
// the CLIENT field "Morph" and summary key 'M' with the feline design, so both species' windows
// read and write the same case field.
ChecklistDesign designMorphK9() {
    ChecklistDesign d;
    d.caption = QStringLiteral("Wave Morphology entry form (K9)");
    d.clientField = QStringLiteral("Morph");
    d.summaryKey = 'M';
    d.firstIndex = 1;
    // Several captions differ from the feline ones only in capitals ("P wave notched" here, "P
    // Waves Notched" there). A finding line matches a caption only with capitals as given, so a
    // line ticked in one species' window ticks no box in the other's.
    d.captions = withBlankIndexes(1, {
                                         "P wave notched",
                                         "QRS low voltage",
                                         "Q waves deep",
                                         "S waves Large",
                                         "S waves Wide",
                                         "Ta waves",
                                         "T wave Tall/Peaked",
                                         "T wave Alternans",
                                         "T wave Small/Biphasic",
                                         "T wave Polarity changes",
                                     });
    // topics[i] is the F1 topic of box i, so the list has one entry more than there are boxes,
    // with a 0 at the blank index 0. Box 1, "P wave notched", gets 1076; box 10, "T wave Polarity
    // changes", gets 1156.
    d.topics = {0, 1076, 1110, 1108, 1140, 1141, 1159, 1158, 1155, 1157, 1156};
    // Returned by value; MorphK9Form::Design() keeps the result in a function-local static.
    return d;
}

// Feline morphology design: boxes 1 to 7 with no groups, each with its own F1 topic, on the same
// "Morph" field and 'M' key as the canine design.
ChecklistDesign designMorphFel() {
    ChecklistDesign d;
    d.caption = QStringLiteral("Wave Morphology entry form (Feline)");
    d.clientField = QStringLiteral("Morph");
    d.summaryKey = 'M';
    d.firstIndex = 1;
    // Only seven findings here against ten in the canine list, so the feline flag table needs
    // columns only up to ordinal 7.
    d.captions = withBlankIndexes(1, {
                                         "P Waves Notched",
                                         "ST Coving",
                                         "S waves Large",
                                         "Ta Wave",
                                         "T wave Tall/Peaked",
                                         "T wave Alternans",
                                         "T wave Polarity changes",
                                     });
    // Eight entries for indexes 0 to 7. Findings that both species have keep one topic: "T wave
    // Tall/Peaked" is 1158 in both, "Ta Wave" gets the 1159 of canine "Ta waves", and box 7, "T
    // wave Polarity changes", gets 1156.
    d.topics = {0, 1076, 1153, 1140, 1159, 1158, 1155, 1156};
    // Returned by value; MorphFelForm::Design() keeps the result in a function-local static.
    return d;
}

// Canine rhythm design: boxes 1 to 25 in six frames, each box with its own F1 topic. It shares the
// CLIENT field "Rhythm" and summary key 'R' with the feline design.
ChecklistDesign designRhythmK9() {
    ChecklistDesign d;
    d.caption = QStringLiteral("Rhythm data entry form (K9)");
    d.clientField = QStringLiteral("Rhythm");
    d.summaryKey = 'R';
    d.firstIndex = 1;
    // Frames leave the legend empty, since legends belong to the tabbed windows. The ranges run
    // from 1 to 25 inclusive without gaps.
    d.groups = {
        {QStringLiteral("Rate Related"), {}, 1, 5}, {QStringLiteral("Fibrillations"), {}, 6, 8},
        {QStringLiteral("Ectopics"), {}, 9, 15},    {QStringLiteral("Blocks"), {}, 16, 20},
        {QStringLiteral("Standstill"), {}, 21, 22}, {QStringLiteral("Other"), {}, 23, 25},
    };
    // "Atrial Fibrillation", the 6th caption, is box 6, the first of "Fibrillations" (6..8).
    // "Sinus Arrhythmia", the 23rd caption, is box 23, the first of "Other" (23..25). "Electrical
    // Alternans" is box 25, the last box.
    d.captions = withBlankIndexes(1, {
                                         "Sinus Tachycardia",
                                         "Sinus Bradycardia",
                                         "Atrial Tachycardia",
                                         "AV Junctional Tachycardia",
                                         "Ventricular Tachycardia",
                                         "Atrial Fibrillation",
                                         "Atrial Flutter",
                                         "Ventricular Fibrillation",
                                         "Wandering pacemaker",
                                         "Atrial Premature Complexes",
                                         "AV Junctional Premature Complexes",
                                         "Escape Rhythms",
                                         "Ventricular Premature Complexes",
                                         "Ventricular Pre-excitation",
                                         "Wolf Parkinson White Syndrome",
                                         "Sinoatrial Block",
                                         "First degree AV Block",
                                         "2nd Degree AV Block",
                                         "3rd Degree AV Block",
                                         "Bundle Branch Block Alternans",
                                         "Persistent Atrial Standstill",
                                         "Ventricular Standstill",
                                         "Sinus Arrhythmia",
                                         "Sick Sinus Rhythm",
                                         "Electrical Alternans",
                                     });
    // Twenty-six entries for indexes 0 to 25, with 0 at the blank index. Box 13, "Ventricular
    // Premature Complexes", gets 1170. Boxes 14 and 15, "Ventricular Pre-excitation" and "Wolf
    // Parkinson White Syndrome", both get 1169. Box 23, "Sinus Arrhythmia", gets 1148.
    d.topics = {0,    1150, 1149, 1008, 1011, 1172, 1005, 1006, 1168, 1176, 1007, 1010, 1056,
                1170, 1169, 1169, 1147, 1012, 1013, 1014, 1020, 1094, 1171, 1148, 1146, 1055};
    // Returned by value; RhythmK9Form::Design() keeps the result in a function-local static.
    return d;
}

// Feline rhythm design: boxes 1 to 19 in the same six frame captions as the canine design, but
// with narrower ranges.
ChecklistDesign designRhythmFel() {
    ChecklistDesign d;
    d.caption = QStringLiteral("Rhythm data entry form (Fel)");
    d.clientField = QStringLiteral("Rhythm");
    d.summaryKey = 'R';
    d.firstIndex = 1;
    // "Standstill" (18..18) and "Other" (19..19) each hold a single box, because a range's last
    // index is inclusive.
    d.groups = {
        {QStringLiteral("Rate Related"), {}, 1, 4}, {QStringLiteral("Fibrillations"), {}, 5, 6},
        {QStringLiteral("Ectopics"), {}, 7, 12},    {QStringLiteral("Blocks"), {}, 13, 17},
        {QStringLiteral("Standstill"), {}, 18, 18}, {QStringLiteral("Other"), {}, 19, 19},
    };
    // Here one box, "Sinus Arhythmia / Wandering Pace" (box 7, the first of "Ectopics"), covers
    // what the canine list splits into two captions. The feline list also writes "1st Degree AV
    // Block" where the canine list has "First degree AV Block", so the two species store different
    // finding lines for that block.
    d.captions = withBlankIndexes(1, {
                                         "Sinus Tachycardia",
                                         "Sinus Bradycardia",
                                         "Atrial Tachycardia",
                                         "Ventricular Tachycardia",
                                         "Atrial Fibrillation",
                                         "Ventricular Fibrillation",
                                         "Sinus Arhythmia / Wandering Pace",
                                         "Atrial Premature Complexes",
                                         "Escape Rhythms",
                                         "Ventricular Premature Complexes",
                                         "Ventricular Pre-excitation",
                                         "Wolf Parkinson White Syndrome",
                                         "Sinoatrial Block",
                                         "1st Degree AV Block",
                                         "2nd Degree AV Block",
                                         "3rd Degree AV Block",
                                         "Bundle Branch Block Alternans",
                                         "Persistent Atrial Standstill",
                                         "Electrical Alternans",
                                     });
    // Twenty entries for indexes 0 to 19. Box 7 gets 1148, the topic the canine design gives
    // "Sinus Arrhythmia". Boxes 11 and 12 share 1169, as the canine pre-excitation boxes do. Box
    // 19, "Electrical Alternans", gets 1055 in both designs.
    d.topics = {0,    1150, 1149, 1008, 1172, 1005, 1168, 1148, 1007, 1056,
                1170, 1169, 1169, 1147, 1012, 1013, 1014, 1020, 1094, 1055};
    // Returned by value; RhythmFelForm::Design() keeps the result in a function-local static.
    return d;
}

} // namespace

// Hands the base the static clinical design and the heading "CLINICAL". Checklist stores the
// design as a const reference (design_), so the object passed must outlive the window; Design()
// returns a static for that reason. Calling the static Design() before the base is built touches
// no member of the window.
ClinForm::ClinForm(QWidget* parent) : TabbedChecklist(Design(), QStringLiteral("CLINICAL"), parent) {}

// The same as the clinical window, with the history design and the heading "HISTORY"; both windows
// get their 15 tabs from the design's groups.
HxForm::HxForm(QWidget* parent) : TabbedChecklist(Design(), QStringLiteral("HISTORY"), parent) {}

// The canine morphology window is built from its design alone; the box captions and per-box topics
// come from that design.
MorphK9Form::MorphK9Form(QWidget* parent) : MorphChecklist(Design(), parent) {}

// The feline morphology window is built from its design alone, like the canine one.
MorphFelForm::MorphFelForm(QWidget* parent) : MorphChecklist(Design(), parent) {
    // Runs after the base constructor has finished. It puts help topic 1156, the number that the
    // design's topics assign to box 7, on FelMorph[7].
    Help::setWhatsThisTopic(FelMorph[7], 1156);
}

// true is passed as canine to RhythmChecklist, which keeps it in canine_ for the rhythm wizard
// button.
RhythmK9Form::RhythmK9Form(QWidget* parent) : RhythmChecklist(Design(), true, parent) {}

// false is passed as canine to RhythmChecklist; otherwise this window differs from the canine one
// only by its design.
RhythmFelForm::RhythmFelForm(QWidget* parent) : RhythmChecklist(Design(), false, parent) {}

// The window holds this design by reference, so it must outlive every window. A function-local
// static is built on the first call and kept until the program ends. A temporary returned here
// would leave design_ dangling once the constructor returned.
const ChecklistDesign& ClinForm::Design() {
    // Initialised once, even when first reached from several threads at the same time, as C++
    // guarantees for function-local statics. Every ClinForm shares this one object.
    static const ChecklistDesign design = designClin();
    return design;
}

// Same pattern as ClinForm::Design(): the history design is built on first use and shared by every
// HxForm window for the rest of the run.
const ChecklistDesign& HxForm::Design() {
    static const ChecklistDesign design = designHx();
    return design;
}

// Same pattern: one canine morphology design, built on the first call and shared by every
// MorphK9Form.
const ChecklistDesign& MorphK9Form::Design() {
    static const ChecklistDesign design = designMorphK9();
    return design;
}

// Same pattern: one feline morphology design, built on the first call and shared by every
// MorphFelForm.
const ChecklistDesign& MorphFelForm::Design() {
    static const ChecklistDesign design = designMorphFel();
    return design;
}

// Same pattern: one canine rhythm design, built on the first call and shared by every
// RhythmK9Form.
const ChecklistDesign& RhythmK9Form::Design() {
    static const ChecklistDesign design = designRhythmK9();
    return design;
}

// Same pattern: one feline rhythm design, built on the first call and shared by every
// RhythmFelForm.
const ChecklistDesign& RhythmFelForm::Design() {
    static const ChecklistDesign design = designRhythmFel();
    return design;
}
