#include "engine/Class_myDB.h"
#include "people/gui/Form_Filmography.h"
#include "pictures/CoverLookup.h"
#include "pictures/PictureGeometry.h"
#include "pictures/PictureProgram.h"
#include "pictures/gui/Form_Cover.h"
#include "pictures/gui/Form_Gallery.h"
#include "pictures/gui/Form_Image.h"
#include "pictures/gui/PictureBox.h"
#include "pictures/gui/PictureWindows.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "support/WindowChecks.h"
#include "ui/Form_Main.h"
#include "ui/PictureWiring.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace PictureGeometry;

namespace {

// Writes a picture of the given pixel size in the format its name's extension implies.
void makePicture(const QString &path, QSize size, QColor colour = QColor(0x40, 0x80, 0xc0))
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::white);
    if (!image.save(path))
        qFatal("cannot write picture %s", qPrintable(path));
}

// A program folder with cover and gallery folders, scripted services and the picture windows.
struct Pictures
{
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    std::unique_ptr<PictureWindows> windows;

    Pictures()
    {
        state.programFolder = dir.folder();
        state.DVDCoversDir = dir.path(u"covers/dvd/"_qs);
        state.VHSCoversDir = dir.path(u"covers/vhs/"_qs);
        state.DivXCoversDir = dir.path(u"covers/divx/"_qs);
        state.MoviePicturesDir = dir.path(u"movies/"_qs);
        state.ActorPicturesDir = dir.path(u"actors/"_qs);
        state.UseInternalViewer = true;
        windows = std::make_unique<PictureWindows>(state, scripted.services());
    }

    Form_Cover &cover() const { return *windows->coverWindow(); }
    Form_Gallery &gallery() const { return *windows->galleryWindow(); }
    PictureBox *box(CoverBox which) const { return cover().box(which); }
    QString placeholder(const char *name) const { return dir.path(QString::fromLatin1(name)); }
};

// Whether two rectangles agree to within one pixel on every side.
bool nearRect(const QRect &actual, const QRect &expected)
{
    const bool near = qAbs(actual.x() - expected.x()) <= 1 && qAbs(actual.y() - expected.y()) <= 1
        && qAbs(actual.width() - expected.width()) <= 1
        && qAbs(actual.height() - expected.height()) <= 1;
    if (!near)
        qWarning() << actual << "is not" << expected;
    return near;
}

QStringList visibleSlots(const Form_Gallery &gallery)
{
    QStringList shown;
    for (int s = 1; s <= 8; ++s) {
        if (gallery.slot(s)->isVisible())
            shown.append(QString::number(s));
    }
    return shown;
}

} // namespace

class TestPictureWindows : public QObject
{
    Q_OBJECT
private slots:
    void coverRefusals_data();
    void coverRefusals();
    void dvdCoverAndReuse();
    void divxPlaceholdersOpenExternally();
    void escapeAndCloseCover();
    void blurayAndUhdCovers();
    void coverKeepsProportions_data();
    void coverKeepsProportions();
    void unloadableCover();

    void galleryPages_data();
    void galleryPages();
    void galleryRefusals_data();
    void galleryRefusals();
    void galleryBrokenFileAndEscape();
    void galleryInterrupted_data();
    void galleryInterrupted();
    void galleryTakesEveryExtensionCase();
    void windowsScaleWithTheirSize();
    void internalViewerWithoutProgram();

    void viewerLayout_data();
    void viewerLayout();
    void viewerCloses();
    void viewerRefusesUnloadableFile();
    void keyboardReachesPictures_data();
    void keyboardReachesPictures();

    void mainWindowCommands();
    void filmographyGallery();
    void renderWindows();
};

void TestPictureWindows::coverRefusals_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("message");
    QTest::newRow("no title") << u"   "_qs << u"DVD"_qs << u"Select a movie!"_qs;
    QTest::newRow("no support") << u"Alien"_qs << u" "_qs << u"Select a support!"_qs;
    QTest::newRow("unknown support")
        << u"Alien"_qs << u"Blu"_qs << u"Support Blu not supported!"_qs;
}

void TestPictureWindows::coverRefusals()
{
    QFETCH(QString, title);
    QFETCH(QString, support);
    QFETCH(QString, message);
    Pictures p;
    p.windows->coverCommand(title, QString(), support);
    QCOMPARE(p.scripted.messages.texts(), QStringList { message });
    QCOMPARE(p.scripted.messages.shown[0].second, QChar(u'I'));
    QVERIFY(!p.windows->coverWindow() || !p.windows->coverWindow()->isVisible());
}

