#pragma once

#include "engine/Result.h"
#include "import/ImportSource.h"
#include "import/ImportedMovie.h"

#include <QIODevice>
#include <QList>
#include <QString>

// Shared steps of the XML collection readers, which read with expat (ExpatReader): a document
// that declares entities or refers to one it does not declare is refused, so no entity is ever
// expanded or fetched, nor a reference to one left out of the text. Elements are handed over
// as events, never read by recursion, and a document nested deeper than MaxDepth is refused: a
// small file of thousands of nested elements costs neither stack nor time.
namespace XmlImport {

// The deepest nesting of elements read; real collections use a handful of levels.
inline constexpr int MaxDepth = 64;

// The reasons every XML reader gives for these refusals.
QString declaresEntities();
QString endsEarly();
QString nestedTooDeep();
// "the document refers to the entity "NAME", which is not read".
QString refersToEntity(const QString &name);

// "FILE: line L, column C: reason".
QString errorAt(const QString &file, qint64 line, qint64 column, const QString &reason);

// One name a collection format gives a field, and the movie field (MovieField) it fills.
struct NamedField
{
    QByteArrayView name;
    int field;
};

// The movie field of `name` in a format's table, or -1 when the table does not name it.
template <qsizetype N> int fieldNamed(const NamedField (&table)[N], QByteArrayView name)
{
    for (const NamedField &f : table) {
        if (f.name == name)
            return f.field;
    }
    return -1;
}

// Counts a value the program has no field for.
void dropUtf8(ImportData &data, QByteArrayView name, QByteArrayView value);

// The text of one field element gathered from a parser's events, in UTF-8, as rows: a plain
// element gives one row of its text; a list (<genres><genre>A</genre>...) one row per child; a
// table (<casts><cast><column>..</column><column>..</column></cast>) one row of columns per
// child, a column holding all the text inside it. Levels count from the field element (0).
class FieldText
{
public:
    void begin();
    void start(int level);
    void end(int level);
    void text(int level, QByteArrayView piece);
    // The rows, once the field element has ended.
    const QList<QList<QByteArray>> &rows();
    // The first column of each row.
    QList<QByteArrayView> firstColumn();
    // The bytes gathered so far, for a bound on them.
    qsizetype size() const { return m_size; }
    // Forgets the field once it is taken; the room of a large one is given back, so that a
    // huge value is not held beside the record made of it.
    void done();

private:
    QByteArray m_own;
    QByteArray m_child;
    QByteArray m_column;
    QList<QByteArray> m_row;
    QList<QList<QByteArray>> m_rows;
    bool m_hasColumns = false;
    qsizetype m_size = 0;
};

// The longest field value read: longer than a record line may be, it could never be stored.
inline constexpr qsizetype MaxValueBytes = qsizetype(64) << 20;
QString valueTooLong();

} // namespace XmlImport

// The readers. `name` is the file name the messages give.
Result<ImportData> ReadTellicoXml(QIODevice &device, const QString &name);
// A Tellico file: a zip holding "tellico.xml" (.tc) or the bare XML document.
Result<ImportData> ReadTellicoFile(const QString &path, const ImportControl &control = {});
// A Tellico zip held in memory (the fuzz target reads this way).
Result<ImportData> ReadTellicoZipBytes(const QByteArray &bytes, const QString &name);
Result<ImportData> ReadGcstar(QIODevice &device, const QString &name);
Result<ImportData> ReadAntMovieCatalog(QIODevice &device, const QString &name);

// Limits of a zip entry: at most 1 GiB once decompressed, at most 100 times its packed size.
inline constexpr qint64 MaxZipEntrySize = qint64(1) << 30;
inline constexpr qint64 MaxZipRatio = 100;
