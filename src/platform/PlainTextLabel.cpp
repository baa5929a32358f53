#include "platform/PlainTextLabel.h"

QString WithoutDirectionControls(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool control = (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        if (!control)
            shown += c;
    }
    return shown;
}

PlainTextLabel::PlainTextLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

void PlainTextLabel::setText(const QString& text) {
    QLabel::setText(WithoutDirectionControls(text));
}
