// Draws the artwork of the picture windows: the placeholder pictures shown in place of
// missing covers (GIF, as the cover boxes expect them in the program's folder), the gallery
// frame, the gallery's back/next buttons, the pointer over clickable pictures and the
// viewer's window icon (PNG). Run it as `reeldex-artwork <folder>`; the results are committed
// beside this file so a build needs neither this tool nor any font.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <vector>

namespace {

// ---- GIF writing -----------------------------------------------------------------------

// Packs variable-width LZW codes into bytes, least significant bit first.
class BitWriter
{
public:
    void put(int code, int width)
    {
        m_buffer |= quint32(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.append(char(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_bits > 0)
            m_bytes.append(char(m_buffer & 0xff));
        return m_bytes;
    }

private:
    QByteArray m_bytes;
    quint32 m_buffer = 0;
    int m_bits = 0;
};

// LZW-compresses 8-bit palette indexes as a GIF image's data requires.
QByteArray lzw(const QImage &indexed)
{
    constexpr int MinCodeSize = 8;
    constexpr int Clear = 1 << MinCodeSize;
    constexpr int End = Clear + 1;
    constexpr int MaxCode = 4095;

    // dictionary[prefix * 256 + byte] = code, -1 when absent.
    std::vector<int> dictionary(size_t(4096) * 256, -1);
    int next = End + 1;
    int width = MinCodeSize + 1;
    BitWriter out;
    out.put(Clear, width);

    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const int byte = line[x];
            if (prefix < 0) {
                prefix = byte;
                continue;
            }
            int &slot = dictionary[size_t(prefix) * 256 + size_t(byte)];
            if (slot >= 0) {
                prefix = slot;
                continue;
            }
            out.put(prefix, width);
            if (next <= MaxCode) {
                slot = next++;
                if (next - 1 == (1 << width) && width < 12)
                    ++width;
            } else {
                out.put(Clear, width);
                std::fill(dictionary.begin(), dictionary.end(), -1);
                next = End + 1;
                width = MinCodeSize + 1;
            }
            prefix = byte;
        }
    }
    if (prefix >= 0)
        out.put(prefix, width);
    out.put(End, width);
    return out.finish();
}

void putWord(QByteArray &bytes, int value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

bool writeGif(const QImage &indexed, const QString &path)
{
    QByteArray gif("GIF89a");
    putWord(gif, indexed.width());
    putWord(gif, indexed.height());
    gif.append(char(0xf7)); // global colour table of 256 entries, 8 bits a primary
    gif.append(char(0)); // background colour index
    gif.append(char(0)); // no aspect ratio
    const QList<QRgb> table = indexed.colorTable();
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        gif.append(char(qRed(c)));
        gif.append(char(qGreen(c)));
        gif.append(char(qBlue(c)));
    }
    gif.append(',');
    putWord(gif, 0);
    putWord(gif, 0);
    putWord(gif, indexed.width());
    putWord(gif, indexed.height());
    gif.append(char(0)); // no local table, not interlaced
    gif.append(char(8)); // LZW minimum code size
    const QByteArray data = lzw(indexed);
    for (qsizetype pos = 0; pos < data.size(); pos += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - pos);
        gif.append(char(n));
        gif.append(data.mid(pos, n));
    }
    gif.append(char(0)); // end of the image data
    gif.append(';');

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(gif) == gif.size();
}

// A palette of blends between the few colours a picture is drawn with, so the anti-aliased
// edges between any two of them keep their smooth steps in 256 colours.
QList<QRgb> blendPalette(const QList<QColor> &colours)
{
    QList<QRgb> table;
    for (const QColor &c : colours)
        table.append(c.rgb());
    const int pairs = int(colours.size() * (colours.size() - 1) / 2);
    const int steps = pairs ? (256 - int(colours.size())) / pairs : 0;
    for (qsizetype a = 0; a < colours.size(); ++a) {
        for (qsizetype b = a + 1; b < colours.size(); ++b) {
            for (int s = 1; s <= steps; ++s) {
                const double t = double(s) / (steps + 1);
                const QColor &p = colours[a];
                const QColor &q = colours[b];
                table.append(qRgb(int(p.red() + (q.red() - p.red()) * t),
                    int(p.green() + (q.green() - p.green()) * t),
                    int(p.blue() + (q.blue() - p.blue()) * t)));
            }
        }
    }
    while (table.size() < 256)
        table.append(colours.first().rgb());
    return table;
}

// ---- Drawing ---------------------------------------------------------------------------

const QColor Background(0x26, 0x2d, 0x38);
const QColor Panel(0x33, 0x3d, 0x4b);
const QColor Line(0x8f, 0x9b, 0xa8);
const QColor Text(0xec, 0xf0, 0xf4);

