// The six findings checklists, opened from the main window's Functions menu as a vet does: ticks loaded
// from the case's finding text, Done writing the flag row and the text, Cancel, the tab legend, help and
// keys, and the working row always holding the open case's findings.
#include "CaseFixture.h"
#include "core/OpenCase.h"

#include "cases/CaseText.h"
#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/MorphFelForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmFelForm.h"
#include "cases/RhythmK9Form.h"
#include "cases/RhythmWiz.h"
#include "core/Helpers.h"
#include "core/ReferenceData.h"
#include "platform/Help.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString CrLf = "\r\n";

struct Member {
    const char* name;
    const ChecklistDesign& (*design)();
    const char* dogTable;
    const char* catTable;
    const char* featureFile;
};

const Member Members[] = {
    {"ClinForm", &ClinForm::Design, "Clin K9", "Clin Fel", "clin.txt"},
    {"HxForm", &HxForm::Design, "Hx K9", "Hx Fel", "hx.txt"},
    {"MorphK9Form", &MorphK9Form::Design, "Morph K9", nullptr, "morph-k9.txt"},
    {"MorphFelForm", &MorphFelForm::Design, nullptr, "Morph Fel", "morph-fel.txt"},
    {"RhythmK9Form", &RhythmK9Form::Design, "Rhythm K9", nullptr, "rhythm-k9.txt"},
    {"RhythmFelForm", &RhythmFelForm::Design, nullptr, "Rhythm Fel", "rhythm-fel.txt"},
};

class Checklists : public CaseFixture {
protected:
    void SetUp() override {
        CaseFixture::SetUp();
        main->show();
    }

    // Runs the menu command; act drives the modal checklist T once it is open. False when it never opened.
    template <class T> bool withChecklist(QAction* command, const std::function<void(T&)>& act) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (!Forms::loaded<T>() || !Forms::get<T>().isVisible()) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close(); // another window than expected: the test fails, but does not hang
                return;
            }
            opened = true;
            T& form = Forms::get<T>();
            form.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
            act(form);
            if (Forms::loaded<T>() && Forms::get<T>().isVisible())
                Forms::get<T>().CCancel->click(); // a test that forgot to close must not hang
        });
        command->trigger();
        QCoreApplication::processEvents();
        return opened;
    }

    // The boxes whose flag is 1 in the working row of a table.
    QList<int> workingFlags(const QString& table, int first, int last) {
        auto rs = db()->OpenRecordset(table);
        EXPECT_EQ(rs->Field(0).toString(), "AAUnknown");
        return ChecklistFlagsOf(*rs, first, last);
    }

    void setFinding(int caseNo, const QString& field, const QString& text) {
        db()->Execute(QString("UPDATE CLIENT SET [%1] = ? WHERE CaseNo = ?").arg(field), {text, caseNo});
    }

    // The main window shows another stored case, as opening a case does.
    void showCase(int caseNo, const QString& species) {
        main->Data1->RecordSource = CaseRecordSource(int16_t(caseNo));
        main->Data1->Refresh();
        currentCase().caseNo = int16_t(caseNo);
        currentCase().species = species;
    }
};

} // namespace

