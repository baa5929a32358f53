#include "reports/frmReportProfile.h"

#include "core/Globals.h"
#include "platform/AppError.h"
#include "platform/Database.h"
#include "platform/Dialogs.h"
#include "platform/Recordset.h"
#include "platform/Report.h"
#include "platform/ReportViewer.h"
#include "reports/ReportDesigns.h"

#include <functional>

namespace {

const QString NoData = QStringLiteral("No Data");

// A field read one by one: "No Data" in place of a missing value.
QString textOrNoData(Recordset* rs, const QString& name) {
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord);
    const QVariant v = rs->Field(name);
    return v.isNull() ? NoData : v.toString();
}

// A part of the joined telephone line: a missing part is joined as empty text.
QString textOrEmpty(Recordset* rs, const QString& name) {
    if (!rs)
        throw AppError(ErrNo::NoCurrentRecord);
    return rs->Field(name).toString();
}

// Each step that fails is reported on its own and the loading goes on with the next one.
void attempt(const std::function<void()>& step) {
    try {
        step();
    } catch (const AppError& e) {
        Dialogs::MsgBox(e.description, Dialogs::vbCritical, MsgTitle);
    }
}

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
    std::shared_ptr<Database> database;
    std::unique_ptr<Recordset> profile;
    std::unique_ptr<Recordset> practice;
    attempt([&] { database = Database::open(DatabasePath, DatabaseConnect()); });
    attempt([&] {
        if (!database)
            throw AppError(ErrNo::DatabaseNotFound);
        profile = database->OpenRecordset(QStringLiteral("SELECT * FROM Profile"));
        profile->MoveFirst();
    });
    for (const char* name : {"Measure", "Morph", "Rhythm", "History", "Clin"})
        attempt([&] { r.SetText(QLatin1String(name), textOrNoData(profile.get(), QLatin1String(name))); });
    attempt([&] { r.SetText(QStringLiteral("Breeds"), BreedPredispositionText); });
    attempt([&] {
        if (!database)
            throw AppError(ErrNo::DatabaseNotFound);
        practice = database->OpenRecordset(QStringLiteral("SELECT * FROM PERSONAL"));
        practice->MoveFirst();
    });
    attempt([&] {
        const QString species =
            CurrentSpecies == QLatin1String("D") ? QStringLiteral("Canine") : QStringLiteral("Feline");
        r.SetText(QStringLiteral("Title"), QStringLiteral("Vantrel Vet ") +
                                               textOrNoData(practice.get(), "currver") + QLatin1Char(' ') +
                                               species + QStringLiteral(" Disease Profile"));
    });
    attempt([&] {
        r.SetText(QStringLiteral("Surgery"), textOrNoData(practice.get(), QStringLiteral("Surgery")));
    });
    attempt([&] {
        r.SetText(QStringLiteral("Address1"), textOrNoData(practice.get(), QStringLiteral("Address 1")));
    });
    attempt([&] {
        r.SetText(QStringLiteral("Address2"), textOrNoData(practice.get(), QStringLiteral("Address 2")));
    });
    attempt([&] {
        r.SetText(QStringLiteral("TelFaxEMail"),
                  QStringLiteral("Tel No: ") + textOrEmpty(practice.get(), QStringLiteral("Tel No")) +
                      QStringLiteral(", Fax No: ") + textOrEmpty(practice.get(), QStringLiteral("Fax No")) +
                      QStringLiteral(", e-mail: ") + textOrEmpty(practice.get(), QStringLiteral("E-Mail")));
    });
    attempt([&] {
        if (!profile)
            throw AppError(ErrNo::NoCurrentRecord);
        r.SetDataSource(*profile);
    });
    attempt([&] {
        CRViewer1->setReportSource(&r);
        CRViewer1->ViewReport();
    });
}