// A DVD title with a colon and spaces finds its cover; the disc shows the placeholder; a
// later DIVX and DVD display and an unsupported support reuse the window cleanly.
void TestPictureWindows::dvdCoverAndReuse()
{
    Pictures p;
    const QString front = p.state.DVDCoversDir + u"Night_Train_Part_2-front.jpg";
    makePicture(front, { 600, 400 });
    makePicture(p.state.DVDCoversDir + u"Le_Train-cd.jpg", { 200, 200 });

    p.windows->coverCommand(u"Night Train: Part 2"_qs, u"Le Train"_qs, u"dvd"_qs);
    Form_Cover &cover = p.cover();
    QVERIFY(cover.isVisible());
    QCOMPARE(cover.windowTitle(), u"Reeldex - Cover Archive"_qs);
    // 12900 x 6285 twips outer, the front box 7245 x 4890 at 480, 240.
    QCOMPARE(cover.size(), QSize(853, 392));
    QCOMPARE(p.box(Front)->geometry(), QRect(32, 16, 483, 326));
    // The picture keeps its proportions (600 x 400) inside the box.
    QCOMPARE(p.box(Front)->pictureRect(), QRect(0, 2, 483, 322));
    QVERIFY(p.box(Front)->isVisible() && p.box(Front)->hasPicture());
    QCOMPARE(cover.rememberedPath(Front), front);
    // The disc of a DVD does not fall back to the original title.
    QCOMPARE(cover.rememberedPath(CD1), p.placeholder("IMG_CD.gif"));
    QVERIFY(p.box(CD1)->isVisible() && p.box(CD1)->hasPicture());
    QVERIFY(!p.box(Back)->isVisible() && !p.box(CD2)->isVisible());
    QCOMPARE(cover.status(), QString());

    // A click opens the picture in the viewer (internal mode, no program set: no message).
    QTest::mouseClick(p.box(CD1), Qt::LeftButton);
    QVERIFY(p.windows->imageWindow() && p.windows->imageWindow()->isVisible());
    QCOMPARE(p.windows->imageWindow()->windowTitle(), u"Reeldex - IMG_CD.gif"_qs);
    QVERIFY(p.scripted.messages.shown.isEmpty());

    p.windows->coverCommand(u"X"_qs, QString(), u"LD"_qs);
    QVERIFY(p.box(Back)->isVisible() && p.box(CD2)->isVisible());
    p.windows->coverCommand(u"Night Train: Part 2"_qs, QString(), u"DVD"_qs);
    QVERIFY(!p.box(Back)->isVisible() && !p.box(CD2)->isVisible());
    QVERIFY(p.box(CD1)->isVisible());

    p.windows->coverCommand(u"Night Train: Part 2"_qs, QString(), u"Blu"_qs);
    QCOMPARE(p.scripted.messages.last(), u"Support Blu not supported!"_qs);
    for (int b = 0; b < CoverBoxCount; ++b) {
        QVERIFY(!p.box(CoverBox(b))->isVisible());
        QCOMPARE(cover.rememberedPath(CoverBox(b)), QString());
    }
    QCOMPARE(cover.status(), QString());
}

// Blu-ray and 4K UHD copies show their covers (front and disc, the DVD folder standing in for a
// folder of their own) instead of refusing the support.
void TestPictureWindows::blurayAndUhdCovers()
{
    Pictures p;
    const QString front = p.state.DVDCoversDir + u"Deep_Blue-front.jpg";
    makePicture(front, { 600, 326 });
    p.windows->coverCommand(u"Deep Blue"_qs, QString(), u"Blu-ray"_qs);
    QVERIFY(p.scripted.messages.shown.isEmpty());
    Form_Cover &cover = p.cover();
    QVERIFY(cover.isVisible());
    QCOMPARE(p.box(Front)->geometry(), QRect(32, 48, 483, 263));
    QVERIFY(p.box(Front)->hasPicture());
    QCOMPARE(cover.rememberedPath(Front), front);
    QCOMPARE(cover.rememberedPath(CD1), p.placeholder("IMG_CD.gif"));
    QVERIFY(!p.box(Back)->isVisible() && !p.box(CD2)->isVisible());

    // A folder of their own, once set, is the only one looked in.
    p.state.UhdCoversDir = p.dir.path(u"covers/uhd/"_qs);
    p.windows->coverCommand(u"Deep Blue"_qs, QString(), u"4K UHD"_qs);
    QVERIFY(p.scripted.messages.shown.isEmpty());
    QCOMPARE(cover.rememberedPath(Front), p.placeholder("IMG_FrontUHD.gif"));
    QVERIFY(p.box(Front)->hasPicture());

    p.windows->coverCommand(u"Deep Blue"_qs, QString(), u"BD"_qs);
    QCOMPARE(p.scripted.messages.texts(), QStringList { u"Support BD not supported!"_qs });
}

// A cover keeps its proportions inside its box, centred, whatever the box's shape: a wide
// scan is not stretched to the height of a VHS box, nor a tall one to the width of a DVD box.
void TestPictureWindows::coverKeepsProportions_data()
{
    QTest::addColumn<QString>("support");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<QRect>("drawn");
    QTest::newRow("wide on VHS") << u"VHS"_qs << QSize(400, 100) << QRect(192, 16, 475, 334)
                                 << QRect(0, 108, 475, 118);
    QTest::newRow("tall on DVD") << u"DVD"_qs << QSize(100, 400) << QRect(32, 16, 483, 326)
                                 << QRect(201, 0, 81, 326);
}