TEST_F(Checklists, CaptionsAreTheColumnsOfTheFlagTablesByOrdinal) {
    const QString dataFolder = QStringLiteral(VANTREL_TEST_DATA "/../../data/features/");
    for (const Member& m : Members) {
        SCOPED_TRACE(m.name);
        const ChecklistDesign& d = m.design();
        for (const char* table : {m.dogTable, m.catTable}) {
            if (!table)
                continue;
            const QStringList fields = db()->fieldNames(table);
            ASSERT_EQ(fields.size(), d.lastIndex() + 1) << table;
            for (int i = d.firstIndex; i <= d.lastIndex(); ++i)
                EXPECT_EQ(fields[i], d.captions[i]) << table << " ordinal " << i;
        }
        // The readable source of the columns says the same.
        QFile file(dataFolder + m.featureFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        QStringList columns;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
            if (!line.isEmpty() && !line.startsWith('#'))
                columns << line;
        EXPECT_EQ(QStringList(d.firstIndex, QString()) + columns.mid(d.firstIndex - 1), d.captions);
        // The groups cover the boxes in order without a gap.
        int next = d.firstIndex;
        for (const ChecklistGroup& g : d.groups) {
            EXPECT_EQ(g.first, next) << g.caption.toStdString();
            next = g.last + 1;
        }
        if (!d.groups.isEmpty()) {
            EXPECT_EQ(next, d.lastIndex() + 1);
        }
    }
    EXPECT_EQ(ClinForm::Design().lastIndex(), 156);
    EXPECT_EQ(HxForm::Design().captions.size() - HxForm::Design().firstIndex, 146);
    EXPECT_EQ(ClinForm::Design().captions[13], "Hepatomegally");
    EXPECT_EQ(ClinForm::Design().captions[39], "Precord. Impluse Weak");
    EXPECT_EQ(RhythmFelForm::Design().captions[7], "Sinus Arhythmia / Wandering Pace");
}

// A finding text is read line by line, whatever its line ends (CR LF, LF or CR, or none after the last line):
// a box is ticked by a line that is exactly its caption. Other lines are the ones no box shows.
TEST_F(Checklists, FindingTextsTickExactCaptionsWhateverTheirLineEnds) {
    const ChecklistDesign& k9 = MorphK9Form::Design();
    const ChecklistDesign& fel = MorphFelForm::Design();
    struct Case {
        const char* text;
        QList<int> k9, fel;
        QStringList unknownToK9;
    } cases[] = {
        {"No Data", {}, {}, {}},
        {"", {}, {}, {}},
        {"P wave notched\r\nQ waves deep\r\n", {1, 3}, {}, {}},
        {"p wave notched\r\nQ WAVES DEEP\r\n", {}, {}, {"p wave notched", "Q WAVES DEEP"}}, // other capitals
        {"P wave notched\nQ waves deep\n", {1, 3}, {}, {}},                                 // LF only
        {"P wave notched\rQ waves deep", {1, 3}, {}, {}},                                   // CR only
        {"Q waves deep\r\nP wave notched", {1, 3}, {}, {}}, // the last line without its line end
        {"P wave notched", {1}, {}, {}},                    // no line end at all
        {"Notes: P wave notched\r\n\r\nQ waves deep\n", {3}, {}, {"Notes: P wave notched"}},
        // A dog's text read by the cat's window: only the captions both spell alike.
        {"P wave notched\r\nQRS low voltage\r\nQ waves deep\r\nS waves Large\r\nS waves Wide\r\nTa waves\r\n"
         "T wave Tall/Peaked\r\nT wave Alternans\r\nT wave Small/Biphasic\r\nT wave Polarity changes\r\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {3, 5, 6, 7},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TickedByFindingText(k9, c.text), c.k9);
        EXPECT_EQ(TickedByFindingText(fel, c.text), c.fel);
        EXPECT_EQ(UnknownFindingLines(k9, c.text), c.unknownToK9);
    }
    EXPECT_EQ(FindingListText({}), "No Data");
    EXPECT_EQ(FindingListText({"P wave notched", "Q waves deep"}), "P wave notched\r\nQ waves deep\r\n");
    EXPECT_EQ(FindingListText({}, {"Notes"}), "Notes\r\n");
    EXPECT_EQ(FindingListText({"Q waves deep"}, {"Notes"}), "Q waves deep\r\nNotes\r\n");
}

// A text another program stored (LF line ends, no line end, lines no box knows) ticks its boxes when the
// checklist opens; the window names the lines it cannot show, and Done keeps them, in CR LF.
TEST_F(Checklists, StoredLinesAreTickedWhateverTheirLineEndsAndUnknownLinesAreKept) {
    const QString unknownSaid = "This case's findings hold lines that no box of this window shows. They are "
                                "kept as stored when Done stores the ticks:";
    struct Case {
        const char* stored;
        QList<int> ticked;
        QStringList unknown;
        std::function<void(RhythmK9Form&)> change;
        const char* storedByDone;
    } cases[] = {
        {"Sinus Tachycardia\nSinus Bradycardia\n",
         {1, 2},
         {},
         nullptr,
         "Sinus Tachycardia\r\nSinus Bradycardia\r\n"},
        {"Sinus Bradycardia", {2}, {}, nullptr, "Sinus Bradycardia\r\n"},
        {"Sinus Tachycardia\nPaced rhythm (see notes)\n",
         {1},
         {"Paced rhythm (see notes)"},
         [](RhythmK9Form& f) { f.K9Rhythm[1]->setChecked(false); },
         "Paced rhythm (see notes)\r\n"},
        {"Pacemaker\r\nSinus Tachycardia\r\nEscape?",
         {1},
         {"Pacemaker", "Escape?"},
         [](RhythmK9Form& f) { f.K9Rhythm[2]->setChecked(true); },
         "Sinus Tachycardia\r\nSinus Bradycardia\r\nPacemaker\r\nEscape?\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        setFinding(1, "Rhythm", c.stored);
        main->Data1->Refresh();
        dialogs.clear();
        ASSERT_TRUE(withChecklist<RhythmK9Form>(main->MenuRhythm, [&](RhythmK9Form& f) {
            EXPECT_EQ(f.tickedBoxes(), c.ticked);
            if (c.change)
                c.change(f);
            f.Done->click();
        }));
        if (c.unknown.isEmpty()) {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_EQ(dialogs.texts()[0], unknownSaid + "\r\n" + c.unknown.join("\r\n"));
        }
        EXPECT_EQ(field(1, "Rhythm").toString(), c.storedByDone);
        EXPECT_EQ(workingFlags("Rhythm K9", 1, RhythmK9Form::Design().lastIndex()),
                  TickedByFindingText(RhythmK9Form::Design(), c.storedByDone));
    }
}

TEST_F(Checklists, DoneStoresTicksInBoxOrderAndTheyComeBackOnTheNextOpening) {
    main->Timer1->setInterval(200);
    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [&](MorphK9Form& f) {
        EXPECT_EQ(f.Caption(), "Wave Morphology entry form (K9)");
        EXPECT_FALSE(main->Timer1->isTicking()); // stopped while the checklist is open
        EXPECT_TRUE(f.tickedBoxes().isEmpty());
        // On the caption, as a vet clicks it.
        for (int i : {3, 1})
            QTest::mouseClick(f.K9Morph[i], Qt::LeftButton, {}, QPoint(20, f.K9Morph[i]->height() / 2));
        f.Done->click();
    }));
    const QString text = "P wave notched\r\nQ waves deep\r\n";
    EXPECT_EQ(field(1, "Morph").toString(), text);
    EXPECT_EQ(main->SumMorph->toPlainText(), "P wave notched\nQ waves deep\n");
    EXPECT_EQ(workingFlags("Morph K9", 1, 10), QList<int>({1, 3}));
    EXPECT_EQ(main->SumTabBox->currentWidget(), main->SumMorph);
    EXPECT_TRUE(main->Timer1->isTicking());
    EXPECT_EQ(main->Timer1->Interval(), 200);
    EXPECT_TRUE(main->Morphology->isChecked());
    EXPECT_EQ(field(1, "Modified").toInt(), 1);

    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [&](MorphK9Form& f) {
        EXPECT_EQ(f.tickedBoxes(), QList<int>({1, 3}));
        f.K9Morph[1]->setChecked(false);
        f.K9Morph[3]->setChecked(false);
        f.Done->click();
    }));
    EXPECT_EQ(field(1, "Morph").toString(), "No Data");
    EXPECT_TRUE(workingFlags("Morph K9", 1, 10).isEmpty());
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(Checklists, EveryMemberOpensForItsSpeciesAndStoresItsOwnField) {
    addCase(2, "Moss", "Tibbles", "", "C");
    struct Run {
        const char* species;
        QAction* command;
        const char* table;
        const char* field;
        int box;
        const char* caption;
    };
    const Run runs[] = {
        {"D", main->ClinMenu, "Clin K9", "Clin", 156, "Ventricle: R Rounded"},
        {"C", main->ClinMenu, "Clin Fel", "Clin", 1, "Conformation: Obese"},
        {"D", main->HxMenu, "Hx K9", "Hx", 2, "Age: Young"},
        {"C", main->HxMenu, "Hx Fel", "Hx", 147, "Polyuria"},
        {"D", main->MenuRhythm, "Rhythm K9", "Rhythm", 25, "Electrical Alternans"},
        {"C", main->MenuRhythm, "Rhythm Fel", "Rhythm", 7, "Sinus Arhythmia / Wandering Pace"},
        {"C", main->Morphology, "Morph Fel", "Morph", 7, "T wave Polarity changes"},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(std::string(r.table));
        const int caseNo = QString(r.species) == "D" ? 1 : 2;
        showCase(caseNo, r.species);
        const ChecklistDesign* design = nullptr; // static: outlives the window
        auto act = [&](Checklist& f) {
            design = &f.design();
            EXPECT_EQ(f.tableName().toLower(), QString(r.table).toLower());
            f.box(r.box)->setChecked(true);
            f.Done->click();
        };
        bool opened = false;
        if (r.command == main->ClinMenu)
            opened = withChecklist<ClinForm>(r.command, [&](ClinForm& f) { act(f); });
        else if (r.command == main->HxMenu)
            opened = withChecklist<HxForm>(r.command, [&](HxForm& f) { act(f); });
        else if (QString(r.species) == "C" && r.command == main->MenuRhythm)
            opened = withChecklist<RhythmFelForm>(r.command, [&](RhythmFelForm& f) { act(f); });
        else if (r.command == main->MenuRhythm)
            opened = withChecklist<RhythmK9Form>(r.command, [&](RhythmK9Form& f) { act(f); });
        else
            opened = withChecklist<MorphFelForm>(r.command, [&](MorphFelForm& f) { act(f); });
        ASSERT_TRUE(opened);
        EXPECT_EQ(field(caseNo, r.field).toString(), QString(r.caption) + CrLf);
        EXPECT_EQ(workingFlags(r.table, design->firstIndex, design->lastIndex()), QList<int>({r.box}));
    }
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(Checklists, HistoryLeavesTheBreedColumnAlone) {
    auto breedOfWorkingRow = [this] { return db()->OpenRecordset("Hx K9")->Field("Breed"); };
    db()->Execute("UPDATE [Hx K9] SET Breed = ';7;' WHERE Disease = 'AAUnknown'");
    ASSERT_TRUE(withChecklist<HxForm>(main->HxMenu, [](HxForm& f) {
        EXPECT_EQ(f.box(1), nullptr);
        f.Check1[2]->setChecked(true);
        f.Done->click();
    }));
    EXPECT_EQ(breedOfWorkingRow().toString(), ";7;");
    EXPECT_EQ(field(1, "Hx").toString(), "Age: Young\r\n");
}

// The working row is shared by every case: whichever way a checklist closes, it must hold the open case's
// findings, or the differential would score one animal on another's signs.
TEST_F(Checklists, WorkingRowFollowsTheOpenCaseWhicheverWayTheChecklistCloses) {
    addCase(2, "Moss", "Fido", "", "D");
    setFinding(2, "Clin", "Dehydration\r\nPyrexia\r\n");
    // Case 1: Done with other findings.
    ASSERT_TRUE(withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
        f.Check1[1]->setChecked(true);
        f.Check1[40]->setChecked(true);
        f.Done->click();
    }));
    EXPECT_EQ(workingFlags("Clin K9", 1, 156), QList<int>({1, 40}));

    // Case 2, left with Cancel after ticking: its own findings in the row, its text untouched.
    showCase(2, "D");
    ASSERT_TRUE(withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
        EXPECT_EQ(f.tickedBoxes(), QList<int>({3, 5}));
        f.Check1[100]->setChecked(true);
        f.CCancel->click();
    }));
    EXPECT_EQ(workingFlags("Clin K9", 1, 156), QList<int>({3, 5}));
    EXPECT_EQ(field(2, "Clin").toString(), "Dehydration\r\nPyrexia\r\n");
    EXPECT_TRUE(main->ClinMenu->isChecked());
    EXPECT_EQ(field(2, "Modified").toInt(), 1);

    // Back to case 1, closed with the window's close box.
    showCase(1, "D");
    ASSERT_TRUE(withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
        EXPECT_EQ(f.tickedBoxes(), QList<int>({1, 40}));
        f.close();
    }));
    EXPECT_EQ(workingFlags("Clin K9", 1, 156), QList<int>({1, 40}));
    EXPECT_EQ(field(1, "Clin").toString(), "Conformation: Obese\r\nPulse: Femoral None\r\n");
    EXPECT_TRUE(main->Timer1->isTicking());
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
}

