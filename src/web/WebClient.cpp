#include "web/WebClient.h"

#include "platform/Services.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

WebClient::~WebClient() = default;

QString WebClient::siteName() const
{
    const QUrl url = address();
    return url.host().isEmpty() ? url.toDisplayString() : url.host();
}

PageWait WaitForPageResult(WebClient &client, int timeoutSeconds, MessageService &messages)
{
    // A monotonic clock: the wait neither ends early nor runs on when the time of day jumps
    // or passes midnight.
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(timeoutSeconds) * 1000;
    for (;;) {
        const WebClient::State state = client.state();
        if (state == WebClient::State::Complete)
            return PageWait::Complete;
        if (state == WebClient::State::Idle)
            return PageWait::Stopped;
        // A load that failed at once is reported like one that did not end in time.
        const bool failed = state == WebClient::State::Failed;
        if (failed || clock.elapsed() > limit) {
            const QString reason = failed
                ? client.failure()
                : QStringLiteral("The site %1 did not answer within %2 %3.")
                      .arg(client.siteName())
                      .arg(timeoutSeconds)
                      .arg(timeoutSeconds == 1 ? QStringLiteral("second")
                                               : QStringLiteral("seconds"));
            client.stop();
            messages.ShowMessage(QStringLiteral("Error while getting data!\r\n")
                    + (reason.isEmpty() ? QString() : reason + QStringLiteral("\r\n"))
                    + QStringLiteral("Please retry"),
                u'I');
            return PageWait::Failed;
        }
        // Let the window system run until the client reports or a short while has passed.
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&client, &WebClient::stateChanged, &loop, &QEventLoop::quit);
        tick.start(100);
        loop.exec();
    }
}

bool WaitForPage(WebClient &client, int timeoutSeconds, MessageService &messages)
{
    return WaitForPageResult(client, timeoutSeconds, messages) == PageWait::Complete;
}
