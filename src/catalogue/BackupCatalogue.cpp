#include "catalogue/BackupCatalogue.h"

#include "engine/FileCopy.h"
#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/Paths.h"
#include "shell/AppState.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

const QStringList &supportImageKeyList()
{
    static const QStringList keys { QStringLiteral("VHS"), QStringLiteral("DVD"),
        QStringLiteral("DivX"), QStringLiteral("VCD"), QStringLiteral("SVCD"), QStringLiteral("LD"),
        QStringLiteral("Blu-ray"), QStringLiteral("4K UHD") };
    return keys;
}

QString backupPath(const QString &catalogue)
{
    return FileIO::copyPath(catalogue, QStringLiteral("bak"));
}

namespace {

// The records of a catalogue file (its lines that are not empty); -1 when it cannot be read.
qsizetype recordCount(const QString &path)
{
    qsizetype count = 0;
    const Status read = FileIO::forEachFileLine(path, [&](QByteArrayView line) {
        count += line.isEmpty() ? 0 : 1;
        return true;
    });
    return read.ok() ? count : -1;
}

// Whether every line of an open file is short enough for the readers (FileIO::MaxLineLength).
// Read in blocks from the start whatever the descriptor's offset, so the copy that follows
// is not disturbed.
bool linesReadable(int fd)
{
    constexpr qsizetype Block = qsizetype(1) << 20;
    QByteArray block(Block, Qt::Uninitialized);
    qint64 lineLength = 0;
    for (off_t offset = 0;;) {
        const ssize_t n = ::pread(fd, block.data(), size_t(Block), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return true; // the end, or a read error that the copy reports
        const char *begin = block.constData();
        const char *end = begin + n;
        for (const char *p = begin; p < end;) {
            const void *lf = std::memchr(p, '\n', size_t(end - p));
            const char *stop = lf ? static_cast<const char *>(lf) : end;
            lineLength += stop - p;
            // The reader drops one CR before the line feed; one byte more is no harm here.
            if (lineLength > FileIO::MaxLineLength + 1)
                return false;
            if (lf)
                lineLength = 0;
            p = lf ? stop + 1 : end;
        }
        offset += n;
    }
}

// Whether a file holds something and every line of it can be read.
bool holdsReadableLines(const QString &path)
{
    const FileIO::SourceFile file(path);
    return file.error().isEmpty() && file.size() > 0 && linesReadable(file.fd());
}

} // namespace

QString shrunkCatalogueQuestion(
    const QString &catalogue, qsizetype records, const QString &backup, qsizetype backupRecords)
{
    return Paths::fileName(catalogue) + QStringLiteral(" holds ") + QString::number(records)
        + QStringLiteral(" records, its backup ") + Paths::fileName(backup)
        + QStringLiteral(" holds ") + QString::number(backupRecords)
        + QStringLiteral(". Replace the backup with the catalogue?");
}

CatalogueBackup::Part CatalogueBackup::prepare(const QString &path, const BackupQuestion &ask)
{
    Part part;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        part.prepared = FileIO::createEmpty(path);
        return part;
    }
    part.backup = backupPath(path);
    part.source = std::make_unique<FileIO::SourceFile>(path);
    if (!part.source->error().isEmpty())
        return part; // run() reports it and leaves the backup alone
    const QFileInfo backup(part.backup);
    if (!backup.isFile() || backup.size() == 0)
        return part;
    // An emptied catalogue must not wipe out the copy of what it held before; one that lost
    // most of its records replaces it only when the user says so. Records are counted, not
    // bytes: fewer but longer records may fill as many bytes.
    if (part.source->size() == 0) {
        part.source.reset();
        return part;
    }
    const qsizetype records = recordCount(path);
    const qsizetype backupRecords = recordCount(part.backup);
    if (records >= 0 && backupRecords >= 0 && records * 2 < backupRecords
        && !(ask && ask(shrunkCatalogueQuestion(path, records, part.backup, backupRecords))))
        part.source.reset();
    return part;
}

CatalogueBackup::CatalogueBackup(AppState &state, const BackupQuestion &ask)
{
    state.MovieFilterText.clear();
    state.MovieFilterField = 0;
    state.NameFilterText.clear();
    state.NameFilterField = QStringLiteral("0");

    m_parts[0] = prepare(state.MovieCataloguePath, ask);
    m_parts[1] = prepare(state.CastCataloguePath, ask);

    state.SupportImageKeys.clear();
    for (const QString &key : supportImageKeyList())
        state.SupportImageKeys += key + u'|';
}

CatalogueBackup::~CatalogueBackup() = default;

Status CatalogueBackup::run()
{
    for (Part &part : m_parts) {
        if (!part.source)
            continue;
        // A catalogue that the program cannot read (a line longer than a reader takes) never
        // replaces a backup that it can: the backup may be the last readable copy. An empty or
        // unreadable backup is no better than the catalogue, which is then copied as it is.
        if (part.source->error().isEmpty() && !linesReadable(part.source->fd())
            && holdsReadableLines(part.backup)) {
            part.prepared = Status::failure(Paths::fileName(part.source->path())
                + QStringLiteral(" cannot be read: a line is longer than %1 MiB. Its backup ")
                      .arg(FileIO::MaxLineLength >> 20)
                + Paths::fileName(part.backup) + QStringLiteral(" was kept as it was."));
            part.source.reset();
            continue;
        }
        // The backup is made at every start from a catalogue that stays as it is, so it is not
        // synced: that would make every start wait for the disk.
        part.prepared = FileIO::copyOver(*part.source, part.backup, FileIO::Durability::Unsynced);
        part.source.reset();
    }
    return m_parts[0].prepared.ok() ? m_parts[1].prepared : m_parts[0].prepared;
}

Status BackupCatalogue(AppState &state, const BackupQuestion &ask)
{
    return CatalogueBackup(state, ask).run();
}
