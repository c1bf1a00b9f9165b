/*
 * Draws the program's pictures in code. Each icon design is a function that paints on a 32 x 32
 * canvas, and drawn() hands it to an icon engine that scales that canvas into the requested
 * rectangle. The icon functions in the Artwork namespace only pick a design by key or role, so no
 * painting happens until an icon is shown. Designs share one painter and pass its pen, brush and
 * font along, so each step sets what it needs before drawing. titlePicture() works apart from
 * this: it paints at once into a pixmap, in logical pixels.
 */
#include "widgets/Artwork.h"

#include <QFont>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter &)>;

// Paints a 32 x 32 design into whatever rectangle and pixel ratio the icon is asked for.
class DrawnIconEngine final : public QIconEngine
{
public:
    explicit DrawnIconEngine(Painter painter)
        : m_painter(std::move(painter))
    {
    }

    // Centres the largest square that fits in the rectangle and scales the canvas onto it. For 48
    // x 32 at (0, 0) the side is 32, the origin moves 8 to the right and the scale is 1. The
    // translation comes before the scale, so it counts in target units. Save and restore keep the
    // design's settings out of the caller's painter. The on/off state is ignored.
    void paint(QPainter *p, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setRenderHint(QPainter::TextAntialiasing);
        const qreal side = qMin(rect.width(), rect.height());
        p->translate(
            rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0);
        p->scale(side / 32.0, side / 32.0);
        // Only the disabled mode changes the look. The opacity applies to each shape as it is
        // drawn, so overlapping shapes show faintly through one another.
        if (mode == QIcon::Disabled)
            p->setOpacity(0.4);
        m_painter(*p);
        p->restore();
    }

    // Serves callers that want a pixmap instead of painting directly. The fill is needed because a
    // new pixmap's content is undefined, and the design leaves parts of the square uncovered.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    // QIcon calls this when it needs its own engine, and takes ownership of the copy. The stored
    // function is copied along with the colours it captured.
    QIconEngine *clone() const override { return new DrawnIconEngine(m_painter); }

private:
    // Runs at each paint, long after the function that made it has returned, so whatever it
    // captures must be held by value.
    Painter m_painter;
};

QIcon drawn(Painter painter)
{
    // The QIcon takes ownership of the engine and deletes it with its last copy.
    return QIcon(new DrawnIconEngine(std::move(painter)));
}

// The size is in the painter's units, so on the canvas it scales with the icon. Pixel sizes are
// whole numbers above zero: 6.5 becomes 7, 8.5 becomes 9, and anything smaller than 1 is raised to
// 1.
QFont boldFont(qreal pixelSize)
{
    QFont f(QStringLiteral("Sans Serif"));
    f.setBold(true);
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    return f;
}

// Centres the text in the rectangle and leaves its pen and font set on the painter, so a design
// that draws on after it must set its own pen. The designs here call it last.
void caption(QPainter &p, const QRectF &r, const QString &text, const QColor &color, qreal size)
{
    p.setPen(color);
    p.setFont(boldFont(size));
    p.drawText(r, Qt::AlignCenter, text);
}

