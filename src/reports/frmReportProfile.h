#pragma once
// The disease-profile report window: shows the profile the disease profiles window has just built.
#include "reports/ReportViewerWindow.h"

#include <memory>

class Recordset;
class Report;

// The title and the practice's lines of the disease-profile report from the PERSONAL row; a field without
// a value prints "No Data", a missing part of the telephone line nothing.
void FillProfilePractice(Report& report, const QString& species, const Recordset& practice);

class frmReportProfile : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit frmReportProfile(QWidget* parent = nullptr);
    // Reads the Profile row and the practice's details and shows the report. A source that cannot be read
    // is reported once and its texts print blank.
    void Form_Load() override;

    // The report object: made at the first load and kept for the later ones.
    static Report& report();
};
