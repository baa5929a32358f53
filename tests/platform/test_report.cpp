// The report engine: growing texts, page breaks between lines, texts drawn as typed, missing pictures, the
// page header on every page, the printer's paper size and the PDF a reader extracts.
#include "common/PdfText.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/FakeDialogs.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPageRanges>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A design shaped like the program's reports: a page header with the page number, a report header,
// two details sections and a report footer.
void design(Report& r) {
    r.addSection("Head", ReportSectionKind::PageHeader, 500);
    r.addField("Head", "PageField", 8040, 240, 2280, "PageNo");
    r.defineFormula("PageNo", [](const Report&, int page) { return QStringLiteral("Page: %1").arg(page); });
    r.addSection("Foot", ReportSectionKind::PageFooter, 600);
    r.addText("Foot", "FootText", 1920, 240, 0, "footer line");
    r.addSection("Top", ReportSectionKind::ReportHeader, 1400);
    r.addText("Top", "Title", 3000, 240, 7320, "Report Title ", 16, true);
    r.addSection("A", ReportSectionKind::Details, 900);
    r.addText("A", "Heading", 120, 120, 0, "Findings", 12, true);
    r.addText("A", "Body", 120, 540, 4560);
    r.addSection("B", ReportSectionKind::Details, 4200);
    r.addPicture("B", "Graph", 120, 120, 9105, 3945).missingNote = "No graph";
    r.addSection("End", ReportSectionKind::ReportFooter, 800);
    r.addText("End", "Closing", 120, 230, 10200, "This Report has been prepared by:");
}

// A body text of n short lines, "line 0" onwards, as the reports join their lines.
QString numberedLines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join('\r');
}

QStringList allTexts(const QList<ReportPage>& pages) {
    QStringList out;
    for (const ReportPage& p : pages)
        out += Report::pageTexts(p);
    return out;
}

TEST(Report, LongTextFlowsOntoFurtherPagesWithoutCuttingALine) {
    Report r;
    design(r);
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("Finding number %1").arg(i);
    r.SetText("Body", lines.join('\r'));
    const QPageSize a4(QPageSize::A4);
    const QList<ReportPage> pages = r.paginate(a4);
    ASSERT_GT(pages.size(), 3);

    const double paperHeight = a4.size(QPageSize::Point).height() * Report::TwipsPerPoint;
    int seen = 0;
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList texts = Report::pageTexts(pages[i]);
        EXPECT_EQ(texts.first(), i == 0 ? "Report Title " : QStringLiteral("Page: %1").arg(i + 1)) << i;
        EXPECT_TRUE(texts.contains(QStringLiteral("Page: %1").arg(i + 1))) << i;
        EXPECT_EQ(texts.last(), "footer line") << i;
        for (const ReportPageItem& item : pages[i]) {
            EXPECT_LE(item.rect.bottom(), paperHeight - Report::MarginTwips) << item.text.toStdString();
            if (item.text.startsWith("Finding number")) {
                EXPECT_EQ(item.text, lines[seen++]) << "lines out of order or repeated";
            }
        }
        // Nothing of the body overlaps the page footer.
        double footerTop = paperHeight, bodyBottom = 0;
        for (const ReportPageItem& item : pages[i]) {
            if (item.text == "footer line")
                footerTop = item.rect.top();
            else
                bodyBottom = std::max(bodyBottom, item.rect.bottom());
        }
        EXPECT_LE(bodyBottom, footerTop) << i;
    }
    EXPECT_EQ(seen, 300);
    // The sections after the long text follow it, on the last pages.
    const QStringList last = Report::pageTexts(pages.last());
    EXPECT_TRUE(last.contains("This Report has been prepared by:"));
    EXPECT_TRUE(last.contains("No graph") || Report::pageTexts(pages[pages.size() - 2]).contains("No graph"));
}

TEST(Report, TextsAreDrawnAsTypedAndWrapInsideTheirWidth) {
    Report r;
    design(r);
    const QString breed = QString(60, QChar('W'));
    r.SetText("Body", QStringLiteral("<b>x</b>\r%1 and %2\r\n") + breed + QStringLiteral(" Terrier"));
    const QList<ReportPage> pages = r.paginate(QPageSize(QPageSize::A4));
    const QStringList texts = allTexts(pages);
    EXPECT_TRUE(texts.contains("<b>x</b>"));
    EXPECT_TRUE(texts.contains("%1 and %2"));
    QString joined;
    for (const ReportPageItem& item : pages.first()) {
        if (item.text.startsWith('W') || item.text.contains("Terrier")) {
            joined += item.text;
            EXPECT_LE(item.rect.right(), Report::MarginTwips + 120 + 4560 + 1);
        }
    }
    EXPECT_EQ(joined.remove(' '), breed + "Terrier");
}

