#pragma once

#include "engine/FolderLock.h"
#include "engine/PathChecks.h"
#include "engine/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Writing files: every file the program writes takes the place of the old one in one rename,
// so a failure at any step leaves the old file exactly as it was.

namespace FileIO {

// Takes the bytes of a file as they are made.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void write(QByteArrayView bytes) = 0;
};

// Writes to an open descriptor through a buffer. The first failure is kept (its errno in
// failure()) and every later write does nothing.
class DescriptorSink : public ByteSink
{
public:
    explicit DescriptorSink(int fd);
    void write(QByteArrayView bytes) override;
    // Writes out what is buffered; false once anything failed.
    bool flush();
    int failure() const { return m_errno; }

private:
    bool writeOut(QByteArrayView bytes);

    int m_fd;
    int m_errno = 0;
    QByteArray m_buffer;
};

// Whether a replaced file is synced to the disk before it takes the old one's place. A copy
// that can be made again from its source (a backup) may skip the sync; the rename keeps it
// whole either way as long as the system does not crash.
enum class Durability { Synced, Unsynced };

struct ReplaceOptions
{
    Durability durability = Durability::Synced;
    int lockWaitMs = DefaultLockWaitMs;
    // A catalogue: a busy lock names the catalogue, other hard links to it are refused (a
    // rename would leave them behind), and `copyExtension` names the copy left beside it.
    bool catalogue = false;
    // When not empty, the new content is also left in the file named by the target's whole
    // name and this extension (the engine's "Films.db.tmp", see copyPath), made from the
    // writer's own file.
    QString copyExtension;
};

// The copy of `target` a replacement leaves beside it: the target's whole name followed by
// the extension ("Films.db" -> "Films.db.tmp"). Never the name of another catalogue that
// shares the base name ("Films.tmp" beside "Films.db" is a catalogue of its own).
QString copyPath(const QString &target, const QString &extension);

// Replaces one file, the one way every writer of the program replaces a file (catalogues,
// settings, backups, exports, ini files):
//   begin():  the path's final target is found (links followed), a folder, pipe, read-only
//             file or (for a catalogue) a file with other hard links is refused, the folder
//             lock is taken, partial files that dead writers left beside the target are
//             removed, and a new file with a unique name is created beside the target;
//   write():  the new content goes into that file;
//   commit(): it is synced, the copy named by copyExtension is made from it, it is renamed
//             over the target, the folder is synced and the lock released.
// Dropped before commit() (or after any failure) it removes its file and changes nothing.
// A character device (/dev/full) is written into in place, never replaced. Every error names
// the path given and the reason.
class FileReplacement : public ByteSink
{
public:
    explicit FileReplacement(const QString &path, ReplaceOptions options = {});
    ~FileReplacement() override;
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    Status begin();
    // The file replaced (the final target of the path); valid after begin().
    const QString &target() const { return m_target; }
    void write(QByteArrayView bytes) override;
    // The new file's descriptor, for a copy written straight into it (nothing buffered may
    // be pending: use either write() or the descriptor).
    int fd() const { return m_fd; }
    // Records a failure of the content (a read error of its source): commit() then fails.
    void fail(const QString &error);
    Status commit();
    // The new file as committed.
    const FileStamp &stamp() const { return m_stamp; }

private:
    Status failure(const QString &reason) const;
    void abandon();

    QString m_path;
    ReplaceOptions m_options;
    QString m_target;
    QString m_partial;
    QString m_error;
    int m_fd = -1;
    bool m_device = false;
    unsigned m_mode = 0644;
    FileStamp m_stamp;
    FolderLock m_lock;
    std::unique_ptr<DescriptorSink> m_sink;
};

// Writes `bytes` to `path` through a FileReplacement (see there): the old file stays exactly
// as it was on any failure.
Status replaceAtomically(const QString &path, QByteArrayView bytes);

// Replaces `path` as replaceAtomically does, with the bytes `produce` writes into the sink, so
// a large file is written as it is made and never held in memory whole.
Status replaceStreamed(const QString &path, const std::function<void(ByteSink &)> &produce);

// Creates an empty file when nothing exists at `path`; a regular file already there is kept,
// anything else (a folder, a pipe) is refused.
Status createEmpty(const QString &path);

bool exists(const QString &path);
// Deletes the file at `path`; the error names the file and the reason.
Status removeFile(const QString &path);

// Joins lines with CR LF after each, in the code page, and replaces the file atomically.
Status writeTextLines(const QString &path, const QStringList &lines);

} // namespace FileIO
