#pragma once

#include "engine/PathChecks.h"
#include "engine/Result.h"
#include "engine/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstring>

// Reading files: whole, or line by line in blocks. Folders, devices and pipes are refused
// (they may never end), and so is a line longer than any record.

namespace FileIO {

// Refuses a folder or a device (which may never end).
Result<QByteArray> readAll(const QString &path);

// The longest line a reader takes (a record of this size is no catalogue record): a longer
// one is refused with a message instead of filling the memory.
inline constexpr qsizetype MaxLineLength = qsizetype(64) << 20;

// Asks for large memory pages under a big buffer about to be filled: tens of megabytes then
// cost a few dozen page faults instead of thousands. Only a hint; small buffers are left alone.
void preferLargePages(char *begin, qsizetype size);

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

// Reads a text file into lines, decoded by its encoding (UTF-8 after the mark, else the code page).
Result<QStringList> readTextLines(const QString &path);

} // namespace FileIO
