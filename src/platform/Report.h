#pragma once
// The report engine: a report design is data (sections holding named objects at twips positions) that is
// laid out on the pages of a printer or PDF file.
//
// Sections print in the engine's order: the report header once at the start, the page header at the top
// and the page footer at the bottom of every page, the details sections once each (the data source holds
// one row), the report footer once at the end. A text grows downwards as its lines need and pushes what
// follows; a section that does not fit on the rest of a page goes to the next one whole when it fits
// there, else it is broken between lines, never through a line of text or a picture.
//
// Text is always drawn as typed: no markup, no placeholders. CR, LF and CR LF each end a line. A text of
// the page header or footer keeps to one line: line ends print as blanks and a text too wide for its field
// is cut, ending in "...".
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class Recordset;

enum class ReportSectionKind { ReportHeader, PageHeader, Details, ReportFooter, PageFooter };

struct ReportObject {
    enum class Kind { Text, Field, Line, Picture };
    Kind kind = Kind::Text;
    QString name;
    // Twips from the section's top left. A width of 0 runs to the right margin; a text's height is what its
    // lines need (at least one line), a line's width and height give its other end.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString text;   // Text: the fixed or run-time text
    QString source; // Field: a formula's name, else a data field's name
    QImage picture; // Picture: a null image prints a plain frame with `missingNote`
    QString missingNote;
    double pointSize = 10;
    bool bold = false;
    bool keepWithNext = false; // a heading: never the last thing on a page with what it heads on the next
};

struct ReportSection {
    QString name;
    ReportSectionKind kind = ReportSectionKind::Details;
    int height = 0; // design height in twips; grows with its texts
    QList<ReportObject> objects;
    std::function<void()> format; // runs each time the section is formatted, before it is laid out
};

// One laid-out page: what to draw, in twips from the paper's top left corner.
struct ReportPageItem {
    enum class Kind { Text, Line, Picture, Frame };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text; // a Text's one line, a Frame's note
    QFont font;
    QImage picture;
    bool keepWithNext = false; // from its object
};
using ReportPage = QList<ReportPageItem>;

class Report {
public:
    // A formula's value from the data row and the number of the page it prints on.
    using Formula = std::function<QString(const Report& report, int pageNumber)>;

    static constexpr int TwipsPerPoint = 20;
    static constexpr int MarginTwips = 720; // half an inch on every side

    ReportSection& addSection(const QString& name, ReportSectionKind kind, int height);
    ReportObject& addText(const QString& section, const QString& name, int left, int top, int width,
                          const QString& text = {}, double pointSize = 10, bool bold = false);
    ReportObject& addField(const QString& section, const QString& name, int left, int top, int width,
                           const QString& source, double pointSize = 10, bool bold = false);
    ReportObject& addLine(const QString& section, const QString& name, int left, int top, int width,
                          int height = 0);
    ReportObject& addPicture(const QString& section, const QString& name, int left, int top, int width,
                             int height, const QImage& picture = {});
    void defineFormula(const QString& name, Formula formula);

    ReportSection* section(const QString& name);
    ReportObject* object(const QString& name); // nullptr when the design has none of that name
    const ReportObject* object(const QString& name) const;

    // A text object's text; AppError 3265 for a name that is not a text object of the design.
    void SetText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    // A picture object's displayed picture; a null image prints the frame with its note.
    void setPicture(const QString& name, const QImage& picture);

    // The current row of rs becomes the data row the fields and formulas read. Field names are matched
    // without regard to case.
    void SetDataSource(Recordset& rs);
    void setDataRow(const QVariantMap& row);
    QVariant field(const QString& name) const; // null when the row has no such field
    // A field object's text: its formula's value, else the data field's value as text.
    QString fieldText(const ReportObject& object, int pageNumber) const;

    static QFont font(double pointSize, bool bold = false); // Times New Roman, else a serif of its metrics

    // Laid out on pages of the given size (portrait). The sections' format handlers run first.
    QList<ReportPage> paginate(const QPageSize& size,
                               QPageLayout::Orientation orientation = QPageLayout::Portrait);
    // Draws every page on the device, with newPage() between pages; the layout follows the device's
    // page size. A QPrinter must be set to full page.
    void render(QPagedPaintDevice& device);
    // Draws the given pages (numbers from 1, in the order given, a page as often as it is listed) on the
    // device, with newPage() between them. Nothing is drawn, and the device is not opened, for no page.
    static void print(QPagedPaintDevice& device, const QList<ReportPage>& pages, const QList<int>& order);
    static void drawPage(QPainter& painter, const ReportPage& page);
    // AppError 75 when the file cannot be written.
    void exportPdf(const QString& path, const QPageLayout& layout);
    // The texts of every page, line by line in reading order; for checks.
    static QStringList pageTexts(const ReportPage& page);

private:
    struct Band {
        int height = 0;
        QList<ReportPageItem> items; // y from the band's top
    };
    Band layoutSection(const ReportSection& section, int contentWidth, int pageNumber) const;
    void layoutText(Band& band, const ReportObject& object, const QString& text, int contentWidth,
                    bool singleLine) const;

    QList<ReportSection> sections_;
    QMap<QString, Formula> formulas_; // by lower-case name
    QVariantMap row_;                 // by lower-case field name
};
