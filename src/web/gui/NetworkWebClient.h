#pragma once

#include "web/WebClient.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

// The web client on QtNetwork: follows redirects (not from https to http), treats an HTTP
// error status like a refused connection, decodes the page by its declared character set and
// hands it back in normal form. A page larger than maxPageBytes fails rather than filling
// the memory.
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

private:
    void onFinished(QNetworkReply *reply);
    void setState(State state);

    QNetworkAccessManager *m_manager;
    QPointer<QNetworkReply> m_reply;
    State m_state = State::Idle;
    QString m_document;
};
