#pragma once
// The web browser runs as a program of its own beside this one ("vantrel-browser"), so that the web engine
// and its drawing contexts are loaded only by a session that browses. The program is started on first use and
// reads one request per line on its standard input; each request opens one more browser window. It ends when
// this program ends (its input closes).
#include <QByteArray>
#include <QString>

#include <optional>

struct BrowserRequest {
    QString startingAddress; // the address the new window opens
    QString appFolder;       // the program folder, for relative addresses and the home page
    QString helpFile;        // the help file of the window's Help button
};

// One request as a line of text ending in a line feed, and back; nullopt for a line that is no request.
QByteArray encodeBrowserRequest(const BrowserRequest& request);
std::optional<BrowserRequest> decodeBrowserRequest(const QByteArray& line);

namespace BrowserProcess {
// The browser program: by default "vantrel-browser" in the folder of this program's executable.
QString program();
void setProgram(const QString& path);
// Hands the request to the browser program, starting it first when it is not running. False when it cannot be
// started.
bool open(const BrowserRequest& request);
// Closes the browser program's input so that it closes its windows and ends, and waits a moment for it (then
// stops it). False when it did not end cleanly by itself.
bool end();
} // namespace BrowserProcess