void TestPictureWindows::coverKeepsProportions()
{
    QFETCH(QString, support);
    QFETCH(QSize, picture);
    Pictures p;
    const QString folder = support == u"VHS" ? p.state.VHSCoversDir : p.state.DVDCoversDir;
    makePicture(folder + u"Wide-front.jpg", picture, QColor(200, 0, 0));
    p.windows->coverCommand(u"Wide"_qs, QString(), support);
    PictureBox *box = p.box(Front);
    QTEST(box->geometry(), "box");
    QTEST(box->pictureRect(), "drawn");
    // What is drawn: the picture's colour in the middle, not at the edge it does not reach.
    QFETCH(QRect, drawn);
    const QImage shown = box->grab().toImage();
    const QPoint outside = drawn.top() > 0 ? QPoint(drawn.center().x(), drawn.top() / 2)
                                           : QPoint(drawn.left() / 2, drawn.center().y());
    QVERIFY(QColor(shown.pixel(drawn.center() + QPoint(drawn.width() / 4, 0))).red() > 150);
    QVERIFY(QColor(shown.pixel(outside)) != QColor(200, 0, 0));
}

// Without any cover file a DIVX-group movie shows the four placeholders; in external mode a
// click hands the placeholder file itself to the picture program.
void TestPictureWindows::divxPlaceholdersOpenExternally()
{
    Pictures p;
    p.state.UseInternalViewer = false;
    p.state.PictureProgram = p.dir.path(u"viewer"_qs);
    p.dir.write(u"viewer"_qs, "#!/bin/sh\n");

    p.windows->coverCommand(u"Nothing Here"_qs, u"Rien"_qs, u"svcd"_qs);
    Form_Cover &cover = p.cover();
    QCOMPARE(cover.size(), QSize(853, 638)); // 12900 x 9975 twips outer
    QCOMPARE(cover.rememberedPath(Front), p.placeholder("IMG_FrontDIVX.gif"));
    QCOMPARE(cover.rememberedPath(Back), p.placeholder("IMG_Back.gif"));
    QCOMPARE(cover.rememberedPath(CD1), p.placeholder("IMG_CD.gif"));
    QCOMPARE(cover.rememberedPath(CD2), p.placeholder("IMG_CD.gif"));
    // The placeholders the program ships are real pictures.
    for (int b = 0; b < CoverBoxCount; ++b)
        QVERIFY(p.box(CoverBox(b))->isVisible() && p.box(CoverBox(b))->hasPicture());

    QTest::mouseClick(p.box(Back), Qt::LeftButton);
    QCOMPARE(p.scripted.process.started.size(), 1);
    QCOMPARE(p.scripted.process.started[0].first, p.state.PictureProgram);
    QCOMPARE(p.scripted.process.started[0].second, QStringList { p.placeholder("IMG_Back.gif") });
    QVERIFY(!p.windows->imageWindow());
}

void TestPictureWindows::escapeAndCloseCover()
{
    Pictures p;
    const QString front = p.state.VHSCoversDir + u"Alien-front.jpg";
    makePicture(front, { 300, 420 });
    p.windows->coverCommand(u"Alien"_qs, QString(), u"VHS"_qs);
    QVERIFY(p.box(Front)->hasPicture());

    QTest::keyClick(&p.cover(), Qt::Key_Escape);
    QVERIFY(!p.cover().isVisible());
    QVERIFY(!p.box(Front)->hasPicture());
    QCOMPARE(p.cover().rememberedPath(Front), front);

    p.windows->coverCommand(u"Alien"_qs, QString(), u"VHS"_qs);
    QVERIFY(p.cover().isVisible() && p.box(Front)->hasPicture());

    // The close box destroys the window; the next display builds it afresh.
    QPointer<Form_Cover> first = p.windows->coverWindow();
    first->close();
    QTRY_VERIFY(!first);
    QVERIFY(!p.windows->coverWindow());
    p.windows->coverCommand(u"Alien"_qs, QString(), u"VHS"_qs);
    QVERIFY(p.windows->coverWindow() && p.cover().isVisible() && p.box(Front)->hasPicture());
}

// A cover file that is not a picture leaves its box empty and says so in the status; clicking
// it tells the user instead of opening a viewer.
void TestPictureWindows::unloadableCover()
{
    Pictures p;
    const QString front = p.state.VHSCoversDir + u"Broken-front.jpg";
    QDir().mkpath(p.state.VHSCoversDir);
    writeFile(front, "this is not a JPEG");
    p.windows->coverCommand(u"Broken"_qs, QString(), u"VHS"_qs);
    QVERIFY(p.box(Front)->isVisible());
    QVERIFY(!p.box(Front)->hasPicture());
    QCOMPARE(p.cover().rememberedPath(Front), front);
    QCOMPARE(p.cover().status(), u"Cannot show " + front);

    QTest::mouseClick(p.box(Front), Qt::LeftButton);
    QCOMPARE(p.scripted.messages.shown.size(), 1);
    QVERIFY(p.scripted.messages.last().startsWith(u"Cannot show the picture " + front));
    QVERIFY(!p.windows->imageWindow() || !p.windows->imageWindow()->isVisible());
}

void TestPictureWindows::galleryPages_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("8 files") << 8;
    QTest::newRow("9 files") << 9;
}

