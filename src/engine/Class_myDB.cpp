#include "engine/Class_myDB.h"

#include "engine/CodePage.h"
#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "engine/KeyMatcher.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"
#include "engine/SearchFold.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <list>
#include <optional>

namespace {

const QString UpdatingStatus = QStringLiteral(" Please wait... updating db...");
const QString RefreshingStatus = QStringLiteral(" Please wait... refreshing list...");

using TextEncoding::Encoding;

QStringList splitFields(QByteArrayView line, Encoding encoding)
{
    return TextEncoding::decode(line, encoding).split(FieldSeparator);
}

// A Windows-1252 line as UTF-8: every byte is a character, so nothing is lost.
QByteArray toUtf8Line(QByteArrayView line)
{
    return CodePage::toUnicode(line).toUtf8();
}

// The values of the key fields of a record, joined by two spaces ("DVD  Night Train"): how a
// refused record is named.
QString recordName(QStringView record, QStringView key)
{
    const QList<QStringView> fields = record.split(FieldSeparator);
    QStringList values;
    for (const QStringView entry : key.split(u',')) {
        const int k = entry.toInt();
        if (k >= 0 && k < fields.size())
            values.append(shortenedForMessage(fields[k]));
    }
    return values.join(QStringLiteral("  "));
}

// Why a record cannot be stored, "" when it can: a field over MaxFieldBytes, or a line longer
// than a reader takes (`encodedSize`, the bytes it is written as), which would make the whole
// catalogue unreadable.
QString recordSizeProblem(QStringView record, QStringView key, qsizetype encodedSize)
{
    const int field = oversizedField(record);
    if (field >= 0)
        return oversizedFieldMessage(
            QStringLiteral("record \u201c") + recordName(record, key) + u'\u201d',
            QStringLiteral("field ") + QString::number(field + 1));
    if (encodedSize > FileIO::MaxLineLength)
        return QStringLiteral("The record \u201c") + recordName(record, key)
            + QStringLiteral("\u201d cannot be stored: it is longer than %1 MiB.")
                  .arg(FileIO::MaxLineLength >> 20);
    return {};
}

// Why a line of a Windows-1252 catalogue cannot be converted to UTF-8: it would grow past the
// longest line a reader takes.
QString convertedLineTooLong(qsizetype lineNumber)
{
    return QStringLiteral("The catalogue cannot be converted to UTF-8: line %1 would be longer "
                          "than %2 MiB.")
        .arg(lineNumber)
        .arg(FileIO::MaxLineLength >> 20);
}

} // namespace

QString unstorableCharacters(QStringView text)
{
    const QString found = TextEncoding::outsideCodePage(text);
    QString listed;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (!listed.isEmpty())
            listed += QStringLiteral(", ");
        listed += found[i];
        if (found[i].isHighSurrogate() && i + 1 < found.size())
            listed += found[++i];
    }
    return listed;
}

QString unstorableMessage(const QString &holder, const Status &status)
{
    return QStringLiteral("This ") + holder
        + QStringLiteral(" holds characters that the catalogue's code page cannot store (")
        + status.unstorableCharacters() + QStringLiteral(").");
}

QString conversionQuestion(const QString &holder, const Status &status)
{
    return unstorableMessage(holder, status) + QStringLiteral(" Convert the catalogue to UTF-8?");
}

Result<CatalogueSnapshot> CatalogueSnapshot::load(const QString &path)
{
    auto data = FileIO::readAll(path);
    if (!data)
        return Status::failure(data.error());
    CatalogueSnapshot snapshot;
    snapshot.m_bytes = std::move(data).value();
    snapshot.m_encoding = TextEncoding::of(snapshot.m_bytes);
    return snapshot;
}

qsizetype CatalogueSnapshot::lineCount() const
{
    qsizetype count = 0;
    FileIO::forEachLine(TextEncoding::body(m_bytes), [&](QByteArrayView) {
        ++count;
        return true;
    });
    return count;
}

Class_myDB::Class_myDB(EngineObserver *observer)
    : m_observer(observer)
{
}

QString Class_myDB::Version() const
{
    return QStringLiteral("myDB Engine v1.0");
}

void Class_myDB::DB_Status(const QString &statusMsg)
{
    if (m_observer)
        m_observer->showStatus(statusMsg);
}

void Class_myDB::setBusy(bool busy)
{
    if (m_observer)
        m_observer->setBusy(busy);
}

