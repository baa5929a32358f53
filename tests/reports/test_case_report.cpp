// The case report: the texts set from the case and the practice, the graphs the generator wrote, the pages
// in the viewer and the PDF a reader extracts.
#include "ReportsFixture.h"
#include "core/OpenCase.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"
#include "reports/ReportDesigns.h"
#include "reports/frmReportMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>

namespace {

const QChar CR(13);

class CaseReport : public ReportsFixture {
protected:
    void SetUp() override {
        ReportsFixture::SetUp();
        db()->Execute(
            "UPDATE PERSONAL SET [Surgery] = ?, [Address 1] = ?, [Address 2] = ?, [Tel No] = ?, "
            "[Fax No] = ?, [e-mail] = ?",
            {"Riverside Vets", "1 River Lane", "Riverton", "01234 567", "01234 568", "vets@example.org"});
        db()->Execute(
            "UPDATE CLIENT SET [Surname] = 'Example', [AnimalName] = 'Rex', [Telephone] = '555 1234', "
            "[Species] = 'D', [Breed] = 'Labrador', [Sex] = 'M/N', [Age] = ' 3yrs  0mths', [Size] = 'M', "
            "[Date] = '2026-03-14', [P Ht] = 0.2, [P Width] = 40, [P-R Intv] = 100, [R Ht] = 1.8, [QRS "
            "Width] = 50, "
            "[T Ht] = 0.3, [S-T Dep] = 0.1, [Q-T Intv] = 200, [Rate] = 120, [E Axis] = 70, "
            "[Analysis] = ?, [Morph] = ?, [Rhythm] = ?, [Hx] = ?, [Clin] = ?, [Full Diff Dx] = ?, "
            "[ECG Diff Dx] = ?, [Hx Diff Dx] = ?, [Clin Diff Dx] = ? WHERE [CaseNo] = 1",
            {"Normal ECG\r\n", "P wave notched\r\nT wave tall\r\n", "No Data", "Cough\r\n", "Murmur\r\n",
             " 1) Mitral valve disease\r\n 2) Dilated cardiomyopathy\r\n", " 1) Mitral valve disease\r\n",
             " 1) Kennel cough\r\n", " 1) Endocarditis\r\n"});
        for (const char* name : {"All.BMP", "ECG.BMP", "Hx.BMP", "Clin.BMP"})
            writeBitmap(name);
    }
    void writeBitmap(const QString& name) {
        QImage graph(607, 263, QImage::Format_RGB32);
        graph.fill(Qt::white);
        ASSERT_TRUE(graph.save(AppFolder + name, "BMP"));
    }
    void setClient(const QString& field, const QVariant& value) {
        db()->Execute("UPDATE CLIENT SET " + quoteName(field) + " = ? WHERE [CaseNo] = 1", {value});
    }
    Report& report() { return frmReportMain::report(); }
    QString allPageTexts(frmReportMain&) {
        const QList<ReportPage> pages = report().paginate(QPageSize(QPageSize::A4));
        QStringList out;
        for (const ReportPage& p : pages)
            out += Report::pageTexts(p);
        return out.join('\n');
    }
};

TEST_F(CaseReport, PreviewSetsEveryTextAsTheCaseAndPracticeGiveIt) {
    auto& w = Forms::get<frmReportMain>();
    w.Show();
    EXPECT_EQ(w.Caption(), "Your report.....");
    Report& r = report();
    const std::pair<const char*, QString> expected[] = {
        {"SexOf", "Sex = M/N"},
        {"SizeOf", "Size = Medium adult"},
        {"Title", "Vantrel  2.0.35 Report" + QString(CR) + "by Riverside Vets"},
        {"PWave", "P wave height = 0.20 mV, width = 40.00 mSec"},
        {"PRIntv", "P-R interval= 100.00 mSec"},
        {"QRSWave", "R wave height = 1.80 mV, QRS width = 50.00 mSec"},
        {"TWave", "T wave height= 0.30 mV"},
        {"STSeg", "ST depression= 0.10 mV"},
        {"QTInt", "Q-T interval= 200.00 mSec"},
        {"HR", "Heart rate= 120.00 bpm"},
        {"EAxis", "Electrical axis= 70.00 Degrees"},
        {"Analysis", "Normal ECG" + QString(CR)},
        {"Morph", "P wave notched" + QString(CR) + "T wave tall" + QString(CR)},
        {"Rhythm", "No Data"},
        {"AllKey", " 1) Mitral valve disease" + QString(CR) + " 2) Dilated cardiomyopathy" + QString(CR)},
        {"ClinKey", " 1) Endocarditis" + QString(CR)},
        {"Surgery", "Riverside Vets"},
        {"Address1", "1 River Lane"},
        {"Address2", "Riverton"},
        {"TelFaxEMail", "Tel: 01234 567, Fax No: 01234 568, e-mail: vets@example.org"},
    };
    for (const auto& [name, text] : expected)
        EXPECT_EQ(r.text(name), text) << name;
    for (const char* picture : {"Picture3", "Picture4", "Picture5", "Picture6"})
        EXPECT_FALSE(r.object(picture)->picture.isNull()) << picture;

    const QString texts = allPageTexts(w);
    for (const char* line :
         {"Rex Example", "Page: 1", "Page: 2", "Contact Tel. No. 555 1234", "Date Of ECG: 14/03/2026",
          "Species = Dog", "Breed = Labrador", "Age =  3yrs  0mths", "Patient Details",
          "Morphological  Abnorm.", "Your Graphs", "This Report has been prepared by:"})
        EXPECT_TRUE(texts.contains(QLatin1String(line))) << line;
    EXPECT_GE(w.CRViewer1->pageCount(), 2);
    EXPECT_TRUE(dialogs.records.isEmpty());

    w.HHelp->click();
    EXPECT_EQ(Help::lastShownTopic(), 1129);
    w.CClose->click();
    EXPECT_FALSE(Forms::loaded<frmReportMain>());
}

TEST_F(CaseReport, TheSavedPdfCarriesTheReportsWording) {
    auto& w = Forms::get<frmReportMain>();
    QTemporaryDir out;
    w.CRViewer1->exportPdf(out.filePath("case.pdf"));
    const QString text = pdfText(out.filePath("case.pdf"));
    for (const char* line :
         {"Vantrel 2.0.35 Report", "by Riverside Vets", "Rex Example", "Page: 1", "Patient Details",
          "Species = Dog", "Size = Medium adult", "Input Summary",
          "P wave height = 0.20 mV, width = 40.00 mSec", "Heart rate= 120.00 bpm", "P wave notched",
          "T wave tall", "Historical Data", "Cough", "Your Graphs", "2) Dilated cardiomyopathy",
          "1) Kennel cough", "Tel: 01234 567, Fax No: 01234 568, e-mail: vets@example.org"})
        EXPECT_TRUE(text.simplified().contains(QLatin1String(line))) << line << "\n" << text.toStdString();
}

TEST_F(CaseReport, PrintsThePagesChosenInThePrinterDialog) {
    auto& w = Forms::get<frmReportMain>();
    ASSERT_GE(w.CRViewer1->pageCount(), 3);
    QTemporaryDir out;
    QPrinter& printer = Dialogs::printer();
    printer.setOutputFileName(out.filePath("printed.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    w.CRViewer1->PrintButton->click();
    printer.setOutputFileName(QString());
    printer.setPrintRange(QPrinter::AllPages);
    QStringList pages = pdfText(out.filePath("printed.pdf")).split('\f', Qt::SkipEmptyParts);
    pages.removeIf([](const QString& page) { return page.trimmed().isEmpty(); });
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Rex Example") && pages[0].contains("Page: 2"));
    EXPECT_TRUE(pages[1].contains("Rex Example") && pages[1].contains("Page: 3"));
    EXPECT_EQ(dialogs.recordsOf("PrinterSetup").size(), 1);
}

TEST_F(CaseReport, TheGraphsHeadingPrintsOnThePageOfItsFirstGraph) {
    // A hundred diseases in the all-data list, after findings of every length up to a page: wherever the
    // page breaks, "Your Graphs" stands above its graph.
    QStringList ranked;
    for (int i = 1; i <= 100; ++i)
        ranked << QStringLiteral(" %1) Disease %1").arg(i);
    setClient("Full Diff Dx", ranked.join("\r\n") + "\r\n");
    for (int findings = 0; findings <= 45; ++findings) {
        QStringList lines;
        for (int i = 0; i < findings; ++i)
            lines << QStringLiteral("Finding %1").arg(i);
        setClient("Hx", lines.join("\r\n") + "\r\n");
        auto& w = Forms::get<frmReportMain>();
        const QList<ReportPage> pages = report().paginate(QPageSize(QPageSize::A4));
        int headingPage = -1;
        bool graphBelow = false;
        for (int p = 0; p < pages.size(); ++p)
            for (const ReportPageItem& heading : pages[p])
                if (heading.text == "Your Graphs") {
                    headingPage = p;
                    for (const ReportPageItem& item : pages[p])
                        graphBelow =
                            graphBelow || (item.kind == ReportPageItem::Kind::Picture &&
                                           item.rect.width() == 9105 && item.rect.top() > heading.rect.top());
                }
        EXPECT_GE(headingPage, 0) << findings;
        EXPECT_TRUE(graphBelow) << "heading alone at a page's foot after " << findings << " findings";
        w.CClose->click();
    }
}

TEST_F(CaseReport, SizeAndSpeciesLines) {
    struct Case {
        QVariant species;
        QVariant size;
        const char* sizeText;
        const char* speciesText;
    };
    // A species missing or unknown (an import, another program) is said to be unrecorded, as the main
    // window says, never printed as a cat.
    const Case cases[] = {
        {"C", "M", "Size = Needed for dogs only", "Species = Cat"},
        {"D", "S", "Size = Small adult", "Species = Dog"},
        {"D", "P", "Size = Puppy", "Species = Dog"},
        {"D", "L", "Size = Large adult", "Species = Dog"},
        {"D", "", "", "Species = Dog"},
        {"D", QVariant(), "", "Species = Dog"},
        {"D", "X", "X", "Species = Dog"},
        {"Q", "M", "Size = Needed for dogs only", "Species = not recorded"},
        {"d", "M", "Size = Needed for dogs only", "Species = not recorded"},
        {"", "M", "Size = Needed for dogs only", "Species = not recorded"},
        {QVariant(), "M", "Size = Needed for dogs only", "Species = not recorded"},
    };
    for (const Case& c : cases) {
        const std::string what = c.species.isNull() ? "null" : c.species.toString().toStdString();
        setClient("Species", c.species);
        setClient("Size", c.size);
        currentCase().species = c.species.toString();
        Forms::get<frmReportMain>();
        EXPECT_EQ(report().text("SizeOf"), c.sizeText) << what << c.size.toString().toStdString();
        const QString texts = allPageTexts(Forms::get<frmReportMain>());
        EXPECT_TRUE(texts.contains(QLatin1String(c.speciesText))) << what;
        EXPECT_EQ(texts.count("Species = "), 1) << what;
        Forms::unload<frmReportMain>();
    }
}

TEST_F(CaseReport, EmptyPracticeFieldsAndFindingsPrintBlankAndMissingGraphsAFrame) {
    db()->Execute("UPDATE PERSONAL SET [Fax No] = NULL, [Surgery] = NULL, [Address 2] = NULL");
    setClient("Morph", QVariant());
    setClient("Sex", QVariant());
    setClient("Hx Diff Dx", QVariant());
    setClient("P Ht", QVariant());
    QFile::remove(AppFolder + "Hx.BMP");
    auto& w = Forms::get<frmReportMain>();
    Report& r = report();
    EXPECT_EQ(r.text("TelFaxEMail"), "Tel: 01234 567, Fax No: , e-mail: vets@example.org");
    EXPECT_EQ(r.text("Title"), "Vantrel  2.0.35 Report" + QString(CR) + "by ");
    EXPECT_EQ(r.text("Surgery"), "");
    EXPECT_EQ(r.text("Morph"), "");
    EXPECT_EQ(r.text("HxKey"), "");
    EXPECT_EQ(r.text("SexOf"), "Sex = ");
    EXPECT_EQ(r.text("PWave"), "P wave height =  mV, width = 40.00 mSec");
    EXPECT_TRUE(allPageTexts(w).contains("Graph not available: Hx.bmp was not found."));
    EXPECT_TRUE(dialogs.records.isEmpty());
}

TEST_F(CaseReport, TypedTextPrintsAsTypedAndLongFindingsFlowOntoFurtherPages) {
    setClient("Surname", "<b>x</b>");
    setClient("AnimalName", "%1");
    setClient("Breed", QString(60, QChar('B')));
    QStringList findings;
    for (int i = 1; i <= 300; ++i)
        findings << QStringLiteral("History finding %1").arg(i);
    setClient("Hx", findings.join("\r\n") + "\r\n");
    auto& w = Forms::get<frmReportMain>();
    const QList<ReportPage> pages = report().paginate(QPageSize(QPageSize::A4));
    ASSERT_GT(pages.size(), 5);
    QStringList all;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList texts = Report::pageTexts(pages[i]);
        EXPECT_TRUE(texts.contains("%1 <b>x</b>")) << "page header of page " << i + 1;
        all += texts;
    }
    int seen = 0;
    for (const QString& t : all)
        if (t.startsWith("History finding")) {
            EXPECT_EQ(t, findings[seen++]);
        }
    EXPECT_EQ(seen, 300);
    EXPECT_TRUE(all.join("").contains("Breed = " + QString(60, QChar('B'))));
    EXPECT_EQ(w.CRViewer1->pageCount(), pages.size());
}

TEST_F(CaseReport, AVeryLongNameKeepsToTheHeaderLineAndTheReportOpensQuickly) {
    Forms::get<frmReportMain>();
    const int usualPages = int(report().paginate(QPageSize(QPageSize::A4)).size());
    Forms::unload<frmReportMain>();
    struct Case {
        const char* what;
        QString surname;
    };
    const Case cases[] = {
        {"one long word", QString(20000, QChar('W'))},
        {"many words", QString("Smith-Jones ").repeated(2000)},
        {"many lines", QString("Smith\r\n").repeated(3000)},
    };
    for (const Case& c : cases) {
        setClient("Surname", c.surname);
        QElapsedTimer clock;
        clock.start();
        auto& w = Forms::get<frmReportMain>();
        const QList<ReportPage> pages = report().paginate(QPageSize(QPageSize::A4));
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
        EXPECT_EQ(pages.size(), usualPages) << c.what;
        EXPECT_EQ(w.CRViewer1->pageCount(), usualPages) << c.what;
        for (const ReportPage& page : pages) {
            const QStringList texts = Report::pageTexts(page);
            const auto header = std::find_if(texts.begin(), texts.end(),
                                             [](const QString& t) { return t.startsWith("Rex "); });
            ASSERT_NE(header, texts.end()) << c.what;
            EXPECT_TRUE(header->endsWith("...") || header->endsWith(QChar(0x2026))) << c.what;
            EXPECT_FALSE(header->contains('\r')) << c.what;
        }
        Forms::unload<frmReportMain>();
    }
}

// Every stored text the report prints reads in the saved PDF (and on paper) as it does on screen: a direction
// code reorders nothing, a line end splits no line, and a long text keeps to its line.
TEST_F(CaseReport, StoredTextsPrintAsOnePlainLineInThePdf) {
    const QString rlo = QString(QChar(0x202E)), ls = QString(QChar(0x2028));
    struct Stored {
        const char* table;
        const char* field;
        QString stored;
    };
    const Stored stored[] = {
        {"CLIENT", "Telephone", rlo + "0123"},
        {"CLIENT", "Surname", "Smith" + rlo + "(CASE:12)"},
        {"CLIENT", "Breed", "Labra" + ls + "dor" + rlo + "(X:12)"},
        {"CLIENT", "Age", rlo + "3yrs (A:12)"},
        {"CLIENT", "Sex", rlo + "M/N (S:12)"},
        {"CLIENT", "Hx", "Cough" + rlo + " (H:12)\r\nSyncope\r\n"},
        {"CLIENT", "Full Diff Dx", " 1) Mitral" + rlo + " (D:12)\r\n 2) Dilated cardiomyopathy\r\n"},
        {"PERSONAL", "Surgery", "Riverside" + rlo + " (P:12)"},
        {"PERSONAL", "Address 1", "1 River" + ls + "Lane" + rlo + " (L:12)"},
        {"PERSONAL", "Tel No", rlo + "01234 567"},
    };
    for (const Stored& s : stored)
        db()->Execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(s.table, quoteName(s.field)), {s.stored});
    auto& w = Forms::get<frmReportMain>();
    QTemporaryDir out;
    w.CRViewer1->exportPdf(out.filePath("case.pdf"));
    const QString text = pdfText(out.filePath("case.pdf")).simplified();
    for (const char* line : {"Rex Smith(CASE:12)", "Contact Tel. No. 0123", "Breed = Labra dor(X:12)",
                             "Age = 3yrs (A:12)", "Sex = M/N (S:12)", "Cough (H:12)", "1) Mitral (D:12)",
                             "by Riverside (P:12)", "1 River Lane (L:12)", "Tel: 01234 567, Fax No"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_EQ(text.count("Riverside (P:12)"), 2) << "title and practice block";
    EXPECT_FALSE(text.contains(rlo));

    // A breed of 5,000 characters keeps to its line: the report has as many pages as with a short one.
    Forms::unload<frmReportMain>();
    const int usualPages = int(report().paginate(QPageSize(QPageSize::A4)).size());
    setClient("Breed", QString("Terrier ").repeated(625));
    Forms::get<frmReportMain>();
    EXPECT_EQ(report().paginate(QPageSize(QPageSize::A4)).size(), usualPages);
}

// A stored differential longer than any the program draws (another program on the shared file) prints up to
// the hundred diseases its graph shows, not hundreds of pages.
TEST_F(CaseReport, AStoredDifferentialLongerThanAnyDrawnPrintsUpToWhatItsGraphShows) {
    QString list;
    for (int i = 1; i <= 40000; ++i)
        list += QStringLiteral(" %1) Disease %1\r\n").arg(i);
    for (const char* field : {"Full Diff Dx", "ECG Diff Dx", "Hx Diff Dx", "Clin Diff Dx"})
        setClient(field, list);
    Forms::get<frmReportMain>();
    for (const char* key : {"AllKey", "ECGKey", "HxKey", "ClinKey"}) {
        const QStringList lines = report().text(key).split(CR, Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 100) << key;
        EXPECT_EQ(lines.last(), " 100) Disease 100") << key;
    }
    EXPECT_LT(report().paginate(QPageSize(QPageSize::A4)).size(), 20);
}

TEST_F(CaseReport, AMissingRowStopsTheLoadingAndLeavesNoWindow) {
    const std::function<void()> breakIt[] = {[] { currentCase().caseNo = 77; },
                                             [this] { db()->Execute("DELETE FROM PERSONAL"); }};
    const QString messages[] = {"No current record.", MissingPracticeMessage()};
    for (int i = 0; i < 2; ++i) {
        breakIt[i]();
        try {
            Forms::get<frmReportMain>();
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number, ErrNo::NoCurrentRecord);
            EXPECT_EQ(e.description, messages[i]);
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(Forms::loaded<frmReportMain>());
    }
}

TEST_F(CaseReport, APreviewWhileOpenChangesNothingAndANewOneReadsAgain) {
    auto& w = Forms::get<frmReportMain>();
    w.Show();
    setClient("Full Diff Dx", " 1) Pericardial effusion\r\n");
    writeBitmap("All.BMP");
    EXPECT_EQ(&Forms::get<frmReportMain>(), &w);
    EXPECT_EQ(report().text("AllKey"),
              " 1) Mitral valve disease" + QString(CR) + " 2) Dilated cardiomyopathy" + QString(CR));
    w.CClose->click();
    QCoreApplication::processEvents();
    Forms::get<frmReportMain>();
    EXPECT_EQ(report().text("AllKey"), " 1) Pericardial effusion" + QString(CR));
}

} // namespace
