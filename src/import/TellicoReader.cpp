// Tellico collections: a zip (.tc) holding "tellico.xml", or the bare document. A video
// collection (<collection type="3">) holds one <entry id="..."> per movie, its fields as child
// elements (lists as <genres><genre>, the cast as a table of actor and role), and the loans in
// <borrowers><borrower name="..."><loan entryRef="..." loanDate="..."/>.

#include "engine/RecordRules.h"
#include "import/ExpatReader.h"
#include "import/XmlImport.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <zip.h>

#include <unistd.h>

#include <memory>

namespace {

using namespace XmlImport;

// The fields of an entry and the movie field each fills; the cast and bookkeeping apart.
constexpr NamedField EntryFields[] = {
    { "title", MovieField::Movie },
    { "origtitle", MovieField::OriginalTitle },
    { "original-title", MovieField::OriginalTitle },
    { "year", MovieField::Year },
    { "director", MovieField::Director },
    { "genre", MovieField::Genre },
    { "nationality", MovieField::Country },
    { "language", MovieField::OriginalLanguage },
    { "running-time", MovieField::Length },
    { "certification", MovieField::MPAARating },
    { "plot", MovieField::PlotOutline },
    { "medium", MovieField::Support },
    { "color", MovieField::Color },
    { "aspect-ratio", MovieField::AspectRatio },
    { "cast", MovieField::Cast },
};

// The movie field of a Tellico field, or -1. A field that allows several values is written as
// a container named with an "s" added ("<years><year>", "<aspect-ratios><aspect-ratio>",
// "<nationalitys><nationality>"), a single one as the bare element: both are read alike.
int tellicoField(QByteArrayView name)
{
    for (int plural = 0; plural < 2; ++plural) {
        if (const int field = fieldNamed(EntryFields, name); field >= 0)
            return field;
        if (!name.endsWith('s'))
            break;
        name.chop(1);
    }
    return -1;
}

// Tellico stores a line break typed in a value as "<br/>" (older files "<br>", any case).
QByteArray withLineBreaks(QByteArrayView value)
{
    if (!value.contains('<'))
        return value.toByteArray();
    static const QRegularExpression br(
        QStringLiteral("<br\\s*/?>"), QRegularExpression::CaseInsensitiveOption);
    return QString::fromUtf8(value).replace(br, QStringLiteral("\n")).toUtf8();
}

// Fields of Tellico's own bookkeeping, left out without being counted.
bool isBookkeeping(QByteArrayView name)
{
    return name == "loaned" || name == "cdate" || name == "mdate" || name == "id";
}

// One movie read: its record is stored when its entry ends; the loans, listed after every
// entry, then fill its last two fields.
struct Entry
{
    qsizetype movie = 0; // its place in the data's movies
    QByteArray borrower;
    QByteArray loanDate;
    bool lent = false;
};

QByteArrayView attribute(const char **attributes, QByteArrayView name)
{
    for (const char **a = attributes; *a; a += 2) {
        if (name == a[0])
            return QByteArrayView(a[1]);
    }
    return {};
}

// The document, read with expat: <tellico> (depth 1), <collection> (2), <entry> and
// <borrowers> (3), an entry's fields (4) and their rows and columns (5 and deeper).
class TellicoDocument final : public ExpatReader
{
public:
    ImportData data;
    QHash<QByteArray, Entry> entries;
    bool sawCollection = false;

    TellicoDocument()
    {
        readText();
        allowExternalDtd();
        m_movie.countUnstoredIn(&data.unstored);
    }

protected:
    void startElement(const char *name, const char **attributes) override
    {
        const QByteArrayView element(name);
        const int level = depth();
        if (level == 1) {
            if (element != "tellico")
                refuse(QStringLiteral("not a Tellico collection"));
            return;
        }
        if (level == 2) {
            // A second collection is left out.
            m_inCollection = element == "collection" && !sawCollection;
            if (!m_inCollection)
                return;
            sawCollection = true;
            if (attribute(attributes, "type") != "3")
                refuse(QStringLiteral("not a video collection"));
            return;
        }
        if (!m_inCollection)
            return;
        if (level == 3) {
            m_part = element == "entry"  ? Part::Entry
                : element == "borrowers" ? Part::Borrowers
                                         : Part::Other; // field definitions, filters, macros
            if (m_part == Part::Entry) {
                m_movie.reset();
                m_imdb = 0;
                m_entryLine = line();
                m_entryId = attribute(attributes, "id").toByteArray();
            }
            return;
        }
        if (m_part == Part::Entry) {
            if (level == 4) {
                m_field = element.toByteArray();
                m_text.begin();
            } else {
                m_text.start(level - 4);
            }
        } else if (m_part == Part::Borrowers) {
            if (element == "borrower") {
                m_borrower = attribute(attributes, "name").toByteArray();
            } else if (element == "loan") {
                auto it = entries.find(attribute(attributes, "entryRef").toByteArray());
                if (it != entries.end()) {
                    it->lent = true;
                    it->borrower = m_borrower;
                    it->loanDate = attribute(attributes, "loanDate").toByteArray();
                }
            }
        }
    }