// A disc with a coloured label ring and a short text.
void disc(QPainter &p, const QColor &color, const QString &text)
{
    // The gradient's centre lies up and left of the disc's centre at (16, 16), which puts the
    // highlight there.
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(250, 250, 252));
    g.setColorAt(1, QColor(190, 196, 206));
    p.setPen(QPen(QColor(90, 96, 110), 1.2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(9, 9, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(14, 14, 4, 4));
    // A text of four letters such as "SVCD" gets size 7, while "DVD" gets 8.5, rounded to 9 by
    // boldFont(). The rectangle spans the full canvas width, and its top overlaps the coloured
    // ring, which ends at y = 23; the darker shade keeps the letters distinct there.
    caption(p, QRectF(0, 19, 32, 13), text, color.darker(170), text.size() > 3 ? 7 : 8.5);
}

// Painted from back to front: the body, the light window, then the two reels on top of the window.
void cassette(QPainter &p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.setBrush(QColor(70, 70, 78));
    p.drawRoundedRect(QRectF(2, 7, 28, 19), 2, 2);
    p.setBrush(QColor(235, 225, 200));
    p.drawRect(QRectF(5, 10, 22, 8));
    p.setBrush(QColor(50, 50, 50));
    p.drawEllipse(QRectF(8, 11, 6, 6));
    p.drawEllipse(QRectF(18, 11, 6, 6));
    caption(p, QRectF(2, 18, 28, 8), QStringLiteral("VHS"), QColor(240, 240, 240), 6.5);
}

void filmFile(QPainter &p)
{
    const QPolygonF page { { 6, 2 }, { 21, 2 }, { 27, 8 }, { 27, 30 }, { 6, 30 } };
    p.setPen(QPen(QColor(60, 70, 90), 1.2));
    p.setBrush(QColor(236, 242, 252));
    p.drawPolygon(page);
    p.setBrush(QColor(40, 110, 200));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(8, 11, 17, 11));
    p.setBrush(Qt::white);
    // Four pairs of film holes at x = 9.5, 13.5, 17.5 and 21.5. The last ends at 23.5, inside the
    // blue frame that ends at 25; changing the count or the step means checking that edge again.
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(9.5 + i * 4, 12, 2, 1.6));
        p.drawRect(QRectF(9.5 + i * 4, 19.4, 2, 1.6));
    }
    caption(p, QRectF(6, 22, 21, 8), QStringLiteral("DivX"), QColor(40, 110, 200), 6.5);
}

// The shared background of the round icons, lighter at the top than at the bottom. It leaves its
// dark rim pen and gradient brush set, so callers switch to whiteStroke() or a pen of their own
// before drawing the symbol.
void roundBadge(QPainter &p, const QColor &color)
{
    QLinearGradient g(0, 2, 0, 30);
    g.setColorAt(0, color.lighter(135));
    g.setColorAt(1, color.darker(115));
    p.setPen(QPen(color.darker(150), 1.2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 28, 28));
}