TEST_F(Checklists, LegendTurnsRedForEveryTabLeft) {
    ASSERT_TRUE(withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
        EXPECT_EQ(f.Label2->text(), "CLINICAL");
        ASSERT_EQ(f.Label1.size(), 15);
        EXPECT_EQ(f.Label1[8]->text(), "Mucous Memb.");
        EXPECT_EQ(f.SSTab1->tabButton(8)->text(), "Mucous memb.");
        auto reds = [&f] {
            QList<int> red;
            for (int i = 0; i < f.Label1.size(); ++i) {
                const QColor c = f.Label1[i]->palette().color(QPalette::Window);
                if (c == QColor(255, 0, 0))
                    red << i;
                else
                    EXPECT_EQ(c, QColor(0, 0xC0, 0)) << i;
            }
            return red;
        };
        EXPECT_TRUE(reds().isEmpty());
        QTest::mouseClick(f.SSTab1->tabButton(14), Qt::LeftButton);
        EXPECT_EQ(f.SSTab1->currentIndex(), 14);
        EXPECT_TRUE(f.Check1[129]->isVisible());
        EXPECT_FALSE(f.Check1[1]->isVisible());
        f.SSTab1->setCurrentIndex(3);
        f.SSTab1->setCurrentIndex(0);
        EXPECT_EQ(reds(), QList<int>({0, 3, 14}));
        f.CCancel->click();
    }));
    ASSERT_TRUE(withChecklist<HxForm>(main->HxMenu, [](HxForm& f) {
        EXPECT_EQ(f.Label2->text(), "HISTORY");
        EXPECT_EQ(f.Label1[5]->text(), "Head and Neck");
        EXPECT_EQ(f.SSTab1->tabButton(5)->text(), "Head / Neck");
        f.CCancel->click();
    }));
}

