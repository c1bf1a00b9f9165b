#include "web/gui/NetworkWebClient.h"

#include "web/PageNormalForm.h"

#include <QFile>
#include <QMetaObject>

#include <curl/curl.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

enum class Refusal { None, ErrorStatus, PageTooLarge, HeadersTooLarge };

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString tooLargeText(const QString &site)
{
    return QStringLiteral("The site %1 sent a page larger than %2 MiB.")
        .arg(site)
        .arg(NetworkWebClient::maxPageBytes / (1024 * 1024));
}

} // namespace

struct NetworkWebClient::Transfer
{
    Transfer(const QUrl &url, const QString &siteName)
        : address(url)
        , site(siteName)
    {
    }

    // Ends the transfer as soon as its thread notices: the callbacks refuse more data and
    // the thread's wait for the network is woken.
    void cancel()
    {
        cancelled = true;
        const std::lock_guard lock(wakeMutex);
        if (multi)
            curl_multi_wakeup(multi);
    }

    void run();
    void finish(CURL *easy, CURLcode code);

    static size_t onHeader(char *data, size_t size, size_t count, void *self);
    static size_t onBody(char *data, size_t size, size_t count, void *self);

    const QUrl address;
    const QString site;
    QByteArray certificateAuthorities; // a PEM file trusted instead of the system's
    std::atomic<bool> cancelled = false;
    std::mutex wakeMutex;
    CURLM *multi = nullptr; // set while the thread waits on it (under wakeMutex)
    std::thread thread;

    // Filled by the thread; read by the client once the thread has ended.
    bool complete = false;
    QString document;
    QString failure;

    // The thread's own state while the transfer runs.
    CURL *easy = nullptr;
    QByteArray body;
    qint64 headerBytes = 0; // of the current response
    QByteArray reasonPhrase; // of the current response's status line
    Refusal refusal = Refusal::None;
};

size_t NetworkWebClient::Transfer::onHeader(char *data, size_t size, size_t count, void *self)
{
    auto &t = *static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    if (t.cancelled)
        return 0;
    const QByteArrayView line(data, qsizetype(bytes));
    if (line.startsWith("HTTP/")) {
        // A new response (after a redirect, or an interim 100 Continue) starts its own count.
        t.headerBytes = 0;
        const QByteArray statusLine = line.trimmed().toByteArray();
        const qsizetype codeStart = statusLine.indexOf(' ');
        const qsizetype phraseStart = codeStart < 0 ? -1 : statusLine.indexOf(' ', codeStart + 1);
        t.reasonPhrase = phraseStart < 0 ? QByteArray() : statusLine.mid(phraseStart + 1);
    }
    t.headerBytes += qint64(bytes);
    if (t.headerBytes > maxHeaderBytes) {
        t.refusal = Refusal::HeadersTooLarge;
        return 0;
    }
    // The headers of a page end: a page announced over the cap is refused before any of its
    // body is read.
    if (line == "\r\n" || line == "\n") {
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        curl_off_t announced = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (status >= 200 && status < 300 && announced > maxPageBytes) {
            t.refusal = Refusal::PageTooLarge;
            return 0;
        }
    }
    return bytes;
}

size_t NetworkWebClient::Transfer::onBody(char *data, size_t size, size_t count, void *self)
{
    auto &t = *static_cast<Transfer *>(self);
    const size_t bytes = size * count;
    if (t.cancelled)
        return 0;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 300) {
        // The page of an error status is not wanted: the status says all.
        t.refusal = Refusal::ErrorStatus;
        return 0;
    }
    if (t.body.isEmpty()) {
        curl_off_t announced = -1;
        curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        if (announced > maxPageBytes) {
            t.refusal = Refusal::PageTooLarge;
            return 0;
        }
        if (announced > 0)
            t.body.reserve(qsizetype(announced));
    }
    if (t.body.size() + qint64(bytes) > maxPageBytes) {
        t.refusal = Refusal::PageTooLarge;
        return 0;
    }
    t.body.append(data, qsizetype(bytes));
    return bytes;
}

