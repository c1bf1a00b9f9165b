#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// Reads one gzip-compressed, tab-separated dataset file line by line (UTF-8, a header line,
// "\N" for no value). Decompression is zlib's; a truncated or corrupt stream is an error that
// names the file and the line reached.
class DatasetFile
{
public:
    DatasetFile() = default;
    ~DatasetFile();
    DatasetFile(const DatasetFile &) = delete;
    DatasetFile &operator=(const DatasetFile &) = delete;

    // Opens the file and checks that its header names exactly `columns`, tab-separated.
    Status open(const QString &path, const QList<QByteArray> &columns);

    // The longest line read: the longest real lines are a few KiB, so a longer one is damage.
    static constexpr qsizetype MaxLineBytes = 1 << 20;

    // Reads the next line into fields(); false at the end of the file or on an error (see
    // error()). A line whose column count is wrong is returned too: check fieldCount(). A line
    // longer than MaxLineBytes is passed over without being held and returned with no fields
    // and tooLong() set.
    bool next();
    bool tooLong() const { return m_tooLong; }
    const QList<QByteArrayView> &fields() const { return m_fields; }
    qsizetype fieldCount() const { return m_fields.size(); }
    qint64 lineNumber() const { return m_line; }
    const QString &error() const { return m_error; }
    const QString &name() const { return m_name; }

    // Compressed bytes read so far, for progress.
    qint64 compressedOffset() const;
    qint64 compressedSize() const { return m_size; }

    // "\N" stands for no value.
    static bool isNone(QByteArrayView field) { return field == "\\N"; }

private:
    bool readLine(QByteArrayView &line);
    bool fill();

    void *m_gz = nullptr;
    QString m_name;
    QString m_error;
    qint64 m_size = 0;
    qint64 m_line = 0;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
    bool m_eof = false;
    bool m_tooLong = false;
    QList<QByteArrayView> m_fields;
};