QString Class_myDB::lastFoundField(int index) const
{
    return fieldAt(m_lastFoundFields, index);
}

QString Class_myDB::temporaryPath(const QString &dataDBFile)
{
    const auto target = FileIO::finalTarget(dataDBFile);
    return FileIO::copyPath(target ? target.value() : dataDBFile, QStringLiteral("tmp"));
}

Status Class_myDB::Add(
    const QString &dataDBFile, const QString &myString, const QString &myKey, Conversion conversion)
{
    return rewrite(dataDBFile, myString, myKey, Change::Replace, conversion);
}

Status Class_myDB::Delete(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    return rewrite(dataDBFile, myString, myKey, Change::Remove, Conversion::Refuse);
}

Status Class_myDB::rewrite(const QString &path, const QString &myString, const QString &myKey,
    Change change, Conversion conversion)
{
    m_lastFoundFields = QStringList { QString() };
    m_lastChangeFound = false;
    setBusy(true);
    DB_Status(UpdatingStatus);
    auto finish = [this](Status status) {
        DB_Status(QString());
        setBusy(false);
        return status;
    };

    // A record value is one line: a line break inside it would split the record.
    const QString record = change == Change::Replace
        ? QString(myString)
              .replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"))
              .replace(u'\r', QStringLiteral("<BR>"))
              .replace(u'\n', QStringLiteral("<BR>"))
        : myString;

    // The catalogue is read under the lock that its replacement holds, so no other change
    // comes between this read and the rename.
    FileIO::ReplaceOptions options;
    options.catalogue = true;
    options.copyExtension = QStringLiteral("tmp");
    options.lockWaitMs = m_lockWaitMs;
    FileIO::FileReplacement out(path, options);
    if (const Status begun = out.begin(); !begun)
        return finish(begun);
    FileIO::LineReader reader(out.target());
    if (!reader.error().isEmpty())
        return finish(Status::failure(reader.error()));
    const FileIO::FileStamp before = reader.stamp();

    // The record is stored in the catalogue's encoding; one the code page cannot hold is
    // refused, or the catalogue becomes UTF-8 when the caller asked for it.
    const Encoding encoding = reader.encoding();
    bool converting = false;
    QByteArray recordBytes;
    if (change == Change::Replace && !TextEncoding::encode(record, encoding, recordBytes)) {
        if (conversion == Conversion::Refuse)
            return finish(Status::unstorable(unstorableCharacters(record)));
        converting = true;
        recordBytes = record.toUtf8();
    }
    if (change == Change::Replace) {
        if (const QString problem = recordSizeProblem(record, myKey, recordBytes.size());
            !problem.isEmpty())
            return finish(Status::failure(problem));
    }
    // The lines are matched as the file holds them.
    const KeyMatcher matcher(record, myKey, encoding);
    if (encoding == Encoding::Utf8 || converting)
        out.write(TextEncoding::Utf8Mark);

    bool found = false;
    qsizetype lineNumber = 0;
    QByteArrayView line;
    while (reader.next(line)) {
        ++lineNumber;
        if (!found && matcher.matches(line)) {
            found = true;
            if (change == Change::Replace) {
                out.write(recordBytes);
                out.write("\r\n");
            }
        } else {
            if (converting) {
                const QByteArray converted = toUtf8Line(line);
                if (converted.size() > FileIO::MaxLineLength) {
                    out.fail(convertedLineTooLong(lineNumber));
                    break;
                }
                out.write(converted);
            } else {
                out.write(line);
            }
            out.write("\r\n");
        }
    }
    // A read that fails part-way is no end of the file: nothing is replaced.
    if (!reader.error().isEmpty())
        out.fail(reader.error());
    if (change == Change::Replace && !found) {
        out.write(recordBytes);
        out.write("\r\n");
    }
    const Status status = out.commit();
    if (status.ok()) {
        m_lastChange = { before, out.stamp() };
        m_lastChangeFound = found;
        if (change == Change::Replace)
            m_lastFoundFields = record.split(FieldSeparator);
    }
    return finish(status);
}

