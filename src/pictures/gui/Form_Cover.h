#pragma once

#include "pictures/PictureGeometry.h"

#include <QWidget>

#include <array>
#include <optional>

class PictureBox;
class QLabel;
class ScaledLayout;

// The cover archive: the front cover, back cover and disc labels of one movie, laid out by
// the group of its support. The window only shows what it is given; PictureWindows finds and
// loads the pictures.
class Form_Cover : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Cover(QWidget *parent = nullptr);

    // Lays out Cover_Status and the group's boxes for the group's window size and shows those
    // boxes; the boxes the group does not use are hidden and emptied. The window takes the
    // group's size unless it is on screen with the same group already (the user's size is
    // kept) or maximised; the boxes scale with the window. True when the window was sized.
    bool applyLayout(PictureGeometry::CoverGroup group);

    PictureBox *box(PictureGeometry::CoverBox which) const;
    // The path of the file shown in a box (a cover file or a placeholder), or empty.
    QString rememberedPath(PictureGeometry::CoverBox which) const;
    void setRememberedPath(PictureGeometry::CoverBox which, const QString &path);

    void setStatus(const QString &text);
    QString status() const;

    // Releases the pictures of all four boxes and forgets their paths.
    void releasePictures();
    // Hides every box as well.
    void clearAll();

signals:
    // A click on a box that holds a remembered path.
    void pictureClicked(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::array<PictureBox *, PictureGeometry::CoverBoxCount> m_boxes {};
    std::array<QString, PictureGeometry::CoverBoxCount> m_paths;
    QLabel *m_status = nullptr;
    ScaledLayout *m_layout;
    std::optional<PictureGeometry::CoverGroup> m_group;
};
