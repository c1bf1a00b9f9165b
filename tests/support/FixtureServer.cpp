/*
 * Accepts clients on the loopback address and answers each request from a table of replies keyed
 * by target. A connection gets a buffer in m_pending when it arrives; onReadable() fills it until
 * the request head is complete, records the target, picks the reply and hands it to answer() after
 * the reply's delay. All of this is driven by signals and timers, so an event loop must run after
 * start().
 */
#include "FixtureServer.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

FixtureServer::FixtureServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FixtureServer::onConnection);
}

FixtureServer::~FixtureServer() = default;

bool FixtureServer::start()
{
    // Port 0 lets the system pick a free port, so port() and base() give a usable address only
    // after this has succeeded.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FixtureServer::port() const
{
    return m_server->serverPort();
}

QString FixtureServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(port());
}

void FixtureServer::route(const QByteArray &target, const Reply &reply)
{
    // Targets match byte for byte, so "/a" and "/a?x=1" are two routes; routing a target again
    // replaces its reply.
    m_routes.insert(target, reply);
}

FixtureServer::Reply FixtureServer::page(const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

FixtureServer::Reply FixtureServer::redirect(const QByteArray &location)
{
    Reply reply;
    reply.status = 302;
    reply.location = location;
    return reply;
}

quint16 FixtureServer::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 9; // the discard port, closed on a test machine
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void FixtureServer::onConnection()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        m_pending.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { bytesSent += n; });
        // Runs when either side ends the connection, so those that answer() closes are counted as
        // well. deleteLater() keeps the socket alive while its own signal is still being handled.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            ++clientsGone;
            socket->deleteLater();
        });
    }
}

void FixtureServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    if (!buffer.contains("\r\n\r\n"))
        return;
    // "GET /path?query HTTP/1.1"
    const QByteArray requestLine = buffer.left(buffer.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    // "GET /a?b=1 HTTP/1.1" splits into three parts and gives "/a?b=1"; a line without a space
    // gives an empty target.
    const QByteArray target = parts.size() >= 2 ? parts[1] : QByteArray();
    buffer.clear();
    requests.append(target);

    Reply reply;
    reply.status = 404;
    reply.body = "<HTML><BODY>Not found</BODY></HTML>";
    auto it = m_routes.constFind(target);
    if (it != m_routes.constEnd())
        reply = *it;
    if (reply.stall)
        return;
    // The client may leave during the delay, which deletes the socket; the guard then turns null
    // and no answer is tried.
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(reply.delayMs, this, [this, guard, reply] {
        if (guard)
            answer(guard, reply);
    });
}

// Header lines, 64 KiB at a time, each time the client has taken the last batch.
void FixtureServer::sendHeaderLines(QTcpSocket *socket)
{
    static const QByteArray batch
        = QByteArray("X-Filler: ").append(QByteArray(100, 'x')).append("\r\n").repeated(600);
    // bytesWritten also fires for part of a batch. A line is 112 bytes and a batch 67,200, and
    // this limit keeps less than two batches queued.
    if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < batch.size())
        socket->write(batch);
}

// The body in chunks of 1 MiB, each sent once the client has taken the one before.
void FixtureServer::sendChunks(QTcpSocket *socket, const QByteArray &body, qsizetype from)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (from >= body.size()) {
        socket->write("0\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    const qsizetype size = std::min<qsizetype>(1 << 20, body.size() - from);
    // A body of 2.5 MiB goes out with the sizes 100000, 100000 and 80000 in hex, then the closing
    // chunk of size 0.
    socket->write(QByteArray::number(size, 16) + "\r\n" + body.mid(from, size) + "\r\n");
    QPointer<QTcpSocket> guard(socket);
    // The connection below lives as long as this object, so deleting it ends the wait for this
    // chunk.
    auto *next = new QObject(socket);
    connect(socket, &QTcpSocket::bytesWritten, next, [this, guard, body, from, size, next] {
        if (!guard || guard->bytesToWrite() > 0)
            return;
        next->deleteLater();
        sendChunks(guard, body, from + size);
    });
}

void FixtureServer::answer(QTcpSocket *socket, const Reply &reply)
{
    if (reply.endlessHeaders) {
        socket->write("HTTP/1.1 200 Fixture\r\nContent-Type: text/html\r\n");
        connect(
            socket, &QTcpSocket::bytesWritten, socket, [this, socket] { sendHeaderLines(socket); });
        sendHeaderLines(socket);
        return;
    }
    if (reply.chunked) {
        socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " Fixture\r\nContent-Type: "
            + reply.contentType + "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
        sendChunks(socket, reply.body, 0);
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Fixture\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.location.isEmpty())
        head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    // abort() drops what is still queued, hence the flush() before it; the length announced above
    // is that of the whole body.
    if (reply.closeMidPage) {
        socket->write(reply.body.left(reply.body.size() / 2));
        socket->flush();
        socket->abort();
        return;
    }
    socket->write(reply.body);
    socket->disconnectFromHost();
}
