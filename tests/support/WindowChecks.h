#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

// The object names of the controls Tab moves through in a window, in order, starting at the
// first control of its focus chain that takes the Tab key. Hidden and disabled controls are
// skipped, as Tab skips them.
inline QStringList tabChain(QWidget *window)
{
    QStringList names;
    QWidget *first = nullptr;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if (w == first)
            break;
        if (w->window() != window || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(window)
            || !w->isEnabled() || w->objectName().isEmpty() || w->objectName().startsWith(u"qt_"))
            continue;
        if (!first)
            first = w;
        names.append(w->objectName());
    }
    return names;
}

// The pixels of a rectangle of `child` (its whole rectangle when `inChild` is empty) in
// `image`, a grab of `window`, whose lightness differs from `background` by more than
// `contrast`: text, an icon or a picture drawn there. A rectangle reaching outside the grab
// counts only its part inside.
inline int inkedPixels(const QImage &image, const QWidget *window, const QWidget *child,
    const QColor &background, QRect inChild = {}, int contrast = 96)
{
    if (inChild.isEmpty())
        inChild = child->rect();
    const QRect r = QRect(child->mapTo(window, inChild.topLeft()), inChild.size())
                        .intersected(QRect(QPoint(0, 0), image.size() / image.devicePixelRatio()));
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
            if (qAbs(c.lightness() - background.lightness()) > contrast)
                ++count;
        }
    }
    return count;
}

// The colour drawn at a point of `child` in `image`, a grab of `window`.
inline QColor colourAt(
    const QImage &image, const QWidget *window, const QWidget *child, const QPoint &inChild)
{
    return image.pixelColor(child->mapTo(window, inChild) * image.devicePixelRatio());
}

// Whether two colours differ by at most `tolerance` in each channel (a scaled or compressed
// picture does not keep its exact colours).
inline bool closeColours(const QColor &a, const QColor &b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}
