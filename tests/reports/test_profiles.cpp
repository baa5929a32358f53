// Disease profiles from the Tools menu and the disease-profile report they show.
#include "ReportsFixture.h"
#include "common/ListItems.h"
#include "core/OpenCase.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"
#include "reports/Profile.h"
#include "reports/ReportDesigns.h"
#include "reports/frmReportProfile.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Opens the profile window through the Disprofile action. Expected listings, flag texts and the
// stored Profile row are read straight from the database.
class Profiles : public ReportsFixture {
protected:
    // Opens the profiles from the menu.
    void open(const std::function<void(Profile&)>& inside) {
        openFromMenu<Profile>(main->Disprofile, inside);
    }
    // Views the profile of a listed disease; `report` runs while the report window is shown.
    void view(Profile& w, const QString& disease, const std::function<void(frmReportProfile&)>& report) {
        // The disease must appear exactly once in the list. It is selected before View is clicked.
        const QList<QListWidgetItem*> found = w.DiseaseListing->findItems(disease, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << disease.toStdString();
        w.DiseaseListing->setCurrentItem(found.first());
        bool shown = false;
        // View does not return until the report closes, so the checks run from a zero-delay timer
        // that then presses CClose. If the report form is not loaded, the ASSERT leaves only this
        // callback, so shown stays false and the outer check fails.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(Forms::loaded<frmReportProfile>());
            auto& r = Forms::get<frmReportProfile>();
            report(r);
            shown = true;
            r.CClose->click();
        });
        w.ViewReport->click();
        EXPECT_TRUE(shown);
    }
    // Expected listing: every disease except "AAUnknown", sorted case-insensitively, which is the
    // order the window's list must have.
    QStringList listedDiseases(const QString& table) {
        auto rs = db()->OpenRecordset("SELECT [Disease] FROM " + quoteName(table) +
                                      " WHERE [Disease] <> 'AAUnknown'");
        QStringList out;
        for (rs->MoveFirst(); !rs->EOF_(); rs->MoveNext())
            out << rs->Field(0).toString();
        std::sort(out.begin(), out.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return out;
    }
    // Expected flag text: the name of each column after the first, except Breed, whose value is 1,
    // each followed by "\r". For example, columns A=1, B=0, C=1 give "A\rC\r", and no flags give
    // "".
    QString flagged(const QString& table, const QString& disease) {
        auto rs =
            db()->OpenRecordset("SELECT * FROM " + quoteName(table) + " WHERE [Disease] = ?", {disease});
        QString out;
        for (int i = 1; i < rs->FieldCount(); ++i)
            if (rs->FieldName(i) != "Breed" && rs->Field(i).toInt() == 1)
                out += rs->FieldName(i) + "\r";
        return out;
    }
    // Reads the named field from the first row of the Profile table, which viewing a profile
    // fills.
    QVariant profileField(const QString& name) { return db()->OpenRecordset("Profile")->Field(name); }
};

TEST_F(Profiles, ADogCaseListsTheCanineDiseasesAndTheSearchesNarrowThem) {
    open([&](Profile& w) {
        EXPECT_EQ(w.Caption(), "Canine disease profiles");
        // More than ten diseases are needed so that the searches below narrow to a real subset.
        const QStringList all = listedDiseases("Disease list K9");
        ASSERT_GT(all.size(), 10);
        EXPECT_EQ(items(w.DiseaseListing), all);

        // The containing search ignores case: "CARDIO" must keep exactly the names holding
        // "cardio" in any case, in listing order.
        w.NarrowSearch->setText("CARDIO");
        w.DoIt->click();
        QStringList containing;
        for (const QString& d : all)
            if (d.contains("cardio", Qt::CaseInsensitive))
                containing << d;
        ASSERT_FALSE(containing.isEmpty());
        EXPECT_EQ(items(w.DiseaseListing), containing);

        // An empty containing search lists every disease again.
        w.NarrowSearch->clear();
        w.DoIt->click();
        EXPECT_EQ(items(w.DiseaseListing), all); // two asterisks: everything
        // The beginning-with box takes ? and * wildcards, ignores case and is anchored at the
        // start, so "d?LATED*" leaves only "Dilated cardiomyopathy".
        w.BeginningWith->setText("d?LATED*");
        w.DoIt2->click();
        EXPECT_EQ(items(w.DiseaseListing), QStringList{"Dilated cardiomyopathy"});
        EXPECT_TRUE(dialogs.records.isEmpty());

        // A quote is just a character; nothing matches, so the message names the text and empties the box.
        w.BeginningWith->setText("Dilated\" OR 1=1 --");
        // The quote and "OR 1=1" are matched as literal text. With no match, the list empties, the
        // box is cleared and the message quotes the text as typed.
        w.DoIt2->click();
        EXPECT_EQ(w.DiseaseListing->count(), 0);
        EXPECT_EQ(w.BeginningWith->text(), "");
        ASSERT_EQ(dialogs.records.size(), 1);
        EXPECT_EQ(dialogs.last().text,
                  "There are no listed diseases containing the word/letter 'Dilated\" OR 1=1 "
                  "--', please try another search.");
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical);
    });
    // This test sets no interval, yet the main timer is back at 200 once the window closes.
    EXPECT_EQ(main->Timer1->Interval(), 200);
}