TEST(Report, PageHeaderAndFooterTextsKeepToOneLineCutWithDots) {
    struct Case {
        const char* what;
        QString name;
        bool cut;
    };
    const Case cases[] = {
        {"short", "Rex Smith", false},
        {"line ends print as blanks", "Rex\r\nSmith\rJones", false},
        {"one long word", QString(20000, QChar('W')), true},
        {"many words", QString("Smith-Jones ").repeated(8000), true},
        {"many lines", QString("Smith\r").repeated(20000), true},
        {"a pair of surrogates at the cut", QString::fromUtf8("\U0001F415").repeated(10000), true},
    };
    const QPageSize a4(QPageSize::A4);
    const int fieldLeft = Report::MarginTwips + 150;
    for (const Case& c : cases) {
        Report r;
        design(r);
        r.addField("Head", "Who", 150, 240, 7560, "Patient", 11, true);
        r.defineFormula("Patient", [](const Report& rep, int) { return rep.field("Surname").toString(); });
        r.SetText("FootText", c.name);
        r.setDataRow({{"Surname", c.name}});
        r.SetText("Body", numberedLines(150));

        QElapsedTimer clock;
        clock.start();
        const QList<ReportPage> pages = r.paginate(a4);
        EXPECT_LT(clock.elapsed(), 2000) << c.what;
        Report plain;
        design(plain);
        plain.SetText("Body", numberedLines(150));
        EXPECT_EQ(pages.size(), plain.paginate(a4).size()) << c.what;

        for (const ReportPage& page : pages) {
            QStringList header, footer;
            for (const ReportPageItem& item : page) {
                if (item.rect.left() == fieldLeft) {
                    header << item.text;
                    EXPECT_LE(item.rect.right(), fieldLeft + 7560) << c.what;
                }
                if (item.rect.left() == Report::MarginTwips + 1920)
                    footer << item.text;
            }
            for (const QStringList& one : {header, footer}) {
                ASSERT_EQ(one.size(), 1) << c.what;
                EXPECT_FALSE(one.first().contains('\r')) << c.what;
                EXPECT_EQ(one.first().endsWith("..."), c.cut) << c.what;
                if (!c.cut) {
                    EXPECT_EQ(one.first(), QString(c.name).replace("\r\n", " ").replace('\r', ' '));
                }
                // Whole characters only: the dots follow a complete pair.
                EXPECT_FALSE(one.first().chopped(3).back().isHighSurrogate()) << c.what;
            }
        }
    }
}

TEST(Report, AVeryLongParagraphWrapsWholeAndQuickly) {
    const QString words = QString("Cavalier King Charles ").repeated(300);
    const QString word = QString(600000, QChar('W'));
    for (const QString& paragraph : {words, word, words + word + words}) {
        Report r;
        design(r);
        r.SetText("Body", paragraph);
        QElapsedTimer clock;
        clock.start();
        const QList<ReportPage> pages = r.paginate(QPageSize(QPageSize::A4));
        EXPECT_LT(clock.elapsed(), 5000) << paragraph.size();
        QString joined;
        for (const ReportPage& page : pages)
            for (const ReportPageItem& item : page)
                if (item.kind == ReportPageItem::Kind::Text &&
                    item.rect.left() == Report::MarginTwips + 120 && item.font.pixelSize() == 200 &&
                    item.text != "This Report has been prepared by:") {
                    joined += item.text;
                    EXPECT_LE(item.rect.right(), Report::MarginTwips + 120 + 4560 + 1);
                    // A line of words ends at a word's end.
                    if (!item.text.contains("WW")) {
                        EXPECT_TRUE(item.text.endsWith(' ') || item.text.endsWith("Charles"))
                            << item.text.toStdString();
                    }
                }
        EXPECT_EQ(joined, paragraph);
    }
}