TEST_F(Checklists, KeyboardTicksWithSpaceEnterPressesDoneEscCancels) {
    ASSERT_TRUE(withChecklist<RhythmK9Form>(main->MenuRhythm, [](RhythmK9Form& f) {
        f.K9Rhythm[1]->setFocus();
        QTest::keyClick(f.K9Rhythm[1], Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.K9Rhythm[2]);
        QTest::keyClick(f.K9Rhythm[2], Qt::Key_Space);
        EXPECT_TRUE(f.K9Rhythm[2]->isChecked());
        QTest::keyClick(f.K9Rhythm[2], Qt::Key_Return);
    }));
    EXPECT_EQ(field(1, "Rhythm").toString(), "Sinus Bradycardia\r\n");
    EXPECT_EQ(main->SumTabBox->currentWidget(), main->SumRhythm);

    ASSERT_TRUE(withChecklist<RhythmK9Form>(main->MenuRhythm, [](RhythmK9Form& f) {
        f.K9Rhythm[5]->setChecked(true);
        QTest::keyClick(f.K9Rhythm[5], Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(field(1, "Rhythm").toString(), "Sinus Bradycardia\r\n");

    ASSERT_TRUE(withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
        // Tab reaches the tabs, arrows choose another tab, and Tab goes on into its boxes.
        f.HHelp->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.HHelp, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.SSTab1->tabButton(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        EXPECT_EQ(f.SSTab1->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.Check1[8]);
        QTest::keyClick(f.Check1[8], Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(f.SSTab1->currentIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier); // &Cancel
        // An access key clicks a moment later; the unloaded window may be gone by the time it is looked at.
        const QPointer<ClinForm> window(&f);
        EXPECT_TRUE(QTest::qWaitFor([&window] { return !window || !window->isVisible(); }, 2000));
    }));
}

TEST_F(Checklists, HelpTopicsOfTheWindowsAndTheirBoxes) {
    showCase(1, "C");
    ASSERT_TRUE(withChecklist<MorphFelForm>(main->Morphology, [](MorphFelForm& f) {
        EXPECT_EQ(Help::topicOf(f.FelMorph[2]), 1153);
        EXPECT_EQ(Help::whatsThisTopicOf(f.FelMorph[7]), 1156);
        EXPECT_EQ(f.FelMorph[4]->toolTip(), "Point at this and hit F1 for details!");
        EXPECT_EQ(f.Label1->text(),
                  "Use your Tab key to tab to the feature of interest and press 'F1' for its "
                  "identifying features.");
        f.HHelp->click();
        EXPECT_EQ(Help::lastShownTopic(), 1134);
        f.CCancel->click();
    }));
    ASSERT_TRUE(withChecklist<RhythmFelForm>(main->MenuRhythm, [](RhythmFelForm& f) {
        EXPECT_EQ(Help::topicOf(f.FelRhythm[14]), 1012);
        ASSERT_EQ(f.Frame.size(), 6);
        EXPECT_EQ(f.Frame[2]->title(), "Ectopics");
        EXPECT_EQ(f.FelRhythm[7]->parentWidget(), f.Frame[2]);
        EXPECT_EQ(f.RhythmWizBut->text(), "&Rhythm Wizard");
        f.CCancel->click();
    }));
    ASSERT_TRUE(withChecklist<HxForm>(main->HxMenu, [](HxForm& f) {
        f.HHelp->click();
        EXPECT_EQ(Help::lastWhatsThisTopic(), 1184);
        f.CCancel->click();
    }));
}

TEST_F(Checklists, AWorkingRowThatIsNotTheCaseRowIsRefusedAndNothingIsWritten) {
    db()->Execute("UPDATE [Morph K9] SET Disease = 'Unknown' WHERE Disease = 'AAUnknown'");
    const QVariant before = field(1, "Morph");
    EXPECT_FALSE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form&) {}));
    ASSERT_EQ(dialogs.records.size(), 1);
    EXPECT_TRUE(dialogs.last().text.contains("[Morph K9]")) << dialogs.last().text.toStdString();
    EXPECT_TRUE(dialogs.last().text.contains("nothing has been written"));
    EXPECT_FALSE(main->Morphology->isChecked());
    EXPECT_FALSE(Forms::loaded<MorphK9Form>());
    EXPECT_TRUE(main->Timer1->isTicking());
    EXPECT_EQ(field(1, "Morph"), before);
    auto rs = db()->OpenRecordset("Morph K9");
    EXPECT_EQ(rs->Field(0).toString(), "Unknown");

    // A table gone altogether says so too, and nothing blocks.
    dialogs.clear();
    db()->Execute("DROP TABLE [Rhythm K9]");
    EXPECT_FALSE(withChecklist<RhythmK9Form>(main->MenuRhythm, [](RhythmK9Form&) {}));
    EXPECT_EQ(dialogs.records.size(), 1);
    EXPECT_TRUE(main->Timer1->isTicking());
}

TEST_F(Checklists, RowRemovedWhileTheWindowIsOpenKeepsTheTicksAndSaysSo) {
    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [this](MorphK9Form& f) {
        db()->Execute("UPDATE [Morph K9] SET Disease = 'Unknown' WHERE Disease = 'AAUnknown'");
        f.Data1->Refresh();
        f.K9Morph[2]->setChecked(true);
        f.Done->click();
        EXPECT_TRUE(f.isVisible()); // still open with its ticks: Cancel is the way out
        EXPECT_TRUE(f.K9Morph[2]->isChecked());
        f.CCancel->click();
    }));
    EXPECT_EQ(field(1, "Morph").toString(), "No Data");
    EXPECT_EQ(dialogs.records.size(), 2);
    EXPECT_TRUE(main->Timer1->isTicking());
}

