#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP server on 127.0.0.1 for the web tests. Each request target (path and query, as
// the client sent it) is answered by the reply routed to it, or by a 404. Replies can be slowed,
// redirected, given an error status, left unanswered, or cut off mid-page.
class FixtureServer : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "text/html";
        QByteArray location; // sent as Location (use with a 3xx status)
        int delayMs = 0; // wait before answering
        bool stall = false; // never answer, keep the connection open
        bool closeMidPage = false; // announce the whole body, send half, close
        bool endlessHeaders = false; // send header lines for as long as the client reads them
        bool chunked = false; // send the body in chunked encoding, with no length announced
    };

    explicit FixtureServer(QObject *parent = nullptr);
    ~FixtureServer() override;

    // Listens on 127.0.0.1 on a free port; false when it cannot.
    bool start();
    quint16 port() const;
    // "http://127.0.0.1:PORT/"
    QString base() const;

    void route(const QByteArray &target, const Reply &reply);
    static Reply page(const QByteArray &body, const QByteArray &contentType = "text/html");
    static Reply redirect(const QByteArray &location);

    // Every request target received, in order.
    QList<QByteArray> requests;
    // Bytes written to clients so far, and connections the client closed or aborted.
    qint64 bytesSent = 0;
    int clientsGone = 0;
    // Connections still open.
    int openConnections() const { return int(m_pending.size()); }

    // A port on 127.0.0.1 where nothing listens (a connection there is refused).
    static quint16 closedPort();

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Reply &reply);
    void sendHeaderLines(QTcpSocket *socket);
    void sendChunks(QTcpSocket *socket, const QByteArray &body, qsizetype from);

    QTcpServer *m_server;
    QHash<QByteArray, Reply> m_routes;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
