// GCstar films collections (.gcs): <collection type="GCfilms"> holding one <item> per movie.
// Simple fields are attributes of the item; long texts and lists are child elements, a list
// as <line><col>..</col></line> rows (the cast: actor and role). Read with expat, the values
// in UTF-8 as the records are made.

#include "import/ExpatReader.h"
#include "import/XmlImport.h"

namespace {

using namespace XmlImport;

// Fields that only serve GCstar itself; they are left out without being counted.
bool isBookkeeping(QByteArrayView name)
{
    return name == "id" || name == "image" || name == "backpic" || name == "added"
        || name == "history";
}

constexpr NamedField ItemFields[] = {
    { "title", MovieField::Movie },
    { "original", MovieField::OriginalTitle },
    { "director", MovieField::Director },
    { "date", MovieField::Year },
    { "time", MovieField::Length },
    { "genre", MovieField::Genre },
    { "country", MovieField::Country },
    { "synopsis", MovieField::PlotOutline },
    { "lendDate", MovieField::LendDate },
};

// The document: <collection> (depth 1), <item> (2), an item's fields (3) and their rows and
// columns (4 and deeper).
class GcstarDocument final : public ExpatReader
{
public:
    ImportData data;
    bool sawRoot = false;

    GcstarDocument()
    {
        readText();
        m_movie.countUnstoredIn(&data.unstored);
    }

protected:
    void startElement(const char *name, const char **attributes) override
    {
        const QByteArrayView element(name);
        const int level = depth();
        if (level == 1) {
            sawRoot = true;
            bool films = false;
            for (const char **a = attributes; *a; a += 2)
                films = films
                    || (QByteArrayView(a[0]) == "type" && QByteArrayView(a[1]) == "GCfilms");
            if (element != "collection" || !films)
                refuse(QStringLiteral("not a GCstar films collection"));
            return;
        }
        if (level == 2) {
            m_inItem = element == "item"; // not <information> and the like
            if (!m_inItem)
                return;
            m_movie.reset();
            m_itemLine = line();
            for (const char **a = attributes; *a; a += 2)
                takeValue(QByteArrayView(a[0]), { QByteArrayView(a[1]) }, nullptr);
            return;
        }
        if (!m_inItem)
            return;
        if (level == 3) {
            m_field = element.toByteArray();
            m_text.begin();
        } else {
            m_text.start(level - 3);
        }
    }

    void endElement(const char *) override
    {
        const int level = depth();
        if (!m_inItem || level < 2)
            return;
        if (level == 2) {
            data.add(m_movie.record(), m_itemLine);
            m_inItem = false;
        } else if (level == 3) {
            takeValue(m_field, m_text.firstColumn(), &m_text.rows());
            m_text.done();
        } else {
            m_text.end(level - 3);
        }
    }

    void characters(const char *text, int length) override
    {
        const int level = depth();
        if (!m_inItem || level < 3)
            return;
        m_text.text(level - 3, QByteArrayView(text, length));
        if (m_text.size() > MaxValueBytes)
            refuse(valueTooLong());
    }

private:
    // `values` are the first column of each row; `rows` the whole rows (nullptr for an
    // attribute, one value).
    void takeValue(QByteArrayView name, const QList<QByteArrayView> &values,
        const QList<QList<QByteArray>> *rows)
    {
        if (name == "actors") {
            if (!rows) {
                m_movie.addCastListUtf8(values.value(0)); // older files: "Actor (Role), Actor"
                return;
            }
            for (const QList<QByteArray> &row : *rows) {
                if (row.size() >= 2)
                    m_movie.addCastUtf8(row[0], row[1]);
                else
                    m_movie.addCastListUtf8(row.value(0)); // "Actor (Role), Actor"
            }
            return;
        }
        if (name == "format") {
            // "On Hard Drive" names no medium: the movie is one without a support.
            for (const QByteArrayView v : values) {
                if (QString::fromUtf8(v).trimmed().compare(u"On Hard Drive", Qt::CaseInsensitive)
                    != 0)
                    m_movie.addUtf8(MovieField::Support, v);
            }
            return;
        }
        if (name == "borrower") {
            // GCstar writes "none" for a movie that is not lent.
            if (!values.isEmpty() && values.first().trimmed() != "none") {
                for (const QByteArrayView v : values)
                    m_movie.addUtf8(MovieField::LendTo, v);
            }
            return;
        }
        if (const int field = fieldNamed(ItemFields, name); field >= 0) {
            for (const QByteArrayView v : values)
                m_movie.addUtf8(field, v);
            return;
        }
        if (isBookkeeping(name))
            return;
        if (!rows) {
            dropUtf8(data, name, values.value(0));
            return;
        }
        for (const QList<QByteArray> &row : *rows)
            dropUtf8(data, name, row.join());
    }

    MovieBuilder m_movie;
    FieldText m_text;
    QByteArray m_field;
    qsizetype m_itemLine = 0;
    bool m_inItem = false;
};

} // namespace

Result<ImportData> ReadGcstar(QIODevice &device, const QString &name)
{
    GcstarDocument document;
    const Status status = document.read(device, name);
    if (!status)
        return status;
    if (!document.sawRoot)
        return Status::failure(name + QStringLiteral(": not a GCstar films collection"));
    return std::move(document.data);
}
