#pragma once
// A stand-in for the browser program: a script in a temporary folder that notes each start and keeps every
// line it is sent, acknowledging each as the browser program does once its window is open, so tests see what
// the main program asked of the browser without loading a web engine. Given a script body, it runs that
// instead after noting the start: a browser program that fails.
#include "platform/BrowserProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FakeBrowserProgram {
public:
    explicit FakeBrowserProgram(const char* body = "while IFS= read -r line; do\n"
                                                   "  printf '%s\\n' \"$line\" >> \"$0.requests\"\n"
                                                   "  echo opened\n"
                                                   "done\n") {
        QFile script(path());
        if (script.open(QIODevice::WriteOnly))
            script.write(QByteArray("#!/bin/sh\necho started >> \"$0.starts\"\n") + body);
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        BrowserProcess::setProgram(path());
    }
    ~FakeBrowserProgram() {
        (void)BrowserProcess::end();
        BrowserProcess::setProgram({});
    }

    QString path() const { return dir.filePath("vantrel-browser"); }
    int starts() const { return int(lines(".starts").size()); }
    // The requests received, once at least `count` have arrived (or what came within a few seconds).
    QList<BrowserRequest> requests(int count) const {
        (void)QTest::qWaitFor([&] { return lines(".requests").size() >= count; }, 5000);
        QList<BrowserRequest> received;
        for (const QByteArray& line : lines(".requests"))
            if (const std::optional<BrowserRequest> r = decodeBrowserRequest(line))
                received.append(*r);
        return received;
    }

private:
    QList<QByteArray> lines(const char* suffix) const {
        QFile f(path() + QLatin1String(suffix));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> all = f.readAll().split('\n');
        all.removeAll(QByteArray());
        return all;
    }
    QTemporaryDir dir;
};

inline bool operator==(const BrowserRequest& a, const BrowserRequest& b) {
    return a.startingAddress == b.startingAddress && a.appFolder == b.appFolder && a.helpFile == b.helpFile;
}
