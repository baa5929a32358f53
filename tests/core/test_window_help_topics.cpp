// Every help topic a window points at (F1, What's-This, its Help button, the calculators' input boxes) must
// exist in the help file that ships with the program.
#include "cases/CaseDetails.h"
#include "cases/ClinForm.h"
#include "cases/HxForm.h"
#include "cases/LocCli.h"
#include "cases/MorphFelForm.h"
#include "cases/MorphK9Form.h"
#include "cases/RhythmFelForm.h"
#include "cases/RhythmK9Form.h"
#include "cases/RhythmWiz.h"
#include "cases/frmDOBAge.h"
#include "cases/frmImport.h"
#include "cases/frmLink.h"
#include "core/AboutForm.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/Personalisation.h"
#include "core/Schema.h"
#include "diagnosis/Generator.h"
#include "diagnosis/frmFilters.h"
#include "mainwindow/Calculators.h"
#include "mainwindow/ECGTrace.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/Help.h"
#include "reports/Profile.h"
#include "reports/frmFeatures.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include <functional>

namespace {

class WindowHelpTopics : public ::testing::Test {
protected:
    // Each test gets a fresh database in its own temporary directory and loads the shipped help
    // file from resources; DatabasePath is set before createDatabase so the database is created at
    // that path.
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath("Tavrin.db");
        createDatabase(DatabasePath);
        Help::setHelpFile(QStringLiteral(":/help/Tavrin.html"));
        // Stops the test at once if the help file yields no topics, so later failures point at a
        // window rather than at the help file.
        ASSERT_FALSE(Help::topics().isEmpty());
    }
    void TearDown() override {
        // Unloads the forms obtained through Forms::get and clears shared state again, so the next
        // test starts from the same state SetUp leaves.
        Forms::unloadAll();
        resetSharedState();
    }

    // The topics a window and its controls name, each with the control that names it.
    static QList<QPair<QString, int>> topicsOf(QWidget* window) {
        QList<QPair<QString, int>> found;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren returns only descendants, so the window is added first to check its own
        // topics too.
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            // Labels each entry as window class plus the control's objectName, or its class name
            // when unnamed; a child named OK in an AboutForm is reported as "AboutForm.OK (F1)".
            const QString name =
                QString::fromLatin1(window->metaObject()->className()) + "." +
                (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName());
            // A topic of zero means none is set and is skipped; one control can yield two entries,
            // one for F1 and one for What's This.
            if (int t = Help::topicOf(w))
                found.append({name + " (F1)", t});
            if (int t = Help::whatsThisTopicOf(w))
                found.append({name + " (What's This)", t});
        }
        return found;
    }

    void expectAllExist(QWidget* window) {
        // EXPECT rather than ASSERT, so every missing topic in a window is reported in a single
        // run.
        for (const auto& [where, topic] : topicsOf(window))
            EXPECT_TRUE(Help::hasTopic(topic)) << where.toStdString() << " names topic " << topic;
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
};

} // namespace

// ECGTrace is checked twice because an empty topic list would pass expectAllExist without checking
// anything.
TEST_F(WindowHelpTopics, EveryWindowsTopicsExist) {
    expectAllExist(&Forms::get<ECGTrace>());
    expectAllExist(&Forms::get<AboutForm>());
    expectAllExist(&Forms::get<Personalisation>());
    expectAllExist(&Forms::get<Disclaimer>());
    expectAllExist(&Forms::get<CaseDetails>());
    expectAllExist(&Forms::get<frmDOBAge>());
    expectAllExist(&Forms::get<LocCli>());
    expectAllExist(&Forms::get<frmLink>());
    expectAllExist(&Forms::get<RhythmWiz>());
    // The main window names topics on its measurement boxes at least.
    EXPECT_FALSE(topicsOf(&Forms::get<ECGTrace>()).isEmpty());
}

TEST_F(WindowHelpTopics, CalculatorTopicsExist) {
    // Casts each index from 0 to MeasureBoxCount - 1 to a MeasureBox; the axis topic is checked
    // separately after the loop.
    for (int i = 0; i < MeasureBoxCount; ++i)
        EXPECT_TRUE(Help::hasTopic(helpTopicFor(static_cast<MeasureBox>(i)))) << "box " << i;
    EXPECT_TRUE(Help::hasTopic(AxisHelpTopic));
}

