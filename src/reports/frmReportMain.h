#pragma once
// The case report window: the open case's report (patient, measurements, analysis, findings, the four
// stored differentials with their graphs, the practice's details) in the report viewer.
#include "reports/ReportViewerWindow.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <limits>

class Recordset;
class Report;

// The size line: a dog's size class in words (another stored value as it is), for a cat a fixed text.
QString SizeOfText(const QString& species, const QVariant& size);
// "Vantrel  2.0.35 Report", CR, "by " and the practice's name.
QString CaseReportTitle(const QVariant& surgery);
// A stored text line by line, each line as PlainTextLine gives it and ended by a single CR, at most
// mostLines of them; an empty field gives an empty text.
QString ReportLines(const QVariant& text, qsizetype mostLines = std::numeric_limits<qsizetype>::max());
// Sets every text object of the case report from the case's identity row, its whole CLIENT row and the
// PERSONAL row. A field without a value prints as blank.
void FillCaseReport(Report& report, const QString& species, const Recordset& identity,
                    const Recordset& caseRow, const Recordset& practice);
// A graph bitmap of the program folder, its name matched without regard to case; a null image when it is
// missing or unreadable.
QImage LoadGraphBitmap(const QString& folder, const QString& fileName);
// The case report design with its four graph pictures loaded from the program folder whenever their
// sections are formatted.
void AttachGraphPictures(Report& report);

class frmReportMain : public ReportViewerWindow {
    Q_OBJECT
public:
    explicit frmReportMain(QWidget* parent = nullptr);
    // Reads the case and the practice and shows the report. An error (no such case, no practice row, no
    // database) unloads the window again and reaches the caller.
    void Form_Load() override;

    // The report object: made at the first load and kept for the later ones, after an unload too.
    static Report& report();

private:
    void loadReport();
};
