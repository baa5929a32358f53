#include "browser/frmBrowser.h"

#include "core/Globals.h"
#include "platform/BrowserProcess.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/PlainTextLabel.h"
#include "platform/Timer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <optional>

namespace {

constexpr int HelpTopic = 2028;
const QString ReminderText =
    QStringLiteral("If you have connected to the Internet do not forget to disconnect after you have finshed "
                   "with the connection!");

// The engine refuses a web page whose load was begun by a page on this computer as soon as it is reloaded or
// revisited. A link from the program's own local pages to the web is therefore opened as the user's own
// navigation, as if typed, so the page it leads to can be reloaded and gone back to.
class LocalLinkPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        if (isMainFrame && leavesLocalPage(this->url(), url, type)) {
            QMetaObject::invokeMethod(
                this, [this, url] { setUrl(url); }, Qt::QueuedConnection);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    static bool leavesLocalPage(const QUrl& from, const QUrl& to, NavigationType type) {
        const bool pageAsks = type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted ||
                              type == NavigationTypeOther;
        return pageAsks && from.isLocalFile() && !to.isLocalFile();
    }
};

} // namespace

namespace {

bool webScheme(const QString& scheme) {
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The scheme the text begins with, in lower case; none for "localhost:8080", a host with its port.
QString typedScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch m = scheme.match(text);
    return m.hasMatch() ? m.captured(1).toLower() : QString();
}

// A file on this computer the text names: by its full path or in the folder, as it stands or up to a "#"
// that is followed by its fragment.
std::optional<QUrl> localFileFor(const QString& text, const QString& folder) {
    const auto path = [&folder](const QString& name) {
        return QDir::isAbsolutePath(name) ? name : QDir(folder).filePath(name);
    };
    if (QFileInfo(path(text)).isFile())
        return QUrl::fromLocalFile(path(text));
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash > 0 && QFileInfo(path(text.left(hash))).isFile()) {
        QUrl url = QUrl::fromLocalFile(path(text.left(hash)));
        url.setFragment(text.mid(hash + 1));
        return url;
    }
    if (QDir::isAbsolutePath(text))
        return QUrl::fromLocalFile(text); // the engine says that it is not there
    return std::nullopt;
}

bool webAddress(const QUrl& url) {
    return url.isValid() && webScheme(url.scheme()) && !url.host().isEmpty() &&
           !url.host().contains(QLatin1Char(' '));
}

} // namespace

QUrl browserUrlFor(const QString& text, const QString& folder) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    const QString scheme = typedScheme(typed);
    if (scheme == QLatin1String("file")) {
        const QUrl url(typed);
        return url.isValid() && url.isLocalFile() ? url : QUrl();
    }
    if (webScheme(scheme)) {
        const QUrl url(typed);
        return webAddress(url) ? url : QUrl();
    }
    if (!scheme.isEmpty())
        return {}; // javascript:, mailto:, ftp: and the like
    // A relative name opens a local file only when the folder holds it, so that "www.example.org" typed
    // without its "http://" reaches the web.
    if (const std::optional<QUrl> file = localFileFor(typed, folder))
        return *file;
    if (typed.contains(QRegularExpression(QStringLiteral("\\s"))))
        return {};
    const QUrl url = QUrl::fromUserInput(typed, folder);
    return webAddress(url) ? url : QUrl();
}

QString browserRefusalFor(const QString& text) {
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return QStringLiteral("Type the address of a web page or the name of a file on this computer.");
    const QString shown = PlainTextLine(typed, 120);
    const QString scheme = typedScheme(typed);
    if (!scheme.isEmpty() && scheme != QLatin1String("file") && !webScheme(scheme))
        return QStringLiteral(
                   "\u201C%1\u201D was not opened: this browser opens web pages (http and https) and "
                   "files on this computer only.")
            .arg(shown);
    return QStringLiteral("\u201C%1\u201D was not opened: it is neither a web address nor a file on this "
                          "computer.")
        .arg(shown);
}

QString browserAddressOf(const QUrl& url) {
    if (url.isLocalFile() && !url.hasQuery() && !url.hasFragment())
        return url.toLocalFile();
    return url.toString();
}

QUrl browserHomeUrl() {
    return QUrl::fromLocalFile(AppFolder + LocalWebPageName);
}

QUrl browserSearchUrl() {
    return QUrl(QStringLiteral("https://duckduckgo.com/"));
}