// Must come after roundBadge(), which would otherwise replace this pen. Round caps and joins
// soften the ends and corners of the symbols.
void whiteStroke(QPainter &p, qreal width = 3.4)
{
    p.setPen(QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
}

void plus(QPainter &p, const QColor &color)
{
    roundBadge(p, color);
    whiteStroke(p);
    p.drawLine(QPointF(16, 9), QPointF(16, 23));
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
}

void minus(QPainter &p, const QColor &color)
{
    roundBadge(p, color);
    whiteStroke(p);
    p.drawLine(QPointF(9, 16), QPointF(23, 16));
}

void cross(QPainter &p, const QColor &color)
{
    roundBadge(p, color);
    whiteStroke(p);
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

void check(QPainter &p, const QColor &color)
{
    roundBadge(p, color);
    whiteStroke(p);
    // A polyline stays open; a polygon would join the last point back to the first and turn the
    // tick into a triangle.
    p.drawPolyline(QList<QPointF> { { 9, 16.5 }, { 14, 21.5 }, { 23, 11 } });
}

void document(QPainter &p, const QColor &paper)
{
    const QPolygonF page { { 6, 2 }, { 20, 2 }, { 26, 8 }, { 26, 30 }, { 6, 30 } };
    p.setPen(QPen(QColor(80, 86, 100), 1.2));
    p.setBrush(paper);
    p.drawPolygon(page);
    p.setPen(QPen(QColor(150, 156, 170), 1.2));
    // Gives four text lines, at y = 12, 16, 20 and 24. A badge drawn afterwards covers the right
    // ends of the lower ones.
    for (int y = 12; y <= 24; y += 4)
        p.drawLine(QPointF(10, y), QPointF(22, y));
}

// Marks the lower right corner of a picture already drawn, so it has to come after it. The disc is
// centred on (24, 24), and both signs are laid out around that point. With both flags false it
// stays plain, which the "clear" icon uses to add a bar of its own.
void smallBadge(QPainter &p, const QColor &color, bool plusSign, bool arrow)
{
    p.setPen(QPen(color.darker(140), 1));
    p.setBrush(color);
    p.drawEllipse(QRectF(17, 17, 14, 14));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (plusSign) {
        p.drawLine(QPointF(24, 20.5), QPointF(24, 27.5));
        p.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
    }
    if (arrow) {
        p.drawLine(QPointF(20, 24), QPointF(28, 24));
        p.drawPolyline(QList<QPointF> { { 25, 21 }, { 28, 24 }, { 25, 27 } });
    }
}

void folder(QPainter &p)
{
    p.setPen(QPen(QColor(150, 110, 20), 1.2));
    p.setBrush(QColor(240, 196, 80));
    const QPolygonF back { { 2, 8 }, { 12, 8 }, { 15, 11 }, { 30, 11 }, { 30, 27 }, { 2, 27 } };
    p.drawPolygon(back);
    p.setBrush(QColor(252, 218, 120));
    // The front flap is drawn after the back so that it covers the lower part and the folder looks
    // open.
    const QPolygonF front { { 2, 27 }, { 6, 15 }, { 32, 15 }, { 30, 27 } };
    p.drawPolygon(front);
}

void gear(QPainter &p)
{
    p.setPen(QPen(QColor(70, 76, 90), 1.2));
    p.setBrush(QColor(150, 158, 175));
    QPainterPath path;
    const int teeth = 8;
    // Sixteen points, 22.5 degrees apart, alternate between radius 14.5 and 11, which gives eight
    // tips. For i = 4 the angle is 90 degrees and the point is (16, 30.5), the bottom tip, because
    // y grows downwards.
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal r = (i % 2) ? 11.0 : 14.5;
        const QPointF pt(16 + r * std::cos(angle), 16 + r * std::sin(angle));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    path.addEllipse(QPointF(16, 16), 4.5, 4.5);
    // A point in the centre lies inside both the outline and the small circle, so the odd-even
    // rule leaves it unfilled and the hub becomes a real hole.
    path.setFillRule(Qt::OddEvenFill);
    p.drawPath(path);
}

// The small variant has thicker lines and leaves out two parallels, so that the grid does not blur
// together at low sizes.
void globe(QPainter &p, bool small)
{
    roundBadge(p, QColor(40, 120, 210));
    p.setPen(QPen(QColor(225, 240, 255), small ? 2.0 : 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(10, 2.5, 12, 27));
    p.drawLine(QPointF(16, 2.5), QPointF(16, 29.5));
    p.drawLine(QPointF(2.5, 16), QPointF(29.5, 16));
    if (!small) {
        // These lines lie 7 above and below the centre, where a circle of radius 14 spans about
        // 3.9 to 28.1, so ends at 5 and 27 stay inside the disc.
        p.drawLine(QPointF(5, 9), QPointF(27, 9));
        p.drawLine(QPointF(5, 23), QPointF(27, 23));
    }
}

// Hill and sun are placed as fractions of the rectangle, so the same drawing serves the single
// cover and the four small gallery pictures. For the cover's rectangle (3, 5, 26, 22) the sun's
// centre is (22.5, 11.16). Both of its radii come from the width, which keeps it round when the
// rectangle is not square.
void picture(QPainter &p, const QRectF &r, qreal pen)
{
    p.setPen(QPen(QColor(70, 76, 90), pen));
    p.setBrush(QColor(200, 226, 250));
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 150, 70));
    const QPolygonF hill { { r.left(), r.bottom() },
        { r.left() + r.width() * 0.35, r.top() + r.height() * 0.45 },
        { r.left() + r.width() * 0.6, r.top() + r.height() * 0.75 },
        { r.left() + r.width() * 0.75, r.top() + r.height() * 0.55 }, { r.right(), r.bottom() } };
    p.drawPolygon(hill);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(r.left() + r.width() * 0.75, r.top() + r.height() * 0.28),
        r.width() * 0.09, r.width() * 0.09);
}

void person(QPainter &p, const QColor &color)
{
    p.setPen(QPen(color.darker(150), 1.2));
    p.setBrush(color);
    p.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath body;
    body.moveTo(4, 30);
    // Both control points lie at y = 18, but the curve only climbs to y = 21 at its middle, which
    // leaves a gap below the head, whose circle ends at 15.
    body.cubicTo(4, 18, 28, 18, 28, 30);
    body.closeSubpath();
    p.drawPath(body);
}