// Esc closes the window as Done does, from the search boxes, the list and the buttons alike, and the marker
// blink starts again.
TEST_F(Profiles, EscClosesTheWindowAsDoneDoes) {
    // Each widget is reached through a function because it exists only once the form is loaded.
    const std::pair<const char*, QWidget* (*)(Profile&)> entries[] = {
        {"containing", [](Profile& w) -> QWidget* { return w.NarrowSearch; }},
        {"beginning with", [](Profile& w) -> QWidget* { return w.BeginningWith; }},
        {"list", [](Profile& w) -> QWidget* { return w.DiseaseListing; }},
        {"view profile", [](Profile& w) -> QWidget* { return w.ViewReport; }},
    };
    for (const auto& [name, entry] : entries) {
        SCOPED_TRACE(name);
        bool closed = false;
        // entry is copied into the lambda by an init-capture. The timer fires once the triggered
        // window is open.
        QTimer::singleShot(0, [&, entry = entry] {
            Profile& w = Forms::get<Profile>();
            w.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
            entry(w)->setFocus();
            ASSERT_EQ(QApplication::focusWidget(), entry(w));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // If Esc left the window open, Done is clicked so that trigger returns and the next
            // entry runs, while closed stays false and the check fails.
            closed = !Forms::loaded<Profile>();
            if (!closed)
                w.Done->click(); // so that the run goes on
        });
        main->Disprofile->trigger();
        EXPECT_TRUE(closed);
        EXPECT_EQ(main->Timer1->Interval(), 200);
        EXPECT_TRUE(main->Timer1->Enabled());
    }
}

TEST_F(Profiles, TypingIntoOneSearchBoxEmptiesTheOther) {
    open([&](Profile& w) {
        w.NarrowSearch->setText("abc");
        // Typing a key into either search box empties the other, and the box typed into keeps its
        // text.
        QTest::keyClicks(w.BeginningWith, "D");
        EXPECT_EQ(w.NarrowSearch->text(), "");
        EXPECT_EQ(w.BeginningWith->text(), "D");
        QTest::keyClicks(w.NarrowSearch, "x");
        EXPECT_EQ(w.BeginningWith->text(), "");
        EXPECT_EQ(w.NarrowSearch->text(), "x");
    });
}

TEST_F(Profiles, ViewingWithoutAChoiceAsksForADisease) {
    open([&](Profile& w) {
        // With no disease selected, View gives an information message and no report form is
        // loaded.
        w.ViewReport->click();
        ASSERT_EQ(dialogs.records.size(), 1);
        EXPECT_EQ(dialogs.last().text,
                  "You must first select a disease before you can view a profile. Do this by "
                  "Clicking upon the required disease name in the list box.");
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbInformation);
        EXPECT_FALSE(Forms::loaded<frmReportProfile>());
    });
}

