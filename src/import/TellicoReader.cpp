// Tellico collections: a zip (.tc) holding "tellico.xml", or the bare document. A video
// collection (<collection type="3">) holds one <entry id="..."> per movie, its fields as child
// elements (lists as <genres><genre>, the cast as a table of actor and role), and the loans in
// <borrowers><borrower name="..."><loan entryRef="..." loanDate="..."/>.

#include "engine/RecordRules.h"
#include "import/XmlImport.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <memory>

namespace {

using namespace XmlImport;

// Tellico's number for a video collection.
const QString VideoCollection = QStringLiteral("3");

// One movie read: its record is stored when its entry ends; the loans, listed after every
// entry, then fill its last two fields.
struct Entry
{
    qsizetype movie = 0; // its place in the data's movies
    QString borrower;
    QString loanDate;
    bool lent = false;
};

// The fields this program reads, by Tellico's field name, and the movie field each fills.
struct TellicoField
{
    const char16_t *name;
    int field;
};
constexpr TellicoField TellicoFields[] = {
    { u"title", MovieField::Movie },
    { u"origtitle", MovieField::OriginalTitle },
    { u"original-title", MovieField::OriginalTitle },
    { u"year", MovieField::Year },
    { u"director", MovieField::Director },
    { u"genre", MovieField::Genre },
    { u"nationality", MovieField::Country },
    { u"language", MovieField::OriginalLanguage },
    { u"running-time", MovieField::Length },
    { u"certification", MovieField::MPAARating },
    { u"plot", MovieField::PlotOutline },
    { u"medium", MovieField::Support },
    { u"color", MovieField::Color },
    { u"aspect-ratio", MovieField::AspectRatio },
    { u"cast", MovieField::Cast },
};

int tellicoField(QStringView name)
{
    for (const TellicoField &f : TellicoFields) {
        if (name == f.name)
            return f.field;
    }
    return -1;
}

// Tellico stores a line break typed in a value as "<br/>" (older files "<br>", any case).
QString withLineBreaks(const QString &value)
{
    if (!value.contains(u'<'))
        return value;
    static const QRegularExpression br(
        QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    return QString(value).replace(br, QStringLiteral("\n"));
}

// Reads one entry's fields. A field that allows several values is written as a container
// named with an "s" added ("<years><year>", "<aspect-ratios><aspect-ratio>",
// "<nationalitys><nationality>"), a single one as the bare element: both are read alike.
void readEntry(QXmlStreamReader &xml, MovieBuilder &m, ImportData &data, qint64 &imdb)
{
    QString refusal;
    while (next(xml, refusal)) {
        if (xml.isEndElement())
            return;
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        const QList<QStringList> rows = readValues(xml);
        int field = tellicoField(name);
        if (field < 0 && name.endsWith(u's'))
            field = tellicoField(QStringView(name).chopped(1));
        if (field == MovieField::Cast) {
            for (const QStringList &row : rows)
                m.addCast(withLineBreaks(row.value(0)), withLineBreaks(row.value(1)));
        } else if (field >= 0) {
            for (const QString &v : firstColumn(rows))
                m.add(field, withLineBreaks(v));
        } else if (name == u"imdb" && imdb == 0 && !rows.isEmpty()
            && (imdb = ImdbTitleNumber(rows.first().value(0))) != 0) {
            // Tellico's IMDb link: used to complete the movie from the movie index.
        } else if (name != u"loaned" && name != u"cdate" && name != u"mdate" && name != u"id") {
            for (const QStringList &row : rows)
                drop(data, name, row.join(QString()));
        }
    }
}

void readBorrowers(QXmlStreamReader &xml, QHash<QString, Entry> &entries)
{
    QString refusal;
    QString borrower;
    int depth = 0;
    while (next(xml, refusal)) {
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"borrower") {
                borrower = xml.attributes().value(QStringLiteral("name")).toString();
            } else if (xml.name() == u"loan") {
                const auto attributes = xml.attributes();
                auto it = entries.find(attributes.value(QStringLiteral("entryRef")).toString());
                if (it != entries.end()) {
                    it->lent = true;
                    it->borrower = borrower;
                    it->loanDate = attributes.value(QStringLiteral("loanDate")).toString();
                }
            }
        } else if (xml.isEndElement()) {
            if (depth-- == 0)
                return;
        }
    }
}

// A zip entry read as a stream, stopped as soon as it gives more than it may.
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(zip_file_t *file, qint64 limit)
        : m_file(file)
        , m_limit(limit)
    {
        open(QIODevice::ReadOnly);
    }
    ~ZipEntryDevice() override { zip_fclose(m_file); }
    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    const QString &failure() const { return m_failure; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const zip_int64_t got = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (got < 0) {
            m_failure = QString::fromUtf8(zip_error_strerror(zip_file_get_error(m_file)));
            return -1;
        }
        m_total += got;
        if (m_total > m_limit) {
            m_overLimit = true;
            return -1;
        }
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_overLimit = false;
    QString m_failure;
};

QString zipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

