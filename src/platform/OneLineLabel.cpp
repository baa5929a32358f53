#include "platform/OneLineLabel.h"

#include "platform/PlainTextLabel.h"

#include <QPainter>
#include <QStyle>

OneLineLabel::OneLineLabel(QWidget* parent) : QLabel(parent) {
    // Also for anything else that reads the label (accessibility): the text is never taken as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

// The contents less the margins and the indent a framed label keeps on its aligned side.
QRect OneLineLabel::textRect() const {
    int indentWidth = indent();
    if (indentWidth < 0)
        indentWidth = frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0;
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (alignment() & Qt::AlignRight)
        room.setRight(room.right() - indentWidth);
    else if (!(alignment() & Qt::AlignHCenter))
        room.setLeft(room.left() + indentWidth);
    return room;
}

QString OneLineLabel::shownText() const {
    return fontMetrics().elidedText(PlainTextLine(text(), PlainTextLabelLineLength), Qt::ElideRight,
                                    qMax(0, textRect().width()));
}

int OneLineLabel::lineHeight() const {
    return fontMetrics().height() + 2 * (frameWidth() + margin());
}

QSize OneLineLabel::sizeHint() const {
    return {qMax(minimumWidth(), fontMetrics().averageCharWidth() * 12), lineHeight()};
}

QSize OneLineLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QChar(0x2026)) + 2 * (frameWidth() + margin()), lineHeight()};
}

void OneLineLabel::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event); // the frame only: the text is drawn here, as one line
    QPainter painter(this);
    style()->drawItemText(&painter, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), shownText(), foregroundRole());
}
