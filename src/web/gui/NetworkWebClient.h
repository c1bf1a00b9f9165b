#pragma once

#include "web/WebClient.h"

#include <QByteArray>
#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// The web client on QtNetwork: follows redirects (not from https to http), treats an HTTP
// error status like a refused connection, decodes the page by its character set and hands it
// back in normal form. The page is taken from the transfer as it arrives, so a page larger
// than maxPageBytes fails as soon as it passes the cap (or at once when its announced length
// does) instead of filling the memory. An answer without a page (such as an empty HTTP 202)
// fails too. Every load that fails or is stopped has its transfer aborted and freed.
class NetworkWebClient final : public WebClient
{
    Q_OBJECT
public:
    static constexpr qint64 maxPageBytes = 64 * 1024 * 1024;

    explicit NetworkWebClient(QObject *parent = nullptr);
    ~NetworkWebClient() override;

    void Navigate(const QUrl &address) override;
    void stop() override;
    State state() const override { return m_state; }
    QString document() const override { return m_document; }
    QUrl address() const override { return m_address; }
    QString failure() const override { return m_failure; }

    // Transfers not yet freed (for tests: none is left once a load has ended).
    int transfersAlive() const;

private:
    void onMetaData(QNetworkReply *reply);
    void onReadyRead(QNetworkReply *reply);
    void onFinished(QNetworkReply *reply);
    // Aborts and frees the transfer under way and reports the load as failed.
    void fail(const QString &reason);
    void dropReply();
    void setState(State state);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    State m_state = State::Idle;
    QUrl m_address;
    QByteArray m_body; // the page received so far
    QString m_document;
    QString m_failure;
};
