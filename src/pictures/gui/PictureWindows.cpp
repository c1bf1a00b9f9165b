#include "pictures/gui/PictureWindows.h"

#include "engine/Paths.h"
#include "pictures/CoverLookup.h"
#include "pictures/PictureGeometry.h"
#include "pictures/PictureProgram.h"
#include "pictures/gui/Form_Cover.h"
#include "pictures/gui/Form_Gallery.h"
#include "pictures/gui/Form_Image.h"
#include "pictures/gui/PictureBox.h"
#include "pictures/gui/PictureFile.h"
#include "shell/AppState.h"

#include <QCoreApplication>
#include <QGuiApplication>

// The artwork is compiled into reeldex_gui, a static library: its resources are registered
// by name so the linker keeps them.
static void initPictureResources()
{
    Q_INIT_RESOURCE(pictures);
}

using namespace PictureGeometry;

namespace {

// Used when the screen service reports no size.
constexpr QSize FallbackScreen { 1024, 768 };

// Covers and gallery pictures are decoded at up to twice the size they are drawn at (never
// above their own), so they stay sharp when the user enlarges or maximises the window.
constexpr int RoomToGrow = 2;

// The application's busy pointer for the lifetime of the object.
class BusyPointer
{
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { release(); }
    void release()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
        m_active = false;
    }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool m_active = true;
};

// A picture is decoded at the size it is drawn at, in device pixels.
QSize devicePixels(QSize logical, const QWidget *widget)
{
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    return QSize(qCeil(logical.width() * ratio), qCeil(logical.height() * ratio));
}

QString cannotShowStatus(const QStringList &paths)
{
    if (paths.isEmpty())
        return {};
    return u"Cannot show " + paths.join(QStringLiteral(", "));
}

void showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

PictureWindows::PictureWindows(AppState &state, Services services, QWidget *windowParent)
    : m_state(state)
    , m_services(services)
    , m_windowParent(windowParent)
{
    initPictureResources();
}

PictureWindows::~PictureWindows()
{
    delete m_cover.data();
    delete m_gallery.data();
    delete m_image.data();
}

Form_Cover *PictureWindows::coverWindow() const
{
    return m_cover.data();
}

Form_Gallery *PictureWindows::galleryWindow() const
{
    return m_gallery.data();
}

Form_Image *PictureWindows::imageWindow() const
{
    return m_image.data();
}

void PictureWindows::coverCommand(
    const QString &title, const QString &originalTitle, const QString &support)
{
    if (title.trimmed().isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Select a movie!"), u'I');
        return;
    }
    if (support.trimmed().isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Select a support!"), u'I');
        return;
    }
    ShowCover(title, originalTitle, support);
}

void PictureWindows::movieGalleryCommand(const QString &title)
{
    if (title.trimmed().isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Select a movie!"), u'I');
        return;
    }
    ShowGallery(title, Gallery::galleryFolder(m_state.MoviePicturesDir, title));
}

void PictureWindows::actorGalleryCommand(const QString &name)
{
    if (name.trimmed().isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Select an actor!"), u'I');
        return;
    }
    ShowGallery(name, Gallery::galleryFolder(m_state.ActorPicturesDir, name));
}

// ---- Cover archive ---------------------------------------------------------------------

Form_Cover *PictureWindows::ensureCover()
{
    if (!m_cover) {
        m_cover = new Form_Cover(m_windowParent);
        m_cover->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_cover, &Form_Cover::pictureClicked, this, &PictureWindows::OpenPicture);
    }
    return m_cover;
}