// Eight files make one page without buttons; a ninth adds a page with one picture. The title
// keeps its trailing space, so its folder is found; slots are scaled and centred.
void TestPictureWindows::galleryPages()
{
    QFETCH(int, count);
    Pictures p;
    p.state.UseInternalViewer = false;
    p.state.PictureProgram = p.dir.path(u"viewer"_qs);
    p.dir.write(u"viewer"_qs, "#!/bin/sh\n");
    const QString folder = p.state.MoviePicturesDir + u"The Film /";
    const QList<QSize> sizes { { 1000, 500 }, { 300, 300 }, { 200, 400 }, { 64, 48 }, { 800, 600 },
        { 120, 90 }, { 90, 120 }, { 50, 50 }, { 640, 360 } };
    for (int i = 0; i < count; ++i)
        makePicture(folder + u"pic" + QString::number(i + 1) + u".png", sizes[i]);

    p.windows->movieGalleryCommand(u"The Film "_qs);
    Form_Gallery &gallery = p.gallery();
    QVERIFY(gallery.isVisible());
    QCOMPARE(gallery.heading(), u"The Film "_qs);
    QCOMPARE(visibleSlots(gallery).size(), 8);
    // Fixed pixels (within the rounding of a half pixel): a landscape picture as wide as its
    // 169 x 193 cell, a portrait one as high, each centred on the cell.
    QVERIFY(nearRect(gallery.slot(1)->geometry(), QRect(16, 102, 169, 85)));
    QVERIFY(nearRect(gallery.slot(3)->geometry(), QRect(468, 48, 97, 193)));
    QCOMPARE(gallery.nextButton()->isVisible(), count > 8);
    QVERIFY(!gallery.backButton()->isVisible());
    QCOMPARE(gallery.status(), QString());
    QCOMPARE(gallery.pageText(), count > 8 ? u"page 1 of 2"_qs : u"page 1 of 1"_qs);

    if (count > 8) {
        QTest::mouseClick(gallery.nextButton(), Qt::LeftButton);
        QCOMPARE(p.windows->galleryState().GalleryPage, 2);
        QCOMPARE(visibleSlots(gallery), QStringList { u"1"_qs });
        QVERIFY(!gallery.slot(2)->hasPicture());
        QVERIFY(gallery.backButton()->isVisible());
        QVERIFY(!gallery.nextButton()->isVisible());
        QCOMPARE(gallery.pageText(), u"page 2 of 2"_qs);
        QTest::mouseClick(gallery.slot(1), Qt::LeftButton);
        QCOMPARE(p.scripted.process.started.size(), 1);
        QCOMPARE(p.scripted.process.started[0].second, QStringList { folder + u"pic9.png" });

        QTest::mouseClick(gallery.backButton(), Qt::LeftButton);
        QCOMPARE(p.windows->galleryState().GalleryPage, 1);
        QCOMPARE(visibleSlots(gallery).size(), 8);
    }
    QTest::mouseClick(gallery.slot(2), Qt::LeftButton);
    QCOMPARE(p.scripted.process.started.last().second, QStringList { folder + u"pic2.png" });
}

void TestPictureWindows::galleryRefusals_data()
{
    QTest::addColumn<bool>("actor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no title") << false << u"  "_qs << u"Select a movie!"_qs;
    QTest::newRow("no name") << true << QString() << u"Select an actor!"_qs;
    QTest::newRow("missing folder") << true << u"Nobody"_qs << u"Image gallery not found!"_qs;
    QTest::newRow("empty folder") << false << u"Empty"_qs << u"No images found!"_qs;
}

// A refused gallery leaves the list, the page and the window as they were.
void TestPictureWindows::galleryRefusals()
{
    QFETCH(bool, actor);
    QFETCH(QString, name);
    QFETCH(QString, message);
    Pictures p;
    QVERIFY(QDir().mkpath(p.state.MoviePicturesDir + u"Empty"));
    for (int i = 1; i <= 9; ++i)
        makePicture(
            p.state.ActorPicturesDir + u"Jane Roe/" + QString::number(i) + u".png", { 40, 30 });
    p.windows->actorGalleryCommand(u"Jane Roe"_qs);
    QTest::mouseClick(p.gallery().nextButton(), Qt::LeftButton);
    const QStringList before = p.windows->galleryState().GalleryPictures;

    if (actor)
        p.windows->actorGalleryCommand(name);
    else
        p.windows->movieGalleryCommand(name);
    QCOMPARE(p.scripted.messages.texts(), QStringList { message });
    QCOMPARE(p.windows->galleryState().GalleryPictures, before);
    QCOMPARE(p.windows->galleryState().GalleryPage, 2);
    QCOMPARE(p.gallery().heading(), u"Jane Roe"_qs);
    QCOMPARE(visibleSlots(p.gallery()), QStringList { u"1"_qs });
}