TEST_F(Checklists, RhythmWizardOpensWithEveryRhythmForADogAndNoneForACat) {
    const int rhythms = db()->OpenRecordset("SELECT COUNT(*) FROM [Rhythm Wizard]")->Field(0).toInt();
    ASSERT_GT(rhythms, 2);
    auto listedByWizard = [](RhythmChecklist& checklist) {
        int listed = -1;
        QTimer::singleShot(0, [&listed] {
            if (auto* wizard = qobject_cast<RhythmWiz*>(QApplication::activeModalWidget())) {
                listed = wizard->List1->count();
                wizard->Done->click();
            }
        });
        checklist.RhythmWizBut->click();
        return listed;
    };
    int dogList = -1, catList = -1;
    ASSERT_TRUE(withChecklist<RhythmK9Form>(main->MenuRhythm, [&](RhythmK9Form& f) {
        dogList = listedByWizard(f);
        EXPECT_TRUE(f.isVisible()); // back in the checklist to tick the rhythm by hand
        f.CCancel->click();
    }));
    showCase(1, "C");
    ASSERT_TRUE(withChecklist<RhythmFelForm>(main->MenuRhythm, [&](RhythmFelForm& f) {
        catList = listedByWizard(f);
        f.CCancel->click();
    }));
    EXPECT_EQ(dogList, rhythms);
    EXPECT_EQ(catList, 0);
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
}

