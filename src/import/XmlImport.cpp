#include "import/XmlImport.h"

namespace XmlImport {

QList<QStringList> readValues(QXmlStreamReader &xml)
{
    QList<QStringList> rows;
    QString text;
    QString refusal;
    while (next(xml, refusal)) {
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            QStringList row;
            QString childText;
            bool hasColumns = false;
            while (next(xml, refusal)) {
                if (xml.isCharacters()) {
                    childText += xml.text();
                } else if (xml.isStartElement()) {
                    hasColumns = true;
                    row.append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
                } else if (xml.isEndElement()) {
                    break;
                }
            }
            rows.append(hasColumns ? row : QStringList { childText });
        } else if (xml.isEndElement()) {
            break;
        }
    }
    if (!refusal.isEmpty())
        xml.raiseError(refusal);
    if (rows.isEmpty())
        rows.append(QStringList { text });
    return rows;
}

QStringList firstColumn(const QList<QStringList> &rows)
{
    QStringList values;
    for (const QStringList &row : rows) {
        if (!row.isEmpty())
            values.append(row.first());
    }
    return values;
}

bool next(QXmlStreamReader &xml, QString &refusal)
{
    if (xml.atEnd() || xml.hasError())
        return false;
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::DTD
        && (!xml.entityDeclarations().isEmpty() || !xml.notationDeclarations().isEmpty())) {
        refusal = declaresEntities();
        xml.raiseError(refusal);
        return false;
    }
    if (token == QXmlStreamReader::EntityReference) {
        refusal = QStringLiteral("the document refers to the entity \"") + xml.name()
            + QStringLiteral("\", which is not read");
        xml.raiseError(refusal);
        return false;
    }
    return token != QXmlStreamReader::Invalid;
}

QString declaresEntities()
{
    return QStringLiteral("the document declares entities, which are not read");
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

QString errorText(const QString &file, const QXmlStreamReader &xml, const QString &refusal)
{
    QString reason = refusal.isEmpty() ? xml.errorString() : refusal;
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        reason = endsEarly();
    return errorAt(file, xml.lineNumber(), xml.columnNumber(), reason);
}

void drop(ImportData &data, const QString &name, QStringView value)
{
    if (!value.trimmed().isEmpty())
        ++data.dropped[name];
}

} // namespace XmlImport
