#include "platform/GraphControl.h"

#include "platform/AppError.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

constexpr int TextPixels = 11;           // numbers and values where they have room
constexpr int SmallestUprightPixels = 9; // below this a number reads better turned at a larger size
constexpr int SmallestPixels = 8;        // about 6 points on screen and in print
constexpr int TitlePixels = 13;
constexpr int SubtitlePixels = 11;
constexpr double Margin = 4;
constexpr double Gap = 2; // between a text and its bar, and between the scale's numbers
constexpr double BarWidth = 0.8;
constexpr int MostTicks = 9; // numbers of the scale stay apart in the smallest graph
const QColor BarColour(30, 90, 170);

// A text whose box is its ink, so that numbers can stand as close as they still read apart.
class GraphText : public QGraphicsSimpleTextItem {
public:
    GraphText(const QString& text, const QFont& font, QGraphicsItem* parent)
        : QGraphicsSimpleTextItem(text, parent) {
        setFont(font);
        setBrush(Qt::black);
        const QFontMetricsF fm(font);
        ink_ = fm.tightBoundingRect(text).translated(0, fm.ascent()).adjusted(-0.5, -0.5, 0.5, 0.5);
    }
    QRectF boundingRect() const override { return ink_; }
    QPainterPath shape() const override {
        QPainterPath p;
        p.addRect(ink_);
        return p;
    }
    // Places the text, upright or turned to read upwards, so that its ink has the given centre across
    // (x) and the given edge along (y): its top edge when `fromTop`, else its bottom edge.
    void place(double centreX, double edgeY, bool fromTop, bool turned) {
        setRotation(turned ? -90 : 0);
        setPos(0, 0);
        const QRectF r = mapRectToParent(boundingRect());
        setPos(centreX - r.center().x(), (fromTop ? edgeY - r.top() : edgeY - r.bottom()));
    }
    // Places the text upright with its ink ending at `right` and centred on `centreY`.
    void placeLeftOf(double right, double centreY) {
        setRotation(0);
        setPos(right - ink_.right(), centreY - ink_.center().y());
    }

private:
    QRectF ink_;
};

QFont pixelFont(int pixels, bool bold = false) {
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The room a text takes across its bar and along it.
QSizeF extent(const QString& text, int pixels, bool turned) {
    const QRectF r = QFontMetricsF(pixelFont(pixels)).tightBoundingRect(text);
    return turned ? QSizeF(r.height(), r.width()) : r.size();
}

// Which bars carry their texts: every one; the odd ranks; or the first and every step-th.
bool labelled(int rank, int step) {
    if (step == 1)
        return true;
    if (step == 2)
        return rank % 2 == 1;
    return rank == 1 || rank % step == 0;
}
// The fewest bars from one labelled bar to the next.
int closestGap(int step) {
    return step <= 2 ? step : step - 1;
}
// 1, 2, 5, 10, 20, 50, ...
int nextStep(int step) {
    return QString::number(step).startsWith('2') ? step * 5 / 2 : step * 2;
}

QString ordinal(int n) {
    const int tens = n % 100;
    const char* suffix = "th";
    if (tens < 11 || tens > 13) {
        if (n % 10 == 1)
            suffix = "st";
        else if (n % 10 == 2)
            suffix = "nd";
        else if (n % 10 == 3)
            suffix = "rd";
    }
    return QString::number(n) + QLatin1String(suffix);
}

struct TextFit {
    bool turned = false;
    int pixels = TextPixels;
    double along = 0; // the longest text's room along the bar
};

// How far apart neighbouring texts must be centred, as the font itself sets text apart: upright, the
// widest text and a character's width more, so that values such as 100 and 100 never read as one number;
// turned, they stand as lines do, a line's spacing apart.
double pitchNeeded(double across, int pixels, bool turned) {
    const QFontMetricsF fm(pixelFont(pixels));
    return turned ? std::max(across + 1, fm.lineSpacing()) : across + fm.horizontalAdvance(QLatin1Char('0'));
}

// The largest upright size whose texts, centred `pitch` apart, keep their spacing; else the largest turned
// one.
std::optional<TextFit> fitTexts(const QStringList& texts, double pitch) {
    auto widest = [&texts](int pixels, bool turned) {
        QSizeF most;
        for (const QString& t : texts)
            most = most.expandedTo(extent(t, pixels, turned));
        return most;
    };
    for (const bool turned : {false, true})
        for (int px = TextPixels; px >= (turned ? SmallestPixels : SmallestUprightPixels); --px) {
            const QSizeF w = widest(px, turned);
            if (pitchNeeded(w.width(), px, turned) <= pitch)
                return TextFit{turned, px, w.height()};
        }
    return std::nullopt;
}

struct TextPlan {
    int step = 1;
    TextFit ranks, values;
};

TextPlan planTexts(const QList<double>& values, double slot) {
    const int n = int(values.size());
    for (int step = 1;; step = nextStep(step)) {
        QStringList ranks, shown;
        for (int rank = 1; rank <= n; ++rank)
            if (labelled(rank, step)) {
                ranks << QString::number(rank);
                shown << graphValueText(values[rank - 1]);
            }
        const double pitch = closestGap(step) * slot;
        const std::optional<TextFit> r = fitTexts(ranks, pitch);
        const std::optional<TextFit> v = fitTexts(shown, pitch);
        if ((r && v) || step >= n)
            return {step, r.value_or(TextFit{true, SmallestPixels, 0}),
                    v.value_or(TextFit{true, SmallestPixels, 0})};
    }
}

} // namespace

