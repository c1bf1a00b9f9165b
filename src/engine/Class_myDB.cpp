#include "engine/Class_myDB.h"

#include "engine/CodePage.h"
#include "engine/FileIO.h"
#include "engine/KeyMatcher.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString UpdatingStatus = QStringLiteral(" Please wait... updating db...");
const QString RefreshingStatus = QStringLiteral(" Please wait... refreshing list...");

QStringList splitFields(QByteArrayView line)
{
    return CodePage::toUnicode(line).split(FieldSeparator);
}

// A catalogue the user made read-only is refused even for a user who may override it.
bool isReadOnlyFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & 0222) == 0;
}

// Writes the temporary file beside the catalogue, then puts the same content in place of the
// catalogue by a rename within the folder: a hard link of the synced temporary file where the
// file system allows it, otherwise a second synced copy.
Status writeThroughTemporary(const QString &path, const QString &tmpPath, const QByteArray &bytes)
{
    const QString fail = QStringLiteral("Cannot write");
    const QByteArray tmpName = QFile::encodeName(tmpPath);
    if (::unlink(tmpName.constData()) != 0 && errno != ENOENT)
        return Status::failure(FileIO::describeError(fail, tmpPath, FileIO::lastSystemError()));

    struct stat st {};
    mode_t mode = 0644;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        mode = st.st_mode & 07777;

    const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Status::failure(FileIO::describeError(fail, tmpPath, FileIO::lastSystemError()));
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    bool ok = true;
    while (ok && left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            data += n;
            left -= n;
        }
    }
    ok = ok && ::fsync(fd) == 0;
    QString reason = ok ? QString() : FileIO::lastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = FileIO::lastSystemError();
    }
    if (!ok) {
        ::unlink(tmpName.constData());
        return Status::failure(FileIO::describeError(fail, tmpPath, reason));
    }

    const QString linkPath = path + QStringLiteral(".part-")
            + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray linkName = QFile::encodeName(linkPath);
    if (::link(tmpName.constData(), linkName.constData()) == 0) {
        if (::rename(linkName.constData(), QFile::encodeName(path).constData()) != 0) {
            const QString why = FileIO::lastSystemError();
            ::unlink(linkName.constData());
            return Status::failure(FileIO::describeError(fail, path, why));
        }
        const QString folder = Paths::folderOf(path);
        const int dfd = ::open(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        return Status::success();
    }
    return FileIO::replaceAtomically(path, bytes);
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

std::optional<QStringList> CatalogueSnapshot::find(const QString &searchText, const QString &key) const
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

Class_myDB::Class_myDB(EngineObserver *observer) : m_observer(observer) { }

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
    return Paths::sibling(dataDBFile, QStringLiteral("tmp"));
}

Status Class_myDB::Add(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    return rewrite(dataDBFile, myString, myKey, Change::Replace);
}

Status Class_myDB::Delete(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    return rewrite(dataDBFile, myString, myKey, Change::Remove);
}

Status Class_myDB::rewrite(const QString &path, const QString &myString, const QString &myKey,
                           Change change)
{
    m_lastFoundFields = QStringList{QString()};
    setBusy(true);
    DB_Status(UpdatingStatus);
    auto finish = [this](Status status) {
        DB_Status(QString());
        setBusy(false);
        return status;
    };

    if (isReadOnlyFile(path))
        return finish(Status::failure(FileIO::describeError(
                QStringLiteral("Cannot write"), path, QStringLiteral("The file is read-only."))));
    auto data = FileIO::readAll(path);
    if (!data)
        return finish(Status::failure(data.error()));

    // A record value is one line: a line break inside it would split the record.
    const QString record = change == Change::Replace
            ? QString(myString).replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"))
                      .replace(u'\r', QStringLiteral("<BR>")).replace(u'\n', QStringLiteral("<BR>"))
            : myString;
    const KeyMatcher matcher(record, myKey);
    const QByteArray recordBytes = CodePage::fromUnicode(record);

    const QByteArray &in = data.value();
    QByteArray out;
    out.reserve(in.size() + recordBytes.size() + 64);
    bool found = false;
    FileIO::forEachLine(in, [&](QByteArrayView line) {
        if (!found && matcher.matches(line)) {
            found = true;
            if (change == Change::Replace) {
                out += recordBytes;
                out += "\r\n";
            }
        } else {
            out += line;
            out += "\r\n";
        }
        return true;
    });
    if (change == Change::Replace && !found) {
        out += recordBytes;
        out += "\r\n";
    }

    Status status = writeThroughTemporary(path, temporaryPath(path), out);
    if (status.ok() && change == Change::Replace)
        m_lastFoundFields = record.split(FieldSeparator);
    return finish(status);
}

Result<bool> Class_myDB::Search(const QString &dataDBFile, const QString &myString, const QString &myKey)
{
    m_lastFoundFields = QStringList{QString()};
    setBusy(true);
    auto snapshot = CatalogueSnapshot::load(dataDBFile);
    setBusy(false);
    if (!snapshot)
        return Status::failure(snapshot.error());
    auto found = snapshot->find(myString, myKey);
    if (!found)
        return false;
    m_lastFoundFields = std::move(*found);
    return true;
}

Result<QList<ListEntry>> Class_myDB::Refresh(const QString &dataDBFile, const ListSpec &spec)
{
    setBusy(true);
    DB_Status(RefreshingStatus);
    auto finish = [this](Result<QList<ListEntry>> result) {
        DB_Status(QString());
        setBusy(false);
        return result;
    };

    std::vector<int> indexes;
    for (const QStringView entry : QStringView(spec.fields).split(u',')) {
        bool ok = false;
        const int k = entry.toInt(&ok);
        if (!ok || k < 0 || k > 1000)
            return finish(QList<ListEntry>());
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
        return finish(QList<ListEntry>());

    QStringList imageKeys = spec.supportImageKeys.split(FieldSeparator, Qt::SkipEmptyParts);
    auto data = FileIO::readAll(dataDBFile);
    if (!data)
        return finish(Status::failure(data.error()));

    std::vector<qsizetype> starts(size_t(maxField) + 1), ends(size_t(maxField) + 1);
    QList<ListEntry> entries;
    QString upper;
    FileIO::forEachLine(data.value(), [&](QByteArrayView line) {
        if (line.isEmpty() || !fieldBounds(line, maxField, starts.data(), ends.data()))
            return true;
        auto field = [&](int k) { return line.sliced(starts[size_t(k)], ends[size_t(k)] - starts[size_t(k)]); };
        if (filtered) {
            const QByteArrayView value = field(spec.filterField);
            if (anyValue) {
                if (value.isEmpty())
                    return true;
            } else {
                upper = CodePage::toUnicode(value);
                for (QChar &c : upper)
                    c = c.toUpper();
                if (!upper.contains(wanted))
                    return true;
            }
        }
        ListEntry entry;
        for (size_t i = 0; i < indexes.size(); ++i) {
            const QString value = CodePage::toUnicode(field(indexes[i]));
            if (i > 0)
                entry.text += spec.separator;
            entry.text += value;
            if (int(i) == spec.imageKeyPos)
                entry.imageKey = imageKeys.contains(value) ? value : QString();
        }
        entries.append(std::move(entry));
        return true;
    });
    return finish(std::move(entries));
}