// A vet opens a checklist and presses Space to tick what has the focus: that must be a tab or a box, never
// Done, which would store the findings unseen and close the window.
TEST_F(Checklists, OpeningFocusesTheFirstStopOfTheTabOrderNotDone) {
    ASSERT_TRUE(withChecklist<HxForm>(
        main->HxMenu, [](HxForm& f) { EXPECT_EQ(QApplication::focusWidget(), f.SSTab1->tabButton(0)); }));
    ASSERT_TRUE(withChecklist<ClinForm>(
        main->ClinMenu, [](ClinForm& f) { EXPECT_EQ(QApplication::focusWidget(), f.SSTab1->tabButton(0)); }));
    ASSERT_TRUE(withChecklist<MorphK9Form>(
        main->Morphology, [](MorphK9Form& f) { EXPECT_EQ(QApplication::focusWidget(), f.K9Morph[1]); }));
    ASSERT_TRUE(withChecklist<RhythmK9Form>(
        main->MenuRhythm, [](RhythmK9Form& f) { EXPECT_EQ(QApplication::focusWidget(), f.K9Rhythm[1]); }));
}

// F1 on one box after another is how the vet reads the features: the help window shown over the checklist
// must leave the checklist usable beside it, and must not block the main window once the checklist is gone.
TEST_F(Checklists, HelpOpenedByF1LeavesTheChecklistUsable) {
    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) {
        f.K9Morph[1]->setFocus();
        QTest::keyClick(f.K9Morph[1], Qt::Key_F1);
        ASSERT_TRUE(Help::window());
        EXPECT_TRUE(Help::window()->isVisible());
        EXPECT_EQ(Help::lastShownTopic(), 1076);
        // Not a modal window of its own over the checklist, which would take every key and click from it.
        EXPECT_EQ(QApplication::activeModalWidget(), &f);
        // The help window answers, and so does the checklist beside it.
        auto* contents = Help::window()->findChild<QPushButton*>();
        ASSERT_TRUE(contents);
        QTest::mouseClick(contents, Qt::LeftButton);
        EXPECT_NE(Help::lastShownTopic(), 1076);
        QTest::mouseClick(f.K9Morph[3], Qt::LeftButton, {}, QPoint(8, f.K9Morph[3]->height() / 2));
        EXPECT_TRUE(f.K9Morph[3]->isChecked());
        f.K9Morph[4]->setFocus();
        QTest::keyClick(f.K9Morph[4], Qt::Key_F1);
        EXPECT_EQ(Help::lastShownTopic(), 1140);
        QTest::keyClick(f.K9Morph[4], Qt::Key_Space);
        EXPECT_TRUE(f.K9Morph[4]->isChecked());
        f.Done->click();
    }));
    EXPECT_EQ(field(1, "Morph").toString(), "Q waves deep\r\nS waves Large\r\n");
    ASSERT_TRUE(Help::window());
    EXPECT_TRUE(Help::window()->isVisible()); // still there to read
    EXPECT_EQ(Help::window()->windowModality(), Qt::NonModal);
    EXPECT_EQ(Help::window()->parentWidget(), nullptr);
    Help::window()->close();
}

