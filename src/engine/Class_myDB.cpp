#include "engine/Class_myDB.h"

#include "engine/CodePage.h"
#include "engine/FileIO.h"
#include "engine/KeyMatcher.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"

#include <QFileInfo>

namespace {

const QString UpdatingStatus = QStringLiteral(" Please wait... updating db...");
const QString RefreshingStatus = QStringLiteral(" Please wait... refreshing list...");

QStringList splitFields(QByteArrayView line)
{
    return CodePage::toUnicode(line).split(FieldSeparator);
}

} // namespace

Result<CatalogueSnapshot> CatalogueSnapshot::load(const QString &path)
{
    auto data = FileIO::readAll(path);
    if (!data)
        return Status::failure(data.error());
    CatalogueSnapshot snapshot;
    snapshot.m_bytes = std::move(data).value();
    return snapshot;
}

std::optional<QStringList> CatalogueSnapshot::find(
    const QString &searchText, const QString &key) const
{
    const KeyMatcher matcher(searchText, key);
    if (!matcher.canMatch())
        return std::nullopt;
    std::optional<QStringList> found;
    FileIO::forEachLine(m_bytes, [&](QByteArrayView line) {
        if (!matcher.matches(line))
            return true;
        found = splitFields(line);
        return false;
    });
    return found;
}

qsizetype CatalogueSnapshot::lineCount() const
{
    qsizetype count = 0;
    FileIO::forEachLine(m_bytes, [&](QByteArrayView) {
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
    return Paths::companion(target ? target.value() : dataDBFile, QStringLiteral("tmp"));
}

Status Class_myDB::Add(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    return rewrite(dataDBFile, myString, myKey, Change::Replace);
}

Status Class_myDB::Delete(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    return rewrite(dataDBFile, myString, myKey, Change::Remove);
}

Status Class_myDB::rewrite(
    const QString &path, const QString &myString, const QString &myKey, Change change)
{
    m_lastFoundFields = QStringList { QString() };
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
    const KeyMatcher matcher(record, myKey);
    const QByteArray recordBytes = CodePage::fromUnicode(record);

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

    bool found = false;
    QByteArrayView line;
    while (reader.next(line)) {
        if (!found && matcher.matches(line)) {
            found = true;
            if (change == Change::Replace) {
                out.write(recordBytes);
                out.write("\r\n");
            }
        } else {
            out.write(line);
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
    const KeyMatcher matcher(myString, myKey);
    bool found = false;
    const Status read = FileIO::forEachFileLine(dataDBFile, [&](QByteArrayView line) {
        if (!matcher.matches(line))
            return true;
        m_lastFoundFields = splitFields(line);
        found = true;
        return false;
    });
    setBusy(false);
    if (!read.ok())
        return read;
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
    QString wanted;
    for (const QChar c : spec.filter)
        wanted += c.toUpper();
    int maxField = filtered ? spec.filterField : 0;
    for (int k : indexes)
        maxField = std::max(maxField, k);
    if (spec.filterField < 0)
        return finish(ListEntries());

    ListEntries entries(spec.supportImageKeys.split(FieldSeparator, Qt::SkipEmptyParts));
    const QByteArray separator = CodePage::fromUnicode(spec.separator);
    entries.reserveFor(std::min<qint64>(QFileInfo(dataDBFile).size(), 256 << 20));

    std::vector<qsizetype> starts(size_t(maxField) + 1), ends(size_t(maxField) + 1);
    QString upper;
    FileIO::LineReader reader(dataDBFile);
    m_lastReadStamp = reader.stamp();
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
                upper = CodePage::toUnicode(value);
                for (QChar &c : upper)
                    c = c.toUpper();
                if (!upper.contains(wanted))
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