void TestPictureWindows::galleryBrokenFileAndEscape()
{
    Pictures p;
    const QString folder = p.state.ActorPicturesDir + u"Jane Roe/";
    makePicture(folder + u"a.png", { 80, 60 });
    QDir().mkpath(folder);
    writeFile(folder + u"b.txt", "notes, not a picture");
    makePicture(folder + u"c.bmp", { 60, 80 });

    p.windows->actorGalleryCommand(u"Jane Roe"_qs);
    Form_Gallery &gallery = p.gallery();
    QCOMPARE(visibleSlots(gallery), (QStringList { u"1"_qs, u"3"_qs }));
    QCOMPARE(gallery.status(), QString(u"Cannot show " + folder + u"b.txt"));

    QTest::keyClick(&gallery, Qt::Key_Escape);
    QVERIFY(!gallery.isVisible());
    QVERIFY(visibleSlots(gallery).isEmpty());
    QVERIFY(!gallery.slot(1)->hasPicture());

    // Another gallery starts again at page 1 in the same window.
    makePicture(p.state.ActorPicturesDir + u"John Doe/x.png", { 10, 10 });
    p.windows->actorGalleryCommand(u"John Doe"_qs);
    QCOMPARE(p.windows->galleryWindow(), &gallery);
    QVERIFY(gallery.isVisible());
    QCOMPARE(gallery.heading(), u"John Doe"_qs);
    QCOMPARE(visibleSlots(gallery), QStringList { u"1"_qs });
    QCOMPARE(gallery.status(), QString());
}

void TestPictureWindows::galleryInterrupted_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("another gallery opened") << false;
    QTest::newRow("window closed") << true;
}

// A page lets the window system run while it loads: a newer gallery opened, or the window
// closed, in the middle of it takes over without the older page writing into the window.
void TestPictureWindows::galleryInterrupted()
{
    QFETCH(bool, closeWindow);
    Pictures p;
    for (int i = 1; i <= 8; ++i)
        makePicture(
            p.state.ActorPicturesDir + u"Jane Roe/" + QString::number(i) + u".png", { 40, 30 });
    makePicture(p.state.ActorPicturesDir + u"John Doe/only.png", { 30, 40 });

    QTimer::singleShot(0, p.windows.get(), [&] {
        if (closeWindow)
            p.windows->galleryWindow()->close();
        else
            p.windows->actorGalleryCommand(u"John Doe"_qs);
    });
    p.windows->actorGalleryCommand(u"Jane Roe"_qs);

    if (closeWindow) {
        QTRY_VERIFY(!p.windows->galleryWindow());
        // The list survives the window; the next gallery builds a new one.
        QCOMPARE(p.windows->galleryState().GalleryPictures.size(), 8);
        p.windows->actorGalleryCommand(u"John Doe"_qs);
    }
    Form_Gallery &gallery = p.gallery();
    QCOMPARE(gallery.heading(), u"John Doe"_qs);
    QCOMPARE(visibleSlots(gallery), QStringList { u"1"_qs });
    QCOMPARE(gallery.status(), QString());
    QCOMPARE(gallery.cursor().shape(), Qt::ArrowCursor);
}

// Pictures are shown whatever the case of their extension; the gallery takes every file.
void TestPictureWindows::galleryTakesEveryExtensionCase()
{
    Pictures p;
    const QString folder = p.state.MoviePicturesDir + u"Night Train/";
    const QStringList names { u"a.JPG"_qs, u"b.jpeg"_qs, u"c.Jpg"_qs, u"d.JPEG"_qs, u"e.PNG"_qs };
    for (const QString &name : names) {
        // Written as JPEG (PNG for the last) whatever the name says.
        QDir().mkpath(folder);
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(folder + name, name.startsWith(u'e') ? "PNG" : "JPEG"));
    }
    p.windows->movieGalleryCommand(u"Night Train"_qs);
    QStringList expected;
    for (const QString &name : names)
        expected.append(folder + name);
    QCOMPARE(p.windows->galleryState().GalleryPictures, expected);
    QCOMPARE(
        visibleSlots(p.gallery()), (QStringList { u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs }));
    for (int s = 1; s <= 5; ++s)
        QVERIFY(p.gallery().slot(s)->hasPicture());
    QCOMPARE(p.gallery().status(), QString());
}

