#pragma once

#include <QWidget>

class PictureBox;
class ScaledLayout;

// The picture viewer: one picture on a black background, scaled with the window. A click on the
// picture or any key hides the window and releases the picture; the window itself is kept for the
// next one.
class Form_Image : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Image(QWidget *parent = nullptr);

    PictureBox *picture() const { return m_picture; }
    // Sizes the window's inner area and places the picture in it, in pixels; the user can then
    // resize or maximise the window and the picture scales with it. A maximised window stays
    // maximised.
    void showPicture(const QSize &inner, const QRect &picture);
    // Hides the window and empties Image_PIC.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PictureBox *m_picture = nullptr;
    ScaledLayout *m_layout;
};