    void endElement(const char *) override
    {
        const int level = depth();
        if (!m_inCollection || level < 3)
            return;
        if (level == 3) {
            if (m_part == Part::Entry)
                endEntry();
            m_part = Part::Other;
            return;
        }
        if (m_part != Part::Entry)
            return;
        if (level == 4) {
            takeField();
            m_text.done();
        } else
            m_text.end(level - 4);
    }

    void characters(const char *text, int length) override
    {
        const int level = depth();
        if (m_part != Part::Entry || level < 4)
            return;
        m_text.text(level - 4, QByteArrayView(text, length));
        if (m_text.size() > MaxValueBytes)
            refuse(valueTooLong());
    }

private:
    enum class Part { Other, Entry, Borrowers };

    void takeField()
    {
        const QByteArrayView name(m_field);
        const int field = tellicoField(name);
        if (field == MovieField::Cast) {
            for (const QList<QByteArray> &row : m_text.rows())
                m_movie.addCastUtf8(withLineBreaks(row.value(0)), withLineBreaks(row.value(1)));
            return;
        }
        if (field >= 0) {
            for (const QByteArrayView value : m_text.firstColumn())
                m_movie.addUtf8(field, withLineBreaks(value));
            return;
        }
        if (name == "imdb" && m_imdb == 0) {
            // Tellico's IMDb link: used to complete the movie from the movie index.
            m_imdb = ImdbTitleNumber(QString::fromUtf8(m_text.rows().first().value(0)));
            if (m_imdb != 0)
                return;
        }
        if (isBookkeeping(name))
            return;
        for (const QList<QByteArray> &row : m_text.rows())
            dropUtf8(data, name, row.join());
    }

    void endEntry()
    {
        data.add(m_movie.record(), m_entryLine, m_imdb);
        Entry entry;
        entry.movie = data.movies.size() - 1;
        QByteArray id = m_entryId;
        if (id.isEmpty() || entries.contains(id))
            id = "#" + QByteArray::number(entry.movie);
        entries.insert(id, std::move(entry));
    }

    MovieBuilder m_movie;
    FieldText m_text;
    QByteArray m_field;
    QByteArray m_entryId;
    QByteArray m_borrower;
    qsizetype m_entryLine = 0;
    qint64 m_imdb = 0; // the entry's IMDb title number, 0 when it has none
    Part m_part = Part::Other;
    bool m_inCollection = false;
};

// A zip entry read as a stream, stopped as soon as it gives more than it may.
class ZipEntryDevice : public QIODevice
{
public:
    ZipEntryDevice(zip_file_t *file, qint64 limit, const ImportControl &control)
        : m_file(file)
        , m_limit(limit)
        , m_control(control)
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
        if (m_control.cancelled()) {
            m_failure = ImportCancelled();
            return -1;
        }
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
        if (m_limit > 0)
            m_control.report(double(m_total) / double(m_limit));
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_file;
    qint64 m_limit;
    ImportControl m_control;
    qint64 m_total = 0;
    bool m_overLimit = false;
    QString m_failure;
};

QString zipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

Result<ImportData> readZip(zip_t *archive, const QString &name, const ImportControl &control = {})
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
    ZipEntryDevice device(file, size, control);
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
    TellicoDocument document;
    const Status status = document.read(device, name);
    if (!status)
        return status;
    if (!document.sawCollection)
        return Status::failure(name + QStringLiteral(": not a Tellico collection"));
    ImportData &data = document.data;
    for (const Entry &entry : std::as_const(document.entries)) {
        if (!entry.lent)
            continue;
        // The record ends with its two empty loan fields ("||"): they take the loan.
        QByteArray record = data.movies[entry.movie].record.chopped(2).toByteArray();
        record += '|';
        AppendCleanField(record, QByteArrayView(entry.borrower).trimmed());
        record += '|';
        AppendCleanField(record, QByteArrayView(entry.loanDate).trimmed());
        data.setRecord(entry.movie, record);
    }
    return std::move(data);
}

Result<ImportData> ReadTellicoFile(const QString &path, const ImportControl &control)
{
    ImportFile file(path, control);
    if (!file.isOpen())
        return Status::failure(file.error());
    const QByteArray magic = file.peek(4);
    if (!magic.startsWith("PK\x03\x04") && !magic.startsWith("PK\x05\x06"))
        return ReadTellicoXml(file, path);
    // The zip is read from the file checked above (libzip closes its own copy of the handle).
    const int handle = ::dup(file.handle());
    int code = handle < 0 ? ZIP_ER_OPEN : 0;
    zip_t *archive = handle < 0 ? nullptr : zip_fdopen(handle, ZIP_CHECKCONS, &code);
    if (!archive) {
        if (handle >= 0)
            ::close(handle);
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = zipError(&error);
        zip_error_fini(&error);
        return Status::failure(path + QStringLiteral(": not a readable zip: ") + why);
    }
    return readZip(archive, path, control);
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
