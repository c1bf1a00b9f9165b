#pragma once

#include "pictures/Gallery.h"
#include "platform/Services.h"

#include <QObject>
#include <QPointer>

struct AppState;
class Form_Cover;
class Form_Gallery;
class Form_Image;
class QWidget;

// The cover archive, the gallery and the picture viewer of one program run. Each window is
// created on first use and shown modeless; Escape (or a click, for the viewer) hides it and
// keeps it, the frame's close box destroys it and the next use creates it afresh. The gallery
// state lives here so it survives the gallery window.
class PictureWindows : public QObject
{
    Q_OBJECT
public:
    // `windowParent` (the main window) owns the windows, so they close with it; may be null.
    PictureWindows(AppState &state, Services services, QWidget *windowParent = nullptr);
    ~PictureWindows() override;

    // The View Cover command: refuses an empty (trimmed) title with "Select a movie!" and an
    // empty (trimmed) support with "Select a support!", then calls ShowCover.
    void coverCommand(const QString &title, const QString &originalTitle, const QString &support);
    // The Image Gallery command of the main window: refuses an empty (trimmed) title with
    // "Select a movie!", then shows MoviePicturesDir + title + "/" under the untrimmed title.
    void movieGalleryCommand(const QString &title);
    // The Image Gallery command of the filmography window: refuses an empty (trimmed) name with
    // "Select an actor!", then shows ActorPicturesDir + name + "/" under the untrimmed name.
    void actorGalleryCommand(const QString &name);

    // Shows the covers of a movie by its support's group.
    void ShowCover(const QString &title, const QString &originalTitle, const QString &support);
    // Lists the folder `myDir` and shows its first page under `myTitle`. False (with the
    // user told why) when the folder is missing or empty; the gallery then stays as it was.
    bool ShowGallery(const QString &myTitle, const QString &myDir);
    // Fills the eight slots for the current page and sets the navigation buttons.
    void ShowGalleryPage();
    // Shows a picture in the viewer or hands it to the picture program, by the settings.
    void OpenPicture(const QString &path);
    // Shows a picture in the viewer, at natural size or fitted to the screen. False (with the
    // user told why) when the file cannot be read as a picture; no window is then shown.
    bool ShowPicture(const QString &path);

    // The windows, or null while not created (or after their close box destroyed them).
    Form_Cover *coverWindow() const;
    Form_Gallery *galleryWindow() const;
    Form_Image *imageWindow() const;
    const Gallery::State &galleryState() const { return m_galleryState; }

private:
    Form_Cover *ensureCover();
    Form_Gallery *ensureGallery();
    Form_Image *ensureImage();
    QSizeF screenTwips() const;
    void centre(QWidget *window, const QSizeF &outerTwips) const;

    AppState &m_state;
    Services m_services;
    QPointer<QWidget> m_windowParent;
    QPointer<Form_Cover> m_cover;
    QPointer<Form_Gallery> m_gallery;
    QPointer<Form_Image> m_image;
    Gallery::State m_galleryState;
    // Bumped by every display, so a display interrupted by a newer one (while it lets the
    // window system run) stops instead of overwriting it.
    quint64 m_coverRun = 0;
    quint64 m_pageRun = 0;
};
