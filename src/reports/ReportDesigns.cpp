/*
 * Builds the two report designs as data for the report engine. Each design function adds sections,
 * fixed texts, lines, pictures and named formulas to a new Report and returns it for the caller to
 * fill. Helpers lay out the parts both designs share: a header with logo and title, a page footer
 * with print date, text and logo, and a practice-details footer. Formulas are lambdas the engine
 * calls with the report and the page number, and they read the current data row through field().
 * The logo is drawn in code, and the date and message texts are plain functions that other windows
 * call too.
 */
#include "reports/ReportDesigns.h"

#include "cases/CaseText.h"
#include "platform/Clock.h"
#include "platform/PlainTextLabel.h"
#include "platform/Report.h"

#include <QDate>
#include <QPainter>
#include <QPainterPath>

namespace {

// Point sizes for section headings and for the report-header title; headings inside a section pass
// 11 directly.
constexpr double Heading = 12;
constexpr double TitleSize = 16;
// The fixed text in the middle of every page footer in both designs.
const QString FooterLine = QStringLiteral("Vantrel Vet: ECG interpretation and differential diagnosis");

// A bold heading, kept on the page of what it heads.
void heading(Report& r, const QString& section, const QString& name, int left, int top, int width,
             const QString& text, double pointSize) {
    // Every heading is bold, and keepWithNext is set on the object addText returns; the size comes
    // from the caller, usually Heading or 11.
    r.addText(section, name, left, top, width, text, pointSize, true).keepWithNext = true;
}

// "Page: " and the number of the page it prints on.
void definePageNo(Report& r) {
    // The engine passes the page being printed, so each page prints its own number; both designs
    // place this formula at the right of their page header.
    r.defineFormula(QStringLiteral("PageNo"),
                    [](const Report&, int page) { return QStringLiteral("Page: ") + QString::number(page); });
}

// Adds a page-footer section 700 twips tall, with the print date at the left, the footer text in
// the middle and the logo at the right. The logo is drawn at the picture object's own width and
// height. PrintDate is a formula, so the date comes from Clock::today() when the page is printed
// and is formatted by ReportDateText.
void pageFooter(Report& r, const QString& section, const QString& text, const QString& special,
                const QString& picture, int pictureHeight) {
    r.addSection(section, ReportSectionKind::PageFooter, 700);
    r.addField(section, special, 60, 230, 1800, QStringLiteral("PrintDate"), 9);
    r.addText(section, QStringLiteral("Text14"), 1920, 230, 5600, text, 9);
    r.addPicture(section, picture, 7680, 0, 2595, pictureHeight, ReportLogo(2595, pictureHeight));
    r.defineFormula(QStringLiteral("PrintDate"),
                    [](const Report&, int) { return ReportDateText(Clock::today()); });
}

// Adds the report-footer section with the "prepared by" heading and four practice text objects
// that FillCaseReport sets by name. rows must hold at least four tops, one per object, in order.
// The section height is the last row plus 500, so rows {540, 900, 1260, 1680} give 2180.
void practiceFooter(Report& r, const QString& section, int top, const QList<int>& rows) {
    r.addSection(section, ReportSectionKind::ReportFooter, rows.last() + 500);
    heading(r, section, QStringLiteral("Text2"), 120, top, 10200,
            QStringLiteral("This Report has been prepared by:"), Heading);
    const QStringList names = {QStringLiteral("Surgery"), QStringLiteral("Address1"),
                               QStringLiteral("Address2"), QStringLiteral("TelFaxEMail")};
    for (int i = 0; i < names.size(); ++i)
        r.addText(section, names[i], 120, rows[i], 10200);
}

// Always uses the section name Section1. It places the logo at the left, a rule under the title
// area at 1080 and a full-width rule at 1400. The title text given here only holds the place: the
// case report's title is replaced through SetText("Title") when the report is filled.
void reportHeader(Report& r, int titleLeft, int titleTop, int titleWidth, const QString& designTitle) {
    r.addSection(QStringLiteral("Section1"), ReportSectionKind::ReportHeader, 1500);
    r.addPicture(QStringLiteral("Section1"), QStringLiteral("Picture1"), 120, 120, 2639, 1200,
                 ReportLogo(2639, 1200));
    r.addLine(QStringLiteral("Section1"), QStringLiteral("Line1"), titleLeft, 1080, titleWidth);
    r.addLine(QStringLiteral("Section1"), QStringLiteral("Line2"), 120, 1400, 10200);
    r.addText(QStringLiteral("Section1"), QStringLiteral("Title"), titleLeft, titleTop, titleWidth,
              designTitle, TitleSize, true);
}

// Reads the named field of the report's current data row as text; formulas call it with the report
// the engine passes in.
QString fieldText(const Report& r, const char* name) {
    return r.field(QLatin1String(name)).toString();
}

// A stored text of the row on one printed line, as every list and title shows it.
QString fieldLine(const Report& r, const char* name) {
    return PlainTextLine(fieldText(r, name));
}

} // namespace