// The cover, gallery and viewer windows can be resized and maximised: their pictures scale
// with the window, keeping their proportions and places, and the status line keeps its height.
// A cover shown again for the same group keeps the user's size; another group takes its own.
void TestPictureWindows::windowsScaleWithTheirSize()
{
    Pictures p;
    makePicture(p.state.DVDCoversDir + u"Film-front.jpg", { 600, 400 });
    p.windows->coverCommand(u"Film"_qs, QString(), u"DVD"_qs);
    Form_Cover &cover = p.cover();
    QVERIFY(cover.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(cover.minimumSize(), QSize(853, 392));
    QCOMPARE(cover.box(Front)->geometry(), QRect(32, 16, 483, 326));
    auto *status = cover.findChild<QWidget *>(u"Cover_Status"_qs);
    const int statusHeight = status->height();
    cover.resize(853 * 2, 392 * 2);
    QTRY_COMPARE(cover.box(Front)->geometry(), QRect(64, 32, 966, 652));
    QCOMPARE(status->height(), statusHeight);
    QVERIFY(status->width() > 1000);
    QVERIFY(cover.rect().contains(status->geometry()));
    // Wider than the drawn proportions: the layout is centred.
    cover.resize(853 * 2 + 200, 392 * 2);
    QTRY_COMPARE(cover.box(Front)->geometry(), QRect(164, 32, 966, 652));
    p.windows->coverCommand(u"Film"_qs, QString(), u"DVD"_qs);
    QCOMPARE(cover.size(), QSize(853 * 2 + 200, 392 * 2));
    p.windows->coverCommand(u"Film"_qs, QString(), u"DivX"_qs);
    QCOMPARE(cover.size(), QSize(853, 638));

    const QString folder = p.state.ActorPicturesDir + u"Jane Roe/";
    makePicture(folder + u"1.png", { 1000, 500 });
    p.windows->actorGalleryCommand(u"Jane Roe"_qs);
    Form_Gallery &gallery = p.gallery();
    QVERIFY(nearRect(gallery.slot(1)->geometry(), QRect(16, 102, 169, 85)));
    const QSize drawn = gallery.size();
    QCOMPARE(gallery.minimumSize(), drawn);
    gallery.resize(drawn * 3 / 2);
    QTRY_VERIFY(nearRect(gallery.slot(1)->geometry(), QRect(24, 153, 254, 127)));
    QVERIFY(nearRect(gallery.frame(1)->geometry(),
        QRect(QPointF(8 * 1.5, 40 * 1.5).toPoint(), QSize(185, 209) * 3 / 2)));

    QVERIFY(p.windows->ShowPicture(folder + u"1.png"_qs));
    Form_Image *viewer = p.windows->imageWindow();
    QCOMPARE(viewer->picture()->geometry(), QRect(0, 0, 1000, 500));
    viewer->resize(viewer->size() * 2);
    QTRY_COMPARE(viewer->picture()->geometry().size(), QSize(2000, 1000));
    QCOMPARE(viewer->picture()->pictureRect(), viewer->picture()->rect());
}

// With the external program chosen but none set, a picture opens in the internal viewer
// without a message; a program that is set but missing is still reported.
void TestPictureWindows::internalViewerWithoutProgram()
{
    Pictures p;
    const QString path = p.dir.path(u"still.png"_qs);
    makePicture(path, { 50, 40 });
    p.state.UseInternalViewer = false;
    p.state.PictureProgram.clear();
    p.windows->OpenPicture(path);
    QVERIFY(p.windows->imageWindow() && p.windows->imageWindow()->isVisible());
    QCOMPARE(p.scripted.messages.shown.size(), 0);
    QCOMPARE(p.scripted.process.started.size(), 0);

    p.windows->imageWindow()->dismiss();
    p.state.PictureProgram = p.dir.path(u"no-viewer"_qs);
    p.windows->OpenPicture(path);
    QCOMPARE(p.scripted.messages.texts(),
        QStringList { QString::fromLatin1(PictureProgram::NotFoundMessage) });
    QVERIFY(!p.windows->imageWindow()->isVisible());
}

// The viewer's placement in pixels, fixed: the window's position and inner size and the
// picture box inside it. A big picture lies whole inside the window.
void TestPictureWindows::viewerLayout_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("inner");
    QTest::addColumn<QRect>("box");

    QTest::newRow("fits") << QSize(1024, 768) << QSize(300, 200) << true << QPoint(359, 271)
                          << QSize(300, 200) << QRect(0, 0, 300, 200);
    QTest::newRow("exact fit") << QSize(1024, 768) << QSize(1024, 768 - 27) << true << QPoint(-3, 0)
                               << QSize(1024, 741) << QRect(0, 0, 1024, 741);
    QTest::newRow("too high, portrait")
        << QSize(1024, 768) << QSize(500, 900) << false << QPoint(0, 0) << QSize(1017, 715)
        << QRect(313, 0, 397, 715);
    QTest::newRow("too wide, landscape")
        << QSize(800, 600) << QSize(1600, 500) << false << QPoint(0, 0) << QSize(793, 547)
        << QRect(13, 166, 773, 242);
    QTest::newRow("4000 x 3000 photo")
        << QSize(1920, 1080) << QSize(4000, 3000) << false << QPoint(0, 0) << QSize(1913, 1027)
        << QRect(276, 0, 1369, 1027);
}

void TestPictureWindows::viewerLayout()
{
    QFETCH(QSize, screen);
    QFETCH(QSize, picture);
    QFETCH(bool, fits);
    Pictures p;
    p.scripted.screen.size = screen;
    const QString path = p.dir.path(u"photos/big one.png"_qs);
    makePicture(path, picture);

    QVERIFY(p.windows->ShowPicture(path));
    Form_Image *viewer = p.windows->imageWindow();
    QVERIFY(viewer && viewer->isVisible());
    QCOMPARE(viewer->windowTitle(), u"Reeldex - big one.png"_qs);
    // A picture that fits is shown at its natural size; whether it fits or not, it fills its
    // box.
    QCOMPARE(viewer->picture()->size() == picture, fits);
    QCOMPARE(viewer->picture()->pictureRect(), viewer->picture()->rect());
    QTEST(viewer->pos(), "position");
    QTEST(viewer->size(), "inner");
    QTEST(viewer->picture()->geometry(), "box");
    QVERIFY(QRect(QPoint(0, 0), viewer->size()).contains(viewer->picture()->geometry()));
    QVERIFY(viewer->picture()->hasPicture());
}

