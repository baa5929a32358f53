// Every help topic a window points at (F1, What's-This, its Help button, the calculators' input boxes) must
// exist in the help file that ships with the program.
#include "cases/CaseDetails.h"
#include "cases/LocCli.h"
#include "cases/RhythmWiz.h"
#include "cases/frmDOBAge.h"
#include "cases/frmLink.h"
#include "core/AboutForm.h"
#include "core/Disclaimer.h"
#include "core/Globals.h"
#include "core/Personalisation.h"
#include "core/Schema.h"
#include "mainwindow/Calculators.h"
#include "mainwindow/ECGTrace.h"
#include "platform/FakeDialogs.h"
#include "platform/Forms.h"
#include "platform/Help.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WindowHelpTopics : public ::testing::Test {
protected:
    void SetUp() override {
        resetSharedState();
        ASSERT_TRUE(dir.isValid());
        DatabasePath = dir.filePath("Tavrin.db");
        createDatabase(DatabasePath);
        Help::setHelpFile(QStringLiteral(":/help/Tavrin.html"));
        ASSERT_FALSE(Help::topics().isEmpty());
    }
    void TearDown() override {
        Forms::unloadAll();
        resetSharedState();
    }

    // The topics a window and its controls name, each with the control that names it.
    static QList<QPair<QString, int>> topicsOf(QWidget* window) {
        QList<QPair<QString, int>> found;
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        widgets.prepend(window);
        for (QWidget* w : widgets) {
            const QString name =
                QString::fromLatin1(window->metaObject()->className()) + "." +
                (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                           : w->objectName());
            if (int t = Help::topicOf(w))
                found.append({name + " (F1)", t});
            if (int t = Help::whatsThisTopicOf(w))
                found.append({name + " (What's This)", t});
        }
        return found;
    }

    void expectAllExist(QWidget* window) {
        for (const auto& [where, topic] : topicsOf(window))
            EXPECT_TRUE(Help::hasTopic(topic)) << where.toStdString() << " names topic " << topic;
    }

    QTemporaryDir dir;
    FakeDialogs dialogs;
};

} // namespace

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
    for (int i = 0; i < MeasureBoxCount; ++i)
        EXPECT_TRUE(Help::hasTopic(helpTopicFor(static_cast<MeasureBox>(i)))) << "box " << i;
    EXPECT_TRUE(Help::hasTopic(AxisHelpTopic));
}
