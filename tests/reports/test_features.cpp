// The ECG feature lookup, opened from the Tools menu as the vet does.
#include "ReportsFixture.h"
#include "common/ListItems.h"
#include "core/OpenCase.h"
#include "reports/frmFeatures.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

// Opens the lookup through the real Tools menu action. Expected feature and disease lists are read
// from the same database tables, so the checks follow the data rather than fixed lists.
class FeatureLookup : public ReportsFixture {
protected:
    // Opens the lookup from the menu.
    void open(const std::function<void(frmFeatures&)>& inside) {
        // The callback runs while the lookup is open. Once this returns, the form is expected to
        // be unloaded, as the first test checks.
        openFromMenu<frmFeatures>(main->mnuFeatureLookup, inside);
    }
    // The expected features are every field name of the table except the first, which is the
    // disease column. For example, "Measure K9" gives the 15 names counted below. The table needs
    // at least one field, because removeFirst requires a non-empty list.
    QStringList columnsAfterDisease(const QString& table) {
        QStringList names = db()->fieldNames(table);
        names.removeFirst();
        return names;
    }
};

TEST_F(FeatureLookup, ADogMeasurementLookupListsTheDiseasesOfTheClickedFeature) {
    // A nonzero interval is set first so the test can see the lookup drop it to 0 while open and
    // then restore this same 200 once closed.
    main->Timer1->setInterval(200);
    open([&](frmFeatures& w) {
        EXPECT_EQ(w.Caption(), "ECG Feature Lookup");
        EXPECT_EQ(main->Timer1->Interval(), 0);
        // The fixture's default case checks the first species button, whose tables are the K9 ones
        // used here.
        EXPECT_TRUE(w.Species[0]->isChecked());
        // Type 0 is measurements, so the feature list fills from the "Measure K9" columns.
        w.ECGFeature[0]->click();
        EXPECT_EQ(items(w.FeatureList), columnsAfterDisease("Measure K9"));
        EXPECT_EQ(w.FeatureList->count(), 15);
        // An exact match must find exactly one "Rate >" entry before it is selected.
        const QList<QListWidgetItem*> rate = w.FeatureList->findItems("Rate >", Qt::MatchExactly);
        ASSERT_EQ(rate.size(), 1);
        // Making the item current, with no click, is enough to fill the disease list.
        w.FeatureList->setCurrentItem(rate.first());
        // The expected list must not be empty, or comparing two empty lists would pass without
        // testing anything.
        const QStringList expected = diseasesWith("Measure K9", "Rate >");
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(items(w.DiseaseList), expected);
        // The placeholder row "AAUnknown" never appears, matching the condition that the query
        // builder adds in the SQL test below.
        EXPECT_FALSE(items(w.DiseaseList).contains("AAUnknown"));
    });
    // Closing unloads the form and leaves the main timer enabled at the interval it had before.
    EXPECT_FALSE(Forms::loaded<frmFeatures>());
    EXPECT_EQ(main->Timer1->Interval(), 200);
    EXPECT_TRUE(main->Timer1->Enabled());
}

// A disease name with a direction override or a line end is listed as one plain line.
TEST_F(FeatureLookup, AStoredDiseaseNameIsListedAsOnePlainLine) {
    // The first disease flagged for "Rate >" is renamed in place, so the same row comes back
    // through the lookup under its new name.
    const QString first = diseasesWith("Measure K9", "Rate >").value(0);
    ASSERT_FALSE(first.isEmpty());
    // The new name begins with a right-to-left override and has CR LF between its words. The list
    // must show it as "Sinus tachycardia", with the override gone and the line end turned into one
    // space.
    db()->Execute("UPDATE [Measure K9] SET [Disease] = ? WHERE [Disease] = ?",
                  {QString::fromUtf8("\u202ESinus\r\ntachycardia"), first});
    open([&](frmFeatures& w) {
        w.ECGFeature[0]->click();
        w.FeatureList->setCurrentItem(w.FeatureList->findItems("Rate >", Qt::MatchExactly).value(0));
        EXPECT_TRUE(items(w.DiseaseList).contains("Sinus tachycardia"))
            << items(w.DiseaseList).join("|").toStdString();
    });
}

