#pragma once
// The disease-profile report window: shows the profile the disease profiles window has just built.
#include "platform/Forms.h"

#include <memory>

class QPushButton;
class Report;
class ReportViewer;

class frmReportProfile : public Form {
    Q_OBJECT
public:
    explicit frmReportProfile(QWidget* parent = nullptr);
    void Form_Load() override;

    QPushButton* HHelp;
    QPushButton* CClose;
    ReportViewer* CRViewer1;

    void HHelp_Click();
    void CClose_Click();
    void Form_Resize();

    // The report object: made at the first load and kept for the later ones.
    static Report& report();

protected:
    void resizeEvent(QResizeEvent* event) override;
};