TEST(Report, TheDataRowFeedsFieldsWithoutRegardToCase) {
    Report r;
    r.addSection("A", ReportSectionKind::Details, 400);
    r.addField("A", "Who", 120, 0, 5000, "Patient");
    r.addField("A", "Plain", 120, 300, 5000, "surname");
    r.defineFormula("Patient", [](const Report& rep, int) {
        return rep.field("Animalname").toString() + " " + rep.field("Surname").toString();
    });
    r.setDataRow({{"AnimalName", "Rex"}, {"SURNAME", "Smith"}});
    const QStringList texts = allTexts(r.paginate(QPageSize(QPageSize::A4)));
    EXPECT_EQ(texts, QStringList({"Rex Smith", "Smith"}));
    EXPECT_THROW(r.SetText("Who", "x"), AppError); // a field is not a text object
    EXPECT_THROW(r.SetText("Nothing", "x"), AppError);
}

TEST(Report, AMissingPictureLeavesAFrameWithItsNote) {
    Report r;
    design(r);
    const ReportPage page = r.paginate(QPageSize(QPageSize::A4)).first();
    const auto frame = std::find_if(page.begin(), page.end(), [](const ReportPageItem& i) {
        return i.kind == ReportPageItem::Kind::Frame;
    });
    ASSERT_NE(frame, page.end());
    EXPECT_EQ(frame->text, "No graph");
    QImage graph(100, 40, QImage::Format_RGB32);
    graph.fill(Qt::blue);
    r.setPicture("Graph", graph);
    const ReportPage drawn = r.paginate(QPageSize(QPageSize::A4)).first();
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                            [](const ReportPageItem& i) { return i.kind == ReportPageItem::Kind::Picture; }));
}

TEST(Report, SectionFormatHandlersRunAtEveryLayout) {
    Report r;
    design(r);
    int formatted = 0;
    r.section("B")->format = [&] { ++formatted; };
    r.paginate(QPageSize(QPageSize::A4));
    r.paginate(QPageSize(QPageSize::Letter));
    EXPECT_EQ(formatted, 2);
}

TEST(Report, ThePaperSizeDecidesWhereThePagesBreak) {
    Report r;
    design(r);
    r.SetText("Body", numberedLines(200));
    const QList<ReportPage> a4 = r.paginate(QPageSize(QPageSize::A4));
    const QList<ReportPage> letter = r.paginate(QPageSize(QPageSize::Letter));
    // Letter is shorter than A4, so its first page ends earlier.
    EXPECT_LT(Report::pageTexts(letter.first()).size(), Report::pageTexts(a4.first()).size());
}

// The page each heading of a graph section prints on, for a page of filler lines before it, and whether
// its graph follows it on that page.
struct HeadingPlace {
    int page = -1;
    bool graphBelowOnItsPage = false;
};

HeadingPlace headingPlace(int fillerLines, bool keepWithNext) {
    Report r;
    r.addSection("Head", ReportSectionKind::PageHeader, 500);
    r.addText("Head", "Patient", 120, 240, 0, "Patient");
    r.addSection("Filler", ReportSectionKind::Details, 300);
    r.addText("Filler", "Lines", 120, 0, 0, numberedLines(fillerLines));
    r.addSection("Graphs", ReportSectionKind::Details, 5500);
    r.addText("Graphs", "Heading", 311, 270, 0, "Your Graphs", 12, true).keepWithNext = keepWithNext;
    r.addPicture("Graphs", "Graph", 120, 840, 9105, 3945).missingNote = "graph";
    r.addText("Graphs", "Key", 120, 5085, 10080, numberedLines(100));
    const QList<ReportPage> pages = r.paginate(QPageSize(QPageSize::A4));
    HeadingPlace place;
    for (int i = 0; i < pages.size(); ++i) {
        for (const ReportPageItem& heading : pages[i]) {
            if (heading.text != "Your Graphs")
                continue;
            place.page = i;
            for (const ReportPageItem& item : pages[i])
                if (item.kind == ReportPageItem::Kind::Frame && item.rect.top() > heading.rect.top())
                    place.graphBelowOnItsPage = true;
        }
    }
    return place;
}

