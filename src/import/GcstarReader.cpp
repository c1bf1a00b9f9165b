// GCstar films collections (.gcs): <collection type="GCfilms"> holding one <item> per movie.
// Simple fields are attributes of the item; long texts and lists are child elements, a list
// as <line><col>..</col></line> rows (the cast: actor and role).

#include "import/XmlImport.h"

namespace {

using namespace XmlImport;

// Fields that only serve GCstar itself; they are left out without being counted.
bool isBookkeeping(QStringView name)
{
    return name == u"id" || name == u"image" || name == u"backpic" || name == u"added"
        || name == u"history";
}

void takeValue(
    MovieBuilder &m, ImportData &data, const QString &name, const QList<QStringList> &rows)
{
    const QStringList values = firstColumn(rows);
    auto addAll = [&](int field) {
        for (const QString &v : values)
            m.add(field, v);
    };
    if (name == u"title")
        addAll(MovieField::Movie);
    else if (name == u"original")
        addAll(MovieField::OriginalTitle);
    else if (name == u"director")
        addAll(MovieField::Director);
    else if (name == u"date")
        addAll(MovieField::Year);
    else if (name == u"time")
        addAll(MovieField::Length);
    else if (name == u"genre")
        addAll(MovieField::Genre);
    else if (name == u"country")
        addAll(MovieField::Country);
    else if (name == u"synopsis")
        addAll(MovieField::PlotOutline);
    else if (name == u"format") {
        // "On Hard Drive" names no medium: the movie is one without a support.
        for (const QString &v : values) {
            if (v.trimmed().compare(u"On Hard Drive", Qt::CaseInsensitive) != 0)
                m.add(MovieField::Support, v);
        }
    } else if (name == u"borrower") {
        // GCstar writes "none" for a movie that is not lent.
        if (values.value(0).trimmed() != u"none")
            addAll(MovieField::LendTo);
    } else if (name == u"lendDate")
        addAll(MovieField::LendDate);
    else if (name == u"actors") {
        for (const QStringList &row : rows) {
            if (row.size() >= 2)
                m.addCast(row[0], row[1]);
            else
                m.addCastList(row.value(0)); // older files: "Actor (Role), Actor"
        }
    } else if (!isBookkeeping(name)) {
        for (const QStringList &row : rows)
            drop(data, name, row.join(QString()));
    }
}

} // namespace

Result<ImportData> ReadGcstar(QIODevice &device, const QString &name)
{
    QXmlStreamReader xml(&device);
    ImportData data;
    QString refusal;
    bool sawRoot = false;
    MovieBuilder movie;
    movie.countUnstoredIn(&data.unstored);
    while (next(xml, refusal)) {
        if (!xml.isStartElement())
            continue;
        if (!sawRoot) {
            sawRoot = true;
            if (xml.name() != u"collection"
                || xml.attributes().value(QStringLiteral("type")) != u"GCfilms") {
                xml.raiseError(QStringLiteral("not a GCstar films collection"));
                break;
            }
            continue;
        }
        if (xml.name() != u"item") {
            xml.skipCurrentElement(); // <information> and the like
            continue;
        }
        movie.reset();
        const qsizetype where = xml.lineNumber();
        for (const QXmlStreamAttribute &a : xml.attributes())
            takeValue(movie, data, a.name().toString(), { QStringList { a.value().toString() } });
        while (next(xml, refusal)) {
            if (xml.isEndElement())
                break;
            if (xml.isStartElement()) {
                const QString field = xml.name().toString();
                takeValue(movie, data, field, readValues(xml));
            }
        }
        data.add(movie.record(), where);
    }
    if (xml.hasError() || !refusal.isEmpty())
        return Status::failure(errorText(name, xml, refusal));
    if (!sawRoot)
        return Status::failure(name + QStringLiteral(": not a GCstar films collection"));
    return data;
}
