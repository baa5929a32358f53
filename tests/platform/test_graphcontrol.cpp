// The result graph: points given in turn, stored value texts, the draw and the bitmap it writes.
#include "platform/AppError.h"
#include "platform/GraphControl.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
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
    EXPECT_EQ(image.size(), g.size());

    g.setImageFile(dir.filePath("missing/folder/All.BMP"));
    EXPECT_THROW(g.setDrawMode(GraphControl::DrawActionWriteImage), AppError);
}

// Near-black pixels of the graph as drawn: the value labels over the bars are among them, the bars are not.
int darkPixels(GraphControl& g, const QList<double>& values, bool many) {
    g.setManyPoints(many);
    g.setNumPoints(int(values.size()));
    for (double v : values)
        g.setGraphData(v);
    g.setDrawMode(GraphControl::DrawActionDraw);
    const QImage image = g.grab().toImage();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    return dark;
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

TEST(GraphControl, ValuesOverTheBarsAreReadableAndGiveWayWhenCrowded) {
    GraphControl g;
    g.resize(609, 265);
    g.show();
    const QList<double> few = {100, 66.666664, 33.333332, 4.1666665, 0};
    const int withValues = darkPixels(g, few, false);
    EXPECT_TRUE(g.drawnWithValueLabels());
    const int without = darkPixels(g, few, true);
    EXPECT_FALSE(g.drawnWithValueLabels());
    EXPECT_GT(withValues, without + 40) << "the values stand out from the white behind them";

    // Thirty-four bars leave no room for a value beside the next one's.
    const QList<double> crowded(34, 33.333332);
    darkPixels(g, crowded, false);
    EXPECT_FALSE(g.drawnWithValueLabels());
}

} // namespace
