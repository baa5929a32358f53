// Classic presentations from the veterinary cardiology and internal medicine literature, entered as a vet
// enters them (the measurement boxes and the four checklists, ticked by their captions) and run through
// Generate Diff Dx on the shipped reference content: the disease belongs among the first three of the
// all-data differential.
#include "cases/Checklist.h"
#include "diagnosis/Generator.h"
#include "diagnosis/frmFilters.h"
#include "mainwindow/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>

namespace {

// One literature case, given as a vet would enter it: the species code and breed written to the
// case row, ten measurement texts typed into the main window's boxes, and the captions ticked in
// each of the four checklists.
struct Presentation {
    const char* name;
    const char* species;
    const char* breed;
    // P Ht, P width, P-R, R Ht, QRS width, T Ht, S-T, Q-T, rate, axis
    std::array<const char*, 10> measurements;
    // Each list holds checklist captions as the window shows them; a caption the window lacks
    // makes the test fail rather than being skipped.
    QStringList morph, rhythm, hx, clin;
    const char* expected; // the disease, or the start of the names of its stages
};

// Four dogs, then three cats; each entry becomes one instance of the test, named from its species,
// its index and its expected disease.
const Presentation Presentations[] = {
    {"Dobermann with dilated cardiomyopathy in congestive failure",
     "D",
     "Dobermann",
     {"0.3", "50", "110", "3.2", "65", "0.4", "0.1", "220", "220", "70"},
     {},
     {"Atrial Fibrillation", "Ventricular Premature Complexes"},
     {"Age: Middle", "Sex: Male", "Intolerance: Exercise", "Cough", "Dyspnoea", "Weakness",
      "Weight: Decrease", "Syncope"},
     {"Gallop Rhythm", "Murmur: Systolic Soft", "Pulse: Femoral Weak", "Pulmonary Oedema", "Cardiomegally",
      "Atrial L Enlargement", "Ventricle: L >"},
     "Dilated cardiomyopathy"},
    {"Old Cavalier with mitral valve disease and left-sided failure",
     "D",
     "Cavalier King Charles Spaniel",
     {"0.3", "50", "110", "3.0", "50", "0.3", "0.1", "200", "170", "70"},
     {"P wave notched"},
     {"Sinus Tachycardia", "Atrial Premature Complexes"},
     {"Age: Geriatric", "Cough", "Cough: Nocturnal", "Dyspnoea", "Intolerance: Exercise",
      "Tachypnoea / Panting"},
     {"Murmur: Systolic", "Murmur: LHS Mitral", "Murmur: Apical", "Ausc: Crackles", "Pulmonary Oedema",
      "Atrial L Enlargement", "Cardiomegally", "Pulmonary Vein Diln."},
     "Myxomatous mitral valve disease"},
    {"Young Standard Poodle bitch in an Addisonian crisis",
     "D",
     "Standard Poodle",
     {"0.1", "40", "150", "1.0", "65", "1.2", "0.1", "240", "50", "70"},
     {"T wave Tall/Peaked"},
     {"Sinus Bradycardia"},
     {"Age: Young", "Sex: Female", "Vomiting", "Diarrhoea", "Weakness", "Lethargy / Depression", "Anorexia",
      "Weight: Decrease", "Cyclical Occurences", "Polydipsia", "Polyuria", "Collapse"},
     {"Dehydration", "Pulse: Femoral Weak", "CRT: Sluggish", "Hypothermia"},
     "Hypoadrenocorticism (Addison's disease)"},
    {"Old German Shepherd with a bleeding right atrial mass and tamponade",
     "D",
     "German Shepherd Dog",
     {"0.2", "40", "100", "0.6", "50", "0.1", "0.1", "200", "180", "70"},
     {"QRS low voltage"},
     {"Sinus Tachycardia", "Electrical Alternans"},
     {"Age: Geriatric", "Sex: Male", "Weakness", "Collapse", "Abdominal Enlargement", "Intolerance: Exercise",
      "Acute Onset"},
     {"Ausc: Muffled", "Jugular Distension", "Ascites", "Pulse: Femoral Weak", "Pale / Anaemic: Muc. Memb.",
      "Cardiac Globoid", "Pericardial Effusion"},
     "Haemangiosarcoma of the right atrium"},
    {"Maine Coon tom with hypertrophic cardiomyopathy and pulmonary oedema",
     "C",
     "Maine Coon",
     {"0.1", "30", "70", "1.2", "45", "0.2", "0.05", "150", "250", "-60"},
     {},
     {"Ventricular Premature Complexes"},
     {"Age: Middle", "Sex: Male", "Dyspnoea", "Tachypnoea / Panting", "Lethargy / Depression", "Anorexia"},
     {"Gallop Rhythm", "Murmur: Systolic", "Pulmonary Oedema", "Ausc: Crackles", "Atrial L Enlargement",
      "Cardiomegally"},
     "Hypertrophic cardiomyopathy"},
    {"Old domestic cat with hyperthyroidism",
     "C",
     "Domestic Short Hair",
     {"0.1", "30", "70", "1.1", "35", "0.2", "0.05", "140", "280", "90"},
     {},
     {"Sinus Tachycardia", "Atrial Premature Complexes"},
     {"Age: Geriatric", "Weight: Decrease", "Polyphagia", "Polydipsia", "Polyuria", "Hyperactive", "Vomiting",
      "Restless / Unsettled", "Coat: Poor"},
     {"Neck: Palpable Mass", "Murmur: Systolic", "Gallop Rhythm", "Conformation: Poor"},
     "Hyperthyroidism"},
    {"Blocked tomcat with hyperkalaemia",
     "C",
     "Domestic Short Hair",
     {"0.05", "30", "70", "0.5", "50", "0.6", "0.05", "170", "120", "90"},
     {"T wave Tall/Peaked"},
     {"Sinus Bradycardia"},
     {"Sex: Male Neuter", "Dysuria", "Haematuria", "Frequency: Urinary", "Oliguria", "Vomiting", "Anorexia",
      "Lethargy / Depression", "Hunched / Tucked"},
     {"Pain: Abdominal", "Dehydration", "Hypothermia"},
     "Urethral obstruction"},
};

// gtest prints a failing parameter through PrintTo; printing just the name keeps the message
// readable instead of dumping the struct's bytes.
void PrintTo(const Presentation& p, std::ostream* os) {
    *os << p.name;
}

// The main window fixture supplies the window, database, dialogs and case opening; the parameter
// supplies one presentation.
class ClinicalCheck : public MainWindowFixture, public ::testing::WithParamInterface<Presentation> {
protected:
    // The graph bitmaps go to the test's own folder, not the one the tests run in.
    void SetUp() override {
        // The base SetUp runs first, so this AppFolder is the one in force for the test.
        MainWindowFixture::SetUp();
        AppFolder = dir.path() + "/";
    }

