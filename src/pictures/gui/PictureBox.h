#pragma once

#include <QImage>
#include <QWidget>

// A box that shows one picture, at its natural size from the top left corner or scaled to fit
// the box, keeping its proportions and centred in it, with an optional thin border. A left
// click inside it emits clicked(); a box set clickable also takes the keyboard focus (Tab) and
// emits clicked() on Space or Enter, as a button does.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    // Releases the picture: the box becomes empty.
    void clearPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    const QImage &picture() const { return m_picture; }

    // Where the picture is drawn inside the box (empty without a picture).
    QRect pictureRect() const;

    void setStretch(bool stretch);
    bool stretch() const { return m_stretch; }
    void setBorder(bool border);
    bool border() const { return m_border; }
    void setClickable(bool clickable);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_border = false;
    bool m_pressed = false;
};

// The pointer shown over pictures that open on a click (a magnifying glass).
QCursor pictureCursor();