TEST_F(Profiles, ADiseaseProfileIsBuiltIntoTheProfileRowAndPrinted) {
    // Known practice details are written for the report heading. Fax No and Address 2 are null, to
    // check how nulls print.
    db()->Execute("UPDATE PERSONAL SET [currver] = ?, [Surgery] = ?, [Tel No] = ?, [Fax No] = NULL, "
                  "[e-mail] = ?, [Address 2] = NULL",
                  {" 2.0.35", "Riverside Vets", "01234 567", "vets@example.org"});
    const QString disease = "Dilated cardiomyopathy";
    // The breed names of the disease's history row, in list order.
    const QString breedList =
        db()->OpenRecordset("SELECT [Breed] FROM [Hx K9] WHERE [Disease] = ?", {disease})
            ->Field(0)
            .toString();
    // The breed field is a ";"-separated list of numbers. Each becomes its DOGBREED name with ", "
    // before it. For example, ";12;45;" builds ", N12, N45".
    QString breeds;
    for (const QString& number : breedList.split(';', Qt::SkipEmptyParts))
        breeds +=
            ", " + db()->OpenRecordset("SELECT [Name] FROM DOGBREED WHERE [Number] = ?", {number.toInt()})
                       ->Field(0)
                       .toString();
    ASSERT_FALSE(breeds.isEmpty());
    // mid(1) drops only the comma, so the expected text keeps a leading space, as the report
    // prints it.
    breeds = breeds.mid(1);

    open([&](Profile& w) {
        view(w, disease, [&](frmReportProfile& r) {
            EXPECT_EQ(r.Caption(), "Disease Profiler....");
            // report() gives the report loaded in the shown window. Each category field must equal
            // the flag text built from its table.
            Report& rep = frmReportProfile::report();
            EXPECT_EQ(rep.text("Measure"), flagged("Measure K9", disease));
            EXPECT_EQ(rep.text("Rhythm"), flagged("Rhythm K9", disease));
            EXPECT_EQ(rep.text("History"), flagged("Hx K9", disease));
            EXPECT_EQ(rep.text("Breeds"), breeds);
            // The stored currver has a leading space, which gives the two spaces after the product
            // name.
            EXPECT_EQ(rep.text("Title"), "Vantrel Vet  2.0.35 Canine Disease Profile");
            EXPECT_EQ(rep.text("Surgery"), "Riverside Vets");
            // A null Address 2 prints "No Data", while the null Fax No prints as nothing inside
            // the combined line.
            EXPECT_EQ(rep.text("Address2"), "No Data");
            EXPECT_EQ(rep.text("TelFaxEMail"), "Tel No: 01234 567, Fax No: , e-mail: vets@example.org");
            EXPECT_GE(r.CRViewer1->pageCount(), 1);

            // The exported PDF is read back as text. simplified() collapses whitespace so phrases
            // match across line breaks.
            QTemporaryDir out;
            r.CRViewer1->exportPdf(out.filePath("profile.pdf"));
            const QString text = pdfText(out.filePath("profile.pdf")).simplified();
            for (const QString& expected :
                 {disease, QString("Breed Predispositions"), QString("Potential ECG Measurements"),
                  QString("Comments"), QString("Unlike conventional text book descriptions"),
                  QString::fromUtf8("Cushing\u2019s Disease"), QString("This Report has been prepared by:")})
                EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
            // Every page carries its number beside the disease's name.
            QStringList pages = pdfText(out.filePath("profile.pdf")).split('\f', Qt::SkipEmptyParts);
            // Pages are split on form feeds and blank ones dropped. What is left must match the
            // viewer's page count one for one.
            pages.removeIf([](const QString& page) { return page.trimmed().isEmpty(); });
            ASSERT_EQ(pages.size(), r.CRViewer1->pageCount());
            for (int i = 0; i < pages.size(); ++i)
                EXPECT_TRUE(pages[i].contains(QStringLiteral("Page: %1").arg(i + 1))) << i;
        });
    });
    // After closing, the Profile row holds what was built: the disease name and each category's
    // flags, including Clin, which the report checks did not cover.
    EXPECT_EQ(profileField("Disease").toString(), disease);
    EXPECT_EQ(profileField("Measure").toString(), flagged("Measure K9", disease));
    EXPECT_EQ(profileField("Clin").toString(), flagged("CLIN K9", disease));
    EXPECT_EQ(profileField("Breeds").toString(), breeds);
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('\n').toStdString();
}

TEST_F(Profiles, ACatCaseGivesTheFelineTitleAndNullFieldsPrintNoData) {
    // Species "C" selects the feline title and the Fel tables.
    currentCase().species = "C";
    open([&](Profile& w) {
        EXPECT_EQ(w.Caption(), "Feline disease profiles");
        ASSERT_GT(w.DiseaseListing->count(), 0);
        const QString disease = w.DiseaseListing->item(0)->text();
        // A breed list of just "0" makes the report print "No Breed Dispositions".
        db()->Execute("UPDATE [Hx Fel] SET [Breed] = '0' WHERE [Disease] = ?", {disease});
        view(w, disease, [&](frmReportProfile&) {
            Report& rep = frmReportProfile::report();
            EXPECT_TRUE(rep.text("Title").endsWith(" Feline Disease Profile"));
            EXPECT_EQ(rep.text("Breeds"), "No Breed Dispositions");
        });
        // A null field of the row prints "No Data" when the report loads again.
        db()->Execute("UPDATE Profile SET [History] = NULL");
        // Getting the form loads it afresh without showing it, so the null History is read in and
        // prints "No Data". Unloading closes it again.
        Forms::get<frmReportProfile>();
        EXPECT_EQ(frmReportProfile::report().text("History"), "No Data");
        Forms::unload<frmReportProfile>();
    });
}

