// The result graph: points given in turn, stored value texts, the draw and the bitmap it writes.
#include "platform/AppError.h"
#include "platform/Forms.h"
#include "platform/GraphControl.h"

#include "common/ChartText.h"

#include <QApplication>
#include <QChartView>
#include <QFile>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QToolTip>
#include <QValueAxis>
#include <gtest/gtest.h>

namespace {

TEST(GraphControl, ValuesFillTheCurrentPointAndMoveOn) {
    GraphControl g;
    g.setNumPoints(3);
    g.setThisPoint(1);
    g.setGraphData(66.666664);
    g.setGraphDataText("33.3");
    g.setGraphDataText(".666");
    g.setGraphData(5); // past the last point: dropped
    EXPECT_EQ(g.numPoints(), 3);
    const QList<double> v = g.values();
    EXPECT_NEAR(v[0], 66.666664, 1e-6);
    EXPECT_DOUBLE_EQ(v[1], 33.3);
    EXPECT_DOUBLE_EQ(v[2], 0.666);
    // A new number of points starts again from zeros at the first point.
    g.setNumPoints(2);
    EXPECT_EQ(g.values(), QList<double>({0, 0}));
    EXPECT_EQ(g.thisPoint(), 1);
}

TEST(GraphControl, StoredTextsGiveTheNumberTheyBeginWith) {
    GraphControl g;
    g.setNumPoints(4);
    for (const char* t : {"112.", "0", "", "abc"})
        g.setGraphDataText(t);
    EXPECT_EQ(g.values(), QList<double>({112, 0, 0, 0}));
}

TEST(GraphControl, SettingsShowAtTheNextDraw) {
    GraphControl g;
    g.setTitle("Title");
    g.setSubtitle("Sub");
    g.setNumPoints(2);
    g.setGraphData(10);
    g.setGraphData(20);
    g.setManyPoints(true);
    EXPECT_TRUE(g.drawnValues().isEmpty());
    g.setDrawMode(GraphControl::DrawActionDraw);
    EXPECT_EQ(g.drawnValues(), QList<double>({10, 20}));
    EXPECT_EQ(g.drawnTitle(), "Title");
    EXPECT_EQ(g.drawnSubtitle(), "Sub");
    EXPECT_TRUE(g.drawnWithManyPoints());
    EXPECT_DOUBLE_EQ(g.axisMinimum(), 0);
    EXPECT_DOUBLE_EQ(g.axisMaximum(), 100);
}

TEST(GraphControl, WritesTheGraphAsAWindowsBitmap) {
    QTemporaryDir dir;
    GraphControl g;
    g.resize(400, 250);
    g.show();
    g.setNumPoints(3);
    for (double v : {80.0, 50.0, 20.0})
        g.setGraphData(v);
    g.setDrawMode(GraphControl::DrawActionDraw);
    g.setImageFile(dir.filePath("All.BMP"));
    g.setDrawMode(GraphControl::DrawActionWriteImage);
    QFile f(dir.filePath("All.BMP"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), QByteArray("BM"));
    f.close();
    const QImage image(dir.filePath("All.BMP"), "BMP");
    EXPECT_EQ(image.size(), g.size() * GraphControl::ImageScale); // with no image size: the size on screen

    g.setImageFile(dir.filePath("missing/folder/All.BMP"));
    EXPECT_THROW(g.setDrawMode(GraphControl::DrawActionWriteImage), AppError);
}

TEST(GraphControl, TheBitmapWrittenRightAfterADrawCarriesItsTitles) {
    // The generator shows each view and writes its bitmap for the case report at once, with no event
    // processed in between.
    QTemporaryDir dir;
    GraphControl g;
    g.resize(609, 265);
    g.show();
    g.setTitle("Your Diff. Diagnosis for 3 diseases.");
    g.setSubtitle("History Data Differential. Filter = No Filtering Applied");
    g.setNumPoints(3);
    for (double v : {80.0, 50.0, 20.0})
        g.setGraphData(v);
    g.setDrawMode(GraphControl::DrawActionDraw);
    g.setImageFile(dir.filePath("Hx.BMP"));
    g.setDrawMode(GraphControl::DrawActionWriteImage);
    const QImage image(dir.filePath("Hx.BMP"), "BMP");
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    for (int y = 0; y < image.height() / 6; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.red() < 120 && c.green() < 120 && c.blue() < 120;
        }
    EXPECT_GT(dark, 100) << "the title band above the plot is empty";
}

void fill(GraphControl& g, const QList<double>& values) {
    g.setNumPoints(int(values.size()));
    for (double v : values)
        g.setGraphData(v);
    g.setDrawMode(GraphControl::DrawActionDraw);
}

TEST(GraphControl, TheScaleReachesAboveOneHundredOnlyForAValueAboveIt) {
    struct Case {
        QList<double> values;
        double top;
        int ticks;
    };
    const Case cases[] = {{{100, 66.7}, 100, 6}, {{0, 0}, 100, 6},   {{112.5, 100}, 120, 7},
                          {{150, 20}, 160, 9},   {{120}, 120, 7},    {{200, 100}, 200, 5},
                          {{250, 1}, 250, 6},    {{100.01}, 120, 7}, {{1000}, 1000, 6},
                          {{125, 20}, 140, 8}};
    GraphControl g;
    g.resize(609, 265);
    g.show();
    auto* axis = qobject_cast<QValueAxis*>(g.findChild<QChartView*>()->chart()->axes(Qt::Vertical).value(0));
    ASSERT_TRUE(axis);
    for (const Case& c : cases) {
        fill(g, c.values);
        EXPECT_DOUBLE_EQ(axis->min(), 0) << c.values.first();
        EXPECT_DOUBLE_EQ(axis->max(), c.top) << c.values.first();
        EXPECT_EQ(axis->tickCount(), c.ticks) << c.values.first();
        // Every number of the scale reads in full.
        const QStringList scale = chartTexts(&g).scale;
        EXPECT_TRUE(scale.contains(QString::number(c.top))) << scale.join(' ').toStdString();
        for (const QString& t : scale)
            EXPECT_FALSE(t.contains("...") || t.contains(QChar(0x2026))) << scale.join(' ').toStdString();
    }
    // The set scale stays what the window set.
    EXPECT_DOUBLE_EQ(g.axisMaximum(), 100);
}

TEST(GraphControl, AnyBarTellsItsRankAndValueInAToolTip) {
    GraphControl g;
    g.resize(609, 265);
    g.show();
    QList<double> values;
    for (int i = 0; i < 100; ++i)
        values << 100.0 - i / 2.0;
    fill(g, values);
    QChartView* view = g.findChild<QChartView*>();
    const QRectF plot = view->chart()->plotArea();
    auto tipAt = [view](QPointF at) {
        const QPoint pos = view->mapFromScene(view->chart()->mapToScene(at));
        QHelpEvent e(QEvent::ToolTip, pos, view->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Bar 8 carries no number of its own at this width; its tip tells both.
    const double slot = plot.width() / 100;
    EXPECT_EQ(tipAt({plot.left() + 7.5 * slot, plot.bottom() - 2}), "Rank 8: 96.5 %");
    EXPECT_EQ(tipAt({plot.left() + 0.5 * slot, plot.top() + 2}), "Rank 1: 100 %");
    EXPECT_EQ(tipAt({plot.left() - 10, plot.center().y()}), "");
    QToolTip::hideText();
}

QImage writtenImage(GraphControl& g, const QString& path) {
    g.setImageFile(path);
    g.setDrawMode(GraphControl::DrawActionWriteImage);
    return QImage(path, "BMP");
}

TEST(GraphControl, TheBitmapShowsTheGraphAtItsImageSizeWhateverItsSizeOnScreen) {
    QTemporaryDir dir;
    GraphControl g;
    g.setImageSize(QSize(609, 265));
    g.resize(609, 265);
    g.show();
    g.setTitle("Your Diff. Diagnosis for  50 diseases.");
    QList<double> values;
    for (int i = 0; i < 50; ++i)
        values << 112.5 - i;
    fill(g, values);
    const QImage designed = writtenImage(g, dir.filePath("a.BMP"));
    EXPECT_EQ(designed.size(), QSize(609, 265) * GraphControl::ImageScale);

    g.resize(1250, 700);
    QApplication::processEvents();
    const QImage enlarged = writtenImage(g, dir.filePath("b.BMP"));
    EXPECT_TRUE(enlarged == designed) << "the printed graph changed with the window";
    // The screen keeps the large graph it showed.
    EXPECT_GT(chartTexts(&g).plot.width(), 1000);
}

// Neighbouring numbers under the bars, and neighbouring values over them, keep at least a character's width
// of their font between them when they stand upright, and a line's spacing when they are turned: at the
// window's design size, zoomed, and at the size of the report's picture on an 80 dpi page. Many equal values
// (100, 100, ...) must not read as one long number.
TEST(GraphControl, NeighbouringTextsKeepACharactersWidthApart) {
    const QSize design = TwipsRect(0, 0, 9135, 3975).size();
    const QSize zoomed = TwipsRect(0, 0, 9390, 5400).size();
    const QSize report(9105 * 80 / 1440, 3945 * 80 / 1440);
    for (const QSize size : {design, zoomed, report})
        for (int n : {2, 25, 50, 100})
            for (const bool allEqual : {true, false}) {
                GraphControl g;
                g.resize(size);
                g.show();
                QList<double> values;
                for (int i = 0; i < n; ++i)
                    values << (allEqual || i < n / 2 ? 100 : 100 - i * 0.7);
                fill(g, values);
                const std::string where = std::to_string(n) + " bars at " + std::to_string(size.width()) +
                                          "x" + std::to_string(size.height()) + (allEqual ? " all 100" : "");
                const ChartTexts t = chartTexts(&g);
                ASSERT_FALSE(t.values.isEmpty()) << where;
                for (QList<ChartText> row : {t.ranks, t.values}) {
                    std::sort(row.begin(), row.end(), [](const ChartText& a, const ChartText& b) {
                        return a.rect.center().x() < b.rect.center().x();
                    });
                    for (int i = 1; i < row.size(); ++i) {
                        QFont font;
                        font.setPixelSize(row[i].pixelSize);
                        const QFontMetricsF fm(font);
                        // Each text's box is its ink and half a pixel around it.
                        const bool upright = std::abs(row[i].rect.width() - 1 -
                                                      fm.tightBoundingRect(row[i].text).width()) < 0.01;
                        const std::string pair = row[i - 1].text.toStdString() + " and " +
                                                 row[i].text.toStdString() + ", " + where;
                        if (upright)
                            EXPECT_GE(row[i].rect.left() - row[i - 1].rect.right(),
                                      fm.horizontalAdvance(QLatin1Char('0')) - 1.001)
                                << pair;
                        else
                            EXPECT_GE(row[i].rect.center().x() - row[i - 1].rect.center().x(),
                                      fm.lineSpacing() - 0.001)
                                << pair << " (turned)";
                    }
                }
            }
}

} // namespace