void NetworkWebClient::Transfer::run()
{
    easy = curl_easy_init();
    CURLM *const waitOn = curl_multi_init();
    if (!easy || !waitOn) {
        failure = QStringLiteral("The site %1 cannot be reached: out of memory.").arg(site);
        curl_easy_cleanup(easy);
        curl_multi_cleanup(waitOn);
        return;
    }
    const QByteArray url = address.toEncoded();
    const bool secure = address.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    // A redirect never leads from a secure page to a plain one.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Reeldex");
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, ""); // every encoding libcurl can decode
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (!certificateAuthorities.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, certificateAuthorities.constData());
    curl_multi_add_handle(waitOn, easy);
    {
        const std::lock_guard lock(wakeMutex);
        multi = waitOn;
    }

    CURLcode code = CURLE_OK;
    int running = 1;
    while (!cancelled && running) {
        if (curl_multi_perform(waitOn, &running) != CURLM_OK)
            break;
        if (running)
            curl_multi_poll(waitOn, nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(waitOn, &queued)) {
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;
    }

    {
        const std::lock_guard lock(wakeMutex);
        multi = nullptr;
    }
    if (!cancelled)
        finish(easy, running ? CURLE_ABORTED_BY_CALLBACK : code);
    // Removing the handle and cleaning up closes the connection: the site sees it end.
    curl_multi_remove_handle(waitOn, easy);
    curl_easy_cleanup(easy);
    curl_multi_cleanup(waitOn);
    easy = nullptr;
    body = QByteArray();
}

void NetworkWebClient::Transfer::finish(CURL *handle, CURLcode code)
{
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    const QString phrase = QString::fromLatin1(reasonPhrase).trimmed();
    const auto refused = [&] {
        failure = QStringLiteral("The site %1 refused the request (HTTP %2%3).")
                      .arg(site)
                      .arg(status)
                      .arg(phrase.isEmpty() ? QString() : u' ' + phrase);
    };
    switch (refusal) {
    case Refusal::ErrorStatus:
        refused();
        return;
    case Refusal::PageTooLarge:
        failure = tooLargeText(site);
        return;
    case Refusal::HeadersTooLarge:
        failure = QStringLiteral("The site %1 sent more than %2 KiB of headers.")
                      .arg(site)
                      .arg(maxHeaderBytes / 1024);
        return;
    case Refusal::None:
        break;
    }
    if (code != CURLE_OK) {
        long osError = 0;
        curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &osError);
        QString reason;
        if (code == CURLE_COULDNT_RESOLVE_HOST)
            reason = QStringLiteral("Host %1 not found").arg(site);
        else if (osError != 0)
            reason = QString::fromLocal8Bit(std::strerror(int(osError)));
        else
            reason = QString::fromLatin1(curl_easy_strerror(code));
        // Before any answer the site was not reached; after one, the transfer broke off.
        failure = (status == 0 ? QStringLiteral("The site %1 cannot be reached: %2.")
                               : QStringLiteral("The site %1 broke off the page: %2."))
                      .arg(site, reason);
        return;
    }
    if (status >= 300) {
        refused(); // an error status without a page, or a redirect that was not followed
        return;
    }
    if (body.isEmpty()) {
        failure = QStringLiteral("The site %1 answered with an empty page (HTTP %2).")
                      .arg(site)
                      .arg(status);
        return;
    }
    const char *contentType = nullptr;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_TYPE, &contentType);
    const QString decoded = DecodePage(body, QByteArray(contentType ? contentType : ""));
    body = QByteArray();
    document = NormalizeMarkup(decoded);
    complete = true;
}

NetworkWebClient::NetworkWebClient(QObject *parent)
    : WebClient(parent)
{
    initialiseCurlOnce();
}

NetworkWebClient::~NetworkWebClient()
{
    for (const auto &transfer : m_transfers)
        transfer->cancel();
    for (const auto &transfer : m_transfers)
        transfer->thread.join();
}

void NetworkWebClient::Navigate(const QUrl &address)
{
    stop();
    m_address = address;
    m_failure.clear();
    auto transfer = std::make_shared<Transfer>(address, siteName());
    transfer->certificateAuthorities = QFile::encodeName(m_certificateAuthorities);
    m_current = transfer;
    m_transfers.push_back(transfer);
    setState(State::Loading);
    transfer->thread = std::thread([this, transfer] {
        transfer->run();
        // Queued to this client's thread; the destructor joins every thread before the
        // client goes, so the client is alive here, and its end drops the queued call.
        QMetaObject::invokeMethod(
            this, [this, transfer] { onTransferEnded(transfer); }, Qt::QueuedConnection);
    });
}

void NetworkWebClient::stop()
{
    if (m_current) {
        m_current->cancel();
        m_current.reset();
    }
    if (m_state == State::Loading)
        setState(State::Idle);
}

void NetworkWebClient::onTransferEnded(const std::shared_ptr<Transfer> &transfer)
{
    transfer->thread.join();
    std::erase(m_transfers, transfer);
    if (transfer != m_current)
        return; // a load that was stopped or replaced
    m_current.reset();
    if (transfer->complete) {
        m_document = std::move(transfer->document);
        setState(State::Complete);
    } else {
        m_failure = transfer->failure;
        setState(State::Failed);
    }
}

void NetworkWebClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}