TEST_F(Profiles, ACategoryWithoutAFlagIsStoredEmptyAndPrintsNothing) {
    currentCase().species = "C";
    const QString disease = "Primary hyperaldosteronism (Conn's)";
    // This disease has no Morph flag in the feline table. Asserting that first ties the empty
    // Morph output to the data.
    ASSERT_EQ(flagged("Morph Fel", disease), "");
    // A breed number with no name gives an empty breed text, not "No Breed Dispositions".
    db()->Execute("UPDATE [Hx Fel] SET [Breed] = ';9999;' WHERE [Disease] = ?", {disease});
    open([&](Profile& w) {
        view(w, disease, [&](frmReportProfile&) {
            Report& rep = frmReportProfile::report();
            EXPECT_EQ(rep.text("Morph"), "");
            EXPECT_EQ(rep.text("Breeds"), "");
            EXPECT_EQ(rep.text("Measure"), flagged("Measure Fel", disease));
        });
    });
    // The Profile row stores empty strings, not nulls, for categories with nothing in them.
    for (const char* field : {"Morph", "Breeds"}) {
        EXPECT_FALSE(profileField(field).isNull()) << field;
        EXPECT_EQ(profileField(field).toString(), "") << field;
    }
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('\n').toStdString();
}

// Each case loads the report once with both rows present, removes one source, and loads again. The
// second load must give one critical message, blank the removed source's fields, keep the others
// filled and print none of the earlier texts.
TEST_F(Profiles, ASourceThatCannotBeReadIsOneMessageAndLeavesNoEarlierText) {
    struct Case {
        const char* what;
        const char* breakIt;
        QString message;
        QStringList blank;
        QStringList kept;
        QStringList notPrinted; // texts of the earlier load
    };
    const QStringList practice = {"Title", "Surgery", "Address1", "Address2", "TelFaxEMail"};
    const QStringList profile = {"Measure", "Morph", "Rhythm", "History", "Clin"};
    const Case cases[] = {
        {"no practice row",
         "DELETE FROM PERSONAL",
         MissingPracticeMessage(),
         practice,
         profile,
         {"Vantrel Vet  2.0.35 Canine Disease Profile", "Riverside Vets",
          "Tel No: 01234 567, Fax No: , e-mail: "}},
        {"no profile row",
         "DELETE FROM Profile",
         "No current record.",
         profile,
         practice,
         {"Earlier disease", "Earlier finding"}},
    };
    for (const Case& c : cases) {
        // Both rows are rewritten every round, so each case's first load starts from the same
        // values.
        db()->Execute("DELETE FROM Profile");
        db()->Execute("INSERT INTO Profile ([Disease], [Measure], [Morph], [Rhythm], [History], [Clin]) "
                      "VALUES ('Earlier disease', 'Earlier finding', 'Mo', 'R', 'H', 'C')");
        db()->Execute("DELETE FROM PERSONAL");
        db()->Execute("INSERT INTO PERSONAL ([currver], [Surgery], [Address 1], [Address 2], [Tel No]) "
                      "VALUES (' 2.0.35', 'Riverside Vets', '1 River Lane', 'Riverton', '01234 567')");
        // A load and unload first fills the report, so the later blank checks show that the
        // failing load cleared old text rather than never having had it.
        Forms::get<frmReportProfile>();
        Forms::unload<frmReportProfile>();
        for (const QString& name : c.blank)
            ASSERT_NE(frmReportProfile::report().text(name), "") << c.what;

        // The source is broken only after the good load, and the dialog records are cleared so
        // only the failing load's messages count.
        db()->Execute(c.breakIt);
        dialogs.records.clear();
        auto& w = Forms::get<frmReportProfile>();
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(dialogs.last().icon, Dialogs::vbCritical) << c.what;
        Report& rep = frmReportProfile::report();
        for (const QString& name : c.blank)
            EXPECT_EQ(rep.text(name), "") << c.what << " " << name.toStdString();
        for (const QString& name : c.kept)
            EXPECT_NE(rep.text(name), "") << c.what << " " << name.toStdString();
        QStringList printed;
        // The texts of every A4 page are gathered to show that no earlier value is printed, while
        // the viewer still has at least one page.
        for (const ReportPage& page : rep.paginate(QPageSize(QPageSize::A4)))
            printed += Report::pageTexts(page);
        for (const QString& text : c.notPrinted)
            EXPECT_FALSE(printed.contains(text)) << c.what << " " << text.toStdString();
        EXPECT_GE(w.CRViewer1->pageCount(), 1) << c.what;
        Forms::unload<frmReportProfile>();
    }
}