// Any key (not a modifier alone) or a click on the picture hides the viewer and empties it;
// the window is kept.
void TestPictureWindows::viewerCloses()
{
    Pictures p;
    const QString path = p.dir.path(u"a.png"_qs);
    makePicture(path, { 120, 80 });
    QVERIFY(p.windows->ShowPicture(path));
    Form_Image *viewer = p.windows->imageWindow();

    QTest::keyClick(viewer, Qt::Key_Shift);
    QVERIFY(viewer->isVisible());
    QTest::keyClick(viewer, Qt::Key_A);
    QVERIFY(!viewer->isVisible());
    QVERIFY(!viewer->picture()->hasPicture());

    QVERIFY(p.windows->ShowPicture(path));
    QCOMPARE(p.windows->imageWindow(), viewer);
    QTest::mouseClick(viewer->picture(), Qt::LeftButton);
    QVERIFY(!viewer->isVisible());
    QVERIFY(!viewer->picture()->hasPicture());
}

void TestPictureWindows::keyboardReachesPictures_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("chain");
    QTest::newRow("DVD cover") << u"cover"_qs << QStringList { u"Image_Front"_qs, u"Image_CD1"_qs };
    QStringList gallery;
    for (int s = 1; s <= 8; ++s)
        gallery.append(u"Image_Actor(" + QString::number(s) + u')');
    QTest::newRow("gallery, first of two pages")
        << u"gallery"_qs << gallery + QStringList { u"Image_NEXT"_qs };
    QTest::newRow("gallery, last page")
        << u"gallery, last page"_qs << QStringList { u"Image_Actor(1)"_qs, u"Image_BACK"_qs };
    // Any key closes the viewer, Tab too: it has nothing to move to.
    QTest::newRow("viewer") << u"viewer"_qs << QStringList();
}

// Tab moves through the pictures and the page buttons in the order they are laid out, and
// Space on a picture opens it as a click does.
void TestPictureWindows::keyboardReachesPictures()
{
    QFETCH(QString, window);
    QFETCH(QStringList, chain);
    Pictures p;
    QWidget *form = nullptr;
    if (window == u"cover") {
        makePicture(p.state.DVDCoversDir + u"Film-front.jpg", { 600, 400 });
        p.windows->coverCommand(u"Film"_qs, QString(), u"DVD"_qs);
        form = &p.cover();
    } else if (window.startsWith(u"gallery")) {
        for (int i = 1; i <= 9; ++i)
            makePicture(
                p.state.MoviePicturesDir + u"Film/" + QString::number(i) + u".png", { 80, 60 });
        p.windows->movieGalleryCommand(u"Film"_qs);
        form = &p.gallery();
        if (window.endsWith(u"last page"))
            QTest::mouseClick(p.gallery().nextButton(), Qt::LeftButton);
    } else {
        makePicture(p.dir.path(u"a.png"_qs), { 120, 80 });
        QVERIFY(p.windows->ShowPicture(p.dir.path(u"a.png"_qs)));
        form = p.windows->imageWindow();
    }
    QVERIFY(form->isVisible());
    QCOMPARE(tabChain(form), chain);
    if (chain.isEmpty())
        return;
    auto *first = form->findChild<PictureBox *>(chain.first());
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(p.windows->imageWindow() && p.windows->imageWindow()->isVisible());
    QCOMPARE(p.windows->imageWindow()->picture()->hasPicture(), true);
    QVERIFY(p.scripted.messages.shown.isEmpty());
}

void TestPictureWindows::viewerRefusesUnloadableFile()
{
    Pictures p;
    const QString gone = p.dir.path(u"gone.jpg"_qs);
    QVERIFY(!p.windows->ShowPicture(gone));
    QCOMPARE(p.scripted.messages.shown.size(), 1);
    QVERIFY(p.scripted.messages.last().startsWith(u"Cannot show the picture " + gone));
    QVERIFY(!p.windows->imageWindow());
    QVERIFY(!QGuiApplication::overrideCursor());
}

// View Cover and Image Gallery of the main window read the editor as typed, with their
// refusals, and use the folders of the settings file.
void TestPictureWindows::mainWindowCommands()
{
    TempProgram dir;
    const QString covers = dir.path(u"covers/"_qs);
    const QString movies = dir.path(u"movies/"_qs);
    dir.write(u"Reeldex.cfg"_qs,
        "DVD:" + covers.toUtf8() + "\r\nMOVIE:" + movies.toUtf8() + "\r\nSHOWER:INT\r\n");
    makePicture(covers + u"The_Film-front.jpg", { 300, 200 });
    makePicture(movies + u"The Film/still.png", { 300, 200 });

    ScriptedServices scripted;
    AppState state;
    state.programFolder = dir.folder();
    Class_myDB db;
    Form_Main main(state, db, scripted.services());
    main.start();
    main.waitForBackup();
    PictureWindows pictures(state, scripted.services(), &main);
    connectPictureCommands(main, pictures);

    auto click = [&](const char *name) {
        QWidget *w = main.findChild<QWidget *>(QString::fromLatin1(name));
        QVERIFY2(w, name);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->click();
        else
            QTest::mouseClick(w, Qt::LeftButton);
    };
    auto *title = main.findChild<QLineEdit *>(u"Text_Movie_Title"_qs);
    auto *support = main.findChild<QComboBox *>(u"Combo_Support"_qs);
    QVERIFY(title && support);

    title->setText(u"  "_qs);
    click("Command_Cover");
    click("Label_Gallery");
    QCOMPARE(
        scripted.messages.texts(), (QStringList { u"Select a movie!"_qs, u"Select a movie!"_qs }));
    QVERIFY(!pictures.coverWindow() && !pictures.galleryWindow());

    title->setText(u"The Film"_qs);
    support->setCurrentIndex(-1);
    if (support->isEditable())
        support->setEditText(QString());
    click("Label_Cover");
    QCOMPARE(scripted.messages.last(), u"Select a support!"_qs);

    support->setCurrentText(u"DVD"_qs);
    click("Command_Cover");
    QVERIFY(pictures.coverWindow() && pictures.coverWindow()->isVisible());
    QCOMPARE(
        pictures.coverWindow()->rememberedPath(Front), QString(covers + u"The_Film-front.jpg"));

    click("Command_Gallery");
    QVERIFY(pictures.galleryWindow() && pictures.galleryWindow()->isVisible());
    QCOMPARE(
        pictures.galleryState().GalleryPictures, QStringList { movies + u"The Film/still.png" });
    QCOMPARE(scripted.messages.shown.size(), 3);
}

