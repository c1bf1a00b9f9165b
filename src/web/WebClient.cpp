#include "web/WebClient.h"

#include "platform/Services.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

WebClient::~WebClient() = default;

bool WaitForPage(WebClient &client, int timeoutSeconds, MessageService &messages)
{
    // A monotonic clock: the wait neither ends early nor runs on when the time of day jumps
    // or passes midnight.
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(timeoutSeconds) * 1000;
    for (;;) {
        const WebClient::State state = client.state();
        if (state == WebClient::State::Complete)
            return true;
        // A load that failed at once is reported like one that did not end in time.
        if (state != WebClient::State::Loading || clock.elapsed() > limit) {
            client.stop();
            messages.ShowMessage(QStringLiteral("Error while getting data!\r\nPlease retry"), u'I');
            return false;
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
