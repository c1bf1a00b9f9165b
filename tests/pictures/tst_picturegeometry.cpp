#include "pictures/PictureGeometry.h"

#include <QTest>

using namespace PictureGeometry;

// Compares rectangles to within a tenth of a twip (the scale is single precision).
#define COMPARE_RECT(actual, expected)                                                             \
    do {                                                                                           \
        const QRectF a_ = (actual);                                                                \
        const QRectF e_ = (expected);                                                              \
        if (qAbs(a_.x() - e_.x()) > 0.1 || qAbs(a_.y() - e_.y()) > 0.1                             \
            || qAbs(a_.width() - e_.width()) > 0.1 || qAbs(a_.height() - e_.height()) > 0.1) {     \
            QFAIL(qPrintable(QStringLiteral("got (%1, %2, %3 x %4), expected (%5, %6, %7 x %8)")   \
                                 .arg(a_.x())                                                      \
                                 .arg(a_.y())                                                      \
                                 .arg(a_.width())                                                  \
                                 .arg(a_.height())                                                 \
                                 .arg(e_.x())                                                      \
                                 .arg(e_.y())                                                      \
                                 .arg(e_.width())                                                  \
                                 .arg(e_.height())));                                              \
        }                                                                                          \
    } while (false)

class TestPictureGeometry : public QObject
{
    Q_OBJECT
private slots:
    void gallerySlot_data();
    void gallerySlot();
    void viewer_data();
    void viewer();
    void coverLayouts_data();
    void coverLayouts();
    void galleryControlsInsideWindow();
    void degenerateSizesStayFinite();
};

void TestPictureGeometry::gallerySlot_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QRectF>("expected");

    // Landscape by width, centred vertically: 1000 x 500 becomes 2535 x 1267.5.
    QTest::newRow("landscape, upper row")
        << 1 << QSizeF(1000, 500) << QRectF(240, 720 + (2895 - 1267.5) / 2, 2535, 1267.5);
    // A square goes by height and overlaps its cell by 180 on each side.
    QTest::newRow("square, lower row") << 5 << QSizeF(3000, 3000) << QRectF(60, 4320, 2895, 2895);
    QTest::newRow("portrait, last slot")
        << 8 << QSizeF(500, 1000) << QRectF(9600 + (2535 - 1447.5) / 2, 4320, 1447.5, 2895);
    // Small pictures are enlarged as well.
    QTest::newRow("tiny landscape enlarged")
        << 2 << QSizeF(30, 15) << QRectF(3360, 720 + (2895 - 1267.5) / 2, 2535, 1267.5);
    // A nearly square landscape picture still goes by its width.
    QTest::newRow("nearly square landscape")
        << 7 << QSizeF(1100, 1000) << QRectF(6480, 4320 + (2895 - 2304.545) / 2, 2535, 2304.545);
}

void TestPictureGeometry::gallerySlot()
{
    QFETCH(int, slot);
    QFETCH(QSizeF, picture);
    QFETCH(QRectF, expected);
    COMPARE_RECT(PictureGeometry::gallerySlot(slot, picture), expected);
}

void TestPictureGeometry::viewer_data()
{
    QTest::addColumn<QSizeF>("screen");
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QRectF>("window");
    QTest::addColumn<QRectF>("box");

    const QSizeF screen(15360, 11520); // 1024 x 768 pixels
    QTest::newRow("small picture, centred")
        << screen << QSizeF(3000, 2000) << true << QRectF(6130, 4560, 3100, 2400)
        << QRectF(0, 0, 3000, 2000);
    // As wide as the screen and as high as the screen less 400: still natural size.
    QTest::newRow("exact fit") << screen << QSizeF(15360, 11120) << true
                               << QRectF(-50, 0, 15460, 11520) << QRectF(0, 0, 15360, 11120);
    // One twip higher: scaled by width (landscape) into the screen-wide window, then down to
    // the inner height (11120 - 400) so that none of it is cut.
    const double w = 15360.0 * 10720.0 / 11121.0;
    QTest::newRow("one twip over")
        << screen << QSizeF(15360, 11121) << false << QRectF(0, 0, 15360, 11120)
        << QRectF((15360 - w) / 2, 0, w, 10720);
    QTest::newRow("one twip too wide")
        << screen << QSizeF(15361, 2000) << false << QRectF(0, 0, 15360, 11120)
        << QRectF(200, (11120 - 2000.0 * 14960 / 15361) / 2, 14960, 2000.0 * 14960 / 15361);
    // A too large square goes by height, as high as the window's inner area.
    QTest::newRow("large square") << screen << QSizeF(20000, 20000) << false
                                  << QRectF(0, 0, 15360, 11120) << QRectF(2320, 0, 10720, 10720);
    // Nearly square landscape (1.1 : 1) on a 4:3 screen: by width it would be higher than
    // the window; it is made as high as the inner area instead, whole.
    QTest::newRow("nearly square landscape")
        << screen << QSizeF(22000, 20000) << false << QRectF(0, 0, 15360, 11120)
        << QRectF(1784, 0, 11792, 10720);
    // A 4000 x 3000 photo on a 1920 x 1080 screen.
    QTest::newRow("photo on a wide screen")
        << QSizeF(28800, 16200) << QSizeF(60000, 45000) << false << QRectF(0, 0, 28800, 15800)
        << QRectF((28800 - 60000.0 * 15400 / 45000) / 2, 0, 60000.0 * 15400 / 45000, 15400);
    // A tall picture fills the inner height, not the outer one.
    QTest::newRow("portrait") << screen << QSizeF(7500, 13500) << false
                              << QRectF(0, 0, 15360, 11120)
                              << QRectF((15360 - 7500.0 * 10720 / 13500) / 2, 0,
                                     7500.0 * 10720 / 13500, 10720);
}

