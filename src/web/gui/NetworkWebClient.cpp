#include "web/gui/NetworkWebClient.h"

#include "web/PageNormalForm.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// How much a transfer may hold before the client has taken it: the page is moved out of the
// transfer in steps of at most this size, so the cap is checked while the page arrives.
constexpr qint64 ReadStep = 1024 * 1024;

QNetworkAccessManager *makeManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    return manager;
}

} // namespace

NetworkWebClient::NetworkWebClient(QObject *parent)
    : WebClient(parent)
    , m_manager(makeManager(this))
{
}

NetworkWebClient::~NetworkWebClient()
{
    stop();
}

int NetworkWebClient::transfersAlive() const
{
    return int(findChildren<QNetworkReply *>().size());
}

void NetworkWebClient::Navigate(const QUrl &address)
{
    stop();
    m_address = address;
    m_failure.clear();
    m_body.clear();
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Reeldex"));
    QNetworkReply *reply = m_manager->get(request);
    reply->setReadBufferSize(ReadStep);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { onMetaData(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { onReadyRead(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
    setState(State::Loading);
}

void NetworkWebClient::stop()
{
    dropReply();
    m_body = QByteArray();
    if (m_state == State::Loading)
        setState(State::Idle);
}

void NetworkWebClient::dropReply()
{
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        const bool running = reply->isRunning();
        reply->abort();
        reply->deleteLater();
        // Aborting a reply does not end a connection that is still receiving headers (a
        // server sending them without end would go on filling the memory): the manager that
        // holds the connection goes with it, and a fresh one serves the next load.
        if (running) {
            m_manager->deleteLater();
            m_manager = makeManager(this);
        }
    }
}

void NetworkWebClient::fail(const QString &reason)
{
    dropReply();
    m_body = QByteArray();
    m_failure = reason;
    setState(State::Failed);
}

void NetworkWebClient::onMetaData(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    // A page announced larger than the cap is refused before any of it is read.
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 300 && announced > maxPageBytes)
        fail(QStringLiteral("The site %1 sent a page larger than %2 MiB.")
                 .arg(siteName())
                 .arg(maxPageBytes / (1024 * 1024)));
    else if (status < 300 && announced > 0)
        m_body.reserve(announced);
}

void NetworkWebClient::onReadyRead(QNetworkReply *reply)
{
    if (reply != m_reply)
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) {
        reply->skip(reply->bytesAvailable()); // the body of an error page is not kept
        return;
    }
    if (m_body.size() + reply->bytesAvailable() > maxPageBytes) {
        fail(QStringLiteral("The site %1 sent a page larger than %2 MiB.")
                 .arg(siteName())
                 .arg(maxPageBytes / (1024 * 1024)));
        return;
    }
    m_body += reply->readAll();
}

void NetworkWebClient::onFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply)
        return; // a load that was dropped
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString site = siteName();
    if (status >= 300) {
        const QString phrase = QString::fromLatin1(
            reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())
                                   .trimmed();
        fail(QStringLiteral("The site %1 refused the request (HTTP %2%3).")
                 .arg(site)
                 .arg(status)
                 .arg(phrase.isEmpty() ? QString() : u' ' + phrase));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // Before any answer the site was not reached; after one, the transfer broke off.
        fail((status == 0 ? QStringLiteral("The site %1 cannot be reached: %2.")
                          : QStringLiteral("The site %1 broke off the page: %2."))
                 .arg(site, reply->errorString()));
        return;
    }
    onReadyRead(reply); // what is left of the page
    if (m_state == State::Failed)
        return;
    m_reply = nullptr;
    if (m_body.isEmpty()) {
        fail(QStringLiteral("The site %1 answered with an empty page (HTTP %2).")
                 .arg(site)
                 .arg(status));
        return;
    }
    const QString decoded = DecodePage(m_body, reply->rawHeader("Content-Type"));
    m_body = QByteArray();
    m_document = NormalizeMarkup(decoded);
    setState(State::Complete);
}

void NetworkWebClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
