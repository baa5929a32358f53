#include "core/AboutForm.h"

#include "core/Globals.h"
#include "platform/Help.h"
#include "platform/Timer.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QColor ShapeCyan(0, 255, 255);
const QColor ShapeYellow(255, 255, 0);

// The five pictures: the phases of one heartbeat drawn as a trace that grows across the frame.
QPixmap beatPicture(int phase) {
    QPixmap pm(96, 72);
    pm.fill(QColor(255, 255, 240));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 200, 200), 1));
    for (int x = 0; x < 96; x += 8)
        p.drawLine(x, 0, x, 72);
    for (int y = 0; y < 72; y += 8)
        p.drawLine(0, y, 96, y);
    const QPolygonF beat({QPointF(2, 44), QPointF(14, 44), QPointF(20, 36), QPointF(26, 44), QPointF(34, 44),
                          QPointF(38, 50), QPointF(44, 8), QPointF(50, 58), QPointF(54, 44), QPointF(64, 44),
                          QPointF(72, 32), QPointF(80, 44), QPointF(94, 44)});
    const qreal end = 34.0 + 15 * phase; // how far along the trace is drawn: P wave first, T wave last
    QPolygonF shown;
    for (const QPointF& pt : beat)
        if (pt.x() <= end)
            shown << pt;
    p.setPen(QPen(QColor(20, 60, 200), 2));
    p.drawPolyline(shown);
    if (phase == 4) {
        QPainterPath heart;
        heart.moveTo(84, 22);
        heart.cubicTo(74, 14, 78, 4, 84, 10);
        heart.cubicTo(90, 4, 94, 14, 84, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 40));
        p.drawPath(heart);
    }
    return pm;
}

} // namespace

ShapeControl::ShapeControl(const QColor& fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setFixedSize(18, 18);
}

void ShapeControl::setFillColor(const QColor& c) {
    fill_ = c;
    update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::black);
    p.setBrush(fill_);
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

QString aboutVersionLine() {
    return AppTitle +
           QStringLiteral(", Version: %1.%2.%3 ").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision) +
           EditionSuffix;
}

AboutForm::AboutForm(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("About Vantrel"));
    Help::setTopic(this, 3010);

    Label2 = new QLabel(QStringLiteral("About Zelvar...."), this);
    Label1 = new QLabel(QStringLiteral("Zelvar"), this);
    QFont big(QStringLiteral("Times New Roman"), 24);
    big.setBold(true);
    Label1->setFont(big);
    Version = new QLabel(QStringLiteral("Version:"), this);
    Label3 = new QLabel(QStringLiteral("ECG interpretation for the veterinary practice"), this);

    auto* pictures = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto* image = new QLabel(this);
        image->setPixmap(beatPicture(i));
        image->setVisible(i == 0);
        pictures->addWidget(image, 0, 0);
        Image1[static_cast<size_t>(i)] = image;
    }
    Shape1 = new ShapeControl(QColor(255, 0, 0), this);
    Shape2 = new ShapeControl(ShapeCyan, this);
    Shape3 = new ShapeControl(QColor(0, 0, 255), this);

    Text1 = new QPlainTextEdit(this);
    Text1->setReadOnly(true);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setPlainText(QStringLiteral(
        "Vantrel Vet reads the ten standard measurements of a lead II trace of a dog or a cat, "
        "compares them with the normal limits of the species and the dog's size class, and "
        "together with the rhythm, wave morphology, history and clinical findings ranks the "
        "diseases of its reference database as a differential diagnosis.\n\n"
        "It supports the judgement of the veterinary surgeon; it does not replace it."));
    Text1->setMinimumHeight(110);

    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &AboutForm::OK_Click);
    setCancelButton(OK);

    Timer1 = new Timer(this);
    Timer1->setInterval(300);
    connect(Timer1, &Timer::Timer_, this, &AboutForm::Timer1_Timer);

    auto* shapes = new QHBoxLayout;
    shapes->addWidget(Shape1);
    shapes->addWidget(Shape2);
    shapes->addWidget(Shape3);
    shapes->addStretch();
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(Label2);
    titles->addWidget(Label1);
    titles->addWidget(Version);
    titles->addWidget(Label3);
    titles->addLayout(shapes);
    top->addLayout(pictures);
    top->addLayout(titles, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Text1);
    layout->addLayout(buttons);
    resize(460, 320);
}

void AboutForm::Form_Load() {
    Version->setText(aboutVersionLine());
}

void AboutForm::OK_Click() {
    Unload();
}

void AboutForm::Timer1_Timer() {
    const int k = ImageIndex % 5;
    for (int i = 0; i < 5; ++i)
        Image1[static_cast<size_t>(i)]->setVisible(i == k);
    Shape2->setFillColor(k == 4 ? ShapeYellow : ShapeCyan);
    ImageIndex = static_cast<int16_t>((ImageIndex + 1) % 5);
}
