#include "catalogue/BackupCatalogue.h"

#include "engine/FileIO.h"
#include "engine/Paths.h"
#include "shell/AppState.h"

#include <QFileInfo>

const QStringList &supportImageKeyList()
{
    static const QStringList keys { QStringLiteral("VHS"), QStringLiteral("DVD"),
        QStringLiteral("DivX"), QStringLiteral("VCD"), QStringLiteral("SVCD"),
        QStringLiteral("LD") };
    return keys;
}

CatalogueBackup::Part CatalogueBackup::prepare(const QString &path)
{
    Part part;
    if (!FileIO::exists(path)) {
        if (QFileInfo(path).isDir())
            part.prepared = Status::failure(FileIO::describeError(QStringLiteral("Cannot create"),
                path, QStringLiteral("It is a folder, not a file.")));
        else
            part.prepared = FileIO::createEmpty(path);
        return part;
    }
    part.backup = Paths::sibling(path, QStringLiteral("bak"));
    part.source = std::make_unique<FileIO::SourceFile>(path);
    // An emptied catalogue must not wipe out the copy of what it held before.
    if (part.source->error().isEmpty() && part.source->size() == 0
        && QFileInfo(part.backup).size() > 0)
        part.source.reset();
    return part;
}

CatalogueBackup::CatalogueBackup(AppState &state)
{
    state.MovieFilterText.clear();
    state.MovieFilterField = 0;
    state.NameFilterText.clear();
    state.NameFilterField = QStringLiteral("0");

    m_parts[0] = prepare(state.MovieCataloguePath);
    m_parts[1] = prepare(state.CastCataloguePath);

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

Status BackupCatalogue(AppState &state)
{
    return CatalogueBackup(state).run();
}
