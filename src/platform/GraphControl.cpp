#include "platform/GraphControl.h"

#include "platform/AppError.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QValueAxis>

GraphControl::GraphControl(QWidget* parent) : QWidget(parent) {
    chart_ = new QChart();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->hide();
    chart_->setMargins(QMargins(4, 4, 4, 4));
    series_ = new QBarSeries();
    set_ = new QBarSet(QString());
    set_->setColor(QColor(30, 90, 170));
    set_->setLabelColor(Qt::black); // the theme's white would vanish on the white above the bars
    series_->append(set_);
    series_->setLabelsFormat(QStringLiteral("@value"));
    series_->setLabelsPrecision(3);
    series_->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    chart_->addSeries(series_);
    xAxis_ = new QBarCategoryAxis();
    yAxis_ = new QValueAxis();
    yAxis_->setLabelFormat(QStringLiteral("%d"));
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);

    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setAxisRange(0, 100, 6);
    draw();
}

GraphControl::~GraphControl() = default;

void GraphControl::setTitle(const QString& title) {
    title_ = title;
}

void GraphControl::setSubtitle(const QString& subtitle) {
    subtitle_ = subtitle;
}

void GraphControl::setNumPoints(int n) {
    values_ = QList<double>(std::max(0, n), 0.0);
    thisPoint_ = 1;
}

void GraphControl::setThisPoint(int point) {
    thisPoint_ = point;
}

void GraphControl::setGraphData(double value) {
    if (thisPoint_ >= 1 && thisPoint_ <= values_.size())
        values_[thisPoint_ - 1] = value;
    ++thisPoint_;
}

void GraphControl::setGraphDataText(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    setGraphData(m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0);
}

void GraphControl::setAxisRange(double minimum, double maximum, int ticks) {
    yMin_ = minimum;
    yMax_ = maximum;
    ticks_ = ticks;
    yAxis_->setRange(minimum, maximum);
    yAxis_->setTickCount(ticks);
}

void GraphControl::setDrawMode(int action) {
    if (action == DrawActionDraw)
        draw();
    else if (action == DrawActionWriteImage)
        writeImage();
}

void GraphControl::draw() {
    drawn_ = values_;
    drawnTitle_ = title_;
    drawnSubtitle_ = subtitle_;
    drawnMany_ = manyPoints_;

    chart_->setTitle(
        QStringLiteral("<b>%1</b><br>%2").arg(title_.toHtmlEscaped(), subtitle_.toHtmlEscaped()));
    if (set_->count() > 0)
        set_->remove(0, set_->count());
    set_->append(values_);
    QStringList categories;
    for (int i = 1; i <= values_.size(); ++i)
        categories.append(QString::number(i));
    xAxis_->setCategories(categories);
    QFont labels = font();
    labels.setPointSizeF(manyPoints_ ? labels.pointSizeF() * 0.6 : labels.pointSizeF() * 0.85);
    xAxis_->setLabelsFont(labels);
    drawnLabels_ = !manyPoints_ && valueLabelsFit();
    series_->setLabelsVisible(drawnLabels_);
    yAxis_->setRange(yMin_, yMax_);
    yAxis_->setTickCount(ticks_);
    view_->update();
}

// A value over a bar is shown only where it has room beside its neighbours' values; crowded values would
// run into one another and read as other numbers.
bool GraphControl::valueLabelsFit() const {
    if (values_.isEmpty())
        return true;
    const int axisRoom = QFontMetrics(yAxis_->labelsFont()).horizontalAdvance(QStringLiteral("100")) + 24;
    const double slot = double(std::max(0, width() - axisRoom)) / double(values_.size());
    return QFontMetrics(set_->labelFont()).horizontalAdvance(QStringLiteral("66.7")) + 4 <= slot;
}

void GraphControl::writeImage() {
    if (size().isEmpty())
        resize(sizeHint().expandedTo(QSize(320, 200)));
    // A hidden graph has had no layout pass yet; give its view the graph's own size.
    view_->resize(size());
    // The chart lays out new titles later, in the event loop; the bitmap is taken before that.
    chart_->layout()->activate();
    const QImage image = grab().toImage();
    if (imageFile_.isEmpty() || !image.save(imageFile_, "BMP"))
        throw AppError(ErrNo::PathFileAccess);
}

bool GraphControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            emit MouseDown(e->button(), e->modifiers(), e->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton && view_->viewport()->rect().contains(e->position().toPoint()))
                emit Click();
        }
    }
    return QWidget::eventFilter(watched, event);
}
