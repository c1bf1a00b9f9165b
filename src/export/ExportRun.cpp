#include "export/ExportRun.h"

#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "engine/KeyMatcher.h"
#include "engine/TextEncoding.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using TextEncoding::Encoding;

// The catalogue's records by support and title: the first line for each pair, as a search
// under the key "0,1" would find it. Built in one pass, so looking up every listed movie
// costs as much as reading the catalogue once. Keys and lines are views into the catalogue's
// records after its mark ("support|title" is the start of each line); a title is looked up in
// the catalogue's encoding. In a UTF-8 catalogue a key that is not UTF-8 (a hand-edited line)
// is kept as the movie tree shows it, with U+FFFD in place of the bytes it cannot decode.
class MovieIndex
{
public:
    MovieIndex(QByteArrayView catalogue, Encoding encoding)
        : m_encoding(encoding)
    {
        qsizetype starts[2];
        qsizetype ends[2];
        FileIO::forEachLine(catalogue, [&](QByteArrayView line) {
            if (fieldBounds(line, 1, starts, ends)) {
                QByteArrayView key = line.first(ends[1]);
                if (encoding == Encoding::Utf8 && !TextEncoding::isValidUtf8(key)) {
                    m_decodedKeys.append(TextEncoding::decode(key, encoding).toUtf8());
                    key = m_decodedKeys.last();
                }
                if (!m_lines.contains(key))
                    m_lines.insert(key, line);
            }
            return true;
        });
    }

    // The first record with this support and title, exactly as stored.
    std::optional<QByteArrayView> find(QStringView support, QStringView title) const
    {
        if (support.isEmpty())
            return std::nullopt;
        if (m_encoding == Encoding::Utf8) {
            // Written into the one key buffer: a character takes at most three bytes per
            // UTF-16 code unit.
            m_key.resize(3 * (support.size() + title.size()) + 1);
            char *end = m_utf8.appendToBuffer(m_key.data(), support);
            *end++ = '|';
            end = m_utf8.appendToBuffer(end, title);
            m_key.truncate(end - m_key.constData());
        } else {
            if (!TextEncoding::encode(support, m_encoding, m_key)
                || !TextEncoding::encode(title, m_encoding, m_part))
                return std::nullopt;
            m_key += '|';
            m_key += m_part;
        }
        const auto it = m_lines.constFind(QByteArrayView(m_key));
        if (it == m_lines.cend())
            return std::nullopt;
        return *it;
    }

private:
    Encoding m_encoding;
    QHash<QByteArrayView, QByteArrayView> m_lines;
    QList<QByteArray> m_decodedKeys; // the keys that are not views into the catalogue
    mutable QByteArray m_key; // reused by every look-up
    mutable QByteArray m_part;
    mutable QStringEncoder m_utf8 { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
};

// The record of one tree entry, trying each way of splitting it (treeEntryKeys), so every
// movie the tree lists can be exported, also one whose support holds a space. The first way,
// which finds nearly every movie, is tried in place without copying the entry.
std::optional<QByteArrayView> findEntry(const MovieIndex &index, const QString &entry)
{
    // The support before the first space, the title after it with its spaces trimmed.
    const QStringView text(entry);
    if (const qsizetype space = text.indexOf(u' '); space >= 0) {
        QStringView title = text.sliced(space + 1);
        while (title.startsWith(u' '))
            title = title.sliced(1);
        while (title.endsWith(u' '))
            title.chop(1);
        if (auto found = index.find(text.first(space), title))
            return found;
    }
    for (const TreeEntryKey &key : treeEntryKeys(entry)) {
        if (auto found = index.find(key.support, key.title))
            return found;
    }
    return std::nullopt;
}

// One export: the entries in order and the catalogue read once.
class ExportJob
{
public:
    ExportJob(const ExportRequest &request, const ExportCallbacks &callbacks)
        : m_request(request)
        , m_callbacks(callbacks)
    {
    }

    // Sorts the entries and reads the catalogue; fails when the catalogue cannot be read.
    Status prepare()
    {
        status(SortingStatus);
        m_entries = SortRecords(m_request.entries);
        status(ExportingStatus);
        auto snapshot = CatalogueSnapshot::load(m_request.cataloguePath);
        if (!snapshot)
            return Status::failure(snapshot.error());
        m_catalogue = snapshot->bytes();
        m_encoding = TextEncoding::of(m_catalogue);
        m_index.emplace(TextEncoding::body(m_catalogue), m_encoding);
        return Status::success();
    }

    // Writes the header, each record found and the footer.
    ExportCounts write(FileIO::ByteSink &sink) const
    {
        const ExportWriter writer(m_request.kind, m_request.fontChoice, m_encoding);
        ExportCounts counts;
        counts.listed = m_entries.size();
        // The records go to the sink a mebibyte at a time, from one buffer made once: a block
        // that size is written out as it is, without another copy.
        constexpr qsizetype Block = qsizetype(1) << 20;
        QByteArray records = writer.header();
        records.reserve(Block + (Block >> 4));
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_callbacks.progress)
                m_callbacks.progress(ExportProgressValue(i, m_entries.size()));
            if (const auto line = findEntry(*m_index, m_entries[i])) {
                writer.record(records, fieldsOf(*line, writer.fieldsRead()));
                ++counts.found;
                if (records.size() >= Block) {
                    sink.write(records);
                    records.resize(0);
                }
            }
        }
        sink.write(records);
        // The values before the records never reach 100: the bar shows a finished export full.
        if (m_callbacks.progress)
            m_callbacks.progress(100.0);
        sink.write(writer.footer());
        return counts;
    }

