/*
 * Runs the index build on a worker thread and passes its progress and outcome to this object's
 * thread as queued calls. A non-null m_thread means that a build is running: start() sets it, and
 * the queued last step clears it before finished() is emitted, so a handler of that signal can
 * start the next build. Cancelling sets an atomic flag that the build holds a pointer to.
 */
#include "moviedata/gui/IndexBuildRunner.h"

#include "moviedata/MovieIndexBuild.h"

#include <QThread>

#include <exception>

IndexBuildRunner::IndexBuildRunner(QObject *parent)
    : QObject(parent)
{
}

IndexBuildRunner::~IndexBuildRunner()
{
    // The thread uses this object and its cancel flag, so it must end first. Qt drops queued calls
    // to a destroyed object, so the last step that deletes the thread may not come and it is
    // deleted here.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool IndexBuildRunner::start(const QString &folder, const QString &indexPath)
{
    if (m_thread)
        return false;
    // Cleared before the thread exists, or an earlier cancel would stop the new build.
    m_cancel = false;
    m_thread = QThread::create([this, folder, indexPath] {
        int shown = -1;
        IndexBuildControl control;
        control.cancel = &m_cancel;
        control.progress = [this, &shown](double done, const QString &file) {
            // Fractions are cut off, so 0.426 and 0.429 both give 42 and post one event instead of
            // two; starting from -1 lets 0 be reported.
            const int percent = int(done * 100);
            if (percent == shown)
                return;
            shown = percent;
            QMetaObject::invokeMethod(
                this, [this, percent, file] { emit progress(percent, file); },
                Qt::QueuedConnection);
        };
        control.waitForOtherBuild = true;
        control.waiting = [this] {
            QMetaObject::invokeMethod(
                this, [this] { emit waiting(); }, Qt::QueuedConnection);
        };
        // Nothing thrown on this thread may end the program: it becomes the build's message.
        Result<IndexBuildReport> report = IndexBuildReport {};
        try {
            report = BuildMovieIndex(folder, indexPath, control);
        } catch (const std::exception &e) {
            report = Status::failure(indexPath + QStringLiteral(": the index build stopped: ")
                + QString::fromLocal8Bit(e.what()));
        }
        QString message;
        if (report) {
            message = QStringLiteral("The movie index is ready: %1 titles, %2 people.")
                          .arg(report->titles)
                          .arg(report->people);
            if (report->skippedLines > 0) {
                message += QStringLiteral("\r\n%1 lines were skipped, the first:\r\n")
                               .arg(report->skippedLines)
                    + report->warnings.mid(0, 5).join(QStringLiteral("\r\n"));
            }
        } else {
            message = report.error();
        }
        const bool ok = report.ok();
        QMetaObject::invokeMethod(
            this,
            [this, ok, message] {
                // A thread cannot delete itself, so this runs on the object's thread; the wait
                // covers the moment between posting this call and the thread's real end.
                if (m_thread) {
                    m_thread->wait();
                    delete m_thread;
                    m_thread = nullptr;
                }
                emit finished(ok, message);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void IndexBuildRunner::cancel()
{
    m_cancel = true;
}
