/*
 * Draws an image in a widget and turns mouse and keyboard input into the one signal clicked(). The
 * setters for the picture, stretch and border store a value and ask for a repaint, and
 * paintEvent() draws from those values: picture, border, then focus frame on top.
 */
#include "pictures/gui/PictureBox.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void PictureBox::clearPicture()
{
    m_picture = QImage();
    update();
}

void PictureBox::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

void PictureBox::setBorder(bool border)
{
    m_border = border;
    update();
}

void PictureBox::setClickable(bool clickable)
{
    // The focus policy doubles as the clickable flag, which keyPressEvent() tests. Mouse clicks
    // are reported either way.
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
}

QRect PictureBox::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    if (!m_stretch)
        return QRect(QPoint(0, 0), m_picture.size());
    // A 400 x 200 picture in a 100 x 100 box is fitted to 100 x 50 and starts at (0, 25).
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void PictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        if (m_stretch) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(pictureRect(), m_picture);
        } else {
            painter.drawImage(QPoint(0, 0), m_picture);
        }
    }
    if (m_border) {
        painter.setPen(palette().color(QPalette::Dark));
        // An outline drawn on rect() itself would lose its right and bottom edges, which fall one
        // pixel outside.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    // The box the keyboard is on is framed in the highlight colour.
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The 2 pixel pen is centred on its line, so an inset of 1 keeps its full width inside the
        // box.
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void PictureBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so that one is masked out; with Ctrl,
    // Alt or Shift the key goes to the base class.
    if (focusPolicy() != Qt::NoFocus && activates
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Holding the key clicks once. Repeats are still accepted, so they don't travel on to the
        // parent window.
        if (!event->isAutoRepeat())
            emit clicked();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press and a left release inside the box, so dragging out before letting
    // go cancels it.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

QCursor pictureCursor()
{
    const QPixmap image(QStringLiteral(":/pictures/Cursor_Picture.png"));
    if (image.isNull())
        return QCursor(Qt::PointingHandCursor);
    // The hot spot is the centre of the glass.
    return QCursor(image, 12, 12);
}