private:
    // The first `count` fields of a record. An export is well-formed text: in a UTF-8
    // catalogue, bytes of them that are not UTF-8 (a hand-edited line) become U+FFFD, as the
    // movie tree shows them.
    MovieFieldBytes fieldsOf(QByteArrayView line, int count) const
    {
        MovieFieldBytes fields = splitMovieLine(line, count);
        if (m_encoding != Encoding::Utf8)
            return fields;
        const char *end = line.data();
        for (const QByteArrayView field : fields) {
            if (field.data())
                end = field.data() + field.size();
        }
        if (TextEncoding::isValidUtf8(QByteArrayView(line.data(), end)))
            return fields;
        m_decodedLine = TextEncoding::decode(line, m_encoding).toUtf8();
        return splitMovieLine(m_decodedLine, count);
    }

    void status(const char *text) const
    {
        if (m_callbacks.status)
            m_callbacks.status(QString::fromLatin1(text));
    }

    const ExportRequest &m_request;
    const ExportCallbacks &m_callbacks;
    QStringList m_entries;
    QByteArray m_catalogue;
    Encoding m_encoding = Encoding::Windows1252;
    std::optional<MovieIndex> m_index;
    mutable QByteArray m_decodedLine;
};

class MemorySink : public FileIO::ByteSink
{
public:
    void write(QByteArrayView part) override { bytes.append(part); }
    QByteArray bytes;
};

} // namespace

QStringList SortRecords(const QStringList &entries)
{
    // UTF-16 code units compare as the characters' codes do, except that the surrogates (of
    // the characters from U+10000 on) stand below U+E000 to U+FFFF. Texts that hold code
    // units from U+D800 on are compared unit by unit with those moved into code order: U+E000
    // to U+FFFF down to U+D800, the surrogates above them; the others compare as they are.
    struct Entry
    {
        const QString *text;
        bool high; // holds a code unit from U+D800 on
    };
    auto inCodeOrder = [](char16_t unit) {
        return unit < 0xd800 ? unit : char16_t(unit >= 0xe000 ? unit - 0x800 : unit + 0x2000);
    };
    auto less = [&](const Entry &a, const Entry &b) {
        if (!a.high && !b.high)
            return *a.text < *b.text;
        const auto [at, bt]
            = std::mismatch(a.text->cbegin(), a.text->cend(), b.text->cbegin(), b.text->cend());
        if (bt == b.text->cend())
            return false; // b is a prefix of a, or equal
        if (at == a.text->cend())
            return true;
        return inCodeOrder(at->unicode()) < inCodeOrder(bt->unicode());
    };
    std::vector<Entry> order;
    order.reserve(size_t(entries.size()));
    for (const QString &entry : entries) {
        order.push_back({ &entry,
            std::any_of(entry.cbegin(), entry.cend(), [](QChar c) { return c >= u'\xd800'; }) });
    }
    std::sort(order.begin(), order.end(), less);
    QStringList sorted;
    sorted.reserve(entries.size());
    for (const Entry &e : order)
        sorted.append(*e.text);
    return sorted;
}

double ExportProgressValue(qsizetype index, qsizetype count)
{
    if (count <= 0)
        return 1.0;
    const double value = std::round(double(index) * 100.0 / double(count) * 100.0) / 100.0;
    return std::clamp(value, 1.0, 100.0);
}

QString ExportDoneStatus(qsizetype count)
{
    return QStringLiteral(" Data exported (") + QString::number(count) + QStringLiteral(" record)");
}

Result<ExportCounts> ExportToFile(
    const ExportRequest &request, const QString &path, const ExportCallbacks &callbacks)
{
    // An export written over the catalogue (or another file of the program) would replace
    // the records with their listing.
    QStringList keep = request.protectedFiles;
    keep.prepend(request.cataloguePath);
    for (const QString &file : std::as_const(keep)) {
        if (!file.isEmpty() && FileIO::sameFile(path, file))
            return Status::failure(FileIO::describeError(QStringLiteral("Cannot write"), path,
                QStringLiteral("It is ") + file
                    + QStringLiteral(", which an export must not replace.")));
    }
    ExportJob job(request, callbacks);
    if (const Status prepared = job.prepare(); !prepared)
        return prepared;
    ExportCounts counts;
    const Status written
        = FileIO::replaceStreamed(path, [&](FileIO::ByteSink &sink) { counts = job.write(sink); });
    if (!written)
        return written;
    return counts;
}

Result<ExportOutput> RunExport(const ExportRequest &request, const ExportCallbacks &callbacks)
{
    ExportJob job(request, callbacks);
    if (const Status prepared = job.prepare(); !prepared)
        return prepared;
    MemorySink sink;
    ExportOutput output;
    static_cast<ExportCounts &>(output) = job.write(sink);
    output.bytes = std::move(sink.bytes);
    return output;
}
