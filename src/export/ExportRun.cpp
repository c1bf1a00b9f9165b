#include "export/ExportRun.h"

#include "catalogue/ListBuilding.h"
#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "engine/FileIO.h"
#include "engine/KeyMatcher.h"
#include "engine/RecordRules.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace {

// The catalogue's records by support and title: the first line for each pair, as a search
// under the key "0,1" would find it. Built in one pass, so looking up every listed movie
// costs as much as reading the catalogue once.
class MovieIndex
{
public:
    explicit MovieIndex(const CatalogueSnapshot &snapshot)
    {
        qsizetype starts[2];
        qsizetype ends[2];
        FileIO::forEachLine(snapshot.bytes(), [&](QByteArrayView line) {
            if (!fieldBounds(line, 1, starts, ends))
                return true;
            QByteArray key;
            key.reserve(ends[1] - starts[0]);
            key += line.sliced(starts[0], ends[0] - starts[0]);
            key += '|';
            key += line.sliced(starts[1], ends[1] - starts[1]);
            if (!m_lines.contains(key))
                m_lines.insert(key, line);
            return true;
        });
    }

    // The fields of the first record with this support and title, exactly as stored.
    std::optional<MovieFields> find(const QString &support, const QString &title) const
    {
        QByteArray key;
        QByteArray part;
        if (support.isEmpty() || !CodePage::fromUnicodeExact(support, key)
            || !CodePage::fromUnicodeExact(title, part))
            return std::nullopt;
        key += '|';
        key += part;
        const auto it = m_lines.constFind(key);
        if (it == m_lines.cend())
            return std::nullopt;
        return movieFieldsFromList(CodePage::toUnicode(*it).split(FieldSeparator));
    }

private:
    QHash<QByteArray, QByteArrayView> m_lines;
};

// The record of one tree entry. The entry is split at its first space (support, then the
// title trimmed). A support that itself holds a space ("Blu ray") cannot be split that way;
// for such an entry the text is also tried at each double space, the separator the tree puts
// between support and title, so every movie the tree lists can be exported.
std::optional<MovieFields> findEntry(const MovieIndex &index, const QString &entry)
{
    const TreeEntryKey key = splitTreeEntry(entry);
    if (auto found = index.find(key.support, key.title))
        return found;
    const QString separator = QStringLiteral("  ");
    for (qsizetype at = entry.indexOf(separator); at >= 0; at = entry.indexOf(separator, at + 1)) {
        if (auto found = index.find(entry.left(at), entry.mid(at + separator.size())))
            return found;
    }
    return std::nullopt;
}

} // namespace

QStringList SortRecords(const QStringList &entries)
{
    QStringList sorted = entries;
    // QString's operator< compares UTF-16 code units, which is the character code order.
    std::sort(sorted.begin(), sorted.end());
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

Result<ExportOutput> RunExport(const ExportRequest &request, const ExportCallbacks &callbacks)
{
    auto status = [&](const char *text) {
        if (callbacks.status)
            callbacks.status(QString::fromLatin1(text));
    };

    status(SortingStatus);
    const QStringList entries = SortRecords(request.entries);
    status(ExportingStatus);

    auto snapshot = CatalogueSnapshot::load(request.cataloguePath);
    if (!snapshot)
        return Status::failure(snapshot.error());
    const MovieIndex index(snapshot.value());

    // Each part is encoded as soon as it is written, so the export is held once, as bytes.
    const ExportWriter writer(request.kind, request.fontChoice);
    ExportOutput output;
    output.bytes.reserve(snapshot->bytes().size() * 3 + 4096);
    QByteArray encoded;
    auto append = [&](const QString &part) {
        CodePage::fromUnicodeExact(part, encoded);
        output.bytes += encoded;
    };
    append(writer.header());
    output.listed = entries.size();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (callbacks.progress)
            callbacks.progress(ExportProgressValue(i, entries.size()));
        if (const auto fields = findEntry(index, entries[i])) {
            append(writer.record(*fields));
            ++output.found;
        }
    }
    append(writer.footer());
    return output;
}

Status WriteExportFile(const QString &path, QByteArrayView bytes)
{
    // Replacing the file by a rename would succeed even over a write-protected file; the
    // user protected it, so it is refused, as a direct write would be.
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & 0222) == 0)
        return Status::failure(FileIO::describeError(
            QStringLiteral("Cannot write"), path, QStringLiteral("The file is read-only.")));
    return FileIO::replaceAtomically(path, bytes);
}
