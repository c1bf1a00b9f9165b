#pragma once

#include "engine/Result.h"

#include <QString>
#include <QStringList>

// The picture gallery of one folder: every plain file of the folder, shown in pages of eight.
namespace Gallery {

inline constexpr int PageSize = 8;

// The gallery folder of a movie or person: the root, the title or name exactly as typed (not
// trimmed) and the path separator; empty when the root is not set.
QString galleryFolder(const QString &root, const QString &title);

// The full path of every plain file of `folder` (which ends in the separator), sorted by name
// without regard to case so the order is stable. Sub-folders and hidden files are left out;
// the file type is not examined. Fails with "Image gallery not found!" when the folder does
// not exist and "No images found!" when it holds no file.
Result<QStringList> listPictures(const QString &folder);

// The program-wide gallery state: the listed pictures and the page shown (from 1).
struct State
{
    QStringList GalleryPictures;
    int GalleryPage = 1;

    int pageCount() const;
    // The paths of the page's slots, PageSize entries, empty past the last picture.
    QStringList pageEntries() const;
    // The picture of slot 1 to 8 on the current page; empty when the slot has none.
    QString pictureAt(int slot) const;
    bool hasNext() const { return qsizetype(GalleryPage) * PageSize < GalleryPictures.size(); }
    bool hasBack() const { return GalleryPage != 1; }
};

// "page 2 of 3": the page shown and the number of pages (at least 1).
QString pageText(const State &state);

} // namespace Gallery
