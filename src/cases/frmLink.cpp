#include "cases/frmLink.h"

#include "core/Globals.h"
#include "core/MainWindowCalls.h"
#include "platform/LinkServer.h"
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

int LinkGaugeTwips(int ticks) {
    return (ticks % 6) * 891;
}

frmLink::frmLink(QWidget* parent) : Form(parent) {
    setCaption(QStringLiteral("Vantrel"));
    setFixedSize(TwipsToPixels(4935), TwipsToPixels(615));
    Timer1 = new Timer(this);
    HiddenText = new QLineEdit(QStringLiteral("Wait"), this);
    HiddenText->hide();
    Label1 = new QLabel(this);
    Label1->setGeometry(TwipsRect(240, 120, 4455, 375));
    Label1->setStyleSheet(QStringLiteral("color: white;"));
    Label1->setAlignment(Qt::AlignCenter);
    LinkGauge = new QLabel(QStringLiteral("linking..."), this);
    LinkGauge->setGeometry(TwipsRect(240, 120, 15, 375));
    LinkGauge->setStyleSheet(QStringLiteral("color: white; background-color: #C00000;"));
    Label1->raise();
    setStyleSheet(QStringLiteral("frmLink { background-color: #400000; }"));

    connect(HiddenText, &QLineEdit::textChanged, this, &frmLink::HiddenText_Change);
    connect(Timer1, &Timer::Timer_, this, &frmLink::Timer1_Timer);
}

void frmLink::Form_Load() {
    Link::registerItem(QStringLiteral("frmLink"), QStringLiteral("HiddenText"), this,
                       [this](const QString& value) {
                           // A poke counts as a change even when it leaves the text as it was ("Wait").
                           if (HiddenText->text() == value)
                               HiddenText_Change();
                           else
                               HiddenText->setText(value);
                           return QString();
                       });
    Timer1->setInterval(1000);
    Timer1->setEnabled(true);
}

void frmLink::HiddenText_Change() {
    Label1->setText(QStringLiteral("Link successful"));
    LinkedRecNoText = HiddenText->text();
}

void frmLink::Timer1_Timer() {
    if (HiddenText->text() != QLatin1String("Wait")) {
        Timer1->setEnabled(false);
        Timer1->setInterval(0);
        Unload();
        return;
    }
    ticks_ = int16_t((ticks_ + 1) % 6);
    LinkGauge->resize(TwipsToPixels(LinkGaugeTwips(ticks_)), LinkGauge->height());
}

void frmLink::Form_Unload(int& cancel) {
    (void)cancel;
    Link::unregisterOwner(this);
    MainWindowCalls* main = mainWindow();
    if (!main)
        return;
    main->showMainWindow();
    QCoreApplication::processEvents();
    main->Hidden2_Click();
}
