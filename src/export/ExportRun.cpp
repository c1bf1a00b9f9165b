#include "export/ExportRun.h"

#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/FileIO.h"
#include "engine/KeyMatcher.h"
#include "engine/TextEncoding.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using TextEncoding::Encoding;

// The catalogue's records by support and title: the first line for each pair, as a search
// under the key "0,1" would find it. Built in one pass, so looking up every listed movie
// costs as much as reading the catalogue once. Keys and lines are views into the catalogue's
// records after its mark ("support|title" is the start of each line); a title is looked up in
// the catalogue's encoding.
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
                const QByteArrayView key = line.first(ends[1]);
                if (!m_lines.contains(key))
                    m_lines.insert(key, line);
            }
            return true;
        });
    }

    // The first record with this support and title, exactly as stored.
    std::optional<QByteArrayView> find(const QString &support, const QString &title) const
    {
        if (support.isEmpty() || !TextEncoding::encode(support, m_encoding, m_key)
            || !TextEncoding::encode(title, m_encoding, m_part))
            return std::nullopt;
        m_key += '|';
        m_key += m_part;
        const auto it = m_lines.constFind(QByteArrayView(m_key));
        if (it == m_lines.cend())
            return std::nullopt;
        return *it;
    }

private:
    Encoding m_encoding;
    QHash<QByteArrayView, QByteArrayView> m_lines;
    mutable QByteArray m_key; // reused by every look-up
    mutable QByteArray m_part;
};

// The record of one tree entry, trying each way of splitting it (treeEntryKeys), so every
// movie the tree lists can be exported, also one whose support holds a space.
std::optional<QByteArrayView> findEntry(const MovieIndex &index, const QString &entry)
{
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
        // An export is well-formed text: in a UTF-8 catalogue, bytes that are not UTF-8 (a
        // hand-edited line) are written as U+FFFD, as the movie tree shows them.
        if (m_encoding == Encoding::Utf8
            && !TextEncoding::isValidUtf8(TextEncoding::body(m_catalogue)))
            m_catalogue = TextEncoding::Utf8Mark.toByteArray()
                + TextEncoding::decode(TextEncoding::body(m_catalogue), m_encoding).toUtf8();
        m_index.emplace(TextEncoding::body(m_catalogue), m_encoding);
        return Status::success();
    }

    // Writes the header, each record found and the footer.
    ExportCounts write(FileIO::ByteSink &sink) const
    {
        const ExportWriter writer(m_request.kind, m_request.fontChoice, m_encoding);
        ExportCounts counts;
        counts.listed = m_entries.size();
        sink.write(writer.header());
        QByteArray record;
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_callbacks.progress)
                m_callbacks.progress(ExportProgressValue(i, m_entries.size()));
            if (const auto line = findEntry(*m_index, m_entries[i])) {
                record.resize(0);
                writer.record(record, splitMovieLine(*line));
                sink.write(record);
                ++counts.found;
            }
        }
        // The values before the records never reach 100: the bar shows a finished export full.
        if (m_callbacks.progress)
            m_callbacks.progress(100.0);
        sink.write(writer.footer());
        return counts;
    }

private:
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
    QStringList sorted = entries;
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        // UTF-16 code units compare as the characters' codes do, except that the surrogates
        // (of the characters from U+10000 on) stand below U+E000 to U+FFFF: they are moved
        // above them where two texts first differ.
        const auto [inA, inB] = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
        if (inB == b.cend())
            return false;
        if (inA == a.cend())
            return true;
        auto rank = [](QChar c) {
            const char16_t unit = c.unicode();
            return unit < 0xd800 ? char32_t(unit)
                : unit < 0xe000  ? char32_t(unit) + 0x2000
                                 : char32_t(unit) - 0x800;
        };
        return rank(*inA) < rank(*inB);
    });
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
