#include "scan/gui/ScanRunner.h"

#include "moviedata/MovieIndex.h"

#include <QThread>

#include <cmath>
#include <memory>

namespace {

// The movie index at `path`, open; null when there is none or it cannot be opened (the scan
// then recognises names without it).
std::unique_ptr<MovieIndex> openIndex(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    auto index = std::make_unique<MovieIndex>();
    if (!index->open(path).ok())
        return nullptr;
    return index;
}

} // namespace

ScanRunner::ScanRunner(QObject *parent)
    : QObject(parent)
{
}

ScanRunner::~ScanRunner()
{
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool ScanRunner::start(std::function<void()> work)
{
    if (m_thread)
        return false;
    m_cancel = false;
    m_shownPercent = -2;
    m_thread = QThread::create(std::move(work));
    m_thread->start();
    return true;
}

void ScanRunner::joined()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
}

void ScanRunner::report(int percent, const QString &text)
{
    // Runs on the job's thread: only a changed figure crosses over, so a scan of many small
    // files does not flood the window with events.
    if (percent == m_shownPercent && percent >= 0)
        return;
    m_shownPercent = percent;
    QMetaObject::invokeMethod(
        this, [this, percent, text] { emit progress(percent, text); }, Qt::QueuedConnection);
}

bool ScanRunner::startScan(
    const QString &folder, const QString &indexPath, const QString &cataloguePath)
{
    return start([this, folder, indexPath, cataloguePath] {
        const std::unique_ptr<MovieIndex> index = openIndex(indexPath);
        ScanOptions options;
        options.index = index.get();
        options.cataloguePath = cataloguePath;
        qsizetype walked = 0;
        auto result = ScanFolder(folder, options, [this, &walked](const ScanProgress &at) {
            if (at.total > 0) {
                report(int(at.done * 100 / at.total), at.current);
            } else if (at.done / 100 != walked / 100 || walked == 0) {
                // While walking only every hundredth file is told.
                report(-1, at.current);
            }
            walked = at.done;
            return !m_cancel.load();
        });
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)] {
                joined();
                emit scanFinished(result);
            },
            Qt::QueuedConnection);
    });
}

bool ScanRunner::startStore(StoreJob job)
{
    return start([this, job = std::move(job)] {
        const std::unique_ptr<MovieIndex> index = openIndex(job.indexPath);
        ScanStoreOptions options;
        options.support = job.support;
        options.duplicates = job.duplicates;
        options.index = index.get();
        options.conversion = job.conversion;
        // An engine of its own: the window's engine reports to the main window's status line,
        // which only the window's thread may touch.
        Class_myDB db;
        auto result
            = StoreScannedCopies(db, job.cataloguePath, job.copies, options, [this](double share) {
                  report(int(std::lround(share * 100)), QString());
                  return !m_cancel.load();
              });
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)] {
                joined();
                emit storeFinished(result);
            },
            Qt::QueuedConnection);
    });
}

void ScanRunner::cancel()
{
    m_cancel = true;
}