Result<ImportData> readZip(zip_t *archive, const QString &name)
{
    const auto closer = [](zip_t *z) { zip_discard(z); };
    std::unique_ptr<zip_t, decltype(closer)> guard(archive, closer);
    const zip_int64_t index = zip_name_locate(archive, "tellico.xml", ZIP_FL_NOCASE);
    if (index < 0)
        return Status::failure(
            name + QStringLiteral(": not a Tellico collection (the zip holds no tellico.xml)"));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || !(st.valid & ZIP_STAT_COMP_SIZE))
        return Status::failure(
            name + QStringLiteral(": tellico.xml: ") + zipError(zip_get_error(archive)));
    const qint64 size = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(MaxZipEntrySize) + 1));
    if (size > MaxZipEntrySize)
        return Status::failure(
            name + QStringLiteral(": tellico.xml: larger than 1 GiB once decompressed; not read"));
    if (st.size > 0 && st.size > st.comp_size * zip_uint64_t(MaxZipRatio))
        return Status::failure(
            name + QStringLiteral(": tellico.xml: compressed more than 100 times; not read"));
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return Status::failure(
            name + QStringLiteral(": tellico.xml: ") + zipError(zip_get_error(archive)));
    ZipEntryDevice device(file, size);
    auto result = ReadTellicoXml(device, name + QStringLiteral(" (tellico.xml)"));
    if (device.overLimit())
        return Status::failure(
            name + QStringLiteral(": tellico.xml: holds more than its stated size; not read"));
    if (!device.failure().isEmpty())
        return Status::failure(name + QStringLiteral(": tellico.xml: ") + device.failure());
    return result;
}

} // namespace

Result<ImportData> ReadTellicoXml(QIODevice &device, const QString &name)
{
    QXmlStreamReader xml(&device);
    ImportData data;
    QHash<QString, Entry> entries;
    MovieBuilder movie;
    movie.countUnstoredIn(&data.unstored);
    QString refusal;
    bool inCollection = false;
    bool sawCollection = false;
    bool sawRoot = false;
    while (next(xml, refusal)) {
        if (!xml.isStartElement())
            continue;
        const auto element = xml.name();
        if (!sawRoot) {
            sawRoot = true;
            if (element != u"tellico") {
                xml.raiseError(QStringLiteral("not a Tellico collection"));
                break;
            }
            continue;
        }
        if (element == u"collection") {
            if (sawCollection) {
                xml.skipCurrentElement();
                continue;
            }
            sawCollection = true;
            inCollection = true;
            if (xml.attributes().value(QStringLiteral("type")) != VideoCollection) {
                xml.raiseError(QStringLiteral("not a video collection"));
                break;
            }
        } else if (inCollection && element == u"entry") {
            Entry entry;
            const qsizetype line = xml.lineNumber();
            QString id = xml.attributes().value(QStringLiteral("id")).toString();
            movie.reset();
            qint64 imdb = 0;
            readEntry(xml, movie, data, imdb);
            data.add(movie.record(), line, imdb);
            entry.movie = data.movies.size() - 1;
            if (id.isEmpty() || entries.contains(id))
                id = QStringLiteral("#") + QString::number(entry.movie);
            entries.insert(id, std::move(entry));
        } else if (inCollection && element == u"borrowers") {
            readBorrowers(xml, entries);
        } else if (inCollection) {
            xml.skipCurrentElement(); // field definitions, filters, macros
        }
    }
    if (xml.hasError() || !refusal.isEmpty())
        return Status::failure(errorText(name, xml, refusal));
    if (!sawCollection)
        return Status::failure(name + QStringLiteral(": not a Tellico collection"));
    for (const Entry &entry : std::as_const(entries)) {
        if (!entry.lent)
            continue;
        // The record ends with its two empty loan fields ("||"): they take the loan.
        QByteArray record = data.movies[entry.movie].record.chopped(2).toByteArray();
        record += '|';
        AppendCleanField(record, QStringView(entry.borrower).trimmed().toUtf8());
        record += '|';
        AppendCleanField(record, QStringView(entry.loanDate).trimmed().toUtf8());
        data.setRecord(entry.movie, record);
    }
    return data;
}

Result<ImportData> ReadTellicoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(path + QStringLiteral(": ") + file.errorString());
    const QByteArray magic = file.peek(4);
    if (!magic.startsWith("PK\x03\x04") && !magic.startsWith("PK\x05\x06"))
        return ReadTellicoXml(file, path);
    file.close();
    int code = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = zipError(&error);
        zip_error_fini(&error);
        return Status::failure(path + QStringLiteral(": not a readable zip: ") + why);
    }
    return readZip(archive, path);
}

Result<ImportData> ReadTellicoZipBytes(const QByteArray &bytes, const QString &name)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source
        = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        const QString why = zipError(&error);
        zip_error_fini(&error);
        return Status::failure(name + QStringLiteral(": ") + why);
    }
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        const QString why = zipError(&error);
        zip_error_fini(&error);
        return Status::failure(name + QStringLiteral(": not a readable zip: ") + why);
    }
    zip_error_fini(&error);
    return readZip(archive, name);
}
