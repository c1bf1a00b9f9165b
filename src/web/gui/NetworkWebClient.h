#pragma once

#include "web/WebClient.h"

#include <memory>
#include <vector>

// The web client on libcurl. Each load runs on a thread of its own, so a slow or hostile site
// never holds up the windows, and stop() ends it at once: the transfer is woken, aborted and
// its connection closed, however far it got (connecting, reading headers, reading the page).
// It follows redirects (not from https to http), treats an HTTP error status like a refused
// connection, decodes the page by its character set and hands it back in normal form.
// The page is checked while it arrives: one larger than maxPageBytes fails as soon as it
// passes the cap (or at once when its announced length does), and a header block larger than
// maxHeaderBytes fails as soon as it passes that, instead of filling the memory. An answer
// without a page (such as an empty HTTP 202) fails too.
class NetworkWebClient final : public WebClient
{
    Q_OBJECT
public:
    static constexpr qint64 maxPageBytes = 64 * 1024 * 1024;
    static constexpr qint64 maxHeaderBytes = 256 * 1024;

    explicit NetworkWebClient(QObject *parent = nullptr);
    // Stops every load and waits for their threads, which end within moments of being told.
    ~NetworkWebClient() override;

    void Navigate(const QUrl &address) override;
    void stop() override;
    State state() const override { return m_state; }
    QString document() const override { return m_document; }
    QUrl address() const override { return m_address; }
    QString failure() const override { return m_failure; }

    // Secure sites are checked against the certificates of this PEM file instead of the
    // system's (a site of one's own with a certificate of its own); empty: the system's.
    void setCertificateAuthorities(const QString &pemFile) { m_certificateAuthorities = pemFile; }

    // Transfers whose thread has not ended and been joined yet (for tests: none is left
    // once a load has ended and the events have run).
    int transfersAlive() const { return int(m_transfers.size()); }

    struct Transfer; // a load and its thread, shared with that thread

private:
    void onTransferEnded(const std::shared_ptr<Transfer> &transfer);
    void setState(State state);

    std::shared_ptr<Transfer> m_current;
    std::vector<std::shared_ptr<Transfer>> m_transfers;
    State m_state = State::Idle;
    QUrl m_address;
    QString m_document;
    QString m_failure;
    QString m_certificateAuthorities;
};
