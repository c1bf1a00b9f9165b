#include "pictures/PictureGeometry.h"

#include <algorithm>

namespace PictureGeometry {

namespace {

// The smallest length a scaled picture is divided by, so a screen smaller than the frame
// allowance gives a tiny picture rather than a negative or infinite one.
constexpr float MinimumSpan = 1.0f;

// Height × width at top, left: the order in which the window layouts are written down.
QRectF box(double height, double width, double top, double left)
{
    return QRectF(left, top, width, height);
}

constexpr double StatusHeight = 375.0;

constexpr std::array<double, GallerySlots> SlotLefts { 240, 3360, 6480, 9600, 240, 3360, 6480,
    9600 };
constexpr double UpperRowTop = 720.0;
constexpr double LowerRowTop = 4320.0;
constexpr double FrameMargin = 120.0;

constexpr double GalleryWidth = 12375.0;
constexpr double GalleryHeight = 8550.0;
constexpr double ButtonSide = 540.0;
constexpr double BottomRowTop = 7440.0;
constexpr double PageLabelWidth = 1800.0;

int clampSlot(int slot)
{
    return std::clamp(slot, 1, GallerySlots);
}

} // namespace

QSizeF pixelsToTwips(QSize pixels)
{
    return QSizeF(pixels.width() * TwipsPerPixel, pixels.height() * TwipsPerPixel);
}

QRect twipsToPixels(const QRectF &twips)
{
    return QRect(qRound(twips.x() / TwipsPerPixel), qRound(twips.y() / TwipsPerPixel),
        qRound(twips.width() / TwipsPerPixel), qRound(twips.height() / TwipsPerPixel));
}

QSize twipsToPixels(const QSizeF &twips)
{
    return QSize(qRound(twips.width() / TwipsPerPixel), qRound(twips.height() / TwipsPerPixel));
}

QSizeF innerSize(const QSizeF &outer)
{
    return QSizeF(
        std::max(0.0, outer.width() - FrameWidth), std::max(0.0, outer.height() - FrameHeight));
}

CoverLayout coverLayout(CoverGroup group)
{
    CoverLayout layout;
    switch (group) {
    case CoverGroup::DVD:
        layout.window = QSizeF(12900, 6285);
        layout.status = QRectF(720, 5400, 11295, StatusHeight);
        layout.boxes[Front] = box(4890, 7245, 240, 480);
        layout.boxes[CD1] = box(4305, 4305, 525, 8160);
        break;
    case CoverGroup::VHS:
        layout.window = QSizeF(12900, 6285);
        layout.status = QRectF(720, 5400, 11295, StatusHeight);
        layout.boxes[Front] = box(5010, 7125, 240, 2880);
        break;
    case CoverGroup::DIVX:
        layout.window = QSizeF(12900, 9975);
        layout.status = QRectF(720, 9120, 11295, StatusHeight);
        layout.boxes[Front] = box(5010, 5010, 120, 360);
        layout.boxes[Back] = box(5010, 6465, 120, 5880);
        layout.boxes[CD1] = box(3600, 3600, 5280, 1560);
        layout.boxes[CD2] = box(3600, 3600, 5280, 7560);
        break;
    case CoverGroup::BluRay:
    case CoverGroup::UHD:
        // A Blu-ray case's wrap-around cover is wider for its height (about 1.84 : 1) than a
        // DVD's: as wide as the DVD's box, centred on its height, with the disc beside it.
        layout.window = QSizeF(12900, 6285);
        layout.status = QRectF(720, 5400, 11295, StatusHeight);
        layout.boxes[Front] = box(3940, 7245, 715, 480);
        layout.boxes[CD1] = box(4305, 4305, 525, 8160);
        break;
    }
    return layout;
}

QSizeF galleryWindowSize()
{
    return QSizeF(GalleryWidth, GalleryHeight);
}

QRectF galleryCell(int slot)
{
    slot = clampSlot(slot);
    const double top = slot <= 4 ? UpperRowTop : LowerRowTop;
    return QRectF(SlotLefts[size_t(slot - 1)], top, SlotWidth, SlotHeight);
}

QRectF galleryFrame(int slot)
{
    const QRectF cell = galleryCell(slot);
    return QRectF(cell.x() - FrameMargin, cell.y() - FrameMargin, SlotWidth + 2 * FrameMargin,
        SlotHeight + 2 * FrameMargin);
}

QRectF gallerySlot(int slot, const QSizeF &picture)
{
    const QRectF cell = galleryCell(slot);
    const float w = float(picture.width());
    const float h = float(picture.height());
    if (w <= 0 || h <= 0)
        return QRectF(cell.center(), QSizeF(0, 0));
    // The scale is a percentage held in single precision, taken from the picture's longer
    // side (its height when both are equal).
    const float ratio = w > h ? w * 100.0f / float(SlotWidth) : h * 100.0f / float(SlotHeight);
    const float width = w * 100.0f / ratio;
    const float height = h * 100.0f / ratio;
    return QRectF((float(SlotWidth) - width) / 2.0f + cell.x(),
        (float(SlotHeight) - height) / 2.0f + cell.y(), width, height);
}

QRectF galleryTitle()
{
    return QRectF(240, 90, innerSize(galleryWindowSize()).width() - 480, 450);
}

QRectF galleryBackButton()
{
    return QRectF(240, BottomRowTop, ButtonSide, ButtonSide);
}

QRectF galleryNextButton()
{
    const double inner = innerSize(galleryWindowSize()).width();
    return QRectF(inner - 240 - ButtonSide, BottomRowTop, ButtonSide, ButtonSide);
}

QRectF galleryStatus()
{
    const double inner = innerSize(galleryWindowSize()).width();
    const double left = 240 + ButtonSide + 180;
    return QRectF(left, BottomRowTop + (ButtonSide - StatusHeight) / 2,
        inner - 2 * left - PageLabelWidth - 120, StatusHeight);
}

QRectF galleryPageLabel()
{
    const double inner = innerSize(galleryWindowSize()).width();
    const double right = inner - (240 + ButtonSide + 180);
    return QRectF(right - PageLabelWidth, BottomRowTop + (ButtonSide - StatusHeight) / 2,
        PageLabelWidth, StatusHeight);
}

ViewerLayout viewerLayout(const QSizeF &picture, const QSizeF &screen)
{
    ViewerLayout layout;
    const float w = float(picture.width());
    const float h = float(picture.height());
    const float sw = float(screen.width());
    const float sh = float(screen.height());
    if (w <= 0 || h <= 0)
        return layout; // nothing to show: an empty box in an empty window

    layout.fits = w <= sw && h <= sh - float(FrameHeight);
    if (layout.fits) {
        const float winW = w + float(FrameWidth);
        const float winH = h + float(FrameHeight);
        layout.window = QRectF((sw - winW) / 2.0f, (sh - winH) / 2.0f, winW, winH);
        layout.picture = QRectF(0, 0, w, h);
        return layout;
    }

    const float winW = sw;
    const float winH = sh - float(FrameHeight);
    layout.window = QRectF(0, 0, winW, winH);
    // Scaled by the picture's own longer side, not by its proportions against the screen's...
    float ratio = w > h ? w * 100.0f / std::max(winW - 400.0f, MinimumSpan)
                        : h * 100.0f / std::max(winH, MinimumSpan);
    // ...but never beyond the window's inner area: a nearly square landscape picture (a
    // 4000 x 3000 photo on a wide screen) or a tall one would otherwise be cut off.
    const float innerW = std::max(winW - float(FrameWidth), MinimumSpan);
    const float innerH = std::max(winH - float(FrameHeight), MinimumSpan);
    ratio = std::max({ ratio, w * 100.0f / innerW, h * 100.0f / innerH });
    const float boxW = w * 100.0f / ratio;
    const float boxH = h * 100.0f / ratio;
    // Centred on the window's outer size, moved up where that would push it past the bottom.
    const float top = std::max(0.0f, std::min((winH - boxH) / 2.0f, innerH - boxH));
    layout.picture = QRectF((winW - boxW) / 2.0f, top, boxW, boxH);
    return layout;
}

} // namespace PictureGeometry