// The filmography window's Image Gallery refuses an empty name and opens the person's folder.
void TestPictureWindows::filmographyGallery()
{
    Pictures p;
    Class_myDB db;
    Form_Filmography filmography(p.state, db, p.scripted.services());
    connectFilmographyGallery(filmography, *p.windows);
    auto *name = filmography.findChild<QLineEdit *>(u"Text_Name"_qs);
    auto *command = filmography.findChild<QWidget *>(u"Image_Gallery"_qs);
    QVERIFY(name && command);
    auto click = [&] {
        if (auto *button = qobject_cast<QAbstractButton *>(command))
            button->click();
        else
            QTest::mouseClick(command, Qt::LeftButton);
    };

    name->setText(u" "_qs);
    click();
    QCOMPARE(p.scripted.messages.texts(), QStringList { u"Select an actor!"_qs });
    makePicture(p.state.ActorPicturesDir + u"Jane Roe/portrait.png", { 30, 40 });
    name->setText(u"Jane Roe"_qs);
    click();
    QVERIFY(p.windows->galleryWindow() && p.gallery().isVisible());
    QCOMPARE(p.gallery().heading(), u"Jane Roe"_qs);
    QCOMPARE(p.scripted.messages.shown.size(), 1);
}

// Each window as rendered shows its pictures where their boxes are (no other control drawn
// over them): the cover in the front box of the DivX window, nothing of it in the DVD window
// that has none, and each gallery picture in its own slot. The PNGs are left beside the test,
// to look at.
void TestPictureWindows::renderWindows()
{
    Pictures p;
    const QColor cover(0x70, 0x30, 0x30);
    makePicture(p.state.DivXCoversDir + u"Night_Train-front.jpg", { 500, 500 }, cover);
    // A point in the part of a box's picture that is not white (the lower right quarter).
    const auto shown = [](QWidget *window, const QImage &image, PictureBox *box) {
        const QRect r = box->pictureRect();
        return colourAt(
            image, window, box, r.topLeft() + QPoint(r.width() * 3 / 4, r.height() * 3 / 4));
    };
    p.windows->coverCommand(u"Night Train"_qs, QString(), u"DivX"_qs);
    QImage image = p.cover().grab().toImage();
    QVERIFY2(closeColours(shown(&p.cover(), image, p.box(Front)), cover),
        qPrintable(shown(&p.cover(), image, p.box(Front)).name()));
    QVERIFY(image.save(u"picture-cover-divx.png"_qs));
    p.windows->coverCommand(u"Night Train"_qs, QString(), u"DVD"_qs);
    image = p.cover().grab().toImage();
    QVERIFY(!closeColours(shown(&p.cover(), image, p.box(Front)), cover));
    QVERIFY(image.save(u"picture-cover-dvd.png"_qs));

    const QString folder = p.state.ActorPicturesDir + u"Jane Roe/";
    const QList<QSize> sizes { { 400, 300 }, { 300, 400 }, { 300, 300 }, { 600, 200 }, { 200, 300 },
        { 320, 240 }, { 240, 320 }, { 500, 300 }, { 100, 100 } };
    const auto colour = [](int i) { return QColor::fromHsv(i * 40, 120, 200); };
    for (int i = 0; i < sizes.size(); ++i)
        makePicture(folder + QString::number(i) + u".png", sizes[i], colour(i));
    p.windows->actorGalleryCommand(u"Jane Roe"_qs);
    image = p.gallery().grab().toImage();
    for (int slot = 1; slot <= Gallery::PageSize; ++slot) {
        const QColor drawn = shown(&p.gallery(), image, p.gallery().slot(slot));
        QVERIFY2(closeColours(drawn, colour(slot - 1)),
            qPrintable(u"slot %1: %2"_qs.arg(slot).arg(drawn.name())));
    }
    QVERIFY(image.save(u"picture-gallery.png"_qs));

    QVERIFY(p.windows->ShowPicture(p.placeholder("IMG_FrontDVD.gif")));
    QVERIFY(p.windows->imageWindow()->grab().save(u"picture-viewer.png"_qs));
}

QTEST_MAIN(TestPictureWindows)
#include "tst_picturewindows.moc"