TEST(Report, AHeadingIsNeverLeftAtThePageFootWithoutWhatItHeads) {
    bool orphanedWithoutTheMark = false;
    for (int filler = 0; filler <= 70; ++filler) {
        const HeadingPlace kept = headingPlace(filler, true);
        ASSERT_GE(kept.page, 0) << filler;
        EXPECT_TRUE(kept.graphBelowOnItsPage) << "heading alone at the foot after " << filler << " lines";
        orphanedWithoutTheMark = orphanedWithoutTheMark || !headingPlace(filler, false).graphBelowOnItsPage;
    }
    // The filler lengths tried include a page where an unmarked heading is left alone.
    EXPECT_TRUE(orphanedWithoutTheMark);
}

TEST(Report, SavedPdfHoldsTheTextsAsTyped) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        FAIL() << "pdftotext is not installed (scripts/bootstrap installs it)";
    QTemporaryDir dir;
    Report r;
    design(r);
    r.SetText("Body", "<b>Smith</b> %1\rSecond line");
    const QString path = dir.filePath("report.pdf");
    r.exportPdf(path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {}));
    const QString text = pdfText(path, PdfLayout::Kept);
    for (const char* expected : {"Report Title", "Page: 1", "<b>Smith</b> %1", "Second line", "No graph",
                                 "This Report has been prepared by:", "footer line"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
}

TEST(Report, ExportToAFolderThatDoesNotExistIsAnError) {
    Report r;
    design(r);
    EXPECT_THROW(r.exportPdf("/nonexistent-folder/x.pdf",
                             QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {})),
                 AppError);
}