Result<bool> Class_myDB::Search(
    const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    m_lastFoundFields = QStringList { QString() };
    setBusy(true);
    FileIO::LineReader reader(dataDBFile);
    const KeyMatcher matcher(myString, myKey, reader.encoding());
    bool found = false;
    QByteArrayView line;
    while (!found && reader.next(line)) {
        if (!matcher.matches(line))
            continue;
        m_lastFoundFields = splitFields(line, reader.encoding());
        found = true;
    }
    setBusy(false);
    if (!reader.error().isEmpty())
        return Status::failure(reader.error());
    return found;
}

Result<ListEntries> Class_myDB::Refresh(const QString &dataDBFile, const ListSpec &spec)
{
    setBusy(true);
    DB_Status(RefreshingStatus);
    auto finish = [this](Result<ListEntries> result) {
        DB_Status(QString());
        setBusy(false);
        return result;
    };

    std::vector<int> indexes;
    for (const QStringView entry : QStringView(spec.fields).split(u',')) {
        bool ok = false;
        const int k = entry.toInt(&ok);
        if (!ok || k < 0 || k > 1000)
            return finish(ListEntries());
        indexes.push_back(k);
    }
    const bool filtered = !spec.filter.isEmpty();
    const bool anyValue = spec.filter == u'*';
    // Any case, accents ignored, in every script.
    const QString wanted = FoldForFilter(spec.filter);
    int maxField = filtered ? spec.filterField : 0;
    for (int k : indexes)
        maxField = std::max(maxField, k);
    if (spec.filterField < 0)
        return finish(ListEntries());

    FileIO::LineReader reader(dataDBFile);
    m_lastReadStamp = reader.stamp();
    const Encoding encoding = reader.encoding();
    ListEntries entries(spec.supportImageKeys.split(FieldSeparator, Qt::SkipEmptyParts));
    entries.setEncoding(encoding);
    const QByteArray separator = TextEncoding::encode(spec.separator, encoding);
    entries.reserveFor(std::min<qint64>(QFileInfo(dataDBFile).size(), 256 << 20));

    std::vector<qsizetype> starts(size_t(maxField) + 1), ends(size_t(maxField) + 1);
    QByteArrayView line;
    while (reader.next(line)) {
        if (line.isEmpty() || !fieldBounds(line, maxField, starts.data(), ends.data()))
            continue;
        auto field = [&](int k) {
            return line.sliced(starts[size_t(k)], ends[size_t(k)] - starts[size_t(k)]);
        };
        if (filtered) {
            const QByteArrayView value = field(spec.filterField);
            if (anyValue) {
                if (value.isEmpty())
                    continue;
            } else {
                if (!FoldForFilter(TextEncoding::decode(value, encoding)).contains(wanted))
                    continue;
            }
        }
        // The entry's text is kept as the stored bytes; it is decoded when it is shown.
        int imageKey = -1;
        for (size_t i = 0; i < indexes.size(); ++i) {
            if (i > 0)
                entries.appendText(separator);
            const QByteArrayView value = field(indexes[i]);
            entries.appendText(value);
            if (int(i) == spec.imageKeyPos)
                imageKey = entries.imageKeyNumber(value);
        }
        entries.finishEntry(imageKey);
    }
    if (!reader.error().isEmpty())
        return finish(Status::failure(reader.error()));
    return finish(std::move(entries));
}

namespace {

// The key fields of a record line joined by "|", or nothing when the line has too few fields.
// When the fields follow one another (a movie's support and title) the key is the slice of the
// line that holds them; otherwise it is made in `scratch`.
class RecordKey
{
public:
    explicit RecordKey(std::vector<int> fields)
        : m_fields(std::move(fields))
    {
        m_maxField = *std::max_element(m_fields.cbegin(), m_fields.cend());
        m_starts.resize(size_t(m_maxField) + 1);
        m_ends.resize(size_t(m_maxField) + 1);
        for (size_t i = 1; i < m_fields.size(); ++i)
            m_adjacent = m_adjacent && m_fields[i] == m_fields[i - 1] + 1;
    }

    std::optional<QByteArrayView> of(QByteArrayView line, QByteArray &scratch)
    {
        if (!fieldBounds(line, m_maxField, m_starts.data(), m_ends.data()))
            return std::nullopt;
        if (m_adjacent) {
            const qsizetype start = m_starts[size_t(m_fields.front())];
            return line.sliced(start, m_ends[size_t(m_fields.back())] - start);
        }
        scratch.resize(0);
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (i > 0)
                scratch += '|';
            const size_t f = size_t(m_fields[i]);
            scratch += line.sliced(m_starts[f], m_ends[f] - m_starts[f]);
        }
        return QByteArrayView(scratch);
    }

