#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// A picture file read for showing: its natural size in pixels and the image, possibly already
// reduced to the size it will be shown at (large photos are then decoded small).
struct LoadedPicture
{
    QImage image;
    QSize natural;
    QString error; // why the file could not be read; empty on success
    bool ok() const { return error.isEmpty(); }
};

// Reads the picture at `path` (JPEG, GIF, PNG, BMP and whatever else the image plugins read).
// `shownSize`, when given, receives the natural size and returns the size in pixels the picture
// will be drawn at; a smaller size is decoded directly. A missing, damaged or unknown file, or
// one too large to decode, gives an error and no image.
LoadedPicture loadPicture(
    const QString &path, const std::function<QSize(QSize natural)> &shownSize = {});
