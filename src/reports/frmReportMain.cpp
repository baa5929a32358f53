/*
 * Builds, fills and shows the case report for the current case. loadReport reads the case's CLIENT
 * row twice: once with selected identity columns as the report's data source, and once with every
 * column for the measurement and findings texts. It also reads the practice row. FillCaseReport
 * then writes each text object by name, and the viewer shows the report. The design comes from
 * report(), built once per run; AttachGraphPictures hooks each graph section to reload its bitmap
 * from AppFolder whenever that section is formatted. The free functions turn stored values into
 * report text: size lines, the title, capped lists and case-insensitive bitmap lookup.
 */
#include "reports/frmReportMain.h"

#include "core/Conversions.h"
#include "core/Globals.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"
#include "reports/ReportDesigns.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The line break used inside report texts: the title and ReportLines join their lines with it.
const QChar CR(13);

// A null field gives an empty text.
QString textOf(const Recordset& rs, const QString& name) {
    const QVariant v = rs.Field(name);
    return v.isNull() ? QString() : v.toString();
}

// A stored text on one printed line, as PlainTextLine gives it.
QString lineOf(const Recordset& rs, const QString& name) {
    return PlainTextLine(textOf(rs, name));
}

// A practice's detail, with room for a long name or address line.
QString practiceLine(const QVariant& value) {
    // Practice details are cut at PracticeLineLength (200) rather than at PlainTextLine's length
    // without one, so a long practice name or address line still prints.
    return PlainTextLine(value.isNull() ? QString() : value.toString(), PracticeLineLength);
}

QString measure(const Recordset& rs, const char* name) {
    return FormatFixed2(rs.Field(QLatin1String(name)));
}

} // namespace

// Only dogs ("D") get a real size line; every other species gets the same note whatever the size.
// S, P, M and L map to words, so "L" gives "Size = Large adult". Any other code prints exactly as
// stored, without the "Size = " prefix, and null prints as empty.
QString SizeOfText(const QString& species, const QVariant& size) {
    if (species != QLatin1String("D"))
        return QStringLiteral("Size = Needed for dogs only");
    const QString code = size.isNull() ? QString() : size.toString();
    if (code == QLatin1String("S"))
        return QStringLiteral("Size = Small adult");
    if (code == QLatin1String("P"))
        return QStringLiteral("Size = Puppy");
    if (code == QLatin1String("M"))
        return QStringLiteral("Size = Medium adult");
    if (code == QLatin1String("L"))
        return QStringLiteral("Size = Large adult");
    return code;
}

// Two lines joined by CR: the program name and version numbers joined by dots, then "by" and the
// practice name cut by practiceLine.
QString CaseReportTitle(const QVariant& surgery) {
    return QStringLiteral("Vantrel ") + Str(VersionMajor) + QLatin1Char('.') + Trim(Str(VersionMinor)) +
           QLatin1Char('.') + Trim(Str(VersionRevision)) + QStringLiteral(" Report") + CR +
           QStringLiteral("by ") + practiceLine(surgery);
}

// Splits on CRLF, CR or LF, passes each line through PlainTextLine cut to
// PlainTextLabelLineLength, and joins the lines with CR, keeping at most mostLines of them. Each
// line found before a break ends with CR, and text after the last break has none. For example,
// "A\r\nB\nC" with mostLines 2 gives A, CR, B, CR, and C is dropped. Null gives an empty text.
QString ReportLines(const QVariant& text, qsizetype mostLines) {
    if (text.isNull())
        return {};
    // Each line on its own, so that no stored text can reorder or split the lines of a list.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QString stored = text.toString();
    QString lines;
    qsizetype from = 0, count = 0;
    // count rises once per break consumed, so the loop stops after mostLines lines even when more
    // breaks remain.
    for (QRegularExpressionMatchIterator it = lineEnd.globalMatch(stored); it.hasNext() && count < mostLines;
         ++count) {
        const QRegularExpressionMatch end = it.next();
        lines += PlainTextLine(stored.mid(from, end.capturedStart() - from), PlainTextLabelLineLength) + CR;
        from = end.capturedEnd();
    }
    // The piece after the last break is added only if it is non-empty and the cap is not yet
    // reached, so a text ending in a break adds nothing more.
    if (from < stored.size() && count < mostLines)
        lines += PlainTextLine(stored.mid(from), PlainTextLabelLineLength);
    return lines;
}

