/*
 * Turns a folder into a sorted list of picture paths and cuts that list into numbered pages of
 * eight slots. listPictures puts the folder directly before each file name, so it depends on the
 * closing separator that galleryFolder adds. State then finds pages and slots from the list by
 * arithmetic alone, without going back to the disk.
 */
#include "pictures/Gallery.h"

#include "engine/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace Gallery {

QString galleryFolder(const QString &root, const QString &title)
{
    // A root that is not set names no folder (rather than one under the working folder).
    if (root.isEmpty())
        return {};
    return root + title + Paths::Separator;
}

Result<QStringList> listPictures(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return Status::failure(QStringLiteral("Image gallery not found!"));
    const QDir dir(folder);
    const QStringList names
        = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    if (names.isEmpty())
        return Status::failure(QStringLiteral("No images found!"));
    QStringList paths;
    paths.reserve(names.size());
    for (const QString &name : names)
        paths.append(folder + name);
    return paths;
}

int State::pageCount() const
{
    // Rounds up: 17 pictures give (17 + 7) / 8 = 3 pages, 16 give 2 and an empty list gives 0.
    return int((GalleryPictures.size() + PageSize - 1) / PageSize);
}

QString pageText(const State &state)
{
    return u"page " + QString::number(state.GalleryPage) + u" of "
        + QString::number(qMax(1, state.pageCount()));
}

QString State::pictureAt(int slot) const
{
    if (slot < 1 || slot > PageSize)
        return {};
    // Slot 3 of page 2 is index (2 - 1) * 8 + 2 = 10. A page below 1 gives a negative index, which
    // the next check turns into an empty path.
    const qint64 index = qint64(GalleryPage - 1) * PageSize + (slot - 1);
    if (index < 0 || index >= GalleryPictures.size())
        return {};
    return GalleryPictures.at(qsizetype(index));
}

QStringList State::pageEntries() const
{
    QStringList entries;
    for (int slot = 1; slot <= PageSize; ++slot)
        entries.append(pictureAt(slot));
    return entries;
}

} // namespace Gallery