// Renders a white bitmap with two stylised beats of a red trace across its width and the program's
// name in blue underneath.
QImage ReportLogo(int widthTwips, int heightTwips) {
    // Drawn at 200 dpi: sharp in print, small in the PDF.
    const int w = std::max(1, widthTwips * 200 / 1440);
    // Twips become pixels at 200 per 1440, rounded down and never below 1: a 2639 by 1200 twip
    // picture gives 2639*200/1440 = 366 by 1200*200/1440 = 166 pixels.
    const int h = std::max(1, heightTwips * 200 / 1440);
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath trace;
    // The baseline sits at 62% of the height, and the width is cut into ten steps; each beat spans
    // five, so the second beat ends at the right edge.
    const double base = h * 0.62;
    const double step = w / 10.0;
    trace.moveTo(0, base);
    for (int beat = 0; beat < 2; ++beat) {
        // Each beat is drawn in this order: a flat run, a small rounded bump, a short dip, the
        // tall spike to 8% from the top, a deeper dip back to the baseline, a flat stretch and a
        // wider rounded bump.
        const double x = beat * 5 * step;
        trace.lineTo(x + step, base);
        trace.quadTo(x + 1.3 * step, base - h * 0.1, x + 1.6 * step, base);
        trace.lineTo(x + 2.0 * step, base);
        trace.lineTo(x + 2.15 * step, base + h * 0.08);
        trace.lineTo(x + 2.35 * step, h * 0.08);
        trace.lineTo(x + 2.55 * step, base + h * 0.14);
        trace.lineTo(x + 2.7 * step, base);
        trace.lineTo(x + 3.3 * step, base);
        trace.quadTo(x + 3.8 * step, base - h * 0.16, x + 4.3 * step, base);
    }
    trace.lineTo(w, base);
    // The pen grows with the picture at h/40 but never drops below 1.5 pixels; at h = 166 it is
    // about 4.15.
    p.setPen(QPen(QColor(190, 20, 40), std::max(1.5, h / 40.0)));
    p.drawPath(trace);
    QFont f = Report::font(10, true);
    // The pixel size, a fifth of the height and at least 6, overrides the point size. The name is
    // centred in the band below 72% of the height, which is rows 119 to 165 when h = 166.
    f.setPixelSize(std::max(6, h / 5));
    p.setFont(f);
    p.setPen(QColor(20, 40, 110));
    p.drawText(QRect(0, int(h * 0.72), w, h - int(h * 0.72)), Qt::AlignCenter, QStringLiteral("Vantrel Vet"));
    return image;
}

