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
    // The address last given to Navigate.
    virtual QUrl address() const = 0;
    // Why the last load failed, naming the site: "The site www.example.org cannot be reached:
    // Connection refused."; empty unless state() is Failed.
    virtual QString failure() const = 0;

    // The site of address() as messages name it: its host, or the whole address without one.
    QString siteName() const;

signals:
    // Emitted whenever state() changes.
    void stateChanged();
};

class MessageService;

// How a wait for a page ended.
enum class PageWait {
    Complete,
    Failed, // refused, unreachable, empty or too large, or not complete in time: reported
    Stopped // the load was stopped meanwhile (the user cancelled it): nothing is reported
};

// Waits until the client has loaded the page it was told to load, letting the window system
// run meanwhile. A page found complete at any check is accepted however late. When the load
// failed or is still not complete at a check made after more than `timeoutSeconds` seconds,
// the load is stopped (its transfer aborted) and "Error while getting data!" is shown with
// the site and the reason on the next line and "Please retry" on the last.
PageWait WaitForPageResult(WebClient &client, int timeoutSeconds, MessageService &messages);

// The same, true exactly when the page is complete.
bool WaitForPage(WebClient &client, int timeoutSeconds, MessageService &messages);