    // Opens a checklist from its menu, ticks the captions and presses Done. Returns the captions the
    // window does not have.
    QStringList tickInChecklist(QAction* command, const QStringList& captions) {
        QStringList missing;
        // The queued lambda runs once the checklist's modal loop is spinning inside trigger(), so
        // the checklist is then the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<Checklist*>(QApplication::activeModalWidget());
            if (!form) {
                missing << "<no checklist opened>";
                return;
            }
            for (const QString& caption : captions) {
                // An unknown caption gives -1, and indices below firstIndex are not tickable
                // boxes, so both are counted as missing.
                const int i = int(form->design().captions.indexOf(caption));
                if (i < form->design().firstIndex)
                    missing << caption;
                else
                    form->box(i)->setChecked(true);
            }
            // Done ends the checklist, so trigger() returns with missing already filled.
            form->Done->click();
        });
        command->trigger();
        return missing;
    }

    static void continueFilterDialog() {
        // Queued before the command, like the ticks, so it clicks Continue from inside the filter
        // dialog's own loop, keeping whatever option the dialog opened with.
        QTimer::singleShot(0, [] {
            if (Forms::loaded<frmFilters>())
                Forms::get<frmFilters>().CContinue->click();
        });
    }
};

TEST_P(ClinicalCheck, TheDiseaseIsAmongTheFirstThreeOfAllData) {
    const Presentation& p = GetParam();
    int caseNo = 1;
    // Cats use a second case added for the test; dogs use case 1, opened with size M, while cats
    // open with an empty size code.
    if (QString(p.species) == "C") {
        caseNo = 2;
        addCatCase(caseNo);
    }
    // The breed is written before openCase, so the case opens with it.
    database()->Execute("UPDATE CLIENT SET Breed = ? WHERE CaseNo = ?", {p.breed, caseNo});
    openCase(caseNo, p.species, QString(p.species) == "D" ? "M" : "");

    for (size_t i = 0; i < p.measurements.size(); ++i)
        w->measureBoxes()[i]->setText(p.measurements[i]);
    w->Hidden->click(); // the analysis, as leaving a box runs it
    // Each checklist's menu command, with the captions to tick in it; they are ticked after the
    // analysis, in this order.
    const std::pair<QAction*, QStringList> screens[] = {
        {w->MenuRhythm, p.rhythm}, {w->Morphology, p.morph}, {w->HxMenu, p.hx}, {w->ClinMenu, p.clin}};
    for (const auto& [command, captions] : screens)
        EXPECT_EQ(tickInChecklist(command, captions), QStringList()) << "captions the checklist lacks";

    continueFilterDialog();
    w->MenuDiffDx->trigger(); // the number prompt answers its default, 25
    // On failure the last dialog's text says why no generator opened.
    ASSERT_TRUE(Forms::loaded<Generator>()) << dialogs->last().text.toStdString();
    Generator& g = Forms::get<Generator>();
    ASSERT_GE(g.AllList->count(), 3) << dialogs->last().text.toStdString();
    QStringList top;
    for (int i = 0; i < 5; ++i)
        top << g.AllList->item(i)->text();
    // Items read like " 2) Dilated cardiomyopathy"; section(") ", 1) keeps everything after the
    // first ") ", and startsWith lets expected be the start of the names of a disease's stages.
    const bool found = std::any_of(top.begin(), top.begin() + 3, [&p](const QString& item) {
        return item.section(") ", 1).startsWith(QString(p.expected));
    });
    // All five leading items are printed, so a near miss shows where the disease ranked.
    EXPECT_TRUE(found) << p.name << ": expected " << p.expected << " in the first three of\n"
                       << top.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Literature, ClinicalCheck, ::testing::ValuesIn(Presentations),
    [](const ::testing::TestParamInfo<Presentation>& info) {
        // Gtest names allow only letters, digits and underscores. So "Hypoadrenocorticism
        // (Addison's disease)" keeps its first two words and drops the rest, and the non-letters
        // are then stripped, giving "C_" or "D_", the index, and "HypoadrenocorticismAddisons".
        QString name = QString(info.param.expected).section(' ', 0, 1);
        name.remove(QRegularExpression("[^A-Za-z]"));
        return QString("%1_%2_%3").arg(info.param.species).arg(info.index).arg(name).toStdString();
    });

} // namespace
