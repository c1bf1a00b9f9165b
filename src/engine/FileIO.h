#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>

// File access shared by the engine, the settings and the writers. Every function reports a
// failure as an error text that names the file and the reason.
namespace FileIO {

// Refuses a folder or a device (which may never end).
Result<QByteArray> readAll(const QString &path);

// Writes `bytes` to a new file beside `path`, syncs it, renames it over `path` and syncs the
// folder. On any failure `path` is left exactly as it was and the partial file is removed.
// A read-only file or one that is not a regular file is refused; a device (/dev/full) is
// written into in place, never replaced.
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

// Creates an empty file when none exists at `path`.
Status createEmpty(const QString &path);

// Whether a replaced file is synced to the disk before it takes the old one's place. A copy
// that can be made again from its source (a backup) may skip the sync; the rename keeps it
// whole either way as long as the system does not crash.
enum class Durability { Synced, Unsynced };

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
// size is scanned with a small buffer. A line longer than the buffer grows it.
class LineReader
{
public:
    explicit LineReader(const QString &path);
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The error of opening or reading, naming the file; empty while all is well.
    const QString &error() const { return m_error; }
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
    bool m_eof = false;
};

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

// Writes a new file through a buffer; finish() syncs and closes it. The first failure is kept
// and every later call does nothing.
class BufferedWriter
{
public:
    // Creates `path`, which must not exist, with the given permission bits.
    BufferedWriter(const QString &path, unsigned mode);
    ~BufferedWriter();
    BufferedWriter(const BufferedWriter &) = delete;
    BufferedWriter &operator=(const BufferedWriter &) = delete;

    void write(QByteArrayView bytes);
    Status finish();
    QString error() const;

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
    DescriptorSink m_sink;
};

// Reads a code-page text file into lines.
Result<QStringList> readTextLines(const QString &path);

// Joins lines with CR LF after each, in the code page, and replaces the file atomically.
Status writeTextLines(const QString &path, const QStringList &lines);

} // namespace FileIO
