#pragma once

#include "engine/FileCopy.h"

#include <QFile>
#include <QIODevice>
#include <QString>

#include <atomic>
#include <functional>

// What the one who started an import may ask of a reader under way: to stop, and to hear how
// far it has come.
struct ImportControl
{
    const std::atomic<bool> *cancel = nullptr;
    // The share of the file read, from 0 to 1; called from the reading thread.
    std::function<void(double)> progress;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(double share) const
    {
        if (progress)
            progress(share);
    }
};

// The reason a cancelled read gives.
QString ImportCancelled();

// A collection file opened for reading the way the catalogue readers open theirs: a folder, a
// device (/dev/zero never ends) or a pipe (it may never deliver anything) is refused with the
// reason instead of being read. Reads report their progress and fail once the control asks to
// stop.
class ImportFile final : public QIODevice
{
public:
    explicit ImportFile(const QString &path, const ImportControl &control = {});
    ~ImportFile() override;

    // Why the file cannot be read, naming it; empty when it is open.
    const QString &error() const { return m_source.error(); }
    int handle() const { return m_source.fd(); }
    qint64 size() const override { return m_file.size(); }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    FileIO::SourceFile m_source;
    QFile m_file;
    ImportControl m_control;
};
