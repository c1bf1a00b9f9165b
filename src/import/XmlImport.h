#pragma once

#include "engine/Result.h"
#include "import/ImportedMovie.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

// Shared steps of the XML collection readers. Documents are read as a stream (QXmlStreamReader);
// a document that declares entities or refers to one is refused, so no entity is ever
// expanded or fetched.
namespace XmlImport {

// The rows of values of the element the reader stands on (at its start), reading to its end:
// a plain element gives one row of its text; a list (<genres><genre>A</genre>...) one row per
// child; a table (<casts><cast><column>..</column><column>..</column></cast>) one row of
// columns per child.
QList<QStringList> readValues(QXmlStreamReader &xml);

// All values of the rows in one list (the first column of each row).
QStringList firstColumn(const QList<QStringList> &rows);

// Reads the next token, refusing entity declarations and references; false at the end or on
// an error (then `xml.hasError()` or `refusal` tells which).
bool next(QXmlStreamReader &xml, QString &refusal);

// The reasons every XML reader gives for these refusals.
QString declaresEntities();
QString endsEarly();

// "FILE: line L, column C: reason".
QString errorAt(const QString &file, qint64 line, qint64 column, const QString &reason);

// "FILE: line L, column C: reason" for the reader's error or `refusal`.
QString errorText(const QString &file, const QXmlStreamReader &xml, const QString &refusal);

// Counts a value the program has no field for.
void drop(ImportData &data, const QString &name, QStringView value);

} // namespace XmlImport

// The readers. `name` is the file name the messages give.
Result<ImportData> ReadTellicoXml(QIODevice &device, const QString &name);
// A Tellico file: a zip holding "tellico.xml" (.tc) or the bare XML document.
Result<ImportData> ReadTellicoFile(const QString &path);
// A Tellico zip held in memory (the fuzz target reads this way).
Result<ImportData> ReadTellicoZipBytes(const QByteArray &bytes, const QString &name);
Result<ImportData> ReadGcstar(QIODevice &device, const QString &name);
Result<ImportData> ReadAntMovieCatalog(QIODevice &device, const QString &name);

// Limits of a zip entry: at most 1 GiB once decompressed, at most 100 times its packed size.
inline constexpr qint64 MaxZipEntrySize = qint64(1) << 30;
inline constexpr qint64 MaxZipRatio = 100;
