// vantrel-link: hands data to a running Vantrel Vet over its per-user link socket.
//   vantrel-link POKE frmLink HiddenText 1234      one request from the arguments
//   vantrel-link < requests.txt                      one request a line from standard input
// Prints each answer the program gave; exits 0 when every request was answered OK, 1 when one was refused
// (the program's own refusal of the link, such as "ERR too many connections", included), 2 when the program
// could not be reached or gave no answer.
#include "platform/LinkServer.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString server;
    int waitMs = 10000;
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString option = args.takeFirst();
        if (option == QLatin1String("--server") && !args.isEmpty()) {
            server = args.takeFirst();
        } else if (option == QLatin1String("--wait") && !args.isEmpty()) {
            waitMs = args.takeFirst().toInt() * 1000;
        } else {
            std::fprintf(stderr, "usage: vantrel-link [--server PATH] [--wait SECONDS] "
                                 "[POKE <topic> <item> <value>]\n");
            return 2;
        }
    }

    if (server.isEmpty()) {
        QString fault;
        server = Link::defaultServerName(&fault);
        if (server.isEmpty()) {
            std::fprintf(stderr, "vantrel-link: %s\n", qPrintable(fault));
            return 2;
        }
    }

    QStringList lines;
    if (!args.isEmpty()) {
        // The arguments make one request: a line break in one would smuggle in a second.
        for (const QString& arg : args) {
            if (arg.contains(QLatin1Char('\n')) || arg.contains(QLatin1Char('\r'))) {
                std::fprintf(stderr, "vantrel-link: an argument holds a line break; nothing was sent\n");
                return 2;
            }
        }
        lines << args.join(QLatin1Char(' '));
    } else {
        QTextStream in(stdin);
        QString line;
        while (in.readLineInto(&line))
            if (!line.trimmed().isEmpty())
                lines << line;
    }
    if (lines.isEmpty())
        return 0;

    QStringList answers;
    QString error;
    const bool complete = Link::send(lines, answers, error, server, waitMs);
    bool allOk = true;
    QTextStream out(stdout);
    for (const QString& answer : answers) {
        out << answer << '\n';
        allOk = allOk && answer == QLatin1String("OK");
    }
    out.flush();
    if (!complete) {
        std::fprintf(stderr, "vantrel-link: %s\n", qPrintable(error));
        return allOk ? 2 : 1;
    }
    return allOk ? 0 : 1;
}