// Null gives an empty text. A QDate prints as day/month/year. Any other value is read as an ISO
// date text, and if that fails, as with "unknown", the value's own text prints unchanged.
QString ReportDateText(const QVariant& value) {
    if (value.isNull())
        return {};
    QDate date = value.typeId() == QMetaType::QDate ? value.toDate()
                                                    : QDate::fromString(value.toString(), Qt::ISODate);
    if (!date.isValid())
        return value.toString();
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// loadReport in frmReportMain raises this with NoCurrentRecord when the Personal table has no
// current row.
QString MissingPracticeMessage() {
    return QStringLiteral("The practice's details are missing from the database. Fill them in with Edit > "
                          "Personalize, then open the report again.");
}

// Two paragraphs, each closed by CR; the second goes through fromUtf8 because it holds curly
// quotes and apostrophes.
QString ProfileCommentText() {
    return QStringLiteral("Unlike conventional text book descriptions of diseases Zelvar profiles detail "
                          "potential signs "
                          "associated with that disease. Recall that the Vantrel Vet's primary function is "
                          "to provide detailed "
                          "interpretations of ECG traces. History and Clinical data are there to aid "
                          "diagnostic acuity. They  "
                          "are not intended to be exhaustive, but do go a long way to that end.\r") +
           QString::fromUtf8(" To explain the extensive nature of some of the profiles one must keep in mind "
                             "that some diseases "
                             "\u2018contain\u2019 other diseases. By way of example, consider Cushing\u2019s "
                             "Disease. A dog "
                             "suffering from hyperadrenocorticalism can also have concurrent Diabetes "
                             "Mellitus. A dog suffering "
                             "Diabetes Mellitus may concurrently suffer Pancreatitis, CRF etc. In this way "
                             "the potential sign "
                             "space for Cushing\u2019s Disease mushrooms. This methodology allows the "
                             "Vantrel to look wider afield "
                             "when producing its differential diagnosis.\r");
}

// Builds the case report. The formulas come first and read the data row loadReport sets as the
// source. The sections follow: page header, page footer, report header, then detail sections for
// patient data, measurements, findings, other input and four graphs, then the practice footer.
// Text objects given no text here are filled by FillCaseReport, and the graph pictures by
// AttachGraphPictures, both using these same names, so renaming an object here means renaming it
// there too.
std::unique_ptr<Report> CrystalReport1() {
    auto r = std::make_unique<Report>();
    r->defineFormula(QStringLiteral("Patient"), [](const Report& rep, int) {
        return fieldLine(rep, "Animalname") + QLatin1Char(' ') + fieldLine(rep, "Surname");
    });
    definePageNo(*r);
    r->defineFormula(QStringLiteral("TelNo"), [](const Report& rep, int) {
        return QStringLiteral("Contact Tel. No. ") + fieldLine(rep, "Telephone");
    });
    r->defineFormula(QStringLiteral("DateOfECG"), [](const Report& rep, int) {
        return QStringLiteral("Date Of ECG: ") + ReportDateText(rep.field(QStringLiteral("Date")));
    });
    r->defineFormula(QStringLiteral("SpeciesOf"), [](const Report& rep, int) {
        // A case imported or written by another program may have no species, or one of its own.
        const QString word = SpeciesWord(fieldText(rep, "Species"));
        // An empty word from SpeciesWord prints as "Species = not recorded" rather than a bare
        // label.
        return QStringLiteral("Species = ") + (word.isEmpty() ? QStringLiteral("not recorded") : word);
    });
    r->defineFormula(QStringLiteral("BreedOf"), [](const Report& rep, int) {
        return QStringLiteral("Breed = ") + fieldLine(rep, "Breed");
    });
    r->defineFormula(QStringLiteral("AgeOf"),
                     [](const Report& rep, int) { return QStringLiteral("Age = ") + fieldLine(rep, "Age"); });

    // On every page the header shows the patient name in bold at the left and the page number at
    // the right.
    r->addSection(QStringLiteral("Section2"), ReportSectionKind::PageHeader, 600);
    r->addField(QStringLiteral("Section2"), QStringLiteral("Field1"), 120, 240, 7560,
                QStringLiteral("Patient"), 11, true);
    r->addField(QStringLiteral("Section2"), QStringLiteral("Field2"), 8040, 240, 2280,
                QStringLiteral("PageNo"), 11);
    pageFooter(*r, QStringLiteral("Section12"), FooterLine, QStringLiteral("Field28"),
               QStringLiteral("Picture2"), 600);
    reportHeader(*r, 3000, 240, 7320, QStringLiteral("Report Title "));

    const QString a = QStringLiteral("Section3");
    r->addSection(a, ReportSectionKind::Details, 2500);
    heading(*r, a, QStringLiteral("Text3"), 240, 300, 9960, QStringLiteral("Patient Details"), Heading);
    const QList<std::pair<const char*, const char*>> left = {
        {"Field3", "TelNo"}, {"Field4", "DateOfECG"}, {"Field5", "SpeciesOf"}, {"Field6", "BreedOf"}};
    // Left-column tops step by 360 twips: 960, 1320, 1680 and 2040. Age, sex and size on the right
    // use the first three tops, so each line sits level with its neighbour.
    for (int i = 0; i < left.size(); ++i)
        r->addField(a, QLatin1String(left[i].first), 240, 960 + 360 * i, 5280, QLatin1String(left[i].second));
    r->addField(a, QStringLiteral("Field7"), 5760, 960, 4560, QStringLiteral("AgeOf"));
    r->addText(a, QStringLiteral("SexOf"), 5760, 1320, 4560);
    r->addText(a, QStringLiteral("SizeOf"), 5760, 1680, 4560);

    const QString b = QStringLiteral("Section4");
    r->addSection(b, ReportSectionKind::Details, 5400);
    heading(*r, b, QStringLiteral("Text4"), 240, 40, 0, QStringLiteral("Input Summary"), Heading);
    heading(*r, b, QStringLiteral("Text5"), 120, 660, 0, QStringLiteral("ECG Data"), 11);
    heading(*r, b, QStringLiteral("Text6"), 120, 1020, 0, QStringLiteral("Measurements"), 11);
    // Tops of the eight measurement lines, about 480 twips apart. The names must match
    // FillCaseReport's SetText names, and both arrays must keep eight entries for the loop below.
    const int rows[] = {1560, 2040, 2520, 3000, 3525, 4005, 4485, 4965};
    const char* names[] = {"PWave", "PRIntv", "QRSWave", "TWave", "STSeg", "QTInt", "HR", "EAxis"};
    for (int i = 0; i < 8; ++i)
        r->addText(b, QLatin1String(names[i]), 120, rows[i], 5280);
    // A rule one twip wide and 3800 tall, between the measurement column, which ends at 5400, and
    // the analysis text, which starts at 5760.
    r->addLine(b, QStringLiteral("Line3"), 5580, 1500, 1, 3800);
    r->addText(b, QStringLiteral("Analysis"), 5760, 1500, 4560);

    const QString c = QStringLiteral("Section5");
    r->addSection(c, ReportSectionKind::Details, 1000);
    heading(*r, c, QStringLiteral("Text7"), 120, 120, 0, QStringLiteral("Morphological  Abnorm."), 11);
    r->addText(c, QStringLiteral("Morph"), 120, 540, 4920);
    heading(*r, c, QStringLiteral("Text9"), 5280, 120, 0, QStringLiteral("Rhythm Abnorm."), 11);
    r->addText(c, QStringLiteral("Rhythm"), 5280, 540, 5040);

    const QString d = QStringLiteral("Section6");
    r->addSection(d, ReportSectionKind::Details, 1600);
    heading(*r, d, QStringLiteral("Text10"), 120, 120, 10200, QStringLiteral("Other Input"), Heading);
    heading(*r, d, QStringLiteral("Text11"), 120, 660, 0, QStringLiteral("Historical Data"), 11);
    r->addText(d, QStringLiteral("Hx"), 120, 1200, 4920);
    heading(*r, d, QStringLiteral("Text12"), 5280, 660, 0, QStringLiteral("Clinical Data"), 11);
    r->addText(d, QStringLiteral("Clin"), 5280, 1200, 5040);

    r->addSection(QStringLiteral("Section7"), ReportSectionKind::Details, 5500);
    heading(*r, QStringLiteral("Section7"), QStringLiteral("Text13"), 311, 270, 0,
            QStringLiteral("Your Graphs"), Heading);
    // No image is given here; AttachGraphPictures hooks Section7 to load the full differential
    // graph into Picture3 each time the section is formatted, with AllKey as its key beneath.
    r->addPicture(QStringLiteral("Section7"), QStringLiteral("Picture3"), 120, 840, 9105, 3945);
    r->addText(QStringLiteral("Section7"), QStringLiteral("AllKey"), 120, 5085, 10080);
    // The three arrays pair by index: Section8 with Picture4 and ECGKey, Section9 with Picture5
    // and HxKey, and Section10 with Picture6 and ClinKey.
    const char* graphSections[] = {"Section8", "Section9", "Section10"};
    const char* graphPictures[] = {"Picture4", "Picture5", "Picture6"};
    const char* keys[] = {"ECGKey", "HxKey", "ClinKey"};
    for (int i = 0; i < 3; ++i) {
        const QString s = QLatin1String(graphSections[i]);
        r->addSection(s, ReportSectionKind::Details, 4700);
        r->addPicture(s, QLatin1String(graphPictures[i]), 120, 120, 9105, 3945);
        r->addText(s, QLatin1String(keys[i]), 120, 4320, 10200);
    }
    practiceFooter(*r, QStringLiteral("Section11"), 230, {540, 900, 1260, 1680});
    return r;
}

// Builds the disease-profile report on the same frame as the case report: page footer, header with
// logo and practice footer, with its own title position and a 599-twip footer picture. Its page
// header shows the disease name from the data row instead of the patient's. The detail sections
// hold text objects for breeds, measurements, morphology, rhythm, history and clinical signs,
// which are left empty here for the caller to set.
std::unique_ptr<Report> CrystalReport3() {
    auto r = std::make_unique<Report>();
    r->addSection(QStringLiteral("Section2"), ReportSectionKind::PageHeader, 600);
    // A profile can run over several pages: each carries its number beside the disease's name.
    definePageNo(*r);
    // The disease's stored name, on one plain line like every name a report prints.
    r->defineFormula(QStringLiteral("Disease"),
                     [](const Report& rep, int) { return fieldLine(rep, "Disease"); });
    r->addField(QStringLiteral("Section2"), QStringLiteral("Field4"), 120, 200, 7560,
                QStringLiteral("Disease"), 12, true);
    r->addField(QStringLiteral("Section2"), QStringLiteral("Field2"), 8040, 200, 2280,
                QStringLiteral("PageNo"), 11);
    pageFooter(*r, QStringLiteral("Section5"), FooterLine, QStringLiteral("Field8"),
               QStringLiteral("Picture2"), 599);
    reportHeader(*r, 2880, 300, 7440, QStringLiteral("title here"));

    r->addSection(QStringLiteral("Section3"), ReportSectionKind::Details, 1000);
    heading(*r, QStringLiteral("Section3"), QStringLiteral("Text1"), 120, 120, 10200,
            QStringLiteral("Breed Predispositions"), Heading);
    r->addText(QStringLiteral("Section3"), QStringLiteral("Breeds"), 120, 600, 10200);

    r->addSection(QStringLiteral("Section6"), ReportSectionKind::Details, 1000);
    heading(*r, QStringLiteral("Section6"), QStringLiteral("Text3"), 120, 240, 0,
            QStringLiteral("Potential ECG Measurements"), Heading);
    r->addText(QStringLiteral("Section6"), QStringLiteral("Measure"), 120, 660, 10200);

    r->addSection(QStringLiteral("Section7"), ReportSectionKind::Details, 1100);
    heading(*r, QStringLiteral("Section7"), QStringLiteral("Text6"), 60, 230, 4800,
            QStringLiteral("Potential ECG Wave Morphology"), Heading);
    r->addText(QStringLiteral("Section7"), QStringLiteral("Morph"), 120, 720, 4680);
    heading(*r, QStringLiteral("Section7"), QStringLiteral("Text4"), 5040, 240, 5280,
            QStringLiteral("Potential ECG Rhythm"), Heading);
    r->addText(QStringLiteral("Section7"), QStringLiteral("Rhythm"), 5040, 720, 5280);

    r->addSection(QStringLiteral("Section8"), ReportSectionKind::Details, 1100);
    heading(*r, QStringLiteral("Section8"), QStringLiteral("Text9"), 60, 230, 4800,
            QStringLiteral("Potential History"), Heading);
    r->addText(QStringLiteral("Section8"), QStringLiteral("History"), 120, 720, 4680);
    heading(*r, QStringLiteral("Section8"), QStringLiteral("Text10"), 5040, 240, 5280,
            QStringLiteral("Potential Clinical"), Heading);
    r->addText(QStringLiteral("Section8"), QStringLiteral("Clin"), 5040, 720, 5280);

    r->addSection(QStringLiteral("Section9"), ReportSectionKind::Details, 2400);
    heading(*r, QStringLiteral("Section9"), QStringLiteral("Text13"), 120, 120, 10200,
            QStringLiteral("Comments"), Heading);
    // The comment is the only body text the design sets itself, printed at 10 points.
    r->addText(QStringLiteral("Section9"), QStringLiteral("Text12"), 120, 420, 10200, ProfileCommentText(),
               10);

    practiceFooter(*r, QStringLiteral("Section4"), 240, {600, 960, 1320, 1680});
    return r;
}