void clapper(QPainter &p)
{
    p.setPen(QPen(QColor(30, 30, 30), 1.2));
    p.setBrush(QColor(45, 45, 50));
    p.drawRect(QRectF(3, 13, 26, 16));
    p.save();
    // The origin moves to the slate's top left corner, so the bar turns about that corner like a
    // hinge. A negative angle turns anticlockwise on screen and lifts the right end.
    p.translate(3, 13);
    p.rotate(-18);
    p.drawRect(QRectF(0, -7, 26, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Slanted stripes 8 apart; the last one's upper edge runs from 19 to 23, within the bar's
    // length of 26.
    for (int i = 0; i < 3; ++i)
        p.drawPolygon(QPolygonF { QPointF(3 + i * 8, -7), QPointF(7 + i * 8, -7),
            QPointF(4 + i * 8, 0), QPointF(0 + i * 8, 0) });
    // Ends the rotation, so the line that follows lies level on the slate.
    p.restore();
    p.setPen(QPen(Qt::white, 1.4));
    p.drawLine(QPointF(6, 19), QPointF(26, 19));
}

void hand(QPainter &p)
{
    // A tag on a string: the copy is lent.
    p.setPen(QPen(QColor(120, 80, 20), 1.2));
    p.setBrush(QColor(246, 206, 120));
    const QPolygonF tag { { 12, 4 }, { 28, 4 }, { 28, 22 }, { 12, 22 }, { 5, 13 } };
    p.drawPolygon(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(10, 11, 4, 4));
    p.setPen(QPen(QColor(120, 80, 20), 1.4));
    p.drawLine(QPointF(16, 10), QPointF(25, 10));
    p.drawLine(QPointF(16, 16), QPointF(23, 16));
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    // The string starts at the centre of the hole and is drawn last, so it runs over the tag's
    // edge.
    p.drawLine(QPointF(12, 13), QPointF(3, 29));
}

// A folder under a magnifying glass: looking through a folder for video files.
void scanFolder(QPainter &p)
{
    folder(p);
    p.setPen(QPen(QColor(50, 60, 80), 2.6, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens. Its start lies about 6.4 from the lens centre (19.5,
    // 19.5), just inside the radius of 6.5, so the rim covers the joint. The lens fill is slightly
    // transparent and lets the folder show through.
    p.drawLine(QPointF(24, 24), QPointF(30, 30));
    p.setPen(QPen(QColor(50, 60, 80), 1.8));
    p.setBrush(QColor(220, 236, 252, 220));
    p.drawEllipse(QRectF(13, 13, 13, 13));
}

void stack(QPainter &p)
{
    // Counts down so that the front sheet, i = 0, is painted last and covers the others. Its
    // rectangle is the one the caption is centred in, so the two must change together.
    for (int i = 2; i >= 0; --i) {
        p.setPen(QPen(QColor(60, 66, 80), 1.2));
        p.setBrush(i == 0 ? QColor(250, 250, 250) : QColor(210, 214, 224));
        p.drawRoundedRect(QRectF(4 + i * 3, 4 + i * 4, 20, 16), 2, 2);
    }
    caption(p, QRectF(4, 4, 20, 16), QStringLiteral("ALL"), QColor(50, 60, 80), 7.5);
}

} // namespace

namespace Artwork {

// Keys are compared exactly, case included, so "dvd" matches nothing. "Blu-ray" and "4K UHD" carry
// the shorter texts "BD" and "4K" on their discs.
QIcon supportIcon(const QString &key)
{
    if (key == u"VHS")
        return drawn(cassette);
    if (key == u"DVD")
        return drawn([](QPainter &p) { disc(p, QColor(200, 40, 40), QStringLiteral("DVD")); });
    if (key == u"DivX")
        return drawn(filmFile);
    if (key == u"VCD")
        return drawn([](QPainter &p) { disc(p, QColor(30, 140, 70), QStringLiteral("VCD")); });
    if (key == u"SVCD")
        return drawn([](QPainter &p) { disc(p, QColor(120, 60, 170), QStringLiteral("SVCD")); });
    if (key == u"LD")
        return drawn([](QPainter &p) { disc(p, QColor(200, 130, 20), QStringLiteral("LD")); });
    if (key == u"Blu-ray")
        return drawn([](QPainter &p) { disc(p, QColor(30, 95, 200), QStringLiteral("BD")); });
    if (key == u"4K UHD")
        return drawn([](QPainter &p) { disc(p, QColor(45, 45, 55), QStringLiteral("4K")); });
    return {};
}

QIcon commandIcon(const QString &role)
{
    // The drawing functions below capture these colours by value, because they run after this call
    // has returned; captured by reference, they would refer to dead variables.
    const QColor green(40, 150, 60), red(200, 50, 45), blue(40, 110, 200), orange(220, 130, 30);
    if (role == u"add")
        return drawn([=](QPainter &p) { plus(p, green); });
    if (role == u"clear")
        return drawn([=](QPainter &p) {
            document(p, QColor(250, 250, 250));
            smallBadge(p, orange, false, false);
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(20.5, 24), QPointF(27.5, 24));
        });
    if (role == u"delete" || role == u"cancel")
        return drawn([=](QPainter &p) { cross(p, red); });
    if (role == u"remove")
        return drawn([=](QPainter &p) { minus(p, red); });
    if (role == u"ok")
        return drawn([=](QPainter &p) { check(p, green); });
    if (role == u"new")
        return drawn([=](QPainter &p) {
            document(p, QColor(250, 250, 250));
            smallBadge(p, green, true, false);
        });
    if (role == u"open")
        return drawn(folder);
    if (role == u"export")
        return drawn([=](QPainter &p) {
            document(p, QColor(250, 250, 250));
            smallBadge(p, blue, false, true);
        });
    if (role == u"import")
        return drawn([=](QPainter &p) {
            document(p, QColor(250, 250, 250));
            smallBadge(p, green, false, true);
        });
    if (role == u"config")
        return drawn(gear);
    if (role == u"query")
        return drawn([](QPainter &p) { globe(p, false); });
    if (role == u"query-small")
        return drawn([](QPainter &p) { globe(p, true); });
    if (role == u"cover")
        return drawn([](QPainter &p) { picture(p, QRectF(3, 5, 26, 22), 1.4); });
    if (role == u"gallery")
        return drawn([](QPainter &p) {
            // Four squares of 13 with a gap of 2 between them: 2 to 15 and 17 to 30 in each
            // direction.
            picture(p, QRectF(2, 2, 13, 13), 1.0);
            picture(p, QRectF(17, 2, 13, 13), 1.0);
            picture(p, QRectF(2, 17, 13, 13), 1.0);
            picture(p, QRectF(17, 17, 13, 13), 1.0);
        });
    if (role == u"filmography")
        return drawn([](QPainter &p) { person(p, QColor(90, 140, 210)); });
    if (role == u"director")
        return drawn([](QPainter &p) {
            person(p, QColor(140, 110, 190));
            smallBadge(p, QColor(60, 60, 70), false, true);
        });
    if (role == u"divx")
        return drawn(filmFile);
    if (role == u"microdvd")
        return drawn(clapper);
    if (role == u"lend")
        return drawn(hand);
    if (role == u"all")
        return drawn(stack);
    if (role == u"scan")
        return drawn(scanFolder);
    // Unlike supportIcon(), an unknown role still gives something visible, so its button does not
    // appear empty.
    return drawn([](QPainter &p) {
        p.setPen(QPen(Qt::darkGray, 1.2));
        p.setBrush(Qt::lightGray);
        p.drawRect(QRectF(4, 4, 24, 24));
    });
}

QIcon alertIcon()
{
    return drawn([](QPainter &p) {
        const QPolygonF tri { { 16, 2 }, { 31, 29 }, { 1, 29 } };
        QLinearGradient g(0, 2, 0, 29);
        g.setColorAt(0, QColor(255, 222, 90));
        g.setColorAt(1, QColor(240, 170, 20));
        p.setPen(QPen(QColor(160, 100, 10), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPolygon(tri);
        p.setPen(QPen(QColor(40, 30, 10), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(16, 11), QPointF(16, 19.5));
        // With a round cap, a single point is drawn as a dot as wide as the pen, here 3.2.
        p.drawPoint(QPointF(16, 24.5));
    });
}

QIcon applicationIcon()
{
    return drawn([](QPainter &p) {
        QLinearGradient tile(QPointF(0, 0), QPointF(32, 32));
        tile.setColorAt(0, QColor(34, 52, 88));
        tile.setColorAt(1, QColor(58, 94, 156));
        p.setPen(Qt::NoPen);
        p.setBrush(tile);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);

        // The reel: a silver disc with five windows around the hub.
        QRadialGradient metal(QPointF(13, 12), 16);
        metal.setColorAt(0, QColor(248, 249, 252));
        metal.setColorAt(1, QColor(176, 184, 198));
        p.setBrush(metal);
        p.setPen(QPen(QColor(24, 32, 52), 0.8));
        const QPointF centre(16, 15);
        p.drawEllipse(centre, 11, 11);
        p.setBrush(QColor(44, 66, 110));
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            // The windows are 72 degrees apart, and the offset of -90 puts the first directly
            // above the hub, at (16, 8.8). At distance 6.2 with radius 2.8 they cover 3.4 to 9
            // from the centre, clear of both the hub (2.2) and the reel's edge (11).
            const qreal angle = (i * 72.0 - 90.0) * M_PI / 180.0;
            p.drawEllipse(centre + QPointF(6.2 * std::cos(angle), 6.2 * std::sin(angle)), 2.8, 2.8);
        }
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(centre, 2.2, 2.2);

        // Film running off the reel to the bottom edge.
        p.setBrush(QColor(20, 22, 28));
        // The strip begins at y = 24.5 while the reel reaches down to 26, so they overlap and the
        // film appears to leave the reel.
        p.drawRect(QRectF(16, 24.5, 14, 4.5));
        p.setBrush(QColor(235, 235, 240));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(17.5 + i * 3.2, 25.3, 1.6, 1.0));
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(17.5 + i * 3.2, 27.3, 1.6, 1.0));
    });
}

QPixmap titlePicture(const QSize &size, qreal devicePixelRatio)
{
    // The buffer is in device pixels: 200 x 60 at ratio 1.5 gives 300 x 90. The ratio is set
    // before the painter is opened, so that everything below can use logical coordinates.
    QPixmap pm(size * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(0, 0, size.width(), size.height());
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(26, 38, 64));
    g.setColorAt(1, QColor(52, 84, 140));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, 6, 6);

    // A film strip along the top and bottom edges.
    const qreal hole = qMax<qreal>(3, r.height() / 12);
    p.setBrush(QColor(255, 255, 255, 60));
    // At height 60 a hole is 5 wide and the next starts 11 further on. The upper row covers y = 3
    // to 7 and the lower row 53 to 57, the same distance from each edge. The loop stops before a
    // hole would come within 4 of the right edge.
    for (qreal x = 8; x + hole < r.width() - 4; x += hole * 2.2) {
        p.drawRoundedRect(QRectF(x, hole * 0.6, hole, hole * 0.8), 1, 1);
        p.drawRoundedRect(QRectF(x, r.height() - hole * 1.4, hole, hole * 0.8), 1, 1);
    }

    const qreal textHeight = r.height() * 0.46;
    QFont f = boldFont(textHeight);
    f.setLetterSpacing(QFont::PercentageSpacing, 106);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255));
    // Moving top and bottom by the same amount shifts the text up by 8% of the height without
    // changing the area it is centred in.
    const QRectF textRect = r.adjusted(0, -r.height() * 0.08, 0, -r.height() * 0.08);
    p.drawText(textRect, Qt::AlignCenter, QStringLiteral("Reeldex"));
    p.setFont(boldFont(qMax<qreal>(8, r.height() * 0.15)));
    p.setPen(QColor(255, 214, 110));
    // At height 60 this area runs from 31.2 to 52.5, which ends just above the lower row of holes
    // at 53.
    p.drawText(r.adjusted(0, r.height() * 0.52, 0, -hole * 1.5), Qt::AlignCenter,
        QStringLiteral("your movie collection"));
    return pm;
}

} // namespace Artwork