TEST_F(FeatureLookup, ACatCaseChoosesFelineAndRhythmListsTheFelineRhythmColumns) {
    // Setting the open case's species to "C" before opening makes the lookup start with the
    // second, feline, species button checked.
    currentCase().species = "C";
    open([&](frmFeatures& w) {
        EXPECT_TRUE(w.Species[1]->isChecked());
        // Type 2 is rhythm. tableName gives the bracketed table for the checked species and type.
        w.ECGFeature[2]->click();
        EXPECT_EQ(w.tableName(), "[Rhythm Fel]");
        EXPECT_EQ(items(w.FeatureList), columnsAfterDisease("Rhythm Fel"));
        // Every feature of every type answers with its own diseases, names with signs in them included.
        for (int type = 0; type < 3; ++type) {
            // Types 0, 1 and 2 map in order to the Measure, Morph and Rhythm tables.
            w.ECGFeature[size_t(type)]->click();
            const QString table = QStringList{"Measure Fel", "Morph Fel", "Rhythm Fel"}[type];
            for (int i = 0; i < w.FeatureList->count(); ++i) {
                // Each row is made current in turn, and its disease list is compared with a fresh
                // query on that feature's column.
                w.FeatureList->setCurrentRow(i);
                EXPECT_EQ(items(w.DiseaseList), diseasesWith(table, w.FeatureList->item(i)->text()))
                    << w.FeatureList->item(i)->text().toStdString();
            }
        }
    });
    // Walking every feature must raise no dialog at all. Any message fails the test and its texts
    // are printed.
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(FeatureLookup, SwitchingSpeciesClearsBothListsAndTheFeatureType) {
    open([&](frmFeatures& w) {
        // A type and a feature are chosen first so there is something to clear. The species switch
        // must empty both lists and uncheck every type button.
        w.ECGFeature[1]->click();
        w.FeatureList->setCurrentRow(0);
        ASSERT_GT(w.FeatureList->count(), 0);
        w.Species[1]->click();
        EXPECT_EQ(w.FeatureList->count(), 0);
        EXPECT_EQ(w.DiseaseList->count(), 0);
        for (QRadioButton* r : w.ECGFeature)
            EXPECT_FALSE(r->isChecked());
    });
}

TEST_F(FeatureLookup, NoSpeciesChosenRefusesTheFeatureType) {
    // An empty species leaves both species buttons unchecked, so choosing a type must be refused.
    currentCase().species = "";
    open([&](frmFeatures& w) {
        EXPECT_FALSE(w.Species[0]->isChecked() || w.Species[1]->isChecked());
        // The refusal is exactly one critical message, and the feature list stays empty.
        w.ECGFeature[0]->click();
        EXPECT_EQ(w.FeatureList->count(), 0);
        ASSERT_EQ(dialogs.records.size(), 1);
        EXPECT_EQ(dialogs.last().text, "You must select a species first");
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
        EXPECT_EQ(dialogs.last().title, "Message from the Vantrel");
    });
}

// FeatureTableName joins the type name with the species suffix, leading space included, and
// brackets the result. Type 3 is outside the three types and gives an empty string.
TEST(FeatureLookupSql, FeatureNamesAreQuotedAsNames) {
    EXPECT_EQ(FeatureTableName(0, " K9"), "[Measure K9]");
    EXPECT_EQ(FeatureTableName(2, " Fel"), "[Rhythm Fel]");
    EXPECT_EQ(FeatureTableName(3, " Fel"), "");
    // A plain feature name is bracketed as a column. A name that holds "]" is put in double quotes
    // instead, so its bracket stays inside the quoted text.
    EXPECT_EQ(DiseasesWithFeatureSql("[Morph K9]", "P-R Int >"),
              "Select * From [Morph K9] WHERE [P-R Int >]=1 And [Disease] <> 'AAUnknown'");
    EXPECT_EQ(DiseasesWithFeatureSql("[Morph K9]", "x]; DROP TABLE CLIENT; --"),
              "Select * From [Morph K9] WHERE \"x]; DROP TABLE CLIENT; --\"=1 And [Disease] <> 'AAUnknown'");
}

} // namespace

namespace {

// Both Tools actions, and their toolbar buttons keyed "Profiler" and "FeatureLookUp", must be
// enabled.
TEST_F(FeatureLookup, TheToolsCommandsAndTheirToolbarButtonsAreUsable) {
    for (QAction* a : {main->Disprofile, main->mnuFeatureLookup})
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
    for (const char* key : {"Profiler", "FeatureLookUp"})
        EXPECT_TRUE(main->toolbarButton(key)->isEnabled()) << key;
    bool shown = false;
    // The toolbar click does not come back until the lookup closes. So a zero-delay timer, firing
    // while it is open, records that the form loaded and presses Done.
    QTimer::singleShot(0, [&] {
        shown = Forms::loaded<frmFeatures>();
        Forms::get<frmFeatures>().Done->click();
    });
    main->Toolbar1_ButtonClick("FeatureLookUp");
    EXPECT_TRUE(shown);
}

} // namespace

// The lookup worked by keyboard alone: Tab to the feature types, an arrow and Space choose one, Tab to the
// features and an arrow picks one, which lists its diseases.
TEST_F(FeatureLookup, WorksByKeyboardAlone) {
    open([&](frmFeatures& w) {
        // The window must be active before key events reach it. Focus then starts on the first
        // species button.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QWidget* at = QApplication::focusWidget();
        ASSERT_TRUE(at) << "no focus on opening";
        EXPECT_EQ(at, w.Species[0]);
        QTest::keyClick(at, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.ECGFeature[0]);
        // Down moves to the next type button and Space checks it, so morphology is chosen and the
        // list fills from "Morph K9".
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_TRUE(w.ECGFeature[1]->isChecked());
        EXPECT_EQ(items(w.FeatureList), columnsAfterDisease("Morph K9"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w.FeatureList);
        // Down in the feature list makes a row current, and that alone fills the disease list for
        // it.
        QTest::keyClick(w.FeatureList, Qt::Key_Down);
        ASSERT_TRUE(w.FeatureList->currentItem());
        EXPECT_EQ(items(w.DiseaseList), diseasesWith("Morph K9", w.FeatureList->currentItem()->text()));
        EXPECT_GT(w.DiseaseList->count(), 0);
    });
}
