#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <zlib.h>

// The invented dataset rows of tests/fixtures/moviedata/invented ("title_basics.fixture" holds
// the rows of "title.basics.tsv"), gzip-compressed into a folder under the names a user's
// downloaded files have.
namespace DatasetFixture {

inline QString sourceFolder()
{
    return QStringLiteral(REELDEX_FIXTURES "/moviedata/invented");
}

// "title.basics.tsv" -> "title_basics.fixture"
inline QString fixtureName(QString datasetFile)
{
    datasetFile.chop(4); // ".tsv"
    return datasetFile.replace(u'.', u'_') + QStringLiteral(".fixture");
}

// The rows of a dataset file, named as the dataset names it ("title.basics.tsv").
inline QByteArray plain(const QString &file)
{
    QFile f(sourceFolder() + u'/' + fixtureName(file));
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
    const QStringList fixtures
        = QDir(sourceFolder()).entryList({ QStringLiteral("*.fixture") }, QDir::Files);
    for (QString file : fixtures) {
        file.chop(8); // ".fixture"
        file = file.replace(u'_', u'.') + QStringLiteral(".tsv");
        if (!writeGzip(folder + u'/' + file + QStringLiteral(".gz"), plain(file)))
            qFatal("cannot write %s", qPrintable(file));
    }
}

} // namespace DatasetFixture
