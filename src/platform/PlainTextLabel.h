#pragma once
// A label for texts that come from the database or from outside the program: shown exactly as typed, never
// as markup, and with no direction override that could reorder the lines or fields after it.
#include <QLabel>
#include <QString>

// The most characters of one stored text (a name, a breed) that a list line or a title shows.
inline constexpr qsizetype PlainTextLineLength = 60;
// The most characters of one line of a plain-text label.
inline constexpr qsizetype PlainTextLabelLineLength = 200;

// A text from the database or from outside as one line of a list or a title shows it: without direction
// controls, its line ends as blanks (one blank for CR LF), and at most maxLength characters, a longer text
// ending in an ellipsis. Every list line and window title that shows a stored text builds it here, so a name
// can neither mirror nor split the line it stands in, nor stretch a window with its length. The direction
// controls are the explicit embeddings, overrides, isolates and their ends: an unclosed override would
// mirror everything drawn after it. The letters' own direction still applies, so right-to-left names read
// as they should.
QString PlainTextLine(const QString& text, qsizetype maxLength = PlainTextLineLength);

class QListWidget;
class QListWidgetItem;

// Adds each stored text to the list as PlainTextLine shows it; the item keeps the text itself, which
// StoredText gives back, so that what is looked up from a chosen item is what is stored.
void AddPlainTextItems(QListWidget* list, const QStringList& stored);
QString StoredText(const QListWidgetItem* item);

class PlainTextLabel : public QLabel {
public:
    explicit PlainTextLabel(const QString& text = {}, QWidget* parent = nullptr);
    // Every caller goes through this one (the member is declared with this type), so no text reaches the
    // label unfiltered: each of its lines as PlainTextLine gives it. The label keeps the lines the caller
    // made; a stored text that goes into one of them is made one line by its caller.
    void setText(const QString& text);

protected:
    // Its lines read left to right, each starting at the left, whatever script a stored name is in; a name
    // keeps its own direction inside its line. (A plain label lays the whole text out right to left, and
    // right-aligns it, when its first letter is a right-to-left one.)
    void paintEvent(QPaintEvent* event) override;
};