void PictureWindows::ShowCover(
    const QString &title, const QString &originalTitle, const QString &support)
{
    const quint64 run = ++m_coverRun;
    QPointer<Form_Cover> form = ensureCover();
    form->setStatus(QStringLiteral("Loading cover... please wait..."));
    QCoreApplication::processEvents();
    if (!form || run != m_coverRun)
        return; // closed, or a newer display took over

    form->box(Front)->hide();
    form->releasePictures();

    const auto group = CoverLookup::supportGroup(support);
    if (!group) {
        // A window already on screen is emptied rather than left half-cleared.
        form->clearAll();
        form->setStatus(QString());
        m_services.messages->ShowMessage(CoverLookup::unsupportedSupportMessage(support), u'I');
        return;
    }

    const CoverLayout layout = coverLayout(*group);
    if (form->applyLayout(*group))
        centre(form, layout.window);
    // DVD and Blu-ray covers appear while they load; the other groups show the window when
    // complete.
    const bool showFirst
        = *group == CoverGroup::DVD || *group == CoverGroup::BluRay || *group == CoverGroup::UHD;
    if (showFirst)
        showWindow(form);

    CoverLookup::restorePlaceholders(m_state.programFolder);
    const auto paths = CoverLookup::findCovers(m_state, *group, title, originalTitle);
    QStringList failed;
    for (int i = 0; i < CoverBoxCount; ++i) {
        const QString &path = paths[size_t(i)];
        if (path.isEmpty())
            continue;
        PictureBox *box = form->box(CoverBox(i));
        const QSize shown = devicePixels(box->size() * RoomToGrow, box);
        // Read no larger than the box needs, keeping the picture's proportions.
        const LoadedPicture picture = loadPicture(
            path, [&](QSize natural) { return natural.scaled(shown, Qt::KeepAspectRatio); });
        form->setRememberedPath(CoverBox(i), path);
        if (picture.ok()) {
            box->setPicture(picture.image);
        } else {
            box->clearPicture();
            failed.append(path);
        }
    }
    if (!showFirst)
        showWindow(form);

    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
        if (!form || run != m_coverRun)
            return;
    }
    form->setStatus(cannotShowStatus(failed));
}

// ---- Gallery ---------------------------------------------------------------------------

Form_Gallery *PictureWindows::ensureGallery()
{
    if (!m_gallery) {
        m_gallery = new Form_Gallery(m_windowParent);
        m_gallery->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_gallery, &Form_Gallery::nextClicked, this, [this] {
            if (!m_galleryState.hasNext())
                return;
            ++m_galleryState.GalleryPage;
            ShowGalleryPage();
        });
        connect(m_gallery, &Form_Gallery::backClicked, this, [this] {
            if (!m_galleryState.hasBack() || m_galleryState.GalleryPage <= 1)
                return;
            --m_galleryState.GalleryPage;
            ShowGalleryPage();
        });
        connect(m_gallery, &Form_Gallery::slotClicked, this, [this](int slot) {
            const QString path = m_galleryState.pictureAt(slot);
            if (!path.isEmpty())
                OpenPicture(path);
        });
        centre(m_gallery, galleryWindowSize());
    }
    return m_gallery;
}

bool PictureWindows::ShowGallery(const QString &myTitle, const QString &myDir)
{
    auto listed = Gallery::listPictures(myDir);
    if (!listed) {
        m_services.messages->ShowMessage(listed.error(), u'I');
        return false;
    }
    m_galleryState.GalleryPictures = std::move(listed).value();
    m_galleryState.GalleryPage = 1;

    Form_Gallery *form = ensureGallery();
    form->setHeading(myTitle);
    form->backButton()->hide();
    form->nextButton()->hide();
    showWindow(form);
    ShowGalleryPage();
    return true;
}

