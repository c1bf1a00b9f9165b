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

namespace {

// Backs up an existing catalogue beside itself, or creates it empty.
Status prepare(const QString &path)
{
    if (!FileIO::exists(path)) {
        if (QFileInfo(path).isDir())
            return Status::failure(FileIO::describeError(QStringLiteral("Cannot create"), path,
                QStringLiteral("It is a folder, not a file.")));
        return FileIO::createEmpty(path);
    }
    const QString backup = Paths::sibling(path, QStringLiteral("bak"));
    // An emptied catalogue must not wipe out the copy of what it held before.
    if (QFileInfo(path).size() == 0 && QFileInfo(backup).size() > 0)
        return Status::success();
    // The backup is made at every start from a catalogue that stays as it is, so it is not
    // synced: that would make every start wait for the disk.
    return FileIO::copyOver(path, backup, FileIO::Durability::Unsynced);
}

} // namespace

Status BackupCatalogue(AppState &state)
{
    state.MovieFilterText.clear();
    state.MovieFilterField = 0;
    state.NameFilterText.clear();
    state.NameFilterField = QStringLiteral("0");

    Status movies = prepare(state.MovieCataloguePath);
    Status people = prepare(state.CastCataloguePath);

    state.SupportImageKeys.clear();
    for (const QString &key : supportImageKeyList())
        state.SupportImageKeys += key + u'|';

    return movies.ok() ? people : movies;
}