// F1 in every window, from the control that has the focus as the keyboard sends it: the control's topic,
// else its window's; in the rhythm wizard a feature box or button shows its definition, as Shift+F1 does.
TEST_F(WindowHelpTopics, F1InEveryWindowOpensItsTopic) {
    enum Shows { Topic, Definition };
    // Controls are fetched through functions so each form is created only when its case is
    // reached; shows defaults to Topic, so most entries give three fields.
    const struct {
        const char* where;
        std::function<QWidget*()> control;
        int topic;
        Shows shows = Topic;
    } cases[] = {
        {"main window, summary", [] { return Forms::get<ECGTrace>().SumMeasure; }, 1160},
        {"case window, surname", [] { return Forms::get<CaseDetails>().SSurname; }, 3008},
        {"age dialog", [] { return Forms::get<frmDOBAge>().MaskEdDOB; }, 1024},
        {"case locator", [] { return Forms::get<LocCli>().Narrower; }, 3004},
        {"clinical checklist", [] { return Forms::get<ClinForm>().box(1); }, 3007},
        {"history checklist", [] { return Forms::get<HxForm>().Done; }, 3007},
        {"dog morphology, box", [] { return Forms::get<MorphK9Form>().box(1); }, 1076},
        {"dog morphology, Done", [] { return Forms::get<MorphK9Form>().Done; }, 1134},
        {"cat morphology", [] { return Forms::get<MorphFelForm>().Done; }, 1134},
        {"dog rhythm, box", [] { return Forms::get<RhythmK9Form>().box(1); }, 1150},
        {"cat rhythm", [] { return Forms::get<RhythmFelForm>().Done; }, 1134},
        {"rhythm wizard, box", [] { return Forms::get<RhythmWiz>().Check1[7]; }, 1086, Definition},
        {"rhythm wizard, button", [] { return Forms::get<RhythmWiz>().ClearAllBoxes; }, 1027, Definition},
        {"rhythm wizard, list", [] { return Forms::get<RhythmWiz>().List1; }, 3009},
        {"practice details", [] { return Forms::get<Personalisation>().Surgery; }, 2019},
        {"about box", [] { return Forms::get<AboutForm>().OK; }, 3010},
        {"disclaimer", [] { return Forms::get<Disclaimer>().Agree; }, 3011},
        {"import", [] { return Forms::get<frmImport>().LocateOld; }, 3012},
        {"diagnosis filter", [] { return Forms::get<frmFilters>().CContinue; }, 2027},
        {"generator", [] { return Forms::get<Generator>().Run; }, 3003},
        {"disease profiles", [] { return Forms::get<Profile>().DiseaseListing; }, 3006},
        {"feature lookup", [] { return Forms::get<frmFeatures>().FeatureList; }, 3005},
    };
    for (const auto& c : cases) {
        Help::showTopic(1); // forget the last one
        QWidget* control = c.control();
        // The top-level window must be shown and active, because keyboard focus and key events
        // only reach widgets in the active window.
        QWidget* window = control->window();
        window->show();
        window->activateWindow();
        // ASSERT ends the test here, since focus and key delivery cannot work in a window that
        // never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << c.where;
        control->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control) << c.where;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        if (c.shows == Topic) {
            EXPECT_EQ(Help::lastShownTopic(), c.topic) << c.where;
        } else {
            // For a definition, F1 must not open a help topic, so the last shown topic stays at
            // the 1 set before the keypress; the definition is recorded as the What's This topic
            // instead.
            EXPECT_EQ(Help::lastShownTopic(), 1) << c.where;
            EXPECT_EQ(Help::lastWhatsThisTopic(), c.topic) << c.where;
            // Closes the What's This popup so it is not left open for the next case.
            QWhatsThis::hideText();
        }
        // Also checks that the topic reached by F1 exists in the help file.
        EXPECT_TRUE(Help::hasTopic(c.topic)) << c.where;
    }
}