// Sets every text object the case report design leaves empty, using the same object names.
// Measurements come from caseRow through measure, findings through ReportLines, and the four
// differential keys are capped at MostDiseasesShown lines each.
void FillCaseReport(Report& report, const QString& species, const Recordset& identity,
                    const Recordset& caseRow, const Recordset& practice) {
    report.SetText(QStringLiteral("SexOf"),
                   QStringLiteral("Sex = ") + lineOf(identity, QStringLiteral("Sex")));
    // Size is read only for dogs; for other species an empty value is passed and SizeOfText
    // returns its note.
    report.SetText(QStringLiteral("SizeOf"),
                   SizeOfText(species, species == QLatin1String("D") ? identity.Field(QStringLiteral("Size"))
                                                                     : QVariant()));
    report.SetText(QStringLiteral("Title"), CaseReportTitle(practice.Field(QStringLiteral("Surgery"))));

    const Recordset& c = caseRow;
    report.SetText(QStringLiteral("PWave"), QStringLiteral("P wave height = ") + measure(c, "P Ht") +
                                                QStringLiteral(" mV, width = ") + measure(c, "P Width") +
                                                QStringLiteral(" mSec"));
    report.SetText(QStringLiteral("PRIntv"),
                   QStringLiteral("P-R interval= ") + measure(c, "P-R Intv") + QStringLiteral(" mSec"));
    report.SetText(QStringLiteral("QRSWave"), QStringLiteral("R wave height = ") + measure(c, "R Ht") +
                                                  QStringLiteral(" mV, ") + QStringLiteral("QRS width = ") +
                                                  measure(c, "QRS Width") + QStringLiteral(" mSec"));
    report.SetText(QStringLiteral("TWave"),
                   QStringLiteral("T wave height= ") + measure(c, "T Ht") + QStringLiteral(" mV"));
    report.SetText(QStringLiteral("STSeg"),
                   QStringLiteral("ST depression= ") + measure(c, "S-T Dep") + QStringLiteral(" mV"));
    report.SetText(QStringLiteral("QTInt"),
                   QStringLiteral("Q-T interval= ") + measure(c, "Q-T Intv") + QStringLiteral(" mSec"));
    report.SetText(QStringLiteral("HR"),
                   QStringLiteral("Heart rate= ") + measure(c, "Rate") + QStringLiteral(" bpm"));
    report.SetText(QStringLiteral("EAxis"),
                   QStringLiteral("Electrical axis= ") + measure(c, "E Axis") + QStringLiteral(" Degrees"));

    for (const char* name : {"Analysis", "Morph", "Rhythm", "Clin", "Hx"})
        report.SetText(QLatin1String(name), ReportLines(c.Field(QLatin1String(name))));
    const std::pair<const char*, const char*> keys[] = {{"AllKey", "Full Diff Dx"},
                                                        {"ECGKey", "ECG Diff Dx"},
                                                        {"HxKey", "Hx Diff Dx"},
                                                        {"ClinKey", "Clin Diff Dx"}};
    for (const auto& [object, field] : keys)
        report.SetText(QLatin1String(object), ReportLines(c.Field(QLatin1String(field)), MostDiseasesShown));

    // Every practice detail goes through practiceLine, so a null column prints as empty and a long
    // one is cut at PracticeLineLength.
    const auto detail = [&practice](const char* name) {
        return practiceLine(practice.Field(QLatin1String(name)));
    };
    report.SetText(QStringLiteral("Surgery"), detail("Surgery"));
    report.SetText(QStringLiteral("Address1"), detail("Address 1"));
    report.SetText(QStringLiteral("Address2"), detail("Address 2"));
    report.SetText(QStringLiteral("TelFaxEMail"), QStringLiteral("Tel: ") + detail("Tel No") +
                                                      QStringLiteral(", Fax No: ") + detail("Fax No") +
                                                      QStringLiteral(", e-mail: ") + detail("e-mail"));
}

