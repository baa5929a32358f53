#include "platform/PlainTextLabel.h"

#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>

namespace {

bool isLineEnd(char16_t u) {
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

bool isDirectionControl(char16_t u) {
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

} // namespace

QString PlainTextLine(const QString& text, qsizetype maxLength) {
    // Nearly every stored name is one plain line already: it is shown as it is, without a copy, since every
    // line of a case list passes through here.
    if (text.size() <= maxLength && std::none_of(text.begin(), text.end(), [](QChar c) {
            return isLineEnd(c.unicode()) || isDirectionControl(c.unicode());
        }))
        return text;
    QString line;
    line.reserve(std::min(text.size(), maxLength + 1));
    for (qsizetype i = 0; i < text.size() && line.size() <= maxLength; ++i) {
        const char16_t u = text.at(i).unicode();
        if (isDirectionControl(u))
            continue;
        if (u == u'\r' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue; // CR LF is one line end
        line += isLineEnd(u) ? QChar(u' ') : text.at(i);
    }
    if (line.size() <= maxLength)
        return line;
    // Cut before the last character that fits, never between the halves of a surrogate pair.
    qsizetype keep = std::max<qsizetype>(maxLength - 1, 0);
    if (keep > 0 && line.at(keep - 1).isHighSurrogate())
        --keep;
    line.truncate(keep);
    return line + QChar(0x2026);
}

void AddPlainTextItems(QListWidget* list, const QStringList& stored) {
    for (const QString& text : stored) {
        auto* item = new QListWidgetItem(PlainTextLine(text), list);
        item->setData(Qt::UserRole, text);
    }
}

QString StoredText(const QListWidgetItem* item) {
    const QVariant stored = item->data(Qt::UserRole);
    return stored.isValid() ? stored.toString() : item->text();
}

PlainTextLabel::PlainTextLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void PlainTextLabel::setText(const QString& text) {
    // Each line on its own; the line ends stay as the caller wrote them.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QString shown;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = lineEnd.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch end = it.next();
        shown += PlainTextLine(text.mid(from, end.capturedStart() - from), PlainTextLabelLineLength) +
                 end.captured();
        from = end.capturedEnd();
    }
    QLabel::setText(shown + PlainTextLine(text.mid(from), PlainTextLabelLineLength));
}

void PlainTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawFrame(&painter);
    QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    // The indent of a framed label without one of its own, as a plain label has it.
    int indent = this->indent();
    if (indent < 0 && frameWidth())
        indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    const int flags = int(align) | Qt::TextForceLeftToRight | (wordWrap() ? Qt::TextWordWrap : 0);
    style()->drawItemText(&painter, room, flags, palette(), isEnabled(), text(), foregroundRole());
}
