/*
 * Shows a Report in a print preview, with a toolbar for paging, zoom, printing and PDF export. The
 * preview draws through paintRequested, which renders the report on the viewer's own
 * high-resolution printer_. ViewReport copies the paper of the shared printer from Dialogs onto
 * printer_ and reloads the preview. Printing uses the shared printer instead: the report is
 * paginated again on the paper chosen in the dialog, and PrintedPages turns the dialog's range,
 * order, copies and collation into the page numbers to send. setReportSource must come first;
 * until then the preview, printing and export produce nothing.
 */
#include "platform/ReportViewer.h"

#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Report.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageRanges>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// With a text the button shows that text and no icon; either way it is flat until hovered
// (auto-raise).
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& tip, QStyle::StandardPixmap icon,
                        const QString& text = {}) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    if (text.isEmpty())
        b->setIcon(parent->style()->standardIcon(icon));
    else
        b->setText(text);
    b->setAutoRaise(true);
    return b;
}

} // namespace

// Returns one entry per page to print, in printing order. For example, 3 pages, all chosen, last
// page first, 2 copies on a printer that cannot make copies itself: collated gives 3,2,1,3,2,1 and
// uncollated gives 3,3,2,2,1,1.
QList<int> PrintedPages(const QPrinter& printer, int pageCount, int currentPage) {
    QList<int> chosen;
    const QPageRanges ranges = printer.pageRanges();
    for (int page = 1; page <= pageCount; ++page) {
        switch (printer.printRange()) {
        case QPrinter::PageRange:
            // A page range with no ranges set chooses every page; ranged pages beyond pageCount
            // are never reached by the loop, so a range lying wholly past the end gives an empty
            // list.
            if (ranges.isEmpty() || ranges.contains(page))
                chosen.append(page);
            break;
        case QPrinter::CurrentPage:
            if (page == currentPage)
                chosen.append(page);
            break;
        default:
            chosen.append(page);
            break;
        }
    }
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(chosen.begin(), chosen.end());
    // A printer that makes its own copies gets each page once; otherwise the copies are made here
    // by repeating pages, at least once even for a copy count of 0.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QList<int> out;
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            out += chosen;
    } else {
        for (int page : chosen)
            out += QList<int>(copies, page);
    }
    return out;
}

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent), printer_(QPrinter::HighResolution) {
    // Full page, so the report's twips from the paper's corner are not shifted by the printer's
    // margins.
    printer_.setFullPage(true);
    FirstPage = toolButton(this, "FirstPage", tr("First page"), QStyle::SP_MediaSkipBackward);
    PreviousPage = toolButton(this, "PreviousPage", tr("Previous page"), QStyle::SP_MediaSeekBackward);
    NextPage = toolButton(this, "NextPage", tr("Next page"), QStyle::SP_MediaSeekForward);
    LastPage = toolButton(this, "LastPage", tr("Last page"), QStyle::SP_MediaSkipForward);
    PageText = new QLabel(this);
    PageText->setObjectName("PageText");
    ZoomList = new QComboBox(this);
    ZoomList->setObjectName("ZoomList");
    // Item data 0 stands for fitting the whole page, which Zoom takes for any value of 0 or less.
    ZoomList->addItem(tr("Whole page"), 0);
    for (int percent : {50, 75, 100, 125, 150, 200})
        ZoomList->addItem(QStringLiteral("%1%").arg(percent), percent);
    PrintButton = toolButton(this, "PrintButton", tr("Print the report"), QStyle::SP_FileIcon, tr("Print"));
    ExportButton = toolButton(this, "ExportButton", tr("Save the report as a PDF file"), QStyle::SP_FileIcon,
                              tr("Save PDF"));

    Preview = new QPrintPreviewWidget(&printer_, this);
    Preview->setObjectName("Preview");
    Preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    Preview->fitInView();

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    for (QWidget* w : std::initializer_list<QWidget*>{FirstPage, PreviousPage, PageText, NextPage, LastPage,
                                                      ZoomList, PrintButton, ExportButton})
        bar->addWidget(w);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(Preview, 1);

    // Runs on each preview update; with no report the preview stays blank, and an AppError is
    // shown in a message box instead of leaving the signal handler.
    connect(Preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (!report_)
            return;
        try {
            report_->render(*printer);
        } catch (const AppError& e) {
            Dialogs::MsgBox(e.description, Dialogs::vbCritical);
        }
    });
    // Keeps the page label and buttons in step whenever the preview reloads and its page count may
    // change.
    connect(Preview, &QPrintPreviewWidget::previewChanged, this, &ReportViewer::showPageText);
    connect(FirstPage, &QToolButton::clicked, this, &ReportViewer::ShowFirstPage);
    connect(PreviousPage, &QToolButton::clicked, this, &ReportViewer::ShowPreviousPage);
    connect(NextPage, &QToolButton::clicked, this, &ReportViewer::ShowNextPage);
    connect(LastPage, &QToolButton::clicked, this, &ReportViewer::ShowLastPage);
    connect(ZoomList, &QComboBox::activated, this,
            [this](int index) { Zoom(ZoomList->itemData(index).toInt()); });
    connect(PrintButton, &QToolButton::clicked, this, &ReportViewer::PrintReport);
    connect(ExportButton, &QToolButton::clicked, this, &ReportViewer::ExportReport);
    showPageText();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(Report* report) {
    report_ = report;
}

