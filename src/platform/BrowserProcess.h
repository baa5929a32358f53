#pragma once
// The web browser runs as a program of its own beside this one ("vantrel-browser"), so that the web engine
// and its drawing contexts are loaded only by a session that browses. The program is started on first use and
// reads one request per line on its standard input; each request opens one more browser window, and once that
// window is open the program answers with one acknowledgement line on its standard output. It ends when this
// program ends (its input closes).
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct BrowserRequest {
    QString startingAddress; // the address the new window opens
    QString appFolder;       // the program folder, for relative addresses and the home page
    QString helpFile;        // the help file of the window's Help button
};

// One request as a line of text ending in a line feed, and back; nullopt for a line that is no request.
QByteArray encodeBrowserRequest(const BrowserRequest& request);
std::optional<BrowserRequest> decodeBrowserRequest(const QByteArray& line);
// The line the browser program writes once the window of a request is open.
QByteArray browserAcknowledgement();

namespace BrowserProcess {
// The browser program: by default "vantrel-browser" in the folder of this program's executable.
QString program();
void setProgram(const QString& path);

// Why the browser program could not take a request, and what to do, as one sentence or more that follows
// "The browser could not be started: ".
using FailureHandler = std::function<void(const QString& reason)>;

// Hands the request to the browser program, starting it first when it is not running. Returns the reason when
// the program cannot be started at all (missing, not executable), else an empty text. The program may still
// fail afterwards: when it ends, or stays silent past the acknowledgement timeout, while a request waits for
// its acknowledgement, onFailure is called once with the reason (the exit code and the last lines it wrote
// to its error output) and the program is let go of, so the next request starts it afresh. Nothing here waits
// for the program beyond its start.
QString open(const BrowserRequest& request, FailureHandler onFailure);
// The requests handed over whose window the program has not yet acknowledged.
int awaitedAcknowledgements();
// How long the program may take to open a window; a negative value restores the default.
void setAcknowledgementTimeout(int milliseconds);
// Closes the browser program's input so that it closes its windows and ends, and waits a moment for it (then
// stops it). False when it did not end cleanly by itself. An end asked for here is no failure.
bool end();
} // namespace BrowserProcess
