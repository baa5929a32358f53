#include "platform/Help.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

constexpr const char* TopicProperty = "helpContextId";
constexpr const char* WhatsThisProperty = "whatsThisHelpId";

struct Topic {
    int context = 0;
    QString title;
    QString html;
};

// The parsed help file, read again when the path or the file's time changes.
struct HelpData {
    QString path;
    QDateTime modified;
    bool parsed = false;
    bool readable = false;
    QString title;
    QString styleSheet;
    QList<Topic> topics;
    QHash<int, int> indexOf;
};

HelpData freshData(const QString& path) {
    HelpData d;
    d.path = path;
    return d;
}

HelpData& data() {
    static HelpData d;
    return d;
}

QString plainText(const QString& html) {
    return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed();
}

void parse(HelpData& d, const QString& html) {
    static const QRegularExpression sectionRe(R"(<section\b([^>]*)>(.*?)</section\s*>)",
                                              QRegularExpression::DotMatchesEverythingOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression contextRe(R"re(data-context\s*=\s*"(\d+)")re",
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression idRe(R"re(id\s*=\s*"topic-(\d+)")re",
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headingRe(R"(<h2\b[^>]*>(.*?)</h2\s*>)",
                                              QRegularExpression::DotMatchesEverythingOption |
                                                  QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression titleRe(R"(<title\b[^>]*>(.*?)</title\s*>)",
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression styleRe(R"(<style\b[^>]*>(.*?)</style\s*>)",
                                            QRegularExpression::DotMatchesEverythingOption |
                                                QRegularExpression::CaseInsensitiveOption);

    d.title = plainText(titleRe.match(html).captured(1));
    d.styleSheet = styleRe.match(html).captured(1);
    for (auto it = sectionRe.globalMatch(html); it.hasNext();) {
        const auto section = it.next();
        auto number = contextRe.match(section.captured(1));
        if (!number.hasMatch())
            number = idRe.match(section.captured(1));
        if (!number.hasMatch())
            continue;
        Topic topic;
        topic.context = number.captured(1).toInt();
        topic.html = section.captured(2).trimmed();
        topic.title = plainText(headingRe.match(topic.html).captured(1));
        if (d.indexOf.contains(topic.context))
            continue; // the first of two topics with one number wins
        d.indexOf.insert(topic.context, int(d.topics.size()));
        d.topics << topic;
    }
}

const HelpData& loaded() {
    HelpData& d = data();
    const QFileInfo info(d.path);
    const QDateTime modified = info.lastModified();
    if (d.parsed && modified == d.modified)
        return d;
    d = freshData(d.path);
    d.parsed = true;
    d.modified = modified;
    QFile file(d.path);
    if (d.path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return d;
    d.readable = true;
    parse(d, QString::fromUtf8(file.readAll()));
    return d;
}

const Topic* findTopic(int context) {
    const HelpData& d = loaded();
    const auto it = d.indexOf.constFind(context);
    return it == d.indexOf.constEnd() ? nullptr : &d.topics[*it];
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Why a topic cannot be shown, as the help window says it.
QString missingMessage(int context) {
    const HelpData& d = loaded();
    if (d.path.isEmpty())
        return QStringLiteral("No help file has been set, so help topic %1 cannot be shown.").arg(context);
    if (!d.readable)
        return QStringLiteral("The help file \"%1\" cannot be found or read.").arg(d.path);
    return QStringLiteral("Help topic %1 is not in the help file \"%2\".").arg(context).arg(d.path);
}

// A link of a topic: another topic of the help file opens in the help window, a web address in the browser.
void followLink(const QUrl& url) {
    static const QRegularExpression topicRe("^topic-(\\d+)$");
    const auto m = topicRe.match(url.fragment());
    if (m.hasMatch() && (url.path().isEmpty() || url.isRelative()))
        Help::showTopic(m.captured(1).toInt());
    else if (!url.scheme().isEmpty())
        QDesktopServices::openUrl(url);
}

class HelpWindow : public QWidget {
public:
    HelpWindow() {
        setAttribute(Qt::WA_QuitOnClose, false);
        setObjectName("HelpWindow");
        resize(560, 600);
        browser_ = new QTextBrowser(this);
        browser_->setOpenLinks(false);
        contents_ = new QPushButton("&Contents", this);
        back_ = new QPushButton("&Back", this);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(contents_);
        buttons->addWidget(back_);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
        connect(contents_, &QPushButton::clicked, this, [] { Help::showContents(); });
        connect(back_, &QPushButton::clicked, this, [this] { goBack(); });
        connect(browser_, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { followLink(url); });
    }

    void showTopic(int context) {
        if (history_.isEmpty() || history_.last() != context)
            history_ << context;
        render(context);
    }

    QString text() const { return browser_->toPlainText(); }

private:
    void render(int context) {
        const HelpData& d = loaded();
        browser_->document()->setDefaultStyleSheet(d.styleSheet);
        browser_->setSearchPaths({QFileInfo(d.path).absolutePath()});
        if (const Topic* topic = findTopic(context)) {
            browser_->setHtml(topic->html);
            setWindowTitle(d.title.isEmpty() ? topic->title : d.title);
        } else {
            browser_->setHtml("<p>" + escaped(missingMessage(context)) + "</p>");
            setWindowTitle(d.title.isEmpty() ? QStringLiteral("Help") : d.title);
        }
        back_->setEnabled(history_.size() > 1);
    }

    void goBack() {
        if (history_.size() < 2)
            return;
        history_.removeLast();
        render(history_.last());
    }

    QTextBrowser* browser_;
    QPushButton* contents_;
    QPushButton* back_;
    QList<int> history_;
};

QPointer<HelpWindow>& helpWindow() {
    static QPointer<HelpWindow> w;
    return w;
}

int& lastTopic() {
    static int topic = 0;
    return topic;
}

int& lastWhatsThis() {
    static int topic = 0;
    return topic;
}

// Whether w is owner or one of its children, windows included.
bool ownedBy(const QWidget* w, const QWidget* owner) {
    for (; w; w = w->parentWidget())
        if (w == owner)
            return true;
    return false;
}

// Gives the help window to an owner (nullptr: none), keeping it a window of its own where it stands.
void setOwner(QWidget* w, QWidget* owner) {
    if (w->parentWidget() == owner && w->windowModality() == Qt::NonModal)
        return;
    const bool visible = w->isVisible();
    const QRect geometry = w->geometry();
    w->hide(); // ownership and modality change only while hidden
    w->setParent(owner, Qt::Window);
    w->setWindowModality(Qt::NonModal);
    w->setGeometry(geometry);
    if (visible)
        w->show();
}

// Shown over a modal box or dialog, the help window belongs to it: a window it owns is not blocked by it, so
// the vet reads the help and goes on ticking beside it (a modal help window would take every key and click
// from the dialog until closed). When that box goes, the help window stays open, handed on to the modal
// window below it or standing alone, so it never blocks the program's windows and is not destroyed with the
// box.
class ModalOwnerWatch : public QObject {
public:
    void watch(QWidget* owner) {
        if (owner_ == owner)
            return;
        if (owner_)
            owner_->removeEventFilter(this);
        owner_ = owner;
        if (owner_)
            owner_->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ && event->type() == QEvent::Hide) {
            watch(nullptr);
            if (helpWindow()) {
                setOwner(helpWindow(), nullptr);
                // The modal window below, once the one going has left the modal stack.
                QTimer::singleShot(0, helpWindow(), [this] { ownBy(QApplication::activeModalWidget()); });
            }
        }
        return false;
    }
    void ownBy(QWidget* modal) {
        HelpWindow* w = helpWindow();
        if (!w)
            return;
        // A box opened from the help window itself is its child: owning it would make a loop of parents.
        const bool overModal = modal && modal->isVisible() && !ownedBy(modal, w);
        setOwner(w, overModal ? modal : nullptr);
        watch(overModal ? modal : nullptr);
    }

private:
    QPointer<QWidget> owner_;
};

ModalOwnerWatch& ownerWatch() {
    static ModalOwnerWatch watch;
    return watch;
}

void showHelpWindow(HelpWindow* w) {
    ownerWatch().ownBy(QApplication::activeModalWidget());
    w->show();
    w->raise();
    w->activateWindow();
}

QString whatsThisText(int context) {
    if (const Topic* topic = findTopic(context))
        return topic->html;
    return "<p>" + escaped(missingMessage(context)) + "</p>";
}

void popUpWhatsThis(QWidget* w, const QPoint& globalPos, int context) {
    lastWhatsThis() = context;
    QWhatsThis::showText(globalPos, whatsThisText(context), w);
}

// F1 and What's-This for every widget that carries a topic.
class HelpFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every event of the program passes here, many for objects of the browser engine that are being
        // destroyed: only the few events of help look at the object at all.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::QueryWhatsThis && type != QEvent::WhatsThis &&
            type != QEvent::WhatsThisClicked)
            return false;
        if (!watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        switch (type) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F1)
                return false;
            if (key->modifiers() == Qt::ShiftModifier) {
                // Shift+F1 on the focused control: its What's-This text, as a click in that mode shows it.
                const int topic = Help::whatsThisTopicOf(w);
                if (topic <= 0)
                    return false;
                Help::showWhatsThis(w);
                return true;
            }
            if (key->modifiers() != Qt::NoModifier || w->window() == helpWindow())
                return false;
            if (const int topic = Help::topicFor(w); topic > 0) {
                Help::showTopic(topic);
                return true;
            }
            // No topic up to its window (a box of definitions): the control's definition, as Shift+F1.
            if (Help::whatsThisTopicOf(w) > 0) {
                Help::showWhatsThis(w);
                return true;
            }
            return false;
        }
        case QEvent::QueryWhatsThis:
            if (Help::whatsThisTopicOf(w) <= 0)
                return false;
            event->accept();
            return true;
        case QEvent::WhatsThis: {
            const int topic = Help::whatsThisTopicOf(w);
            if (topic <= 0)
                return false;
            popUpWhatsThis(w, static_cast<QHelpEvent*>(event)->globalPos(), topic);
            event->accept();
            return true;
        }
        case QEvent::WhatsThisClicked: {
            // A link in a pop-up of ours opens its topic in the help window; the pop-up has done its work.
            if (Help::whatsThisTopicOf(w) <= 0 && Help::topicFor(w) <= 0)
                return false;
            const QString href = static_cast<QWhatsThisClickedEvent*>(event)->href();
            QWhatsThis::hideText();
            followLink(QUrl(href));
            return true;
        }
        default:
            return false;
        }
    }
};

void installFilterOnce() {
    static HelpFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new HelpFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

} // namespace

namespace Help {

void setHelpFile(const QString& path) {
    if (path == data().path)
        return;
    data() = freshData(path);
}

QString helpFile() {
    return data().path;
}

bool hasTopic(int context) {
    return findTopic(context) != nullptr;
}

QString topicTitle(int context) {
    const Topic* topic = findTopic(context);
    return topic ? topic->title : QString();
}

QString topicHtml(int context) {
    const Topic* topic = findTopic(context);
    return topic ? topic->html : QString();
}

QList<int> topics() {
    QList<int> result;
    for (const Topic& topic : loaded().topics)
        result << topic.context;
    return result;
}

void showTopic(int context) {
    lastTopic() = context;
    if (!helpWindow())
        helpWindow() = new HelpWindow;
    helpWindow()->showTopic(context);
    showHelpWindow(helpWindow());
}

void showContents() {
    const QList<int> all = topics();
    showTopic(all.isEmpty() ? 0 : all.first());
}

void setTopic(QWidget* w, int context) {
    if (!w)
        return;
    w->setProperty(TopicProperty, context);
    installFilterOnce();
}

int topicOf(const QWidget* w) {
    return w ? w->property(TopicProperty).toInt() : 0;
}

int topicFor(const QWidget* w) {
    for (const QWidget* at = w; at; at = at->parentWidget()) {
        if (const int topic = topicOf(at); topic > 0)
            return topic;
        if (at->isWindow())
            break;
    }
    return 0;
}

void setWhatsThisTopic(QWidget* w, int context) {
    if (!w)
        return;
    w->setProperty(WhatsThisProperty, context);
    installFilterOnce();
}

int whatsThisTopicOf(const QWidget* w) {
    return w ? w->property(WhatsThisProperty).toInt() : 0;
}

void showWhatsThis(QWidget* w) {
    if (!w)
        return;
    const int topic = whatsThisTopicOf(w) > 0 ? whatsThisTopicOf(w) : topicFor(w);
    popUpWhatsThis(w, w->mapToGlobal(w->rect().center()), topic);
}

int lastShownTopic() {
    return lastTopic();
}

int lastWhatsThisTopic() {
    return lastWhatsThis();
}

QWidget* window() {
    return helpWindow();
}

QString shownText() {
    return helpWindow() ? helpWindow()->text() : QString();
}

} // namespace Help