QPageLayout ReportViewer::pageLayout() const {
    // The paper of the printer chosen in the printer set-up; the report keeps its own margins.
    const QPageLayout chosen = Dialogs::printer().pageLayout();
    // Zero margins, since printer_ is full page and the report lays out MarginTwips itself.
    return QPageLayout(chosen.pageSize(), chosen.orientation(), QMarginsF(0, 0, 0, 0));
}

// The paper is read from the shared printer on every call, so a change made in printer set-up
// shows on the next call.
void ReportViewer::ViewReport() {
    printer_.setPageLayout(pageLayout());
    Preview->updatePreview();
    Preview->setCurrentPage(1);
    showPageText();
}

int ReportViewer::pageCount() const {
    return Preview->pageCount();
}

int ReportViewer::currentPage() const {
    return Preview->currentPage();
}

void ReportViewer::ShowPage(int page) {
    // Clamped to 1 through pageCount, and to 1 when there are no pages; e.g. page 0 shows page 1,
    // so Previous on the first page and Next on the last do no harm.
    Preview->setCurrentPage(std::clamp(page, 1, std::max(1, pageCount())));
    showPageText();
}

void ReportViewer::ShowFirstPage() {
    ShowPage(1);
}

void ReportViewer::ShowPreviousPage() {
    ShowPage(currentPage() - 1);
}

void ReportViewer::ShowNextPage() {
    ShowPage(currentPage() + 1);
}

void ReportViewer::ShowLastPage() {
    ShowPage(pageCount());
}

// A percent not in the list, such as 90, still zooms but leaves the list's selection as it was.
void ReportViewer::Zoom(int percent) {
    if (percent <= 0) {
        Preview->setZoomMode(QPrintPreviewWidget::FitInView);
    } else {
        Preview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        Preview->setZoomFactor(percent / 100.0);
    }
    const int index = ZoomList->findData(std::max(percent, 0));
    if (index >= 0)
        ZoomList->setCurrentIndex(index);
}

void ReportViewer::showPageText() {
    const int count = pageCount();
    PageText->setText(count > 0 ? tr("Page %1 of %2").arg(currentPage()).arg(count) : QString());
    FirstPage->setEnabled(currentPage() > 1);
    PreviousPage->setEnabled(currentPage() > 1);
    NextPage->setEnabled(currentPage() < count);
    LastPage->setEnabled(currentPage() < count);
}

// Needs report_ set. Lays the report out four times (two sizes, two orientations) and never
// returns fewer than the preview's page count. boundedTo takes the smaller width and the smaller
// height separately, so 612x792 and 595x842 points give 595x792, which need not be a real sheet.
int ReportViewer::mostPagesOnChoosablePaper() const {
    // The dialog's page range is fixed before the vet may turn or change the paper in it, so it offers
    // the pages of the longest layout: the paper shown either way round, and the smallest sheet the
    // printer takes.
    const QPageLayout shown = pageLayout();
    QSizeF smallest = shown.pageSize().size(QPageSize::Point);
    for (const QPageSize& size :
         QPrinterInfo::printerInfo(Dialogs::printer().printerName()).supportedPageSizes())
        smallest = smallest.boundedTo(size.size(QPageSize::Point));
    int most = pageCount();
    for (const QPageSize& size : {shown.pageSize(), QPageSize(smallest, QPageSize::Point)})
        for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape})
            most = std::max(most, int(report_->paginate(size, orientation).size()));
    return most;
}

void ReportViewer::PrintReport() {
    // Nothing happens when there is no report or the dialog is cancelled.
    if (!report_ || !Dialogs::PrintDialog(this, mostPagesOnChoosablePaper()))
        return;
    printAsChosen();
    // The preview follows the paper chosen, so what it shows is what was printed.
    const int page = currentPage();
    printer_.setPageLayout(pageLayout());
    Preview->updatePreview();
    ShowPage(page);
}

void ReportViewer::printAsChosen() {
    try {
        QPrinter& printer = Dialogs::printer();
        printer.setFullPage(true);
        // Laid out again on the paper chosen in the dialog, which may change the number of pages.
        const QPageLayout layout = printer.pageLayout();
        const QList<ReportPage> pages = report_->paginate(layout.pageSize(), layout.orientation());
        // For a current-page print this is the preview's page number, still from the layout before
        // this pagination.
        const QList<int> order = PrintedPages(printer, int(pages.size()), currentPage());
        // Only empty when every chosen page lies past the end of this layout.
        if (order.isEmpty()) {
            Dialogs::MsgBox(tr("Nothing was printed: the pages chosen are not in the report, which ends at "
                               "page %1.")
                                .arg(pages.size()),
                            Dialogs::vbExclamation);
            return;
        }
        Report::print(printer, pages, order);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical);
    }
}

// An empty path means the file dialog was cancelled. ".pdf" is appended unless the name already
// ends with it in any case: "out" becomes "out.pdf", while "OUT.PDF" stays unchanged.
void ReportViewer::ExportReport() {
    if (!report_)
        return;
    QString path = pdfFileChooser()(this);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        exportPdf(path);
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical);
    }
}

// Uses the paper of the shared printer, the same layout the preview shows after ViewReport.
void ReportViewer::exportPdf(const QString& path) {
    if (report_)
        report_->exportPdf(path, pageLayout());
}

// Returns a reference to one static chooser shared by all viewers, so assigning to it replaces the
// save-file dialog for every viewer.
std::function<QString(QWidget*)>& ReportViewer::pdfFileChooser() {
    static std::function<QString(QWidget*)> chooser = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, tr("Save the report as PDF"), QString(),
                                            tr("PDF files (*.pdf)"));
    };
    return chooser;
}
