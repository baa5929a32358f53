#pragma once
// The result graph: N values on a vertical scale (0 to 100 for the differentials), with a title and a
// subtitle, given one point at a time from the current point on, drawn as a bar chart and written to a
// Windows bitmap file. Settings take effect at the next draw action, as with the control the windows were
// built around: DrawMode 3 draws, 6 writes the image file.
//
// Every bar carries its number (its rank in the list beside the graph) and its value: upright or turned
// and as small as still reads, and where even that cannot fit, on a stated subset of the bars; the value
// of any bar shows as a tool tip.
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

class QChart;
class QChartView;
class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QGraphicsSimpleTextItem;
class QValueAxis;

// The vertical scale a graph draws: the set one, unless a value exceeds its top; then the scale reaches
// the next round number above the highest value, so that scores above the set top still differ.
struct GraphScale {
    double top = 100;
    int ticks = 6;
};
GraphScale graphScale(double minimum, double maximum, int ticks, const QList<double>& values);

// A value as it is written over its bar and in its tool tip: one decimal, none for a whole number.
QString graphValueText(double value);

class GraphControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int DrawActionDraw = 3;
    static constexpr int DrawActionWriteImage = 6;
    // The image file has this many pixels for each pixel of the graph, so it prints sharp.
    static constexpr int ImageScale = 2;

    explicit GraphControl(QWidget* parent = nullptr);
    ~GraphControl() override;

    void setTitle(const QString& title);
    QString title() const { return title_; }
    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return subtitle_; }

    // Sets the number of points; every value starts at 0 and the current point at 1.
    void setNumPoints(int n);
    int numPoints() const { return int(values_.size()); }
    // The point the next value fills (from 1).
    void setThisPoint(int point);
    int thisPoint() const { return thisPoint_; }
    // Fills the current point and moves on to the next; a value past the last point is dropped.
    void setGraphData(double value);
    // A stored value text (".666", "33.3", "112."): the number it begins with.
    void setGraphDataText(const QString& text);
    QList<double> values() const { return values_; }

    // The vertical scale and its number of tick marks; a value above it extends it (graphScale).
    void setAxisRange(double minimum, double maximum, int ticks);
    double axisMinimum() const { return yMin_; }
    double axisMaximum() const { return yMax_; }

    // Kept for the windows that set it: numbers and values adapt to the room on every graph.
    void setManyPoints(bool on) { manyPoints_ = on; }
    bool manyPoints() const { return manyPoints_; }

    void setImageFile(const QString& path) { imageFile_ = path; }
    QString imageFile() const { return imageFile_; }
    // The size the image file shows the graph at, whatever size it has on screen (empty: its size on
    // screen), so that a printed graph keeps its shape and its texts their size.
    void setImageSize(const QSize& size) { imageSize_ = size; }
    QSize imageSize() const { return imageSize_; }
    void setDrawStyle(int style) { drawStyle_ = style; }
    int drawStyle() const { return drawStyle_; }

    // 3 draws the graph from the settings; 6 writes the graph to the image file as a Windows bitmap
    // (AppError 75 when it cannot be written). Other actions do nothing.
    void setDrawMode(int action);

    // What the last draw showed.
    QList<double> drawnValues() const { return drawn_; }
    QString drawnTitle() const { return drawnTitle_; }
    QString drawnSubtitle() const { return drawnSubtitle_; }
    bool drawnWithManyPoints() const { return drawnMany_; }

signals:
    void Click();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    void writeImage();
    void layOutTexts();
    void clearTexts();
    bool showToolTip(const QPoint& viewportPos, const QPoint& globalPos);

    QString title_, subtitle_, imageFile_;
    QList<double> values_;
    int thisPoint_ = 1;
    double yMin_ = 0, yMax_ = 100;
    int ticks_ = 6;
    bool manyPoints_ = false;
    int drawStyle_ = 1;
    QSize imageSize_;

    QList<double> drawn_;
    QString drawnTitle_, drawnSubtitle_;
    bool drawnMany_ = false;
    GraphScale drawnScale_;

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QBarSeries* series_ = nullptr;
    QBarSet* set_ = nullptr;
    QBarCategoryAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    QList<QGraphicsSimpleTextItem*> texts_; // numbers, values and the caption of the bar axis
    bool layingOut_ = false;
    // What the texts stand laid out for: the same drawing at the same size needs no new layout (a view
    // shown, its picture written and drawn again would otherwise measure every text each time).
    struct TextLayout {
        QSizeF size;
        QList<double> values;
        QString title, subtitle;
        double yMin = 0, top = 0;
        int ticks = 0;
        bool operator==(const TextLayout&) const = default;
    };
    std::optional<TextLayout> laidOut_;
};
