/*
 * Base window for report previews: a Help and a Close button along the top, and a report viewer
 * filling the rest. Subclasses pass the caption and the buttons' left edges. Each resize places
 * the viewer 380 twips down, just under the 375-twip buttons, and Close unloads the window.
 */
#include "reports/ReportViewerWindow.h"

#include "core/Globals.h"
#include "platform/Help.h"
#include "platform/ReportViewer.h"

#include <QPushButton>
#include <QResizeEvent>

ReportViewerWindow::ReportViewerWindow(QWidget* parent, const QString& caption, int helpLeft, int closeLeft)
    : Form(parent) {
    setCaption(caption);
    HHelp = new QPushButton(QStringLiteral("&Help"), this);
    HHelp->setGeometry(TwipsRect(helpLeft, 0, 1095, 375));
    CClose = new QPushButton(QStringLiteral("&Close"), this);
    CClose->setGeometry(TwipsRect(closeLeft, 0, 1095, 375));
    for (QPushButton* b : {HHelp, CClose})
        b->setAutoDefault(false);
    setCancelButton(CClose);
    CRViewer1 = new ReportViewer(this);
    Help::setTopic(this, 1129);
    connect(HHelp, &QPushButton::clicked, this, &ReportViewerWindow::HHelp_Click);
    connect(CClose, &QPushButton::clicked, this, &ReportViewerWindow::CClose_Click);
}

void ReportViewerWindow::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    Form_Resize();
}

void ReportViewerWindow::Form_Resize() {
    const int top = TwipsToPixels(380);
    // The height is clamped at zero when the window is shorter than the button strip.
    CRViewer1->setGeometry(0, top, width(), std::max(0, height() - top));
}

void ReportViewerWindow::HHelp_Click() {
    Help::setHelpFile(HelpFilePath);
    Help::showTopic(1129);
}

void ReportViewerWindow::CClose_Click() {
    Unload();
}
