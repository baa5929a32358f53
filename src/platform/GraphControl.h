#pragma once
// The result graph: N values on a fixed vertical scale (0 to 100 for the differentials), with a title and a
// subtitle, given one point at a time from the current point on, drawn as a bar chart and written as it
// shows to a Windows bitmap file. Settings take effect at the next draw action, as with the control the
// windows were built around: DrawMode 3 draws, 6 writes the image file.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QChart;
class QChartView;
class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;

class GraphControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int DrawActionDraw = 3;
    static constexpr int DrawActionWriteImage = 6;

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

    // The fixed vertical scale and its number of tick marks.
    void setAxisRange(double minimum, double maximum, int ticks);
    double axisMinimum() const { return yMin_; }
    double axisMaximum() const { return yMax_; }

    // Many points: smaller category labels and no value labels on the bars. Value labels also give way
    // when the bars are too narrow for them.
    void setManyPoints(bool on) { manyPoints_ = on; }
    bool manyPoints() const { return manyPoints_; }

    void setImageFile(const QString& path) { imageFile_ = path; }
    QString imageFile() const { return imageFile_; }
    void setDrawStyle(int style) { drawStyle_ = style; }
    int drawStyle() const { return drawStyle_; }

    // 3 draws the graph from the settings; 6 writes what shows to the image file as a Windows bitmap
    // (AppError 75 when it cannot be written). Other actions do nothing.
    void setDrawMode(int action);

    // What the last draw showed.
    QList<double> drawnValues() const { return drawn_; }
    QString drawnTitle() const { return drawnTitle_; }
    QString drawnSubtitle() const { return drawnSubtitle_; }
    bool drawnWithManyPoints() const { return drawnMany_; }
    bool drawnWithValueLabels() const { return drawnLabels_; }

signals:
    void Click();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void draw();
    void writeImage();
    bool valueLabelsFit() const;

    QString title_, subtitle_, imageFile_;
    QList<double> values_;
    int thisPoint_ = 1;
    double yMin_ = 0, yMax_ = 100;
    int ticks_ = 6;
    bool manyPoints_ = false;
    int drawStyle_ = 1;

    QList<double> drawn_;
    QString drawnTitle_, drawnSubtitle_;
    bool drawnLabels_ = false;
    bool drawnMany_ = false;

    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QBarSeries* series_ = nullptr;
    QBarSet* set_ = nullptr;
    QBarCategoryAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
};
