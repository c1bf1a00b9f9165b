/*
 * Inflates a gzip file through zlib into one fixed buffer and cuts it into lines and tab-separated
 * fields. The bytes from m_start to m_end are those read but not yet handed out: readLine() takes
 * lines from the front and fill() adds bytes behind them. The fields are views into that buffer,
 * so they hold only until the next call of next(), and a caller that needs them longer must copy
 * them. open() must succeed before lines are read.
 */
#include "moviedata/DatasetFile.h"

#include "engine/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <zlib.h>

namespace {

// Room for the longest line taken and as much again read after it, so the buffer never grows.
constexpr qsizetype BufferSize = 2 * DatasetFile::MaxLineBytes;

gzFile handle(void *gz)
{
    return static_cast<gzFile>(gz);
}

} // namespace

DatasetFile::~DatasetFile()
{
    if (m_gz)
        gzclose(handle(m_gz));
}

Status DatasetFile::open(const QString &path, const QList<QByteArray> &columns)
{
    m_name = Paths::fileName(path);
    const QFileInfo info(path);
    if (!info.isFile())
        return Status::failure(path + QStringLiteral(": the file is missing"));
    m_size = info.size();
    m_gz = gzopen(QFile::encodeName(path).constData(), "rb");
    if (!m_gz)
        return Status::failure(path + QStringLiteral(": cannot be opened"));
    gzbuffer(handle(m_gz), 256 * 1024);
    m_buffer.resize(BufferSize);
    if (!next()) {
        return Status::failure(
            m_error.isEmpty() ? m_name + QStringLiteral(", line 1: the file is empty") : m_error);
    }
    QList<QByteArrayView> expected;
    for (const QByteArray &c : columns)
        expected.append(c);
    if (m_fields != expected) {
        QByteArray names;
        for (const QByteArray &c : columns)
            names += (names.isEmpty() ? "" : ", ") + c;
        return Status::failure(m_name
            + QStringLiteral(", line 1: not the expected header (%1)")
                  .arg(QString::fromUtf8(names)));
    }
    return Status::success();
}

qint64 DatasetFile::compressedOffset() const
{
    return m_gz ? qint64(gzoffset(handle(m_gz))) : 0;
}

bool DatasetFile::fill()
{
    if (m_eof)
        return false;
    // Keep the unread part at the front and read after it.
    if (m_start > 0) {
        // The two ranges can overlap, which memmove allows and memcpy does not. Moving the bytes
        // invalidates views of earlier lines.
        std::memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        m_start = 0;
    }
    // readLine() calls this with at most MaxLineBytes unread, so at least half the buffer is free
    // and the size asked for is never zero; a zero here would look like the end of the file.
    const int got
        = gzread(handle(m_gz), m_buffer.data() + m_end, unsigned(m_buffer.size() - m_end));
    if (got < 0) {
        int code = 0;
        const char *message = gzerror(handle(m_gz), &code);
        // m_line counts the lines already returned, so the damage lies in the one after it.
        m_error = m_name
            + QStringLiteral(", line %1: the compressed data is corrupt (%2)")
                  .arg(m_line + 1)
                  .arg(QString::fromUtf8(message));
        m_eof = true;
        return false;
    }
    if (got == 0) {
        m_eof = true;
        int code = 0;
        // A read of zero bytes is also how a cut-off stream ends; only the error code tells it
        // from a proper end.
        const char *message = gzerror(handle(m_gz), &code);
        if (code != Z_OK) {
            m_error = m_name
                + QStringLiteral(", line %1: the compressed data ends too early or is corrupt (%2)")
                      .arg(m_line + 1)
                      .arg(QString::fromUtf8(message));
        }
        return false;
    }
    m_end += got;
    return true;
}

bool DatasetFile::readLine(QByteArrayView &line)
{
    m_tooLong = false;
    for (;;) {
        const char *begin = m_buffer.constData() + m_start;
        const void *nl = std::memchr(begin, '\n', size_t(m_end - m_start));
        if (nl) {
            const auto *stop = static_cast<const char *>(nl);
            qsizetype length = stop - begin;
            m_start += length + 1;
            if (m_tooLong) {
                line = QByteArrayView();
                return true;
            }
            if (length > 0 && begin[length - 1] == '\r')
                --length;
            line = QByteArrayView(begin, length);
            return true;
        }
        // A line longer than any real one: what was read of it is dropped, and the rest is
        // read past up to its line break.
        if (m_tooLong || m_end - m_start > MaxLineBytes) {
            // With a 3 MiB line at the front of an empty buffer, the first 2 MiB are dropped here,
            // the next fill brings the line break, and reading goes on right behind it. The flag
            // stays set across fills so that the tail is not taken for a line of its own.
            m_tooLong = true;
            m_start = m_end = 0;
        }
        if (!fill()) {
            // After a read error the unfinished piece in the buffer is not returned, as it may be
            // half a line.
            if (!m_error.isEmpty())
                return false;
            if (m_tooLong) {
                line = QByteArrayView();
                return true;
            }
            if (m_start == m_end)
                return false;
            // The last line without a line break.
            line = QByteArrayView(m_buffer.constData() + m_start, m_end - m_start);
            m_start = m_end;
            return true;
        }
    }
}

bool DatasetFile::next()
{
    if (!m_gz)
        return false;
    QByteArrayView line;
    if (!readLine(line))
        return false;
    ++m_line;
    m_fields.clear();
    // The line is counted above even without fields, so later line numbers stay right.
    if (m_tooLong)
        return true;
    qsizetype from = 0;
    // Empty fields are kept: "a", tab, tab, "b" gives three fields, and an empty line gives one
    // empty field.
    for (;;) {
        const qsizetype tab = line.indexOf('\t', from);
        if (tab < 0) {
            m_fields.append(line.sliced(from));
            break;
        }
        m_fields.append(line.sliced(from, tab - from));
        from = tab + 1;
    }
    return true;
}
