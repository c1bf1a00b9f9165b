#pragma once

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <array>
#include <optional>

// Geometry of the cover, gallery and viewer windows. Every length is in twips (1440 an inch,
// 15 a pixel at 96 dpi), as the window layouts are drawn; the windows convert the results to
// logical pixels with twipsToPixels. Window sizes are outer sizes (frame and title bar
// included); rectangles of pictures are relative to the window's inner area.
namespace PictureGeometry {

inline constexpr double TwipsPerPixel = 15.0;

// What a window's frame and title bar take from its outer size.
inline constexpr double FrameWidth = 100.0;
inline constexpr double FrameHeight = 400.0;

QSizeF pixelsToTwips(QSize pixels);
QRect twipsToPixels(const QRectF &twips);
QSize twipsToPixels(const QSizeF &twips);
// The inner size of a window of the given outer size.
QSizeF innerSize(const QSizeF &outer);

// ---- Cover viewer ----------------------------------------------------------------------

// BluRay and UHD (4K UHD Blu-ray) share one layout: a wide wrap-around cover and the disc.
enum class CoverGroup { DVD, VHS, DIVX, BluRay, UHD };
// The four picture boxes of the cover window, in this order everywhere.
enum CoverBox { Front = 0, Back = 1, CD1 = 2, CD2 = 3 };
inline constexpr int CoverBoxCount = 4;

struct CoverLayout
{
    QSizeF window; // outer width × height
    QRectF status; // Cover_Status
    std::array<std::optional<QRectF>, CoverBoxCount> boxes; // empty: not shown by the group
};

CoverLayout coverLayout(CoverGroup group);

// ---- Gallery ---------------------------------------------------------------------------

inline constexpr int GallerySlots = 8;
inline constexpr double SlotWidth = 2535.0;
inline constexpr double SlotHeight = 2895.0;

// The gallery window's outer size.
QSizeF galleryWindowSize();
// The cell of slot 1 to 8 (the slot's box before a picture is fitted into it).
QRectF galleryCell(int slot);
// The decorative frame behind slot 1 to 8: 120 further left and up, 2775 × 3135.
QRectF galleryFrame(int slot);
// A picture of natural size `picture` scaled into slot 1 to 8: a landscape picture (W > H)
// becomes as wide as the cell, any other as high as the cell, keeping its proportions, and
// is centred on the cell (so a square picture overlaps its cell left and right).
QRectF gallerySlot(int slot, const QSizeF &picture);
QRectF galleryTitle();
QRectF galleryStatus();
// "page x of y", at the right end of the status row, before the next button.
QRectF galleryPageLabel();
QRectF galleryBackButton();
QRectF galleryNextButton();

// ---- Picture viewer --------------------------------------------------------------------

struct ViewerLayout
{
    bool fits = true; // shown at natural size; otherwise stretched to `picture`
    QRectF window; // outer rectangle on the screen
    QRectF picture; // the picture box inside the window
};

// A picture fits when W <= SW and H <= SH - 400: it is shown at natural size in a window
// 100 wider and 400 higher, centred. Otherwise the window covers the screen's width and its
// height less 400 from the top left corner, and the picture is scaled by its longer side (a
// landscape picture to the window's width less 400, any other to the window's outer height),
// then further down where needed so that it lies whole inside the window's inner area, and
// centred on the window's outer size (moved up where it would reach past the inner area).
ViewerLayout viewerLayout(const QSizeF &picture, const QSizeF &screen);

} // namespace PictureGeometry
