#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <zlib.h>

// The hand-written dataset files of tests/fixtures/moviedata/dataset, gzip-compressed into a
// folder as a user downloads them.
namespace DatasetFixture {

inline QString sourceFolder()
{
    return QStringLiteral(REELDEX_FIXTURES "/moviedata/dataset");
}

inline QByteArray plain(const QString &file)
{
    QFile f(sourceFolder() + u'/' + file);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file));
    return f.readAll();
}

inline bool writeGzip(const QString &path, const QByteArray &data)
{
    gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!gz)
        return false;
    const int written = gzwrite(gz, data.constData(), unsigned(data.size()));
    return gzclose(gz) == Z_OK && written == data.size();
}

// Writes every fixture file into `folder` as NAME.tsv.gz.
inline void writeAll(const QString &folder)
{
    const QStringList files
        = QDir(sourceFolder()).entryList({ QStringLiteral("*.tsv") }, QDir::Files);
    for (const QString &file : files) {
        if (!writeGzip(folder + u'/' + file + QStringLiteral(".gz"), plain(file)))
            qFatal("cannot write %s", qPrintable(file));
    }
}

} // namespace DatasetFixture
