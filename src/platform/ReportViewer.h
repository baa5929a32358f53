#pragma once
// The report viewer: shows a report's pages with page navigation and zoom, prints it through the printer
// dialog and saves it as a PDF file.
#include <QPrinter>
#include <QWidget>

#include <functional>

// The pages to print, numbers from 1 in printing order, for what the printer dialog asked: all pages, a
// range or the current page; last page first when asked; and the copies, whole sets when collated, else
// each page its copies in turn, unless the printer makes the copies itself. Empty when the range holds
// none of the report's pages.
QList<int> PrintedPages(const QPrinter& printer, int pageCount, int currentPage);

class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QToolButton;
class Report;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // The report shown; the viewer does not own it.
    void setReportSource(Report* report);
    Report* ReportSource() const { return report_; }
    // Lays the report out on the pages of the chosen printer and shows its first page.
    void ViewReport();

    int pageCount() const;
    int currentPage() const; // from 1
    void ShowPage(int page);
    void ShowFirstPage();
    void ShowPreviousPage();
    void ShowNextPage();
    void ShowLastPage();
    // Zoom in percent of the page's real size; 0 fits the whole page into the view.
    void Zoom(int percent);

    // The printer dialog, then the report on the printer chosen. Errors are shown in a message box.
    void PrintReport();
    // Asks for a file name, then saves the report there as PDF. Errors are shown in a message box.
    void ExportReport();
    // AppError when the file cannot be written.
    void exportPdf(const QString& path);

    // Asks for the PDF file to save; "" cancels. Tests replace it.
    static std::function<QString(QWidget* parent)>& pdfFileChooser();

    QToolButton* FirstPage;
    QToolButton* PreviousPage;
    QToolButton* NextPage;
    QToolButton* LastPage;
    QLabel* PageText;
    QComboBox* ZoomList;
    QToolButton* PrintButton;
    QToolButton* ExportButton;
    QPrintPreviewWidget* Preview;

private:
    void showPageText();
    int mostPagesOnChoosablePaper() const;
    void printAsChosen();
    QPageLayout pageLayout() const;

    Report* report_ = nullptr;
    QPrinter printer_;
};
