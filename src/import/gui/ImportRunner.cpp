/*
 * Runs the work on its own QThread and brings progress and the end back as calls queued to the
 * runner's thread. A non-null m_thread marks a step as under way, and the atomic m_cancel is
 * shared with the work.
 */
#include "import/gui/ImportRunner.h"

#include <QThread>

#include <algorithm>
#include <cmath>

ImportRunner::ImportRunner(QObject *parent)
    : QObject(parent)
{
}

ImportRunner::~ImportRunner()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool ImportRunner::start(
    std::function<void(const ImportControl &)> work, std::function<void()> done)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_thread = QThread::create([this, work = std::move(work), done = std::move(done)] {
        int shown = -1;
        ImportControl control;
        control.cancel = &m_cancel;
        control.progress = [this, &shown](double share) {
            const int percent = int(std::lround(std::clamp(share, 0.0, 1.0) * 100));
            // Only a changed percent is queued, so shares of 0.991 and 0.994, both 99, send one
            // signal.
            if (percent == shown)
                return;
            shown = percent;
            QMetaObject::invokeMethod(
                this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
        };
        work(control);
        // Queued after every progress report; dropped when the runner is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, done] {
                // The thread may still be returning when this runs, hence the wait; m_thread is
                // cleared before done() so that done can start another step.
                if (m_thread) {
                    m_thread->wait();
                    delete m_thread;
                    m_thread = nullptr;
                }
                done();
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}
