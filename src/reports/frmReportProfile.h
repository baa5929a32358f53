#pragma once
// The disease-profile report window: shows the profile the disease profiles window has just built.
#include "reports/ReportViewerWindow.h"

#include <memory>

class Report;

class frmReportProfile : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit frmReportProfile(QWidget* parent = nullptr);
    void Form_Load() override;

    // The report object: made at the first load and kept for the later ones.
    static Report& report();
};
