#pragma once
// The differential's ranking and the texts stored with a case, without widgets: the ranking queries of the
// four views, the percentages, the numbered lists (DiffDxText) and the graph values (GraphDataText), and
// reading both back for a review.
#include "core/Globals.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <optional>

namespace Diagnosis {

// The diagnosis filters in the order of their numbers.
inline const QStringList FilterNames = {
    QStringLiteral("No Filtering Applied"), QStringLiteral("Cardiac Disease"),
    QStringLiteral("None Cardiac Disease"), QStringLiteral("Artifacts or Drugs")};

struct RankingQuery {
    QString sql;
    QVariantList params;
};
// The ranking of one kind ("ECG", "Full", "Hx", "Clin"): the disease and its tally, ascending by tally
// (ties in table order), the case's own row left out, filter 1 to 3 limited to that FFilter class. Empty
// for a species code other than "D" and "C".
std::optional<RankingQuery> BuildRankingSql(const QString& Kind, int16_t filterNo, const QString& species);

struct RankedRow {
    QString disease;
    double tally = 0;
};

// One view's differential of N diseases, read from the last ranking row backwards.
struct Differential {
    QList<float> values;   // the graph's N points
    QStringList listItems; // " 1) name", or the one item "No Data"
    QString diffDxText;    // DiffDxText
    QString graphDataText; // GraphDataText
};
// rows: the ranking in query order; N must not exceed its size. Points 0 gives "No Data" and N zeros.
Differential FillDifferential(const QList<RankedRow>& rows, int16_t N, int16_t points);

// tally * 100 / points, rounded to single precision.
float percentage(double tally, int16_t points);
// A stored graph value: the percentage rounded to one decimal, as the graph writes it over its bar ("33.3",
// "100", "0.7", "112.5"). Texts stored cut to four characters (".666", "112.") are read as they stand.
QString graphDataItem(float percent);

inline const QString NoData = QStringLiteral("No Data");

// The list items of a stored DiffDxText (they begin with the digit: the leading blank is not kept), at most
// MostDiseasesShown of them.
QStringList RestoreList(const QString& diffDxText);
// The values of a stored GraphDataText, as the list splitter gives them: the count is the number of ";",
// at most MostDiseasesShown, and as many values are given.
QStringList graphDataItems(QString graphDataText, qsizetype& count);

// Graph texts.
QString freshTitle(int16_t n); // "Your Diff. Diagnosis for  25 diseases."
QString freshSubtitle(const QString& word,
                      const QString& filter); // "History Data Differential. Filter = ..."
QString reviewTitle(qsizetype count);         // "Differential diagnosis for  25 diseases"
QString reviewSubtitle(const QString& word, const QString& filter); // "Hx Data Differential: Filter = ..."

// Above this many points a graph is drawn with its many-points setting.
inline constexpr int ManyPointsAbove = 35;

} // namespace Diagnosis
