#pragma once
// The help file and its window. One HTML file holds the topics, each
//   <section id="topic-NNNN" data-context="NNNN"><h2>Title</h2> ...body... </section>
// keyed by its context number. F1 on a control opens the control's topic, else the nearest topic of its
// containers up to its window, else (no topic there at all) shows the control's What's-This text, as
// Shift+F1 does; What's-This on a control shows its topic's text. A missing help file or
// topic is said in the help window itself, so nothing blocks.
#include <QList>
#include <QString>

class QWidget;

namespace Help {

void setHelpFile(const QString& path);
QString helpFile();

bool hasTopic(int context);
QString topicTitle(int context); // plain text of the topic's heading, "" when missing
QString topicHtml(int context);  // the section's inner HTML, "" when missing
QList<int> topics();             // context numbers in file order

void showTopic(int context); // opens the help window at that topic
void showContents();         // the help window at its first topic

void setTopic(QWidget* w, int context); // F1 topic of w (0 = none)
int topicOf(const QWidget* w);          // w's own F1 topic
int topicFor(const QWidget* w);         // the topic F1 on w opens: w's, else its containers' up to its window

void setWhatsThisTopic(QWidget* w, int context); // What's-This on w shows that topic's text
int whatsThisTopicOf(const QWidget* w);
void showWhatsThis(QWidget* w); // the What's-This pop-up of w, as if it had been clicked in that mode

int lastShownTopic();     // tests: the topic last asked of the help window (0 = none yet)
int lastWhatsThisTopic(); // tests: the topic of the last What's-This pop-up
QWidget* window();        // the help window, nullptr before it was first shown
QString shownText();      // plain text the help window shows

} // namespace Help
