#pragma once

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// Builds the movie index on a thread of its own, so the window that started it stays
// usable; reports progress and the outcome as signals on the window's thread.
class IndexBuildRunner : public QObject
{
    Q_OBJECT
public:
    explicit IndexBuildRunner(QObject *parent = nullptr);
    // Cancels a build under way and waits for its thread.
    ~IndexBuildRunner() override;

    // Starts building `indexPath` from the dataset files in `folder`; false while a build runs.
    bool start(const QString &folder, const QString &indexPath);
    // Asks the build to stop; the previous index is kept.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void progress(int percent, const QString &file);
    // Another build of the same index is at work: this one waits for it to finish.
    void waiting();
    // The build ended: `ok` with a summary, or not with the reason (also for a cancel).
    void finished(bool ok, const QString &message);

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel { false };
};
