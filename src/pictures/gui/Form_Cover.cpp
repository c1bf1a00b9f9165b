/*
 * Shows up to four pictures of one movie in boxes whose places depend on the cover group. The
 * constructor builds all the boxes once, and applyLayout afterwards only places, shows or hides
 * them. Beside its picture each box has a remembered path, which a click sends out through
 * pictureClicked. Closing the window drops pictures and paths together, while Escape drops the
 * pictures alone.
 */
#include "pictures/gui/Form_Cover.h"

#include "pictures/gui/PictureBox.h"
#include "pictures/gui/PictureStyle.h"
#include "pictures/gui/ScaledLayout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

using namespace PictureGeometry;

namespace {
constexpr std::array<const char *, CoverBoxCount> BoxNames { "Image_Front", "Image_Back",
    "Image_CD1", "Image_CD2" };
// Names of the dynamic properties that mirror m_paths, in the order of CoverBox, as BoxNames is.
constexpr std::array<const char *, CoverBoxCount> PathNames { "IMG_Path_Front", "IMG_Path_Back",
    "IMG_Path_CD1", "IMG_Path_CD2" };
} // namespace

Form_Cover::Form_Cover(QWidget *parent)
    : QWidget(parent, PictureStyle::resizableWindowFlags())
    , m_layout(new ScaledLayout(this))
{
    setObjectName(QStringLiteral("Form_Cover"));
    setWindowTitle(QStringLiteral("Reeldex - Cover Archive"));
    setFocusPolicy(Qt::StrongFocus);

    for (int i = 0; i < CoverBoxCount; ++i) {
        auto *box = new PictureBox(this);
        box->setObjectName(QString::fromLatin1(BoxNames[size_t(i)]));
        box->setStretch(true);
        box->setBorder(true);
        box->setCursor(pictureCursor());
        box->setToolTip(tr("Click to open the picture"));
        box->setClickable(true);
        box->hide();
        // The path is looked up at the moment of the click, so a later setRememberedPath takes
        // effect without a new connection. A box without a path ignores the click.
        connect(box, &PictureBox::clicked, this, [this, i] {
            if (!m_paths[size_t(i)].isEmpty())
                emit pictureClicked(m_paths[size_t(i)]);
        });
        m_boxes[size_t(i)] = box;
    }

    m_status = PictureStyle::makeStatusLabel(this, QStringLiteral("Cover_Status"));
    applyLayout(CoverGroup::DVD);
    // applyLayout has just shown the DVD boxes; hiding them again lets a new window start without
    // empty bordered boxes.
    for (PictureBox *box : m_boxes)
        box->hide();
}

bool Form_Cover::applyLayout(CoverGroup group)
{
    const CoverLayout layout = coverLayout(group);
    // For a DVD, 12900 x 6285 twips outside leave 12800 x 5885 inside, which rounds to 853 x 392
    // pixels.
    const QSize design = twipsToPixels(innerSize(layout.window));
    // A window on screen showing the same group keeps the size and place the user gave it;
    // otherwise it takes the group's size (a maximised window stays maximised).
    const bool sized = !isVisible() || group != m_group;
    // Stored only after the comparison above, which needs the previous group.
    m_group = group;
    m_layout->setDesignSize(design);
    setMinimumSize(design);
    if (sized && !isMaximized() && !isFullScreen())
        resize(design);
    m_layout->activate();
    m_layout->place(m_status, QRectF(twipsToPixels(layout.status)), true);
    for (int i = 0; i < CoverBoxCount; ++i) {
        PictureBox *box = m_boxes[size_t(i)];
        if (const auto &rect = layout.boxes[size_t(i)]) {
            m_layout->place(box, QRectF(twipsToPixels(*rect)));
            box->show();
        } else {
            box->hide();
            box->clearPicture();
            // The path goes with the picture, so a box the group does not show keeps no file of
            // the movie shown before.
            setRememberedPath(CoverBox(i), QString());
        }
    }
    // Also true for a maximised window that changes group, although its resize was skipped.
    return sized;
}

PictureBox *Form_Cover::box(CoverBox which) const
{
    return m_boxes[size_t(which)];
}

QString Form_Cover::rememberedPath(CoverBox which) const
{
    return m_paths[size_t(which)];
}

void Form_Cover::setRememberedPath(CoverBox which, const QString &path)
{
    m_paths[size_t(which)] = path;
    setProperty(PathNames[size_t(which)], path);
}

void Form_Cover::setStatus(const QString &text)
{
    m_status->setText(text);
}

QString Form_Cover::status() const
{
    return m_status->text();
}

void Form_Cover::releasePictures()
{
    for (int i = 0; i < CoverBoxCount; ++i) {
        m_boxes[size_t(i)]->clearPicture();
        setRememberedPath(CoverBox(i), QString());
    }
}

// The status text and the group stay, so a visible window given the same group again still keeps
// the user's size.
void Form_Cover::clearAll()
{
    releasePictures();
    for (PictureBox *box : m_boxes)
        box->hide();
}

void Form_Cover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape keeps the layout and the remembered paths; only the pictures are released.
        for (PictureBox *box : m_boxes)
            box->clearPicture();
        // Hiding sends no close event, so closeEvent does not run and the paths survive.
        hide();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form_Cover::closeEvent(QCloseEvent *event)
{
    releasePictures();
    QWidget::closeEvent(event);
}