// Tries the exact name first. If no such file exists, it takes the first directory entry that
// matches ignoring case. When nothing matches, the path stays as given and the returned QImage is
// null.
QImage LoadGraphBitmap(const QString& folder, const QString& fileName) {
    // The generator writes "All.BMP", the report asks for "All.bmp": one file whatever the case.
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    if (!QFileInfo::exists(path)) {
        const QStringList names = dir.entryList(QDir::Files);
        for (const QString& name : names)
            if (name.compare(fileName, Qt::CaseInsensitive) == 0) {
                path = dir.filePath(name);
                break;
            }
    }
    return QImage(path);
}

// Gives each of the four graph pictures a missing-file note and gives its section a format hook.
// The table pairs section, picture and bitmap, and its names must match the case report design.
// The hook captures report by reference, which holds because report() keeps the one design alive
// for the whole run.
void AttachGraphPictures(Report& report) {
    const std::pair<const char*, std::pair<const char*, const char*>> graphs[] = {
        {"Section7", {"Picture3", "All.bmp"}},
        {"Section8", {"Picture4", "ECG.bmp"}},
        {"Section9", {"Picture5", "Hx.bmp"}},
        {"Section10", {"Picture6", "Clin.bmp"}},
    };
    for (const auto& [section, graph] : graphs) {
        const QString picture = QLatin1String(graph.first);
        const QString file = QLatin1String(graph.second);
        if (ReportObject* object = report.object(picture))
            object->missingNote = QStringLiteral("Graph not available: %1 was not found.").arg(file);
        // Loaded whenever the section is formatted, so a new Graph shows at the next preview.
        report.section(QLatin1String(section))->format = [&report, picture, file] {
            report.setPicture(picture, LoadGraphBitmap(AppFolder, file));
        };
    }
}

frmReportMain::frmReportMain(QWidget* parent)
    : ReportViewerWindow(parent, QStringLiteral("Your report....."), 120, 1320) {
    resize(TwipsToPixels(11400), TwipsToPixels(10500));
}

// Built on the first call and kept in a function-local static; each load overwrites its texts and
// data source instead of building a new report.
Report& frmReportMain::report() {
    static std::unique_ptr<Report> kept = [] {
        std::unique_ptr<Report> r = CrystalReport1();
        AttachGraphPictures(*r);
        return r;
    }();
    return *kept;
}

// Any failure closes this window, and the exception then goes on to the caller.
void frmReportMain::Form_Load() {
    try {
        loadReport();
    } catch (...) {
        Unload(); // nothing half-loaded stays behind for the next preview
        throw;
    }
}

// All three recordsets come from one connection, with the current case number bound as the query
// parameter for the two CLIENT reads.
void frmReportMain::loadReport() {
    const std::shared_ptr<Database> database = Database::open(DatabasePath, DatabaseConnect());
    const QVariantList caseNo = {int(currentCase().caseNo)};
    auto identity = database->OpenRecordset(
        QStringLiteral("SELECT Date, Surname, Telephone, AnimalName, Species, Breed, Age, Sex, Size "
                       "FROM CLIENT WHERE CASENO = ?"),
        caseNo);
    auto caseRow = database->OpenRecordset(QStringLiteral("SELECT * FROM CLIENT WHERE CASENO = ?"), caseNo);
    auto practice = database->OpenRecordset(QStringLiteral("SELECT * FROM Personal"));

    // A missing practice row stops the load before the report is touched, with the message telling
    // how to enter the details.
    if (!practice->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord, MissingPracticeMessage());
    Report& r = report();
    FillCaseReport(r, currentCase().species, *identity, *caseRow, *practice);
    // Without a client row for the case there is nothing to use as the data source, so the load
    // stops with NoCurrentRecord.
    if (!identity->hasCurrent())
        throw AppError(ErrNo::NoCurrentRecord);
    // The identity row feeds the design's formulas: patient name, telephone, ECG date, species,
    // breed and age.
    r.SetDataSource(*identity);
    CRViewer1->setReportSource(&r);
    CRViewer1->ViewReport();
    // The recordsets are closed only after the viewer has been given the report and asked to show
    // it.
    identity->Close();
    caseRow->Close();
    practice->Close();
}
