#pragma once

#include "engine/Class_myDB.h"
#include "engine/Result.h"
#include "import/ImportRun.h"
#include "scan/FolderScan.h"
#include "scan/ScanStore.h"

#include <QObject>
#include <QString>

#include <atomic>

class QThread;

// Runs a folder scan or the storing of scanned copies on a thread of its own, so the scan
// window stays usable and can cancel; progress and the outcome arrive as signals on the
// window's thread. One job at a time.
class ScanRunner : public QObject
{
    Q_OBJECT
public:
    explicit ScanRunner(QObject *parent = nullptr);
    // Cancels a job under way and waits for its thread.
    ~ScanRunner() override;

    // Scans `folder`, matching against the index at `indexPath` when that is not empty and
    // leaving out the copies `cataloguePath` holds already. False while a job runs.
    bool startScan(const QString &folder, const QString &indexPath, const QString &cataloguePath);

    struct StoreJob
    {
        QString cataloguePath;
        QList<ScannedCopy> copies;
        QString support;
        DuplicateChoice duplicates = DuplicateChoice::Skip;
        Class_myDB::Conversion conversion = Class_myDB::Conversion::Refuse;
        QString indexPath; // fills each chosen film's data from the index; may be empty
    };
    // Stores the copies in one rewrite of the catalogue. False while a job runs.
    bool startStore(StoreJob job);

    // Asks the job to stop: a scan keeps what it found so far, a store writes nothing.
    void cancel();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    // `percent` -1 while the total is not known yet (the folders are being walked).
    void progress(int percent, const QString &text);
    void scanFinished(const Result<ScanResult> &result);
    void storeFinished(const Result<ScanStoreReport> &result);

private:
    bool start(std::function<void()> work);
    void report(int percent, const QString &text);
    // Called on the window's thread once the job's thread has ended.
    void joined();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_cancel { false };
    int m_shownPercent = -2;
};