// A measurement typed and not yet checked (the vet went from the box straight to the menu or a toolbar
// button) is checked as the box would be on leaving it: refused with the box's own message, which keeps the
// checklist shut, or a "?" given the species' value, after which the checklist opens.
TEST_F(Checklists, AMeasurementLeftUncheckedIsCheckedBeforeAChecklistOpens) {
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->PWidthTx->setFocus();
    QCoreApplication::processEvents();
    main->PWidthTx->setText("12abc");
    EXPECT_FALSE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) { f.CCancel->click(); }));
    EXPECT_EQ(dialogs.texts(), QStringList({"Your entry is not a number, please check your typing!"}));
    EXPECT_EQ(QApplication::focusWidget(), main->PWidthTx);
    EXPECT_FALSE(main->Morphology->isChecked());

    dialogs.clear();
    main->PWidthTx->setText("?");
    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) { f.Done->click(); }));
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
    EXPECT_NE(main->PWidthTx->text(), "?");
    EXPECT_DOUBLE_EQ(field(1, "P Width").toDouble(), main->PWidthTx->text().toDouble());

    // A box cleared and not left is refused as leaving it would be; a box empty as shown (a case not yet
    // measured) is no reason to keep a checklist shut.
    main->PWidthTx->setFocus();
    main->PWidthTx->clear();
    EXPECT_FALSE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) { f.CCancel->click(); }));
    EXPECT_EQ(dialogs.texts(), QStringList({"Your entry is not a number, please check your typing!"}));
    dialogs.clear();
    db()->Execute("UPDATE CLIENT SET [P Width] = NULL WHERE CaseNo = 1");
    main->Data1->Refresh();
    main->PWidthTx->setFocus();
    ASSERT_EQ(main->PWidthTx->text(), "");
    ASSERT_TRUE(withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) { f.CCancel->click(); }));
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('|').toStdString();
}

