#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

// Loads web pages for the query window: Navigate returns at once and the page loads in the
// background; state() tells when it is complete. The page is handed back decoded and in the
// normal form the page readers expect (see PageNormalForm.h).
class WebClient : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle, // nothing loaded yet, or the load was stopped
        Loading,
        Complete, // document() holds the whole page
        Failed // refused, unknown host, an error status, a broken transfer
    };

    using QObject::QObject;
    ~WebClient() override;

    // Starts loading an address, dropping any load under way.
    virtual void Navigate(const QUrl &address) = 0;
    // Drops the load under way; the page held before stays.
    virtual void stop() = 0;
    virtual State state() const = 0;
    // The page last loaded completely, in normal form; after a redirect, the page it led to.
    virtual QString document() const = 0;

signals:
    // Emitted whenever state() changes.
    void stateChanged();
};

class MessageService;

// Waits until the client has loaded the page it was told to load, letting the window system
// run meanwhile. Returns true when the page is complete; a page found complete at any check is
// accepted however late. Returns false, after showing "Error while getting data!" and "Please
// retry", when the load failed or is still not complete at a check made after more than
// `timeoutSeconds` seconds; the load under way is then stopped.
bool WaitForPage(WebClient &client, int timeoutSeconds, MessageService &messages);
