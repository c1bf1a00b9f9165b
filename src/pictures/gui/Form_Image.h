#pragma once

#include <QWidget>

class PictureBox;

// The picture viewer: one picture on a black background. A click on the picture or any key
// hides the window and releases the picture; the window itself is kept for the next one.
class Form_Image : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Image(QWidget *parent = nullptr);

    PictureBox *picture() const { return m_picture; }
    // Hides the window and empties Image_PIC.
    void dismiss();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    PictureBox *m_picture = nullptr;
};
