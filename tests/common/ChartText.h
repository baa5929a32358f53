#pragma once
// The texts a result graph shows, read from its chart's scene as they are drawn: the numbers under the
// bars, the values over them, and the caption of the bar axis.
#include <QChart>
#include <QChartView>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QWidget>

struct ChartText {
    QString text;
    QRectF rect; // in the scene
    int pixelSize = 0;
};

struct ChartTexts {
    QRectF plot;             // the plot area in the scene
    QList<ChartText> ranks;  // under the plot: the bars' numbers
    QList<ChartText> values; // over the bars: numbers above the plot's bottom
    QStringList captions;    // under the plot, not a number
    QStringList scale;       // left of the plot: the vertical scale's numbers
};

inline ChartTexts chartTexts(QWidget* graph) {
    ChartTexts out;
    QChartView* view = graph->findChild<QChartView*>();
    QChart* chart = view->chart();
    out.plot = chart->mapRectToScene(chart->plotArea());
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible())
            continue;
        ChartText t;
        QFont font;
        if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item)) {
            t.text = rich->toPlainText();
            font = rich->font();
        } else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            t.text = simple->text();
            font = simple->font();
        } else {
            continue;
        }
        if (t.text.isEmpty())
            continue;
        t.rect = item->sceneBoundingRect();
        t.pixelSize = QFontInfo(font).pixelSize();
        const double x = t.rect.center().x();
        if (x < out.plot.left()) {
            out.scale.append(t.text);
            continue;
        }
        if (x > out.plot.right())
            continue;
        bool number = false;
        t.text.toDouble(&number);
        if (t.rect.top() >= out.plot.bottom() - 1) {
            if (number || t.text.contains(QLatin1String("...")) || t.text.contains(QChar(0x2026)))
                out.ranks.append(t);
            else
                out.captions.append(t.text);
        } else if (number) {
            out.values.append(t); // over its bar, up to the top of the plot and above it
        }
    }
    return out;
}