void TestPictureGeometry::viewer()
{
    QFETCH(QSizeF, screen);
    QFETCH(QSizeF, picture);
    QFETCH(bool, fits);
    QFETCH(QRectF, window);
    QFETCH(QRectF, box);

    const ViewerLayout layout = viewerLayout(picture, screen);
    QCOMPARE(layout.fits, fits);
    COMPARE_RECT(layout.window, window);
    COMPARE_RECT(layout.picture, box);
}

void TestPictureGeometry::coverLayouts_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<QRectF>("front");

    QTest::newRow("DVD") << int(CoverGroup::DVD) << QList<int> { Front, CD1 }
                         << QRectF(480, 240, 7245, 4890);
    QTest::newRow("VHS") << int(CoverGroup::VHS) << QList<int> { Front }
                         << QRectF(2880, 240, 7125, 5010);
    QTest::newRow("DIVX") << int(CoverGroup::DIVX) << QList<int> { Front, Back, CD1, CD2 }
                          << QRectF(360, 120, 5010, 5010);
    QTest::newRow("Blu-ray") << int(CoverGroup::BluRay) << QList<int> { Front, CD1 }
                             << QRectF(480, 715, 7245, 3940);
    QTest::newRow("4K UHD") << int(CoverGroup::UHD) << QList<int> { Front, CD1 }
                            << QRectF(480, 715, 7245, 3940);
}

// Each group shows its own boxes, and every box and the status line lie inside the window's
// inner area without overlapping the status line.
void TestPictureGeometry::coverLayouts()
{
    QFETCH(int, group);
    QFETCH(QList<int>, shown);
    QFETCH(QRectF, front);

    const CoverLayout layout = coverLayout(CoverGroup(group));
    COMPARE_RECT(*layout.boxes[Front], front);
    const QRectF inner(QPointF(0, 0), innerSize(layout.window));
    QVERIFY(inner.contains(layout.status));
    for (int b = 0; b < CoverBoxCount; ++b) {
        QCOMPARE(layout.boxes[size_t(b)].has_value(), shown.contains(b));
        if (!layout.boxes[size_t(b)])
            continue;
        const QRectF rect = *layout.boxes[size_t(b)];
        QVERIFY2(inner.contains(rect), qPrintable(QString::number(b)));
        QVERIFY(!rect.intersects(layout.status));
    }
}

void TestPictureGeometry::galleryControlsInsideWindow()
{
    const QRectF inner(QPointF(0, 0), innerSize(galleryWindowSize()));
    for (int s = 1; s <= GallerySlots; ++s) {
        QVERIFY(inner.contains(galleryFrame(s)));
        // The frame is 120 larger than the cell on every side.
        QCOMPARE(galleryFrame(s), galleryCell(s).adjusted(-120, -120, 120, 120));
        QVERIFY(!galleryFrame(s).intersects(galleryStatus()));
        QVERIFY(!galleryFrame(s).intersects(galleryTitle()));
        QVERIFY(!galleryFrame(s).intersects(galleryPageLabel()));
    }
    for (const QRectF &r : { galleryStatus(), galleryBackButton(), galleryNextButton(),
             galleryTitle(), galleryPageLabel() })
        QVERIFY(inner.contains(r));
    QVERIFY(!galleryStatus().intersects(galleryBackButton()));
    QVERIFY(!galleryStatus().intersects(galleryNextButton()));
    QVERIFY(!galleryStatus().intersects(galleryPageLabel()));
    QVERIFY(!galleryPageLabel().intersects(galleryNextButton()));
}

// An empty picture or a screen smaller than the frame never gives infinite or negative boxes.
void TestPictureGeometry::degenerateSizesStayFinite()
{
    for (const QSizeF &screen : { QSizeF(0, 0), QSizeF(150, 150), QSizeF(15360, 11520) }) {
        for (const QSizeF &picture : { QSizeF(0, 0), QSizeF(0, 500), QSizeF(30000, 1) }) {
            const ViewerLayout v = viewerLayout(picture, screen);
            for (double value : { v.picture.x(), v.picture.y(), v.picture.width(),
                     v.picture.height(), v.window.width(), v.window.height() })
                QVERIFY(qIsFinite(value));
            QVERIFY(v.picture.width() >= 0 && v.picture.height() >= 0);
        }
        const QRectF slot = PictureGeometry::gallerySlot(1, QSizeF(0, 0));
        QVERIFY(qIsFinite(slot.width()) && slot.width() == 0);
    }
}

QTEST_GUILESS_MAIN(TestPictureGeometry)
#include "tst_picturegeometry.moc"