BrowserLayout browserLayoutFor(int innerWidth, int innerHeight, int addressBarBottom) {
    const int margin = TwipsToPixels(100);
    const int width = std::max(0, innerWidth - margin);
    return {width, width, std::max(0, innerHeight - addressBarBottom - margin)};
}

frmBrowser::frmBrowser(QWidget* parent) : Form(parent) {
    setWindowFlags(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(TwipsToPixels(6540), TwipsToPixels(5130));

    buildToolbar();
    buildAddressBar();

    brwWebBrowser = new QWebEngineView(this);
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    brwWebBrowser->setPage(new LocalLinkPage(brwWebBrowser));
    brwWebBrowser->setGeometry(TwipsRect(0, 1320, 5400, 3735));
    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setTextFormat(Qt::PlainText);
    lblMessage->setWordWrap(true);
    lblMessage->setAutoFillBackground(true);
    lblMessage->setBackgroundRole(QPalette::ToolTipBase);
    lblMessage->setForegroundRole(QPalette::ToolTipText);
    lblMessage->setMargin(TwipsToPixels(60));
    lblMessage->hide();
    connect(brwWebBrowser, &QWebEngineView::loadStarted, this, [this] { busy_ = true; });
    connect(brwWebBrowser, &QWebEngineView::loadFinished, this, [this] {
        busy_ = false;
        brwWebBrowser_DownloadComplete();
        UpdateAddressHistory(LocationURL());
    });

    timTimer = new Timer(this);
    timTimer->setInterval(5);
    timTimer->setEnabled(false);
    connect(timTimer, &Timer::Timer_, this, &frmBrowser::timTimer_Timer);
}

void frmBrowser::buildToolbar() {
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setGeometry(TwipsRect(0, 0, 6540, 540));
    tbToolBar->setIconSize(QSize(24, 24));
    QStyle* st = style();
    const struct {
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {
        {"Back", "Back", QStyle::SP_ArrowBack},
        {"Forward", "Forward", QStyle::SP_ArrowForward},
        {"Stop", "Stop", QStyle::SP_BrowserStop},
        {"Refresh", "Refresh", QStyle::SP_BrowserReload},
        {"Home", "Home", QStyle::SP_DirHomeIcon},
        {"Search", "Search", QStyle::SP_FileDialogContentsView},
        {"Close", "Close Browser", QStyle::SP_DialogCloseButton},
        {"Help", "Help with Browser", QStyle::SP_DialogHelpButton},
    };
    for (const auto& b : buttons) {
        const QString key = QString::fromLatin1(b.key);
        QAction* a = tbToolBar->addAction(st->standardIcon(b.icon), key);
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(b.tip));
        connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
    }
}

void frmBrowser::buildAddressBar() {
    picAddress = new QWidget(this);
    picAddress->setObjectName(QStringLiteral("picAddress"));
    picAddress->setGeometry(TwipsRect(0, 540, 6540, 675));
    lblAddress = new QLabel(QStringLiteral("&Address:"), picAddress);
    lblAddress->setGeometry(TwipsRect(45, 60, 3075, 255));
    cboAddress = new QComboBox(picAddress);
    cboAddress->setObjectName(QStringLiteral("cboAddress"));
    cboAddress->setEditable(true);
    cboAddress->setInsertPolicy(QComboBox::NoInsert); // Enter navigates; it adds nothing to the list
    cboAddress->setCompleter(nullptr);
    cboAddress->setGeometry(TwipsRect(45, 300, 3795, 315));
    lblAddress->setBuddy(cboAddress);
    // The box keeps the focus and hands keys to its line edit itself, so Enter is caught on the box.
    cboAddress->installEventFilter(this);
    connect(cboAddress, &QComboBox::activated, this, [this] { cboAddress_Click(); });
}

frmBrowser* frmBrowser::openAt(const QString& startingAddress) {
    auto* browser = new frmBrowser();
    browser->StartingAddress = startingAddress;
    browser->Form_Load();
    return browser;
}

frmBrowser* openBrowserFor(const BrowserRequest& request) {
    AppFolder = request.appFolder;
    HelpFilePath = request.helpFile;
    return frmBrowser::openAt(request.startingAddress);
}

QAction* frmBrowser::toolbarButton(const QString& key) const {
    for (QAction* a : tbToolBar->actions())
        if (a->objectName() == key)
            return a;
    return nullptr;
}

QString frmBrowser::LocationName() const {
    // A page's title comes from outside: it shows as one plain line, like every stored text in a title.
    return PlainTextLine(brwWebBrowser->title());
}

QString frmBrowser::LocationURL() const {
    return browserAddressOf(brwWebBrowser->url());
}

void frmBrowser::Navigate(const QString& address) {
    const QUrl url = browserUrlFor(address, AppFolder);
    if (url.isEmpty()) {
        // Nothing loads, so nothing would ever end the busy caption: the page stays and the line says why.
        lblMessage->setText(browserRefusalFor(address));
        placeMessage();
        lblMessage->show();
        lblMessage->raise();
        return;
    }
    lblMessage->hide();
    busy_ = true; // busy from the request on, before the engine reports the load as started
    brwWebBrowser->setUrl(url);
}

void frmBrowser::placeMessage() {
    const QRect page = brwWebBrowser->geometry();
    lblMessage->setGeometry(page.left(), page.top(), page.width(), lblMessage->heightForWidth(page.width()));
}

void frmBrowser::Form_Load() {
    Show();
    tbToolBar->update();
    Form_Resize();
    const QRect label = lblAddress->geometry();
    cboAddress->move(TwipsToPixels(50), label.top() + label.height() + TwipsToPixels(15));
    if (!StartingAddress.isEmpty()) {
        cboAddress->setEditText(StartingAddress);
        cboAddress->addItem(StartingAddress);
        timTimer->setEnabled(true);
        Navigate(StartingAddress);
    }
}

void frmBrowser::Form_Resize() {
    // The bar stands across the window's whole width, or the widened address box would be cut off in it.
    picAddress->resize(width(), picAddress->height());
    const QRect bar = picAddress->geometry();
    const BrowserLayout sizes = browserLayoutFor(width(), height(), bar.top() + bar.height());
    cboAddress->resize(sizes.addressWidth, cboAddress->height());
    brwWebBrowser->resize(sizes.browserWidth, sizes.browserHeight);
    placeMessage();
}

void frmBrowser::resizeEvent(QResizeEvent* event) {
    Form::resizeEvent(event);
    Form_Resize();
}

void frmBrowser::brwWebBrowser_DownloadComplete() {
    setCaption(LocationName());
}

void frmBrowser::cboAddress_Click() {
    if (SuppressNavigate)
        return;
    timTimer->setEnabled(true);
    Navigate(cboAddress->currentText());
}

void frmBrowser::cboAddress_KeyPress(int16_t& KeyAscii) {
    if (KeyAscii == 13)
        cboAddress_Click();
}

bool frmBrowser::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cboAddress && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            int16_t KeyAscii = 13;
            cboAddress_KeyPress(KeyAscii);
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

void frmBrowser::timTimer_Timer() {
    if (Busy()) {
        setCaption(QStringLiteral("Working..."));
        return;
    }
    timTimer->setEnabled(false);
    setCaption(LocationName());
}

void frmBrowser::tbToolBar_ButtonClick(const QString& key) {
    timTimer->setEnabled(true);
    if (key == QLatin1String("Back")) {
        brwWebBrowser->back();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->forward();
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->reload();
    } else if (key == QLatin1String("Home")) {
        Navigate(browserHomeUrl().toString());
    } else if (key == QLatin1String("Search")) {
        Navigate(browserSearchUrl().toString());
    } else if (key == QLatin1String("Stop")) {
        timTimer->setEnabled(false);
        brwWebBrowser->stop();
        busy_ = false;
        setCaption(LocationName());
    } else if (key == QLatin1String("Close")) {
        Dialogs::MsgBox(ReminderText, Dialogs::vbInformation, MsgTitle);
        close();
    } else if (key == QLatin1String("Help")) {
        Help::setHelpFile(HelpFilePath);
        Help::showTopic(HelpTopic);
    }
}

void frmBrowser::UpdateAddressHistory(const QString& address) {
    (void)address; // the address the browser reports is the one kept
    setCaption(LocationName());
    const QString url = LocationURL();
    const int found = cboAddress->findText(url);
    SuppressNavigate = true;
    if (found >= 0)
        cboAddress->removeItem(found);
    cboAddress->insertItem(0, url);
    cboAddress->setCurrentIndex(0);
    cboAddress->setEditText(url); // also when the first entry was already the current one
    cboAddress_Click();
    SuppressNavigate = false;
}

void frmBrowser::closeEvent(QCloseEvent* event) {
    Form::closeEvent(event);
    if (event->isAccepted())
        brwWebBrowser->stop();
}
