#pragma once

#include "import/ImportSource.h"

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

// Runs one step of an import (reading the file, storing the movies) on a thread of its own,
// so the window stays usable; reports the progress as a signal and the end through a
// function called on the window's thread.
class ImportRunner : public QObject
{
    Q_OBJECT
public:
    explicit ImportRunner(QObject *parent = nullptr);
    // Asks a step under way to stop and waits for its thread.
    ~ImportRunner() override;

    // Runs `work` on the thread, then `done` here once the thread has ended; false while a
    // step runs. `work` gets the control that its reader or store checks and reports to.
    bool start(std::function<void(const ImportControl &)> work, std::function<void()> done);
    // Asks the step to stop (a reader stops at its next block; a store that has begun writing
    // ends its rewrite).
    void cancel() { m_cancel = true; }
    bool cancelRequested() const { return m_cancel; }
    bool isRunning() const { return m_thread != nullptr; }

signals:
    void progress(int percent);

private:
    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel { false };
};
