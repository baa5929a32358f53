#pragma once
// Runs the link client on its own thread while this thread keeps the event loop (and so the in-process link
// server) going.
#include "platform/LinkServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QThread>
#include <future>

struct LinkReply {
    bool reached = false;
    QStringList answers;
    QString error;
};

inline LinkReply pokeAndWait(const QStringList& lines, const QString& server) {
    auto reply = std::async(std::launch::async, [lines, server] {
        LinkReply r;
        r.reached = Link::send(lines, r.answers, r.error, server, 3000);
        return r;
    });
    while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    return reply.get();
}

// Sends raw bytes, then waits for the server to answer or drop the connection; returns what came back.
inline QByteArray sendRaw(const QByteArray& bytes, const QString& server, bool closeAfter = false) {
    auto reply = std::async(std::launch::async, [bytes, server, closeAfter] {
        QLocalSocket socket;
        socket.connectToServer(server);
        if (!socket.waitForConnected(3000))
            return QByteArray("no connection");
        socket.write(bytes);
        socket.waitForBytesWritten(3000);
        if (closeAfter) {
            socket.disconnectFromServer();
            return QByteArray();
        }
        QByteArray received;
        while (socket.waitForReadyRead(1000))
            received += socket.readAll();
        received += socket.readAll();
        return received;
    });
    while (reply.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents();
    // Let the server see the end of the connection.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 50)
        QCoreApplication::processEvents();
    return reply.get();
}
