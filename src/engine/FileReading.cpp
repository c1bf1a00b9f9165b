/*
 * Turns a path into bytes or lines through raw descriptors, either by loading the whole file or by
 * scanning it through one buffer. readAll() feeds readTextLines(), which decodes each line it
 * cuts. LineReader instead keeps a window from m_start to m_end in its buffer: next() hands out
 * views into it and calls refill() when it holds no further line feed. These views, like those of
 * splitLines(), own nothing and are good only while the bytes under them stay in place.
 */
#include "engine/FileReading.h"

#include "engine/SystemCalls.h"

#include <algorithm>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

void preferLargePages(char *begin, qsizetype size)
{
    constexpr quintptr Large = 2 << 20;
    // Below 8 MiB (four large pages) no hint is given.
    if (size < 4 * qsizetype(Large))
        return;
    const auto start = reinterpret_cast<quintptr>(begin);
    // The range is rounded inwards to whole 2 MiB pages, so memory outside the buffer is never
    // advised. A buffer from 3 MiB to 11 MiB gives 4 MiB to 10 MiB.
    const quintptr first = (start + Large - 1) & ~(Large - 1);
    const quintptr last = (start + quintptr(size)) & ~(Large - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

Result<QByteArray> readAll(const QString &path)
{
    QString error;
    struct stat st
    {
    };
    const int fd = openForReading(path, error, st);
    if (fd < 0)
        return Status::failure(error);
    // Read straight into a buffer of the file's size (one more byte shows the end); a file
    // that grows meanwhile grows the buffer.
    QByteArray data(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096), Qt::Uninitialized);
    preferLargePages(data.data(), data.size());
    qsizetype filled = 0;
    for (;;) {
        // A full buffer must grow before the read: a read into no room returns 0 and would pass
        // for the end of the file. A file of 10000 bytes gets 10001, so its end shows without
        // growing.
        if (filled == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = readSome(fd, data.data() + filled, data.size() - filled);
        if (n < 0) {
            // The reason is taken before close(), which may change errno.
            const QString reason = lastSystemError();
            ::close(fd);
            return Status::failure(describeError(QStringLiteral("Cannot read"), path, reason));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    data.truncate(filled);
    return data;
}

QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    forEachLine(data, [&](QByteArrayView line) {
        lines.append(line);
        return true;
    });
    return lines;
}

LineReader::LineReader(const QString &path)
    : m_path(path)
{
    struct stat st
    {
    };
    m_fd = openForReading(path, m_error, st);
    if (m_fd < 0)
        return;
    // A small file gets a buffer of its size; a long line still grows it when needed.
    m_buffer.resize(std::clamp<qsizetype>(qsizetype(st.st_size) + 1, 4096, BlockSize));
    // The first bytes are read at once: they tell the encoding, and the mark is skipped.
    while (m_end < TextEncoding::Utf8Mark.size() && !m_eof && refill()) { }
    // Without the mark the encoding stays Windows-1252 and m_start stays 0, so the bytes just read
    // become the start of the first line.
    if (m_error.isEmpty()
        && TextEncoding::of(QByteArrayView(m_buffer.constData(), m_end))
            == TextEncoding::Encoding::Utf8) {
        m_encoding = TextEncoding::Encoding::Utf8;
        m_start = TextEncoding::Utf8Mark.size();
    }
}

TextEncoding::Encoding encodingOf(const QString &path)
{
    QString error;
    struct stat st
    {
    };
    const int fd = openForReading(path, error, st);
    if (fd < 0)
        return TextEncoding::Encoding::Windows1252;
    char start[3];
    qsizetype got = 0;
    // A read may give fewer bytes than asked, so it is repeated until three are there. A shorter
    // file or a read error leaves the encoding to be told from what was read.
    while (got < 3) {
        const ssize_t n = readSome(fd, start + got, 3 - got);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return TextEncoding::of(QByteArrayView(start, got));
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LineReader::refill()
{
    // Keep the unfinished line at the front and read after it, growing for very long lines.
    if (m_start > 0) {
        // Moving the bytes invalidates the view next() gave last. m_scanned counts from m_start,
        // so it stays right after the move.
        memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        m_start = 0;
    }
    if (m_end == m_buffer.size()) {
        // One line fills the buffer: it grows up to the longest line taken, no further.
        if (m_buffer.size() > MaxLineLength) {
            m_error = describeError(QStringLiteral("Cannot read"), m_path,
                QStringLiteral("Line %1 is longer than %2 MiB.")
                    .arg(m_lines + 1)
                    .arg(MaxLineLength >> 20));
            return false;
        }
        // The two extra bytes leave room for the CR LF after a line of exactly MaxLineLength. A
        // buffer of that final size which is full again without a line feed is refused above.
        m_buffer.resize(std::min(m_buffer.size() * 2, MaxLineLength + 2));
    }
    const ssize_t n = readSome(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n < 0) {
        m_error = describeError(QStringLiteral("Cannot read"), m_path, lastSystemError());
        return false;
    }
    if (n == 0)
        m_eof = true;
    m_end += n;
    // False means the end or a failure; next() tells them apart by m_error.
    return n > 0;
}

bool LineReader::next(QByteArrayView &line)
{
    if (!m_error.isEmpty())
        return false;
    for (;;) {
        // Fetched anew on each pass, since refill() may have moved the buffer to other memory.
        const char *data = m_buffer.constData();
        // The search resumes behind the bytes already looked at, so a long line is not scanned
        // from its start after every refill.
        const qsizetype from = m_start + m_scanned;
        const void *hit = from < m_end ? memchr(data + from, '\n', size_t(m_end - from)) : nullptr;
        if (hit) {
            const qsizetype lf = static_cast<const char *>(hit) - data;
            qsizetype end = lf;
            if (end > m_start && data[end - 1] == '\r')
                --end;
            line = QByteArrayView(data + m_start, end - m_start);
            m_start = lf + 1;
            m_scanned = 0;
            ++m_lines;
            return true;
        }
        m_scanned = m_end - m_start;
        if (m_eof || !refill()) {
            // Nothing left after the last line feed means no further line. From "ab\r\ncd" come
            // "ab" and then "cd", and the next call returns false.
            if (!m_error.isEmpty() || m_start >= m_end)
                return false;
            // The last line has no line end.
            line = QByteArrayView(m_buffer.constData() + m_start, m_end - m_start);
            m_start = m_end;
            m_scanned = 0;
            return true;
        }
    }
}

Result<QStringList> readTextLines(const QString &path)
{
    auto data = readAll(path);
    if (!data)
        return Status::failure(data.error());
    // The encoding is told from the whole data, because body() takes off the mark that shows it.
    const TextEncoding::Encoding encoding = TextEncoding::of(data.value());
    QStringList lines;
    forEachLine(TextEncoding::body(data.value()), [&](QByteArrayView line) {
        lines.append(TextEncoding::decode(line, encoding));
        return true;
    });
    return lines;
}

} // namespace FileIO