GraphScale graphScale(double minimum, double maximum, int ticks, const QList<double>& values) {
    double highest = minimum;
    for (double v : values)
        highest = std::max(highest, v);
    if (highest <= maximum || ticks < 2)
        return {maximum, ticks};
    const double setStep = (maximum - minimum) / (ticks - 1);
    for (double factor = 1;; factor *= 10)
        for (double f : {1.0, 2.5, 5.0}) {
            const double step = setStep * f * factor;
            const double steps = std::ceil((highest - minimum) / step - 1e-9);
            if (steps + 1 <= MostTicks)
                return {minimum + steps * step, int(steps) + 1};
        }
}

QString graphValueText(double value) {
    QString t = QString::number(value, 'f', 1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

GraphControl::GraphControl(QWidget* parent) : QWidget(parent) {
    chart_ = new QChart();
    chart_->setAnimationOptions(QChart::NoAnimation);
    chart_->legend()->hide();
    // White behind the whole view, whatever size the chart has caught up with.
    chart_->setBackgroundVisible(false);
    series_ = new QBarSeries();
    series_->setBarWidth(BarWidth);
    set_ = new QBarSet(QString());
    set_->setColor(BarColour);
    set_->setPen(QPen(Qt::white, 0.5)); // neighbours stay apart when the bars are narrow
    series_->append(set_);
    chart_->addSeries(series_);
    xAxis_ = new QBarCategoryAxis();
    xAxis_->setLabelsVisible(false); // the numbers under the bars are our own, never cut short
    xAxis_->setGridLineVisible(false);
    yAxis_ = new QValueAxis();
    yAxis_->setLabelsVisible(false); // the scale's numbers are our own too, never cut short or left out
    chart_->addAxis(xAxis_, Qt::AlignBottom);
    chart_->addAxis(yAxis_, Qt::AlignLeft);
    series_->attachAxis(xAxis_);
    series_->attachAxis(yAxis_);
    // The chart follows its view's size; the texts and the plot area follow the chart.
    connect(chart_, &QGraphicsWidget::geometryChanged, this, [this] { layOutTexts(); });

    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setBackgroundBrush(Qt::white);
    view_->setFrameShape(QFrame::NoFrame);
    // The texts are laid out anew at every draw and size; a full repaint leaves no trace of the old ones.
    view_->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    view_->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setAxisRange(0, 100, 6);
    draw();
}

GraphControl::~GraphControl() {
    // The chart goes with the view, after this graph's own members.
    disconnect(chart_, nullptr, this, nullptr);
}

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
    drawnScale_ = graphScale(yMin_, yMax_, ticks_, values_);

    if (set_->count() > 0)
        set_->remove(0, set_->count());
    set_->append(values_);
    QStringList categories;
    for (int i = 1; i <= values_.size(); ++i)
        categories.append(QString::number(i));
    xAxis_->setCategories(categories);
    xAxis_->setVisible(!categories.isEmpty()); // an empty axis would keep the ticks of the last bars
    yAxis_->setRange(yMin_, drawnScale_.top);
    yAxis_->setTickCount(drawnScale_.ticks);
    layOutTexts();
    view_->update();
}

void GraphControl::clearTexts() {
    for (QGraphicsSimpleTextItem* t : texts_)
        delete t;
    texts_.clear();
}

// Titles at the top, the numbers under the bars and the caption below them, the values over the bars;
// the plot area is what room they leave.
void GraphControl::layOutTexts() {
    if (layingOut_)
        return;
    const TextLayout layout{chart_->size(), drawn_,          drawnTitle_,      drawnSubtitle_,
                            yMin_,          drawnScale_.top, drawnScale_.ticks};
    if (laidOut_ == layout && !texts_.isEmpty())
        return;
    laidOut_.reset();
    layingOut_ = true;
    clearTexts();
    const QRectF chart(QPointF(0, 0), chart_->size());
    auto add = [this](const QString& text, const QFont& font) {
        auto* t = new GraphText(text, font, chart_);
        t->setZValue(10);
        texts_.append(t);
        return t;
    };

    // Titles: as large as fits the width.
    double top = Margin;
    for (const auto& [text, pixels, bold] :
         {std::tuple{drawnTitle_, TitlePixels, true}, std::tuple{drawnSubtitle_, SubtitlePixels, false}}) {
        if (text.isEmpty())
            continue;
        int px = pixels;
        while (px > SmallestPixels &&
               QFontMetricsF(pixelFont(px, bold)).horizontalAdvance(text) > chart.width() - 2 * Margin)
            --px;
        const QFontMetricsF fm(pixelFont(px, bold));
        GraphText* t = add(text, pixelFont(px, bold));
        t->setPos(chart.center().x() - fm.horizontalAdvance(text) / 2, top);
        top += fm.height();
    }
    top += Gap;

    const int n = int(drawn_.size());
    const QFont scaleFont = pixelFont(TextPixels);
    const QFontMetricsF axisFont(scaleFont);
    const double axisRoom = axisFont.horizontalAdvance(graphValueText(drawnScale_.top)) + 8;
    QRectF plot(QPointF(Margin + axisRoom, top),
                QPointF(chart.right() - 2 * Margin, chart.bottom() - Margin));
    const double slot = n > 0 ? plot.width() / n : plot.width();
    const TextPlan plan = planTexts(drawn_, slot);
    const QString caption =
        plan.step == 1   ? QStringLiteral("Rank")
        : plan.step == 2 ? QStringLiteral("Rank (every 2nd bar labelled)")
                         : QStringLiteral("Rank (1 and every %1 bar labelled)").arg(ordinal(plan.step));
    const QFont captionFont = pixelFont(TextPixels);
    const double captionHeight = QFontMetricsF(captionFont).tightBoundingRect(caption).height();
    if (n > 0) {
        plot.setTop(plot.top() + plan.values.along + Gap);
        plot.setBottom(plot.bottom() - captionHeight - 2 * Gap - plan.ranks.along - Gap);
    } else {
        // Room for the scale's numbers at both ends.
        plot.adjust(0, axisFont.height() / 2, 0, -axisFont.height() / 2);
    }
    if (plot.width() < 10 || plot.height() < 10) {
        // No room to draw in (a graph not laid out yet): the next size brings the texts.
        layingOut_ = false;
        return;
    }
    chart_->setPlotArea(plot);
    chart_->layout()->invalidate();
    chart_->layout()->activate();

    const double range = drawnScale_.top - yMin_;
    // Where a value of the scale stands on the plot.
    auto yOf = [&](double value) {
        return plot.bottom() - (range > 0 ? (value - yMin_) / range : 0) * plot.height();
    };
    // The scale's numbers, from the bottom up, each clear of the one below.
    double below = chart.bottom();
    for (int i = 0; i < drawnScale_.ticks; ++i) {
        const double value = yMin_ + range * i / std::max(1, drawnScale_.ticks - 1);
        GraphText* t = add(graphValueText(value), scaleFont);
        t->setBrush(QColor(80, 80, 80));
        t->placeLeftOf(plot.left() - 5, yOf(value));
        if (t->mapRectToParent(t->boundingRect()).bottom() > below - Gap) {
            texts_.removeLast();
            delete t;
            continue;
        }
        below = t->mapRectToParent(t->boundingRect()).top();
    }
    for (int rank = 1; rank <= n; ++rank) {
        if (!labelled(rank, plan.step))
            continue;
        const double x = plot.left() + (rank - 0.5) * slot;
        add(QString::number(rank), pixelFont(plan.ranks.pixels))
            ->place(x, plot.bottom() + Gap + 1, true, plan.ranks.turned);
        const double v = std::clamp(drawn_[rank - 1], yMin_, drawnScale_.top);
        const double barTop = yOf(v);
        add(graphValueText(drawn_[rank - 1]), pixelFont(plan.values.pixels))
            ->place(x, barTop - Gap, false, plan.values.turned);
    }
    if (n > 0) {
        GraphText* c = add(caption, captionFont);
        c->place(plot.center().x(), chart.bottom() - Margin, false, false);
    }
    laidOut_ = layout;
    layingOut_ = false;
}

void GraphControl::writeImage() {
    const QSizeF target =
        imageSize_.isEmpty() ? QSizeF(size().expandedTo(QSize(320, 200))) : QSizeF(imageSize_);
    const QSizeF shown = chart_->size();
    chart_->resize(target);
    chart_->layout()->activate();
    QImage image((target * ImageScale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        view_->scene()->render(&painter, QRectF(QPointF(), target * ImageScale),
                               chart_->mapRectToScene(QRectF(QPointF(), target)));
    }
    chart_->resize(shown);
    chart_->layout()->activate();
    if (imageFile_.isEmpty() || !image.convertToFormat(QImage::Format_RGB888).save(imageFile_, "BMP"))
        throw AppError(ErrNo::PathFileAccess);
}

// The bar under the pointer tells its rank and value.
bool GraphControl::showToolTip(const QPoint& viewportPos, const QPoint& globalPos) {
    const QPointF at = chart_->mapFromScene(view_->mapToScene(viewportPos));
    const QRectF plot = chart_->plotArea();
    const int n = int(drawn_.size());
    if (n == 0 || !plot.contains(at)) {
        QToolTip::hideText();
        return false;
    }
    const int index = std::clamp(int((at.x() - plot.left()) / (plot.width() / n)), 0, n - 1);
    QToolTip::showText(globalPos,
                       QStringLiteral("Rank %1: %2 %").arg(index + 1).arg(graphValueText(drawn_[index])),
                       view_->viewport());
    return true;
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
        } else if (event->type() == QEvent::ToolTip) {
            auto* e = static_cast<QHelpEvent*>(event);
            if (!showToolTip(e->pos(), e->globalPos()))
                event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
