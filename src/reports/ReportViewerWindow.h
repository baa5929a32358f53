#pragma once
// A window that shows a report in the report viewer under a Help and a Close button; the viewer fills the
// window below the buttons.
#include "platform/Forms.h"

class QPushButton;
class ReportViewer;

class ReportViewerWindow : public Form {
    Q_OBJECT
public:
    QPushButton* HHelp;
    QPushButton* CClose;
    ReportViewer* CRViewer1;

    void HHelp_Click();
    void CClose_Click();
    void Form_Resize();

protected:
    // The buttons stand at the given left edges (in twips) along the top.
    ReportViewerWindow(QWidget* parent, const QString& caption, int helpLeft, int closeLeft);
    void resizeEvent(QResizeEvent* event) override;
};
