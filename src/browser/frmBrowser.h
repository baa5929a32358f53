#pragma once
// A small web browser for the local web page that comes with the program: an address box with a list of
// addresses, a toolbar and the page. It lives in the browser program (see platform/BrowserProcess.h): a new
// window is made for every request; several may be open at once, and each deletes itself when closed.
#include "platform/Forms.h"

#include <QString>
#include <QUrl>
#include <cstdint>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;
class QWebEngineView;
class Timer;
struct BrowserRequest;

class frmBrowser : public Form {
    Q_OBJECT
public:
    explicit frmBrowser(QWidget* parent = nullptr);

    QString StartingAddress; // opened by Form_Load; set by the creator before the window is shown
    bool SuppressNavigate = false;

    // Makes a new browser window at the starting address and shows it modelessly.
    static frmBrowser* openAt(const QString& startingAddress);

    QToolBar* tbToolBar;
    QWidget* picAddress;
    QLabel* lblAddress;
    QComboBox* cboAddress;
    QWebEngineView* brwWebBrowser;
    QLabel* lblMessage; // over the top of the page: why a typed address was not opened
    Timer* timTimer;    // busy indicator

    void Form_Load() override;
    void Form_Resize();
    void brwWebBrowser_DownloadComplete();
    void cboAddress_Click();
    void cboAddress_KeyPress(int16_t& KeyAscii);
    void tbToolBar_ButtonClick(const QString& key);
    void timTimer_Timer();
    void UpdateAddressHistory(const QString& address);

    // The browser's state and commands as the window uses them.
    bool Busy() const { return busy_; }
    QString LocationName() const;
    QString LocationURL() const;
    void Navigate(const QString& address);

    QAction* toolbarButton(const QString& key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildAddressBar();
    // Lays the refusal line over the top of the page.
    void placeMessage();
    bool busy_ = false;
};

// The address a typed text stands for: a full path, or the name of a file the given folder holds, is that
// local file, at the fragment after a "#" that follows the file's name; a web address is that address
// ("http://" added when it was left out). Anything else (another scheme such as "javascript:", a text that is
// no address) gives an empty address: the browser will not open it.
QUrl browserUrlFor(const QString& text, const QString& folder);
// The line the window shows for a typed text that browserUrlFor refuses.
QString browserRefusalFor(const QString& text);
// The address the address box shows for a page: a local file as its path (as the starting address is
// given), anything else as its full address. browserUrlFor turns it back into the same page.
QString browserAddressOf(const QUrl& url);
// The browser's home page (the local web page) and search page.
QUrl browserHomeUrl();
QUrl browserSearchUrl();
// Sizes of the address box and the page for an inner window size; never below zero.
struct BrowserLayout {
    int addressWidth;
    int browserWidth;
    int browserHeight;
};
BrowserLayout browserLayoutFor(int innerWidth, int innerHeight, int addressBarBottom);

// Opens a browser window for a request of the main program, in the request's program folder.
frmBrowser* openBrowserFor(const BrowserRequest& request);
