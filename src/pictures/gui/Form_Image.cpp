/*
 * Builds a black window around one picture box and hands its placement to a scaling layout. The
 * caller puts the image into the box first; showPicture() then sets the design size, the window
 * size and the box's place, in that order. A click in the box and a key press both end in
 * dismiss().
 */
#include "pictures/gui/Form_Image.h"

#include "pictures/gui/PictureBox.h"
#include "pictures/gui/PictureStyle.h"
#include "pictures/gui/ScaledLayout.h"

#include <QIcon>
#include <QKeyEvent>

namespace {
// The viewer shrinks no further than this; the picture scales down with it.
const QSize SmallestSize(160, 120);
} // namespace

Form_Image::Form_Image(QWidget *parent)
    : QWidget(parent, PictureStyle::resizableWindowFlags())
    , m_layout(new ScaledLayout(this))
{
    setObjectName(QStringLiteral("Form_Image"));
    setWindowTitle(QStringLiteral("Reeldex"));
    setWindowIcon(QIcon(QStringLiteral(":/pictures/Viewer_Icon.png")));
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    m_picture = new PictureBox(this);
    m_picture->setObjectName(QStringLiteral("Image_PIC"));
    m_picture->setCursor(pictureCursor());
    connect(m_picture, &PictureBox::clicked, this, &Form_Image::dismiss);
    m_layout->setSmallestSize(SmallestSize);
}

void Form_Image::showPicture(const QSize &inner, const QRect &picture)
{
    m_layout->setDesignSize(inner);
    // A picture area smaller than the limit lowers it, side by side: 100 x 300 gives a minimum of
    // 100 x 120, so resize() can still reach the exact size.
    setMinimumSize(SmallestSize.boundedTo(inner));
    if (!isMaximized() && !isFullScreen())
        resize(inner);
    // Recomputes scale and origin now, since place() maps with them. A maximised window keeps its
    // size here, so no resize would refresh them first.
    m_layout->activate();
    m_layout->place(m_picture, QRectF(picture));
}

void Form_Image::dismiss()
{
    hide();
    m_picture->clearPicture();
}

void Form_Image::keyPressEvent(QKeyEvent *event)
{
    // Any key closes the viewer, not only Escape; a modifier pressed on its own does not.
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        QWidget::keyPressEvent(event);
        return;
    default:
        break;
    }
    dismiss();
    event->accept();
}
