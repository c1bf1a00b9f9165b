/*
 * Forwards the picture commands of the main window and the filmography window to the picture
 * windows. The main window's texts are looked up by widget name when the signal arrives, so
 * nothing is kept between clicks.
 */
#include "ui/PictureWiring.h"

#include "people/gui/Form_Filmography.h"
#include "pictures/gui/PictureWindows.h"
#include "ui/Form_Main.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

QString lineText(const Form_Main &main, const char *name)
{
    // A missing widget gives an empty text and no error, so these names must match the object
    // names in the editor.
    const auto *edit = main.findChild<QLineEdit *>(QString::fromLatin1(name));
    return edit ? edit->text() : QString();
}

QString supportText(const Form_Main &main)
{
    const auto *combo = main.findChild<QComboBox *>(QStringLiteral("Combo_Support"));
    return combo ? combo->currentText() : QString();
}

} // namespace

void connectPictureCommands(Form_Main &main, PictureWindows &pictures)
{
    QPointer<Form_Main> form(&main);
    // With `pictures` as the receiver, the connection ends with it, and the captured reference is
    // not used afterwards.
    QObject::connect(&main, &Form_Main::coverRequested, &pictures, [form, &pictures] {
        if (form)
            pictures.coverCommand(lineText(*form, "Text_Movie_Title"),
                lineText(*form, "Text_Original_Title"), supportText(*form));
    });
    QObject::connect(&main, &Form_Main::galleryRequested, &pictures, [form, &pictures] {
        if (form)
            pictures.movieGalleryCommand(lineText(*form, "Text_Movie_Title"));
    });
}

void connectFilmographyGallery(Form_Filmography &filmography, PictureWindows &pictures)
{
    QObject::connect(&filmography, &Form_Filmography::galleryRequested, &pictures,
        &PictureWindows::actorGalleryCommand);
}
