#include "catalogue/BackupCatalogue.h"

#include "engine/FileIO.h"
#include "engine/Paths.h"
#include "shell/AppState.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

const QStringList &supportImageKeyList()
{
    static const QStringList keys { QStringLiteral("VHS"), QStringLiteral("DVD"),
        QStringLiteral("DivX"), QStringLiteral("VCD"), QStringLiteral("SVCD"), QStringLiteral("LD"),
        QStringLiteral("Blu-ray"), QStringLiteral("4K UHD") };
    return keys;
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
    part.backup = Paths::companion(path, QStringLiteral("bak"));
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
