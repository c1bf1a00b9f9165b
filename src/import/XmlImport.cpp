/*
 * Builds the messages the XML collection readers share and gathers the text of one field element
 * into rows. For each field a reader calls begin(), passes on start(), text() and end() with their
 * levels, takes rows() or firstColumn(), and calls done() last. Text lands in one of three buffers
 * by its level, and the end of a level 1 or 2 element moves its buffer into the rows.
 */
#include "import/XmlImport.h"

namespace XmlImport {

QString declaresEntities()
{
    return QStringLiteral("the document declares entities, which are not read");
}

QString refersToEntity(const QString &name)
{
    return QStringLiteral("the document refers to the entity \"") + name
        + QStringLiteral("\", which is not read");
}

QString nestedTooDeep()
{
    return QStringLiteral("the elements are nested more than ") + QString::number(MaxDepth)
        + QStringLiteral(" levels deep");
}

QString endsEarly()
{
    return QStringLiteral("the file ends before the document is complete");
}

QString errorAt(const QString &file, qint64 line, qint64 column, const QString &reason)
{
    return file + QStringLiteral(": line ") + QString::number(line) + QStringLiteral(", column ")
        + QString::number(column) + QStringLiteral(": ") + reason;
}

void dropUtf8(ImportData &data, QByteArrayView name, QByteArrayView value)
{
    if (!IsBlankUtf8(value))
        ++data.dropped[QString::fromUtf8(name)];
}

void FieldText::begin()
{
    m_own.resize(0);
    m_rows.clear();
    m_size = 0;
}

void FieldText::start(int level)
{
    if (level == 1) {
        m_row.clear();
        m_child.resize(0);
        m_hasColumns = false;
    } else if (level == 2) {
        m_hasColumns = true;
        m_column.resize(0);
    }
}

void FieldText::end(int level)
{
    if (level == 2)
        m_row.append(m_column);
    else if (level == 1)
        m_rows.append(m_hasColumns ? m_row : QList<QByteArray> { m_child });
}

void FieldText::text(int level, QByteArrayView piece)
{
    (level == 0 ? m_own : level == 1 ? m_child : m_column).append(piece);
    m_size += piece.size();
}

const QList<QList<QByteArray>> &FieldText::rows()
{
    // No child element has ended, so the field's own text becomes its one row, even when it is
    // empty. With children present, text lying between them is left out.
    if (m_rows.isEmpty())
        m_rows.append(QList<QByteArray> { m_own });
    return m_rows;
}

void FieldText::done()
{
    m_rows.clear();
    m_row.clear();
    for (QByteArray *buffer : { &m_own, &m_child, &m_column }) {
        if (buffer->capacity() > (qsizetype(1) << 20))
            *buffer = QByteArray();
    }
}

// The views point into m_rows, so they hold only until begin() or done() clears it. A row without
// columns is passed over.
QList<QByteArrayView> FieldText::firstColumn()
{
    QList<QByteArrayView> values;
    for (const QList<QByteArray> &row : rows()) {
        if (!row.isEmpty())
            values.append(row.first());
    }
    return values;
}

QString valueTooLong()
{
    return QStringLiteral("a value longer than 64 MiB, more than a record can hold");
}

} // namespace XmlImport
