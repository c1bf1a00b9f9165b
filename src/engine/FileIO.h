#pragma once

#include "engine/Result.h"
#include "engine/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>
#include <memory>

// File access shared by the engine, the settings and the writers. Every function reports a
// failure as an error text that names the file and the reason.
namespace FileIO {

// Refuses a folder or a device (which may never end).
Result<QByteArray> readAll(const QString &path);

// The longest line a reader takes (a record of this size is no catalogue record): a longer
// one is refused with a message instead of filling the memory.
inline constexpr qsizetype MaxLineLength = qsizetype(64) << 20;

// Writes `bytes` to `path` through a FileReplacement (see there): the old file stays exactly
// as it was on any failure.
Status replaceAtomically(const QString &path, QByteArrayView bytes);

// Takes the bytes of a file as they are made.
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    virtual void write(QByteArrayView bytes) = 0;
};

// Replaces `path` as replaceAtomically does, with the bytes `produce` writes into the sink, so
// a large file is written as it is made and never held in memory whole.
Status replaceStreamed(const QString &path, const std::function<void(ByteSink &)> &produce);

// Creates an empty file when nothing exists at `path`; a regular file already there is kept,
// anything else (a folder, a pipe) is refused.
Status createEmpty(const QString &path);

// Whether a replaced file is synced to the disk before it takes the old one's place. A copy
// that can be made again from its source (a backup) may skip the sync; the rename keeps it
// whole either way as long as the system does not crash.
enum class Durability { Synced, Unsynced };

// The file a path finally names: symbolic links of the last part followed (relative ones
// from the link's folder), so a file is replaced where it lies and the link stays a link.
// A path that names nothing is its own target.
Result<QString> finalTarget(const QString &path);

// What tells one version of a file from another: every change of a catalogue puts a new file
// in its place. A missing file has size -1.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
FileStamp stampOf(const QString &path);
FileStamp stampOf(int fd);

// True when both paths name one existing file (the same device and inode), however written.
bool sameFile(const QString &a, const QString &b);

// The exclusive advisory lock (flock) on a folder that every writer of a file in it holds
// from its read to its rename, in this program and in reeldex-tool alike, so changes take
// turns. A lock the file system does not support is not waited for.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock of the folder holding `file`, waiting up to `waitMs` milliseconds.
    // False when another writer held it all that time.
    bool acquire(const QString &file, int waitMs);
    void release();

private:
    int m_fd = -1;
};

// How long a writer waits for the lock before it gives up.
inline constexpr int DefaultLockWaitMs = 5000;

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

// Why a writer gave up waiting for the lock.
inline constexpr auto CatalogueBusy = "The catalogue is being changed by another program";
inline constexpr auto FileBusy = "The file is being changed by another program";

class DescriptorSink;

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

// A regular file held open for reading. A copy made from it gives what the file held when it
// was opened even when the file has been replaced since (every change of a catalogue replaces
// it by a new file).
class SourceFile
{
public:
    explicit SourceFile(const QString &path);
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    const QString &path() const { return m_path; }
    // Why the file cannot be read (naming it); empty when it is open.
    const QString &error() const { return m_error; }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }

private:
    QString m_path;
    QString m_error;
    int m_fd;
    qint64 m_size = 0;
};

// Copies `from` over `to` atomically (same guarantees as replaceAtomically).
Status copyOver(const QString &from, const QString &to, Durability durability = Durability::Synced);
Status copyOver(const SourceFile &from, const QString &to, Durability durability);

bool exists(const QString &path);
// Deletes the file at `path`; the error names the file and the reason.
Status removeFile(const QString &path);

// Asks for large memory pages under a big buffer about to be filled: tens of megabytes then
// cost a few dozen page faults instead of thousands. Only a hint; small buffers are left alone.
void preferLargePages(char *begin, qsizetype size);

QString describeError(const QString &action, const QString &path, const QString &reason);
QString lastSystemError();

// Splits file content into lines: at every LF, dropping one CR before it. A final line end
// does not start another line; a last line without one still counts.
template <typename Fn> void forEachLine(QByteArrayView data, Fn &&fn)
{
    qsizetype pos = 0;
    const qsizetype size = data.size();
    const char *begin = data.data();
    while (pos < size) {
        const void *hit = memchr(begin + pos, '\n', size_t(size - pos));
        qsizetype end = hit ? static_cast<const char *>(hit) - begin : size;
        qsizetype next = hit ? end + 1 : size;
        qsizetype lineEnd = end;
        if (hit && lineEnd > pos && begin[lineEnd - 1] == '\r')
            --lineEnd;
        if (!fn(data.sliced(pos, lineEnd - pos)))
            return;
        pos = next;
    }
}

QList<QByteArrayView> splitLines(QByteArrayView data);

// Reads a file's lines in blocks, with the same line rule as forEachLine, so a catalogue of any
// size is scanned with a small buffer. A line longer than the buffer grows it. The UTF-8 mark
// at the start of a file tells its encoding and is no part of its first line.
class LineReader
{
public:
    explicit LineReader(const QString &path);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The error of opening or reading, naming the file; empty while all is well.
    const QString &error() const { return m_error; }
    // The encoding the file's start declares (known once the reader is made).
    TextEncoding::Encoding encoding() const { return m_encoding; }
    // The file being read (as opened, whatever replaced it since).
    FileStamp stamp() const { return m_fd >= 0 ? stampOf(m_fd) : FileStamp(); }
    // The next line (valid until the next call); false at the end of the file or on an error.
    bool next(QByteArrayView &line);

private:
    bool refill();

    QString m_path;
    QString m_error;
    int m_fd = -1;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    qsizetype m_scanned = 0; // bytes after m_start already known to hold no line feed
    qsizetype m_lines = 0; // lines delivered
    bool m_eof = false;
    TextEncoding::Encoding m_encoding = TextEncoding::Encoding::Windows1252;
};

// The encoding of the file at `path` by its first bytes (Windows-1252 when it cannot be read).
TextEncoding::Encoding encodingOf(const QString &path);

// Calls fn(line) for each line of the file until it returns false.
template <typename Fn> Status forEachFileLine(const QString &path, Fn &&fn)
{
    LineReader reader(path);
    QByteArrayView line;
    while (reader.next(line)) {
        if (!fn(line))
            break;
    }
    return reader.error().isEmpty() ? Status::success() : Status::failure(reader.error());
}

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

// Reads a text file into lines, decoded by its encoding (UTF-8 after the mark, else the code page).
Result<QStringList> readTextLines(const QString &path);

// Joins lines with CR LF after each, in the code page, and replaces the file atomically.
Status writeTextLines(const QString &path, const QStringList &lines);

} // namespace FileIO
