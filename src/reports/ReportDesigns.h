#pragma once
// The two report designs: the case report and the disease-profile report. Each is data for the report
// engine: its sections, fixed texts, formulas, and the text and picture objects the windows fill.
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

class Report;

// The case report: patient details, measurements, analysis, findings, the four differentials with
// their graphs and the practice's details.
std::unique_ptr<Report> CrystalReport1();
// The disease-profile report: a disease's potential signs and breed predispositions, a fixed comment and
// the practice's details.
std::unique_ptr<Report> CrystalReport3();

// The fixed pictures of both designs: the program's mark, drawn to the given size in twips.
QImage ReportLogo(int widthTwips, int heightTwips);

// The engine's default form of a date in a formula ("31/12/2025"); a stored "YYYY-MM-DD" text is read as
// a date; anything else prints as it is.
QString ReportDateText(const QVariant& value);
// The most characters a report prints of one of the practice's details (its name, an address line, a
// number): room for a long name, never a page of it. Every stored text a report prints is one PlainTextLine.
inline constexpr qsizetype PracticeLineLength = 200;
// What to do when the PERSONAL row is missing, for the reports that print it.
QString MissingPracticeMessage();
// The fixed comment of the disease-profile report (two paragraphs, each ended by CR).
QString ProfileCommentText();
