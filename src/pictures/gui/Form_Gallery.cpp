/*
 * Builds the gallery window once and leaves it to be refilled for each page. Every child is placed
 * through one ScaledLayout, in pixels of the drawn size converted from twips. Clicks go out as
 * signals, a slot's with its number, because the window holds neither the list of pictures nor the
 * current page. Slots and page buttons start hidden and are not shown again here, so the code that
 * fills the window has to show them. Escape and closing both empty the slots but leave the
 * heading, frames and page text as they were.
 */
#include "pictures/gui/Form_Gallery.h"

#include "pictures/PictureGeometry.h"
#include "pictures/gui/PictureBox.h"
#include "pictures/gui/PictureStyle.h"
#include "pictures/gui/ScaledLayout.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

using namespace PictureGeometry;

namespace {

// Makes a page button out of a picture box: the image is stretched over the given place, which is
// in twips. The button comes back hidden and unconnected, so the caller has to connect its click.
PictureBox *makeButton(ScaledLayout *layout, QWidget *parent, const QString &name,
    const QString &image, const QString &tip, const QRectF &place)
{
    auto *button = new PictureBox(parent);
    button->setObjectName(name);
    button->setPicture(QImage(image));
    button->setStretch(true);
    button->setCursor(pictureCursor());
    button->setToolTip(tip);
    button->setClickable(true);
    layout->place(button, QRectF(twipsToPixels(place)));
    button->hide();
    return button;
}

} // namespace

Form_Gallery::Form_Gallery(QWidget *parent)
    : QWidget(parent, PictureStyle::resizableWindowFlags())
    , m_layout(new ScaledLayout(this))
{
    setObjectName(QStringLiteral("Form_Gallery"));
    setWindowTitle(QStringLiteral("Reeldex - Gallery"));
    // The window starts at its drawn size, which is also its smallest; the pictures, their
    // frames and the buttons grow with it.
    const QSize design = twipsToPixels(innerSize(galleryWindowSize()));
    // 12375 x 8550 twips outside leave 12275 x 8150 inside, which rounds to 818 x 543 pixels.
    m_layout->setDesignSize(design);
    setMinimumSize(design);
    resize(design);
    m_layout->activate();
    setFocusPolicy(Qt::StrongFocus);

    m_heading = new QLabel(QStringLiteral("Actor Name"), this);
    m_heading->setObjectName(QStringLiteral("Label_Name"));
    m_heading->setAlignment(Qt::AlignCenter);
    // Plain text keeps a name or title with angle brackets from being read as markup.
    m_heading->setTextFormat(Qt::PlainText);
    QFont font = m_heading->font();
    // A font whose size was set in pixels reports a point size of -1, so its pixel size is
    // enlarged instead. Both branches scale by 1.6: 10 pixels become 10 * 8 / 5 = 16.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.6);
    else
        font.setPixelSize(qMax(1, font.pixelSize()) * 8 / 5);
    font.setBold(true);
    font.setUnderline(true);
    m_heading->setFont(font);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    m_heading->setPalette(palette);
    m_layout->place(m_heading, QRectF(twipsToPixels(galleryTitle())), true);

    const QImage frameImage(QStringLiteral(":/pictures/Gallery_Frame.png"));
    for (int s = 1; s <= Gallery::PageSize; ++s) {
        auto *frame = new PictureBox(this);
        frame->setObjectName(u"Image" + QString::number(s));
        frame->setPicture(frameImage);
        frame->setStretch(true);
        // The cell of slot 1 starts at 240, 720 twips; its frame starts 120 further out at 120,
        // 600, which is pixel 8, 40, and measures 185 x 209 pixels.
        m_layout->place(frame, QRectF(twipsToPixels(galleryFrame(s))));
        m_frames[size_t(s - 1)] = frame;
    }
    // Slots are created after the frames so they lie above them.
    for (int s = 1; s <= Gallery::PageSize; ++s) {
        auto *slot = new PictureBox(this);
        slot->setObjectName(u"Image_Actor(" + QString::number(s) + u')');
        slot->setCursor(pictureCursor());
        slot->setToolTip(tr("Click to open the picture"));
        slot->setClickable(true);
        // The whole cell, 169 x 193 pixels, is only the starting place; placeSlot later gives the
        // slot the rectangle of its picture.
        m_layout->place(slot, QRectF(twipsToPixels(galleryCell(s))));
        slot->hide();
        // The number is captured by value, so each slot goes on reporting its own number, 1 to 8,
        // after the loop has ended.
        connect(slot, &PictureBox::clicked, this, [this, s] { emit slotClicked(s); });
        m_slots[size_t(s - 1)] = slot;
    }

    m_back = makeButton(m_layout, this, QStringLiteral("Image_BACK"),
        QStringLiteral(":/pictures/Gallery_Back.png"), tr("Previous page"), galleryBackButton());
    m_next = makeButton(m_layout, this, QStringLiteral("Image_NEXT"),
        QStringLiteral(":/pictures/Gallery_Next.png"), tr("Next page"), galleryNextButton());
    // Both clicks are passed straight on as the window's own signals; turning the page is up to
    // the receiver.
    connect(m_back, &PictureBox::clicked, this, &Form_Gallery::backClicked);
    connect(m_next, &PictureBox::clicked, this, &Form_Gallery::nextClicked);

    m_status = PictureStyle::makeStatusLabel(this, QStringLiteral("Gallery_Status"));
    m_layout->place(m_status, QRectF(twipsToPixels(galleryStatus())), true);

    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("Label_Page"));
    m_page->setAlignment(Qt::AlignCenter);
    m_page->setTextFormat(Qt::PlainText);
    m_layout->place(m_page, QRectF(twipsToPixels(galleryPageLabel())), true);
}

void Form_Gallery::placeSlot(int slot, const QRect &rect)
{
    // The parameter hides the method of the same name, hence this->. The method clamps the number,
    // so 0 would place slot 1 and 9 would place slot 8.
    m_layout->place(this->slot(slot), QRectF(rect));
}

void Form_Gallery::setPageText(const QString &text)
{
    m_page->setText(text);
}

QString Form_Gallery::pageText() const
{
    return m_page->text();
}

void Form_Gallery::setHeading(const QString &text)
{
    m_heading->setText(text);
}

QString Form_Gallery::heading() const
{
    return m_heading->text();
}

PictureBox *Form_Gallery::slot(int slot) const
{
    // A number out of range gives the nearest slot instead of reading outside the array: 0 gives
    // the first and 12 the eighth.
    return m_slots[size_t(std::clamp(slot, 1, Gallery::PageSize) - 1)];
}

PictureBox *Form_Gallery::frame(int slot) const
{
    return m_frames[size_t(std::clamp(slot, 1, Gallery::PageSize) - 1)];
}

void Form_Gallery::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString Form_Gallery::status() const
{
    return m_status->text();
}

void Form_Gallery::releaseSlots()
{
    for (PictureBox *slot : m_slots) {
        slot->clearPicture();
        // A hidden slot receives no mouse clicks, so slotClicked cannot be sent by hand for a
        // picture that has been released.
        slot->hide();
    }
}

void Form_Gallery::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Released here because hiding the window does not run closeEvent.
        releaseSlots();
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form_Gallery::closeEvent(QCloseEvent *event)
{
    releaseSlots();
    QWidget::closeEvent(event);
}
