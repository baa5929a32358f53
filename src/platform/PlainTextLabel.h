#pragma once
// A label for texts that come from the database or from outside the program: shown exactly as typed, never
// as markup, and with no direction override that could reorder the lines or fields after it.
#include <QLabel>
#include <QString>

// The text without the explicit direction controls (embeddings, overrides, isolates and their ends). An
// unclosed override would otherwise mirror everything drawn after it; the letters' own direction still
// applies, so right-to-left names read as they should.
QString WithoutDirectionControls(const QString& text);

class PlainTextLabel : public QLabel {
public:
    explicit PlainTextLabel(const QString& text = {}, QWidget* parent = nullptr);
    // Every caller goes through this one (the member is declared with this type), so no text reaches the
    // label unfiltered.
    void setText(const QString& text);
};