QFont font(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A clapperboard: the sign of a missing film picture.
void drawClapper(QPainter &p, const QRectF &r, const QColor &accent)
{
    const double stripe = r.height() * 0.28;
    QRectF board(r.left(), r.top() + stripe, r.width(), r.height() - stripe);
    p.setPen(QPen(Line, std::max(2.0, r.width() / 40)));
    p.setBrush(Panel);
    p.drawRoundedRect(board, r.width() / 16, r.width() / 16);
    // The hinged top with its slanted stripes.
    QRectF top(r.left(), r.top(), r.width(), stripe * 0.8);
    p.save();
    p.translate(top.bottomLeft());
    p.rotate(-10);
    p.translate(-top.bottomLeft());
    p.setBrush(accent);
    p.drawRoundedRect(top, r.width() / 24, r.width() / 24);
    p.setClipRect(top.adjusted(2, 2, -2, -2));
    p.setPen(Qt::NoPen);
    p.setBrush(Text);
    for (double x = top.left() - top.height(); x < top.right(); x += top.height() * 1.2) {
        QPolygonF band;
        band << QPointF(x, top.bottom()) << QPointF(x + top.height() * 0.6, top.bottom())
             << QPointF(x + top.height() * 1.2, top.top())
             << QPointF(x + top.height() * 0.6, top.top());
        p.drawPolygon(band);
    }
    p.restore();
    // Two lines of writing on the board.
    p.setPen(QPen(Line, std::max(2.0, r.width() / 40), Qt::SolidLine, Qt::RoundCap));
    const double y1 = board.top() + board.height() * 0.4;
    const double y2 = board.top() + board.height() * 0.7;
    p.drawLine(QPointF(board.left() + board.width() * 0.15, y1),
        QPointF(board.right() - board.width() * 0.15, y1));
    p.drawLine(QPointF(board.left() + board.width() * 0.15, y2),
        QPointF(board.right() - board.width() * 0.4, y2));
}

QImage coverPlaceholder(
    QSize size, const QString &caption, const QString &medium, const QColor &accent)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double margin = std::min(size.width(), size.height()) * 0.06;
    const QRectF panel
        = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(margin, margin, -margin, -margin);
    p.setPen(QPen(Line, 2, Qt::DashLine));
    p.setBrush(Panel);
    p.drawRoundedRect(panel, margin, margin);

    const double side = std::min(panel.width(), panel.height()) * 0.34;
    const QRectF clapper(
        panel.center().x() - side / 2, panel.top() + panel.height() * 0.14, side, side * 0.82);
    drawClapper(p, clapper, accent);

    p.setPen(Text);
    p.setFont(font(int(panel.height() * 0.085), true));
    const QRectF captionBox(panel.left(), clapper.bottom() + panel.height() * 0.06, panel.width(),
        panel.height() * 0.14);
    p.drawText(captionBox, Qt::AlignCenter, caption);
    p.setPen(accent);
    p.setFont(font(int(panel.height() * 0.075), true));
    p.drawText(QRectF(panel.left(), captionBox.bottom(), panel.width(), panel.height() * 0.14),
        Qt::AlignCenter, medium);
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8,
        blendPalette({ Background, Panel, Line, Text, accent }),
        Qt::ThresholdDither | Qt::AvoidDither);
}

QImage discPlaceholder(int side)
{
    const QColor disc(0xc9, 0xd1, 0xda);
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    const double r = side * 0.46;
    p.setPen(QPen(Line, 2));
    p.setBrush(disc);
    p.drawEllipse(c, r, r);
    p.setBrush(Panel);
    p.drawEllipse(c, r * 0.34, r * 0.34);
    p.setBrush(Background);
    p.drawEllipse(c, r * 0.12, r * 0.12);
    // The grooves.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Line, 1));
    for (double f : { 0.55, 0.7, 0.85 })
        p.drawEllipse(c, r * f, r * f);
    p.setPen(Background);
    p.setFont(font(int(side * 0.06), true));
    p.drawText(QRectF(0, c.y() + r * 0.4, side, side * 0.1), Qt::AlignCenter,
        QStringLiteral("NO DISC LABEL"));
    p.end();
    return image.convertToFormat(QImage::Format_Indexed8,
        blendPalette({ Background, Panel, Line, disc, Text }),
        Qt::ThresholdDither | Qt::AvoidDither);
}

// A picture frame: a bevelled gilt band around a light mat (drawn at twice the size it is
// shown at, so it stays sharp on high-resolution screens).
QImage galleryFrame(QSize size, int band)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(QPointF(0, 0), QSizeF(size));
    QLinearGradient gilt(outer.topLeft(), outer.bottomRight());
    gilt.setColorAt(0.0, QColor(0xe2, 0xc0, 0x7a));
    gilt.setColorAt(0.5, QColor(0xa8, 0x7a, 0x34));
    gilt.setColorAt(1.0, QColor(0x6e, 0x4b, 0x1c));
    p.setPen(Qt::NoPen);
    p.setBrush(gilt);
    p.drawRect(outer);
    // Light and shadow on the inner edge of the band.
    const QRectF inner = outer.adjusted(band, band, -band, -band);
    p.setBrush(QColor(0x4a, 0x33, 0x12));
    p.drawRect(inner.adjusted(-3, -3, 3, 3));
    p.setBrush(QColor(0xf4, 0xf0, 0xe6));
    p.drawRect(inner);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outer.adjusted(2, 2, -2, -2));
    p.end();
    return image;
}

