#include "diagnosis/DiffDx.h"

#include "core/Conversions.h"
#include "core/Helpers.h"
#include "core/ReferenceData.h"
#include "diagnosis/Tally.h"
#include "platform/Database.h"
#include "platform/GraphControl.h"

#include <algorithm>

namespace Diagnosis {

std::optional<RankingQuery> BuildRankingSql(const QString& Kind, int16_t filterNo, const QString& species) {
    const std::optional<Species> s = speciesOf(species);
    if (!s)
        return std::nullopt;
    // The table comes from the species; the values are bound. The case's own row is never a diagnosis:
    // its tallies count every datapoint, so it would head every view. The ranking reads this connection's
    // copy of its last run, never the tally table another computer may have scored since.
    const QString table = quoteName(runTallyTableName(*s));
    const QString column = quoteName(Kind + QStringLiteral(" Tally"));
    RankingQuery q;
    q.sql = QStringLiteral("SELECT [Disease], %1 FROM %2 WHERE [Disease] <> ?").arg(column, table);
    q.params = {ReferenceData::CaseRowName};
    if (filterNo != 0) {
        q.sql += QStringLiteral(" AND [FFilter] = ?");
        q.params.append(filterNo);
    }
    q.sql += QStringLiteral(" ORDER BY %1, rowid").arg(column);
    return q;
}

float percentage(double tally, int16_t points) {
    return CSng(tally * 100 / points);
}

QString graphDataItem(float percent) {
    // The text the graph writes over the bar, so that a review and the report show what the run showed.
    return graphValueText(percent);
}

Differential FillDifferential(const QList<RankedRow>& rows, int16_t N, int16_t points) {
    Differential d;
    if (points == 0) {
        d.diffDxText = NoData;
        d.listItems = {NoData};
        for (int i = 1; i <= N; ++i) {
            d.values.append(0);
            d.graphDataText += QStringLiteral("0;");
        }
        return d;
    }
    for (int i = 1; i <= N; ++i) {
        const RankedRow& row = rows.at(rows.size() - i);
        const float p = percentage(row.tally, points);
        const QString line = Str(i) + QStringLiteral(") ") + row.disease;
        d.values.append(p);
        d.listItems.append(line);
        d.graphDataText += graphDataItem(p) + QLatin1Char(';');
        d.diffDxText += line + QStringLiteral("\r\n");
    }
    return d;
}

QStringList RestoreList(const QString& diffDxText) {
    QString text = diffDxText;
    const qsizetype count = std::min<qsizetype>(text.count(QLatin1Char(')')), MostDiseasesShown);
    if (count == 0)
        return {NoData};
    QStringList items;
    for (int i = 1; i <= count; ++i) {
        const int p = InStr(text, Str(i + 1) + QLatin1Char(')'));
        if (p == 0) {
            // The last item: without its leading blank and its line end.
            items.append(Mid(text, 2, std::max(0, int(text.size()) - 3)));
            break;
        }
        items.append(Mid(text, 2, std::max(0, p - 4)));
        text = Mid(text, p);
    }
    return items;
}

QStringList graphDataItems(QString graphDataText, qsizetype& count) {
    QStringList parts;
    SplitList(graphDataText, parts, count);
    count = std::min<qsizetype>(count, MostDiseasesShown);
    return parts.mid(0, count);
}

QString freshTitle(int16_t n) {
    return QStringLiteral("Your Diff. Diagnosis for ") + Str(n) + QStringLiteral(" diseases.");
}

QString freshSubtitle(const QString& word, const QString& filter) {
    return word + QStringLiteral(" Data Differential. Filter = ") + filter;
}

QString reviewTitle(qsizetype count) {
    return QStringLiteral("Differential diagnosis for ") + Str(count) + QStringLiteral(" diseases");
}

QString reviewSubtitle(const QString& word, const QString& filter) {
    return word + QStringLiteral(" Data Differential: Filter = ") + filter;
}

} // namespace Diagnosis