void PictureWindows::ShowGalleryPage()
{
    const quint64 run = ++m_pageRun;
    QPointer<Form_Gallery> form = m_gallery;
    if (!form)
        return;
    form->setCursor(Qt::WaitCursor);
    // The page is filled from a copy: the list may be replaced while events are processed,
    // and the newer display then takes over.
    const Gallery::State page = m_galleryState;
    form->setPageText(Gallery::pageText(page));
    QStringList failed;
    for (int s = 1; s <= Gallery::PageSize; ++s) {
        PictureBox *slot = form->slot(s);
        slot->setBorder(false);
        const QString path = page.pictureAt(s);
        if (path.isEmpty()) {
            slot->clearPicture();
            slot->hide();
            continue;
        }
        form->setStatus(u"Loading " + path);
        QCoreApplication::processEvents();
        if (!form || run != m_pageRun)
            return;

        slot->hide();
        const LoadedPicture picture = loadPicture(path, [&](QSize natural) {
            return devicePixels(
                twipsToPixels(gallerySlot(s, pixelsToTwips(natural))).size() * RoomToGrow, slot);
        });
        if (!picture.ok()) {
            // The slot stays empty; the status names the file afterwards.
            slot->clearPicture();
            failed.append(path);
            continue;
        }
        slot->setStretch(true);
        slot->setPicture(picture.image);
        form->placeSlot(s, twipsToPixels(gallerySlot(s, pixelsToTwips(picture.natural))));
        slot->show();
    }
    form->setStatus(cannotShowStatus(failed));
    form->nextButton()->setVisible(page.hasNext());
    form->backButton()->setVisible(page.hasBack());
    form->unsetCursor();
}

// ---- Viewer and picture program --------------------------------------------------------

void PictureWindows::OpenPicture(const QString &path)
{
    // Without a picture program of its own, the user sees the picture in the internal viewer
    // rather than a message sending them to the settings.
    if (m_state.UseInternalViewer || m_state.PictureProgram.trimmed().isEmpty()) {
        ShowPicture(path);
        return;
    }
    PictureProgram::openExternally(m_state, *m_services.messages, *m_services.process, path);
}

Form_Image *PictureWindows::ensureImage()
{
    if (!m_image) {
        m_image = new Form_Image(m_windowParent);
        m_image->setAttribute(Qt::WA_DeleteOnClose);
    }
    return m_image;
}

bool PictureWindows::ShowPicture(const QString &path)
{
    BusyPointer busy;
    const QSizeF screen = screenTwips();
    const QWidget *reference = m_image ? static_cast<QWidget *>(m_image) : m_windowParent.data();
    const LoadedPicture picture = loadPicture(path, [&](QSize natural) {
        const ViewerLayout layout = viewerLayout(pixelsToTwips(natural), screen);
        return layout.fits ? natural
                           : devicePixels(twipsToPixels(layout.picture).size(), reference);
    });
    if (!picture.ok()) {
        busy.release();
        m_services.messages->ShowMessage(
            u"Cannot show the picture " + path + u": " + picture.error, u'I');
        return false;
    }

    const ViewerLayout layout = viewerLayout(pixelsToTwips(picture.natural), screen);
    Form_Image *form = ensureImage();
    form->setWindowTitle(u"Reeldex - " + Paths::fileName(path));
    PictureBox *box = form->picture();
    // A picture that fits fills its box exactly at first; it is drawn stretched either way, so
    // it scales when the user resizes the window.
    box->setStretch(true);
    box->setPicture(picture.image);
    form->showPicture(
        twipsToPixels(innerSize(layout.window.size())), twipsToPixels(layout.picture));
    if (!form->isMaximized())
        form->move(twipsToPixels(layout.window).topLeft());
    showWindow(form);
    return true;
}

// ---- Placement -------------------------------------------------------------------------

QSizeF PictureWindows::screenTwips() const
{
    QSize size = m_services.screen ? m_services.screen->screenSize() : QSize();
    if (size.isEmpty())
        size = FallbackScreen;
    return pixelsToTwips(size);
}

void PictureWindows::centre(QWidget *window, const QSizeF &outerTwips) const
{
    const QSizeF screen = screenTwips();
    const QPointF topLeft(
        (screen.width() - outerTwips.width()) / 2, (screen.height() - outerTwips.height()) / 2);
    window->move(twipsToPixels(QRectF(topLeft, outerTwips)).topLeft());
}
