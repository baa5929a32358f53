#include "reports/frmReportProfile.h"

#include "core/Globals.h"
#include "core/OpenCase.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/PlainTextLabel.h"
#include "platform/Recordset.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"
#include "reports/ReportDesigns.h"

#include <functional>

namespace {

const QString NoData = QStringLiteral("No Data");

// A field read one by one: "No Data" in place of a missing value.
QString textOrNoData(const Recordset& rs, const QString& name) {
    const QVariant v = rs.Field(name);
    return v.isNull() ? NoData : v.toString();
}

// A practice's detail on one printed line; "No Data" in place of a missing value.
QString practiceLineOrNoData(const Recordset& rs, const QString& name) {
    return PlainTextLine(textOrNoData(rs, name), PracticeLineLength);
}

// A part of the telephone line: a missing part is joined as empty text.
QString practicePart(const Recordset& rs, const QString& name) {
    return PlainTextLine(rs.Field(name).toString(), PracticeLineLength);
}

// Runs a step of the loading; an error is reported and the loading goes on.
bool attempt(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
        return false;
    }
}

// The first row of a query, or nullptr (reported once) when it cannot be read or has no row.
std::unique_ptr<Recordset> firstRow(Database& database, const QString& sql, const QString& whenNoRow = {}) {
    std::unique_ptr<Recordset> rs;
    attempt([&] {
        rs = database.OpenRecordset(sql);
        if (!rs->hasCurrent() && !whenNoRow.isEmpty())
            throw AppError(ErrNo::NoCurrentRecord, whenNoRow);
        rs->MoveFirst();
    });
    return rs && rs->hasCurrent() ? std::move(rs) : nullptr;
}

const char* const ProfileFields[] = {"Measure", "Morph", "Rhythm", "History", "Clin"};
const char* const PracticeTexts[] = {"Title", "Surgery", "Address1", "Address2", "TelFaxEMail"};

} // namespace

frmReportProfile::frmReportProfile(QWidget* parent)
    : ReportViewerWindow(parent, QStringLiteral("Disease Profiler...."), 0, 1200) {
    CRViewer1->setGeometry(TwipsRect(0, 360, 11000, 9000));
    resize(TwipsToPixels(11000), TwipsToPixels(10000));
}

Report& frmReportProfile::report() {
    static std::unique_ptr<Report> kept = CrystalReport3();
    return *kept;
}

void frmReportProfile::Form_Load() {
    Report& r = report();
    // The report object is reused: every text starts blank, so nothing of an earlier profile prints when
    // a source cannot be read.
    for (const char* name : ProfileFields)
        r.SetText(QLatin1String(name), QString());
    for (const char* name : PracticeTexts)
        r.SetText(QLatin1String(name), QString());
    r.setDataRow({});
    r.SetText(QStringLiteral("Breeds"), BreedPredispositionText);

    std::shared_ptr<Database> database;
    if (attempt([&] { database = Database::open(DatabasePath, DatabaseConnect()); })) {
        if (const std::unique_ptr<Recordset> profile =
                firstRow(*database, QStringLiteral("SELECT * FROM Profile"))) {
            attempt([&] {
                for (const char* name : ProfileFields)
                    r.SetText(QLatin1String(name), textOrNoData(*profile, QLatin1String(name)));
                r.SetDataSource(*profile);
            });
        }
        if (const std::unique_ptr<Recordset> practice =
                firstRow(*database, QStringLiteral("SELECT * FROM PERSONAL"), MissingPracticeMessage()))
            attempt([&] { FillProfilePractice(r, currentCase().species, *practice); });
    }
    attempt([&] {
        CRViewer1->setReportSource(&r);
        CRViewer1->ViewReport();
    });
}

void FillProfilePractice(Report& report, const QString& species, const Recordset& practice) {
    const QString word = species == QLatin1String("D") ? QStringLiteral("Canine") : QStringLiteral("Feline");
    report.SetText(QStringLiteral("Title"), QStringLiteral("Vantrel Vet ") +
                                                practiceLineOrNoData(practice, "currver") + QLatin1Char(' ') +
                                                word + QStringLiteral(" Disease Profile"));
    report.SetText(QStringLiteral("Surgery"), practiceLineOrNoData(practice, QStringLiteral("Surgery")));
    report.SetText(QStringLiteral("Address1"), practiceLineOrNoData(practice, QStringLiteral("Address 1")));
    report.SetText(QStringLiteral("Address2"), practiceLineOrNoData(practice, QStringLiteral("Address 2")));
    report.SetText(QStringLiteral("TelFaxEMail"),
                   QStringLiteral("Tel No: ") + practicePart(practice, QStringLiteral("Tel No")) +
                       QStringLiteral(", Fax No: ") + practicePart(practice, QStringLiteral("Fax No")) +
                       QStringLiteral(", e-mail: ") + practicePart(practice, QStringLiteral("E-Mail")));
}