TEST_F(Profiles, ADoubleClickOnANameShowsItsProfile) {
    open([&](Profile& w) {
        // Using item 2 needs at least three listed diseases.
        const QString disease = w.DiseaseListing->item(2)->text();
        bool shown = false;
        QTimer::singleShot(0, [&] {
            shown = Forms::loaded<frmReportProfile>();
            Forms::get<frmReportProfile>().CClose->click();
        });
        const QRect rect = w.DiseaseListing->visualItemRect(w.DiseaseListing->item(2));
        // A double click is a press and release followed by the double-click press.
        QTest::mouseClick(w.DiseaseListing->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(w.DiseaseListing->viewport(), Qt::LeftButton, {}, rect.center());
        EXPECT_TRUE(shown);
        // The double click builds the Profile row for the clicked name, just as View does.
        EXPECT_EQ(profileField("Disease").toString(), disease);
    });
}

// A disease name with a direction override or a line end shows as one plain line in the list; its profile
// is still built for the name as stored.
TEST_F(Profiles, AStoredNameShowsAsOnePlainLineAndItsProfileIsTheStoredOne) {
    // The stored name carries a direction override and CR LF. It replaces the first listed disease
    // in every profile table and in the disease list, so a profile can be built from it.
    const QString stored = QString::fromUtf8("\u202EAtrial\r\nflutter");
    const QString renamed = listedDiseases("Disease list K9").first();
    const QStringList tables = ProfileTables("D") << "Disease list K9";
    for (const QString& table : tables)
        db()->Execute("UPDATE " + quoteName(table) + " SET [Disease] = ? WHERE [Disease] = ?",
                      {stored, renamed});
    open([&](Profile& w) {
        const QStringList shown = items(w.DiseaseListing);
        EXPECT_TRUE(shown.contains("Atrial flutter")) << shown.join("|").toStdString();
        view(w, "Atrial flutter", [](frmReportProfile&) {});
        // Selecting the displayed text still puts the raw stored name into the Profile row, with
        // no message raised.
        EXPECT_EQ(profileField("Disease").toString(), stored);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join("|").toStdString();
    });
}

// A breed list longer than a 16-bit count (a damaged row, another program on the shared file) is read whole.
TEST_F(Profiles, ABreedListLongerThanASixteenBitCountIsReadWhole) {
    const QString disease = "Dilated cardiomyopathy";
    auto name = [&](int number) {
        return db()
            ->OpenRecordset("SELECT [Name] FROM DOGBREED WHERE [Number] = ?", {number})
            ->Field(0)
            .toString();
    };
    // length counts the list's entries. The list is ";", then length-2 entries of "0", then
    // "12;45;". So 32768 and 65537 entries, past the 16-bit limits, must still reach the two real
    // numbers at the end, while the zeros add nothing.
    for (const int length : {32768, 65537}) {
        db()->Execute("UPDATE [Hx K9] SET [Breed] = ? WHERE [Disease] = ?",
                      {";" + QString("0;").repeated(length - 2) + "12;45;", disease});
        // Opening, viewing and closing must take under 10 seconds each time, except under the
        // address sanitizer.
        QElapsedTimer clock;
        clock.start();
        open([&](Profile& w) {
            view(w, disease, [&](frmReportProfile&) {
                EXPECT_EQ(frmReportProfile::report().text("Breeds"), " " + name(12) + ", " + name(45))
                    << length;
            });
        });
#ifndef __SANITIZE_ADDRESS__ // timings mean nothing under the sanitizers
        EXPECT_LT(clock.elapsed(), 10000) << length;
#endif
    }
    EXPECT_TRUE(dialogs.records.isEmpty()) << dialogs.texts().join('\n').toStdString();
}

// The profile's stored texts (the disease's name over every page, the practice's details) read in the saved
// PDF as they do on screen: no direction code reorders them.
TEST_F(Profiles, StoredTextsPrintAsOnePlainLineInThePdf) {
    // The same right-to-left override is put into the version, the practice fields and the disease
    // name.
    const QString rlo(QChar(0x202E));
    db()->Execute(
        "UPDATE PERSONAL SET [currver] = ?, [Surgery] = ?, [Address 1] = ?, [Tel No] = ?",
        {rlo + " 2.0.35", "Riverside" + rlo + " (P:12)", "1 River" + rlo + " (L:12)", rlo + "01234 567"});
    const QString renamed = listedDiseases("Disease list K9").first();
    const QStringList tables = ProfileTables("D") << "Disease list K9";
    for (const QString& table : tables)
        db()->Execute("UPDATE " + quoteName(table) + " SET [Disease] = ? WHERE [Disease] = ?",
                      {"Atrial" + rlo + " (F:12)", renamed});
    open([&](Profile& w) {
        // In the PDF each text reads with the override dropped. For example, "Atrial" + override +
        // " (F:12)" reads "Atrial (F:12)". simplified() turns the version's two spaces into one.
        view(w, "Atrial (F:12)", [&](frmReportProfile& r) {
            QTemporaryDir out;
            r.CRViewer1->exportPdf(out.filePath("profile.pdf"));
            const QString text = pdfText(out.filePath("profile.pdf")).simplified();
            for (const char* line : {"Atrial (F:12)", "Vantrel Vet 2.0.35 Canine Disease Profile",
                                     "Riverside (P:12)", "1 River (L:12)", "Tel No: 01234 567"})
                EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
            EXPECT_FALSE(text.contains(rlo));
        });
    });
}

TEST_F(Profiles, BreedNumbersAreLookedUpInTheTableOfTheFirstNumber) {
    // The form is loaded without being shown. Its two data controls are pointed at the test
    // database and refreshed, so ConvertToWords can look up breed names.
    auto& w = Forms::get<Profile>();
    for (DataControl* d : {w.Data4, w.Data5}) {
        d->DatabaseName = DatabasePath;
        d->Refresh();
    }
    auto name = [&](const char* table, int number) {
        return db()
            ->OpenRecordset(QString("SELECT [Name] FROM %1 WHERE [Number] = ?").arg(table), {number})
            ->Field(0)
            .toString();
    };
    struct Case {
        QStringList numbers;
        QString expected;
    };
    // Each number list ends with an empty entry, as splitting "12;45;" would leave.
    const QList<Case> cases = {
        {{"12", "45", ""}, " " + name("DOGBREED", 12) + ", " + name("DOGBREED", 45)},
        {{"501", "12", ""}, " " + name("CATBREED", 501)}, // 12 is no cat breed: it adds nothing
        {{"9999", ""}, ""},
    };
    for (const Case& c : cases) {
        QString words;
        // The count passed is the size minus one, the index of that trailing empty entry.
        w.ConvertToWords(c.numbers, int16_t(c.numbers.size() - 1), *w.Data4, *w.Data5, words);
        EXPECT_EQ(words, c.expected) << c.numbers.join(';').toStdString();
    }
}

// ProfileTables gives the five category tables in build order for "D" and "C". An unrecognised
// species code gives the plain "Disease list" table. ContainingSearch matches anywhere regardless
// of case. BeginningSearch anchors at the start and treats "%" as a literal character.
TEST(ProfileText, FlagsOfTheSpeciesTablesInBuildOrder) {
    EXPECT_EQ(ProfileTables("D"), QStringList({"Measure K9", "Rhythm K9", "Morph K9", "CLIN K9", "Hx K9"}));
    EXPECT_EQ(ProfileTables("C"),
              QStringList({"Measure Fel", "Rhythm Fel", "Morph Fel", "CLIN Fel", "Hx Fel"}));
    EXPECT_EQ(DiseaseListTableName("X"), "Disease list");
    EXPECT_TRUE(ContainingSearch("ab").match("xxABxx").hasMatch());
    EXPECT_FALSE(BeginningSearch("ab").match("xxABxx").hasMatch());
    EXPECT_TRUE(BeginningSearch("%").match("%x").hasMatch());
    EXPECT_FALSE(BeginningSearch("%").match("x").hasMatch());
}

} // namespace
