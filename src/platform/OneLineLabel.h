#pragma once
// A label for one text from the database or from outside the program (a case's age, say): shown as plain
// text on one line, cut with an ellipsis to the label's width, so that no markup is drawn or followed and no
// text, however long, can stretch its window. text() gives the text back whole, as it was set.
#include <QLabel>
#include <QString>

class OneLineLabel : public QLabel {
public:
    explicit OneLineLabel(QWidget* parent = nullptr);

    // What the label shows: the text without line ends and direction controls, cut to the room it has.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect() const;
    int lineHeight() const;
};
