#include "web/gui/NetworkWebClient.h"

#include "web/PageNormalForm.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

NetworkWebClient::NetworkWebClient(QObject *parent)
    : WebClient(parent)
    , m_manager(new QNetworkAccessManager(this))
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

NetworkWebClient::~NetworkWebClient()
{
    stop();
}

void NetworkWebClient::Navigate(const QUrl &address)
{
    stop();
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Reeldex"));
    QNetworkReply *reply = m_manager->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received, qint64) {
        if (received > maxPageBytes && reply == m_reply) {
            m_reply = nullptr;
            reply->abort();
            reply->deleteLater();
            setState(State::Failed);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    setState(State::Loading);
}

void NetworkWebClient::stop()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_state == State::Loading)
        setState(State::Idle);
}

void NetworkWebClient::onFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return; // a load that was dropped
    m_reply = nullptr;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status >= 300) {
        setState(State::Failed);
        return;
    }
    const QByteArray body = reply->readAll();
    m_document = NormalizeMarkup(DecodePage(body, reply->rawHeader("Content-Type")));
    setState(State::Complete);
}

void NetworkWebClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
