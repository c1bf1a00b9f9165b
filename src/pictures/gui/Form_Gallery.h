#pragma once

#include "pictures/Gallery.h"

#include <QWidget>

#include <array>

class PictureBox;
class QLabel;
class ScaledLayout;

// The picture gallery: eight thumbnail slots in two rows over decorative frames, the name of
// the movie or person above them, and back/next buttons around the status line and the page
// number. The window can be resized and maximised: everything in it scales alike. The window
// only shows what it is given; PictureWindows lists the folder and loads the pictures.
class Form_Gallery : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Gallery(QWidget *parent = nullptr);

    void setHeading(const QString &text);
    QString heading() const;
    // Slot 1 to 8 (Image_Actor(1) … Image_Actor(8)).
    PictureBox *slot(int slot) const;
    PictureBox *frame(int slot) const;
    PictureBox *backButton() const { return m_back; }
    PictureBox *nextButton() const { return m_next; }
    void setStatus(const QString &text);
    QString status() const;
    // Places a slot at its picture's rectangle, in pixels at the window's drawn size; the
    // slot scales with the window like everything else.
    void placeSlot(int slot, const QRect &rect);
    // "page 2 of 3" beside the status line.
    void setPageText(const QString &text);
    QString pageText() const;

    // Releases the pictures of all slots and hides them.
    void releaseSlots();

signals:
    void nextClicked();
    void backClicked();
    void slotClicked(int slot);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_heading = nullptr;
    std::array<PictureBox *, Gallery::PageSize> m_slots {};
    std::array<PictureBox *, Gallery::PageSize> m_frames {};
    PictureBox *m_back = nullptr;
    PictureBox *m_next = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_page = nullptr;
    ScaledLayout *m_layout;
};