QImage arrowButton(int side, bool forward)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / 2.0, side / 2.0);
    QRadialGradient shade(c - QPointF(side * 0.15, side * 0.15), side * 0.6);
    shade.setColorAt(0, QColor(0x5d, 0x9c, 0xe6));
    shade.setColorAt(1, QColor(0x1f, 0x4f, 0x8f));
    p.setPen(QPen(QColor(0x16, 0x38, 0x66), side / 24.0));
    p.setBrush(shade);
    p.drawEllipse(c, side * 0.46, side * 0.46);
    const double s = forward ? 1 : -1;
    QPainterPath chevron;
    chevron.moveTo(c + QPointF(-s * side * 0.1, -side * 0.2));
    chevron.lineTo(c + QPointF(s * side * 0.12, 0));
    chevron.lineTo(c + QPointF(-s * side * 0.1, side * 0.2));
    p.setPen(QPen(Qt::white, side / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
    p.end();
    return image;
}

// A magnifying glass whose hot spot is the centre of the glass (12, 12).
QImage magnifierCursor()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(12, 12);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18.5, 18.5), QPointF(28, 28));
    p.setPen(QPen(QColor(0x8a, 0x5a, 0x2b), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27.5, 27.5));
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(QColor(200, 230, 255, 150));
    p.drawEllipse(c, 8, 8);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 8, 8);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(7, 7, 10, 10), 100 * 16, 70 * 16);
    p.end();
    return image;
}

// A framed landscape photograph.
QImage viewerIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF photo(6, 10, 52, 44);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(photo, 3, 3);
    const QRectF scene = photo.adjusted(4, 4, -4, -4);
    QLinearGradient sky(scene.topLeft(), scene.bottomLeft());
    sky.setColorAt(0, QColor(0x6c, 0xb4, 0xf0));
    sky.setColorAt(1, QColor(0xc8, 0xe6, 0xfa));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRect(scene);
    p.setBrush(QColor(0xf6, 0xc3, 0x3b));
    p.drawEllipse(QPointF(scene.right() - 10, scene.top() + 9), 5, 5);
    QPolygonF hills;
    hills << scene.bottomLeft() << QPointF(scene.left() + 14, scene.top() + 14)
          << QPointF(scene.left() + 24, scene.top() + 24)
          << QPointF(scene.left() + 32, scene.top() + 18) << scene.bottomRight();
    p.setBrush(QColor(0x3f, 0x8f, 0x4a));
    p.drawPolygon(hills);
    p.end();
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: reeldex-artwork FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    auto gif = [&](const QImage &image, const char *name) {
        ok = writeGif(image, out.filePath(QString::fromLatin1(name))) && ok;
    };
    auto png = [&](const QImage &image, const char *name) {
        ok = image.save(out.filePath(QString::fromLatin1(name)), "PNG") && ok;
    };

    // Placeholders at the size of the boxes they fill (in pixels at 96 dpi).
    const QColor dvd(0x4f, 0x8f, 0xd6);
    const QColor vhs(0xd6, 0x89, 0x4f);
    const QColor divx(0x5f, 0xb3, 0x6a);
    gif(coverPlaceholder(
            { 483, 326 }, QStringLiteral("NO FRONT COVER"), QStringLiteral("DVD"), dvd),
        "IMG_FrontDVD.gif");
    gif(coverPlaceholder(
            { 475, 334 }, QStringLiteral("NO FRONT COVER"), QStringLiteral("VHS"), vhs),
        "IMG_Frontvhs.gif");
    gif(coverPlaceholder(
            { 334, 334 }, QStringLiteral("NO FRONT COVER"), QStringLiteral("DivX"), divx),
        "IMG_FrontDIVX.gif");
    gif(coverPlaceholder(
            { 431, 334 }, QStringLiteral("NO BACK COVER"), QStringLiteral("DivX"), divx),
        "IMG_Back.gif");
    gif(discPlaceholder(287), "IMG_CD.gif");
    gif(coverPlaceholder({ 483, 263 }, QStringLiteral("NO FRONT COVER"), QStringLiteral("Blu-ray"),
            QColor(0x1f, 0x5f, 0xc8)),
        "IMG_FrontBluRay.gif");
    gif(coverPlaceholder({ 483, 263 }, QStringLiteral("NO FRONT COVER"), QStringLiteral("4K UHD"),
            QColor(0xd4, 0xa8, 0x2a)),
        "IMG_FrontUHD.gif");

    png(galleryFrame({ 370, 418 }, 16), "Gallery_Frame.png");
    png(arrowButton(72, false), "Gallery_Back.png");
    png(arrowButton(72, true), "Gallery_Next.png");
    png(magnifierCursor(), "Cursor_Picture.png");
    png(viewerIcon(), "Viewer_Icon.png");
    return ok ? 0 : 1;
}
