#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's artwork, drawn with QPainter at every device pixel ratio the icon is asked
// for, so icons stay sharp at 96 and at 192 dpi without shipping image files.
namespace Artwork {

// The icon of a support key ("VHS", "DVD", "DivX", "VCD", "SVCD", "LD", "Blu-ray", "4K UHD");
// a null icon otherwise.
QIcon supportIcon(const QString &key);

// Icons of the picture buttons, by role: "add", "clear", "delete", "new", "open", "export",
// "config", "query", "query-small", "cover", "gallery", "filmography", "director", "divx",
// "lend", "remove", "ok", "cancel", "all", "microdvd". Unknown roles give a plain square.
QIcon commandIcon(const QString &role);

// The program's own icon: a film reel on a dark blue tile (window icon and desktop icon).
QIcon applicationIcon();

// The alert picture of the message window.
QIcon alertIcon();

// The title picture of the main window at the given logical size.
QPixmap titlePicture(const QSize &size, qreal devicePixelRatio);

} // namespace Artwork