    bool isSlice() const { return m_adjacent; }

private:
    std::vector<int> m_fields;
    int m_maxField = 0;
    bool m_adjacent = true;
    std::vector<qsizetype> m_starts;
    std::vector<qsizetype> m_ends;
};

} // namespace

Result<QList<Class_myDB::BatchOutcome>> Class_myDB::AddMany(const QString &dataDBFile,
    const QList<QByteArrayView> &records, const QString &myKey, bool replaceExisting, bool write,
    const std::function<void(double)> &progress, Conversion conversion)
{
    m_lastFoundFields = QStringList { QString() };
    std::vector<int> fields;
    for (const QStringView entry : QStringView(myKey).split(u',')) {
        bool ok = false;
        const int k = entry.toInt(&ok);
        if (!ok || k < 0 || k > 1000)
            return Status::failure(QStringLiteral("Bad record key ") + myKey);
        fields.push_back(k);
    }
    RecordKey keyOf(std::move(fields));

    setBusy(true);
    if (write)
        DB_Status(UpdatingStatus);
    auto finish = [this](Result<QList<BatchOutcome>> result) {
        DB_Status(QString());
        setBusy(false);
        return result;
    };

    // Each record as one line: a line break inside a record would split it, so such a record
    // is written from a mended copy.
    QList<QByteArrayView> lines = records;
    std::list<QByteArray> mended;
    for (QByteArrayView &line : lines) {
        if (line.contains('\r') || line.contains('\n')) {
            mended.push_back(line.toByteArray()
                                 .replace("\r\n", "<BR>")
                                 .replace('\r', "<BR>")
                                 .replace('\n', "<BR>"));
            line = mended.back();
        }
    }
    // A record a reader would refuse is refused before anything is written (its UTF-8 size is
    // the most it takes in either encoding).
    for (const QByteArrayView line : std::as_const(lines)) {
        if (oversizedField(line) >= 0 || line.size() > FileIO::MaxLineLength)
            return finish(
                Status::failure(recordSizeProblem(QString::fromUtf8(line), myKey, line.size())));
    }
    // The records are encoded for the catalogue as they are written, one at a time: an ASCII
    // record, or any record for a UTF-8 catalogue, is written as it is; others are encoded into
    // a buffer used again for each. Only the keys of the encoded records are kept.
    bool utf8Catalogue = false;
    QByteArray encoded;
    // Sets `out` to the record in the catalogue's encoding (valid until the next call); false
    // when the catalogue's code page cannot hold it.
    auto inCatalogue = [&](QByteArrayView record, QByteArrayView &out) {
        if (utf8Catalogue || TextEncoding::isAscii(record)) {
            out = record;
            return true;
        }
        const bool exact = CodePage::fromUtf8Exact(record, &encoded);
        out = encoded;
        return exact;
    };
    auto encodedLine = [&](qsizetype i) {
        QByteArrayView out;
        inCatalogue(lines[i], out);
        return out;
    };

    QList<BatchOutcome> outcomes(records.size(), BatchOutcome::Appended);
    QHash<QByteArrayView, qsizetype> byKey;
    QByteArray madeKeys; // the keys that are not slices of their records, one after another
    QByteArray scratch;
    // Checks that a catalogue in `encoding` can hold the records and finds their keys.
    // Converting means it cannot: the records, and the lines read, are then compared and
    // stored as UTF-8.
    bool converting = false;
    auto prepare = [&](Encoding encoding, bool mayRefuse) -> Status {
        utf8Catalogue = encoding == Encoding::Utf8;
        for (qsizetype i = 0; !utf8Catalogue && i < lines.size(); ++i) {
            if (CodePage::fromUtf8Exact(lines[i], nullptr))
                continue;
            if (mayRefuse && conversion == Conversion::Refuse) {
                QString text;
                for (const QByteArrayView line : std::as_const(lines))
                    text += QString::fromUtf8(line);
                return Status::unstorable(unstorableCharacters(text));
            }
            converting = true;
            utf8Catalogue = true;
        }
        // A key is a slice of its record when the record is its own encoding; the others are
        // encoded into `madeKeys`, and their views taken once it stops growing.
        struct Made
        {
            qsizetype at = -1;
            qsizetype size = 0;
        };
        std::vector<QByteArrayView> keys(size_t(lines.size()));
        std::vector<Made> made(size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const auto key = keyOf.of(lines[i], scratch);
            if (!key)
                return Status::failure(QStringLiteral("A record has too few fields."));
            if (keyOf.isSlice() && (utf8Catalogue || TextEncoding::isAscii(*key))) {
                keys[size_t(i)] = *key;
                continue;
            }
            QByteArrayView inFile;
            inCatalogue(*key, inFile);
            made[size_t(i)] = { madeKeys.size(), inFile.size() };
            madeKeys += inFile;
        }
        byKey.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const Made &m = made[size_t(i)];
            const QByteArrayView key
                = m.at >= 0 ? QByteArrayView(madeKeys).sliced(m.at, m.size) : keys[size_t(i)];
            if (byKey.contains(key))
                outcomes[i] = BatchOutcome::RepeatedInBatch;
            else
                byKey.insert(key, i);
        }
        return Status::success();
    };

    const qint64 size = std::max<qint64>(1, QFileInfo(dataDBFile).size());
    qint64 done = 0;
    qint64 linesSinceReport = 0;
    QByteArray converted;
    qsizetype lineNumber = 0;
    qsizetype tooLongAsUtf8 = 0; // the first line that would outgrow a reader as UTF-8
    auto scan = [&](QByteArrayView &line) -> qsizetype {
        ++lineNumber;
        done += line.size() + 2;
        if (progress && ++linesSinceReport >= 4096) {
            linesSinceReport = 0;
            progress(0.5 * double(std::min(done, size)) / double(size));
        }
        if (converting) {
            converted = toUtf8Line(line);
            line = converted;
            if (converted.size() > FileIO::MaxLineLength && tooLongAsUtf8 == 0)
                tooLongAsUtf8 = lineNumber;
        }
        if (byKey.isEmpty())
            return -1;
        const auto key = keyOf.of(line, scratch);
        if (!key)
            return -1;
        const auto hit = byKey.constFind(*key);
        if (hit == byKey.cend())
            return -1;
        const qsizetype index = hit.value();
        byKey.erase(hit); // only the first record with the key is replaced
        outcomes[index] = replaceExisting ? BatchOutcome::Replaced : BatchOutcome::KeptExisting;
        return index;
    };
    auto reportAppends = [&](qsizetype i) {
        if (progress && (i % 4096 == 0 || i + 1 == records.size()))
            progress(0.5 + 0.5 * double(i + 1) / double(records.size()));
    };

    if (!write) {
        FileIO::LineReader reader(dataDBFile);
        if (const Status prepared = prepare(reader.encoding(), false); !prepared)
            return finish(prepared);
        QByteArrayView line;
        while (reader.next(line))
            scan(line);
        if (!reader.error().isEmpty())
            return finish(Status::failure(reader.error()));
        if (progress)
            progress(1.0);
        return finish(outcomes);
    }

    // The catalogue is read under the lock that its replacement holds, as every change is.
    FileIO::ReplaceOptions options;
    options.catalogue = true;
    options.copyExtension = QStringLiteral("tmp");
    options.lockWaitMs = m_lockWaitMs;
    FileIO::FileReplacement out(dataDBFile, options);
    if (const Status begun = out.begin(); !begun)
        return finish(begun);
    FileIO::LineReader reader(out.target());
    if (!reader.error().isEmpty())
        return finish(Status::failure(reader.error()));
    if (const Status prepared = prepare(reader.encoding(), true); !prepared)
        return finish(prepared);
    if (reader.encoding() == Encoding::Utf8 || converting)
        out.write(TextEncoding::Utf8Mark);
    QByteArrayView line;
    while (reader.next(line)) {
        const qsizetype index = scan(line);
        out.write(index >= 0 && replaceExisting ? encodedLine(index) : line);
        out.write("\r\n");
    }
    if (!reader.error().isEmpty())
        out.fail(reader.error());
    if (tooLongAsUtf8 > 0)
        out.fail(convertedLineTooLong(tooLongAsUtf8));
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (outcomes[i] == BatchOutcome::Appended) {
            out.write(encodedLine(i));
            out.write("\r\n");
        }
        reportAppends(i);
    }
    const Status status = out.commit();
    if (!status.ok())
        return finish(status);
    return finish(outcomes);
}