TEST(ReportViewer, PagesThroughZoomsAndSaves) {
    QTemporaryDir dir;
    Report r;
    design(r);
    r.SetText("Body", numberedLines(150));
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReportSource(&r);
    viewer.ViewReport();
    const int pages = viewer.pageCount();
    ASSERT_GE(pages, 2);
    EXPECT_EQ(viewer.currentPage(), 1);
    EXPECT_FALSE(viewer.PreviousPage->isEnabled());
    viewer.NextPage->click();
    EXPECT_EQ(viewer.currentPage(), 2);
    viewer.LastPage->click();
    EXPECT_EQ(viewer.currentPage(), pages);
    EXPECT_FALSE(viewer.NextPage->isEnabled());
    EXPECT_EQ(viewer.PageText->text(), QStringLiteral("Page %1 of %1").arg(pages));
    viewer.FirstPage->click();
    EXPECT_EQ(viewer.currentPage(), 1);

    viewer.Zoom(150);
    EXPECT_DOUBLE_EQ(viewer.Preview->zoomFactor(), 1.5);
    EXPECT_EQ(viewer.ZoomList->currentData().toInt(), 150);
    viewer.Zoom(0);
    EXPECT_EQ(viewer.Preview->zoomMode(), QPrintPreviewWidget::FitInView);

    const QString path = dir.filePath("saved");
    const auto saved = ReportViewer::pdfFileChooser();
    ReportViewer::pdfFileChooser() = [&](QWidget*) { return path; };
    viewer.ExportButton->click();
    ReportViewer::pdfFileChooser() = saved;
    QFile pdf(path + ".pdf");
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST(ReportViewer, PrintsOnThePrinterChosenInThePrinterDialog) {
    QTemporaryDir dir;
    Report r;
    design(r);
    ReportViewer viewer;
    viewer.setReportSource(&r);
    FakeDialogs dialogs;
    QPrinter& printer = Dialogs::printer();
    const QString path = dir.filePath("printed.pdf");
    printer.setOutputFileName(path);

    dialogs.answerPrinterSetup(false); // cancelled: nothing printed
    viewer.PrintButton->click();
    EXPECT_FALSE(QFile::exists(path));

    dialogs.answerPrinterSetup(true);
    viewer.PrintButton->click();
    printer.setOutputFileName(QString());
    EXPECT_EQ(dialogs.recordsOf("PrinterSetup").size(), 2);
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty());
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

// The page numbers of a printed PDF, page by page, as their page headers read.
QList<int> printedPageNumbers(const QString& path) {
    static const QRegularExpression header(QStringLiteral("Page: (\\d+)"));
    QList<int> out;
    QStringList pages = pdfText(path, PdfLayout::Kept).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (const QString& page : pages) {
        const QRegularExpressionMatch m = header.match(page);
        out.append(m.hasMatch() ? m.captured(1).toInt() : 0);
    }
    return out;
}

TEST(ReportViewer, PrintsThePagesCopiesAndOrderThePrinterDialogAskedFor) {
    QTemporaryDir dir;
    Report r;
    design(r);
    r.SetText("Body", numberedLines(200));
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReportSource(&r);
    viewer.ViewReport();
    const int n = viewer.pageCount();
    ASSERT_GE(n, 4);
    QList<int> all;
    for (int i = 1; i <= n; ++i)
        all << i;

    struct Case {
        const char* what;
        QPrinter::PrintRange range;
        int from, to;
        int copies;
        bool collate;
        bool reverse;
        QList<int> expected;
    };
    const Case cases[] = {
        {"all", QPrinter::AllPages, 0, 0, 1, true, false, all},
        {"2-2", QPrinter::PageRange, 2, 2, 1, true, false, {2}},
        {"2-3", QPrinter::PageRange, 2, 3, 1, true, false, {2, 3}},
        {"last page", QPrinter::PageRange, n, n, 1, true, false, {n}},
        {"current page", QPrinter::CurrentPage, 0, 0, 1, true, false, {3}},
        {"2-3 last first", QPrinter::PageRange, 2, 3, 1, true, true, {3, 2}},
        {"2-3 twice collated", QPrinter::PageRange, 2, 3, 2, true, false, {2, 3, 2, 3}},
        {"2-3 twice not collated", QPrinter::PageRange, 2, 3, 2, false, false, {2, 2, 3, 3}},
    };
    FakeDialogs dialogs;
    QPrinter& printer = Dialogs::printer();
    for (const Case& c : cases) {
        // The printer holds what the dialog was answered with.
        const QString path = dir.filePath(QString(c.what) + ".pdf");
        printer.setOutputFileName(path);
        printer.setPrintRange(c.range);
        printer.setPageRanges(QPageRanges());
        if (c.from > 0)
            printer.setFromTo(c.from, c.to);
        printer.setCopyCount(c.copies);
        printer.setCollateCopies(c.collate);
        printer.setPageOrder(c.reverse ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
        viewer.ShowPage(3);
        viewer.PrintButton->click();
        EXPECT_EQ(printedPageNumbers(path), c.expected) << c.what;
    }
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty());

    // A range beyond the report prints nothing and says so.
    const QString beyond = dir.filePath("beyond.pdf");
    printer.setOutputFileName(beyond);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(n + 1, n + 2);
    printer.setCopyCount(1);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    viewer.PrintButton->click();
    EXPECT_FALSE(QFile::exists(beyond));
    ASSERT_EQ(dialogs.recordsOf("MsgBox").size(), 1);
    EXPECT_EQ(
        dialogs.recordsOf("MsgBox").first().text,
        QStringLiteral("Nothing was printed: the pages chosen are not in the report, which ends at page %1.")
            .arg(n));

    printer.setOutputFileName(QString());
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
}

TEST(ReportViewer, ThePrinterDialogOffersThePagesOfTurnedPaperAndThePreviewFollows) {
    QTemporaryDir dir;
    Report r;
    design(r);
    r.SetText("Body", numberedLines(70));
    const int portrait = int(r.paginate(QPageSize(QPageSize::A4), QPageLayout::Portrait).size());
    const int landscape = int(r.paginate(QPageSize(QPageSize::A4), QPageLayout::Landscape).size());
    ASSERT_GT(landscape, portrait);

    QPrinter& printer = Dialogs::printer();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setReportSource(&r);
    viewer.ViewReport();
    ASSERT_EQ(viewer.pageCount(), portrait);

    // In the dialog the vet turns the paper and asks for its last page alone.
    FakeDialogs dialogs;
    const QString path = dir.filePath("last.pdf");
    printer.setOutputFileName(path);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(landscape, landscape);
    viewer.PrintButton->click();

    ASSERT_EQ(dialogs.recordsOf("PrinterSetup").size(), 1);
    EXPECT_GE(dialogs.recordsOf("PrinterSetup").first().lastPage, landscape);
    EXPECT_EQ(printedPageNumbers(path), QList<int>{landscape});
    EXPECT_TRUE(dialogs.recordsOf("MsgBox").isEmpty());
    EXPECT_EQ(viewer.pageCount(), landscape);
    EXPECT_EQ(viewer.Preview->orientation(), QPageLayout::Landscape);

    printer.setOutputFileName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setPageRanges(QPageRanges());
}

} // namespace
