#pragma once
// The about box: the version line and a slow cycle of five pictures.
#include "platform/Forms.h"

#include <QColor>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class Timer;

// A filled shape of the about box.
class ShapeControl : public QWidget {
    Q_OBJECT
public:
    explicit ShapeControl(const QColor& fill, QWidget* parent = nullptr);
    void setFillColor(const QColor& c);
    QColor FillColor() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// The version line: "Vantrel Vet, Version: 2.0.35 NW".
QString aboutVersionLine();

class AboutForm : public Form {
    Q_OBJECT
public:
    explicit AboutForm(QWidget* parent = nullptr);
    void Form_Load() override;

    QLabel* Version;
    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
    std::array<QLabel*, 5> Image1{};
    ShapeControl* Shape1;
    ShapeControl* Shape2;
    ShapeControl* Shape3;
    Timer* Timer1;
    QPushButton* OK;
    QPlainTextEdit* Text1;

    void OK_Click();
    void Timer1_Timer();

    // The picture to show next; survives closing the box. Counted modulo 5, so it never overflows.
    static inline int16_t ImageIndex = 0;
};