// The analysis shows the stale marker from the start until it is run. A checklist's Done stores the case's
// findings through the main window's one writer of the case row: the stored analysis stays as it was, the
// marker never reaches the database, and the marker stays on screen for the differential's gate.
TEST_F(Checklists, DoneNeverStoresTheStaleAnalysisMarker) {
    const QString stored = "ANALYSIS (Canine)\r\nElevated R Wave Height\r\n";
    db()->Execute("UPDATE CLIENT SET Analysis = ? WHERE CaseNo = 1", {stored});
    main->Data1->Refresh();
    MarkAnalysisStale(main->SumMeasure); // as the start leaves it
    const std::pair<QAction*, std::function<bool()>> screens[] = {
        {main->Morphology,
         [this] {
             return withChecklist<MorphK9Form>(main->Morphology, [](MorphK9Form& f) {
                 f.K9Morph[1]->setChecked(true);
                 f.Done->click();
             });
         }},
        {main->ClinMenu,
         [this] {
             return withChecklist<ClinForm>(main->ClinMenu, [](ClinForm& f) {
                 f.Check1[1]->setChecked(true);
                 f.Done->click();
             });
         }},
    };
    for (const auto& [item, open] : screens) {
        SCOPED_TRACE(item->objectName().toStdString());
        ASSERT_TRUE(open());
        EXPECT_EQ(field(1, "Analysis").toString(), stored);
        EXPECT_EQ(main->SumMeasure->toPlainText(), StaleAnalysisText);
    }
    EXPECT_TRUE(field(1, "Morph").toString().endsWith(CrLf));
    EXPECT_TRUE(field(1, "Clin").toString().endsWith(CrLf));
}
