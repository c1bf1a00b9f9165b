/*
 * Gives a text label button-like clicks, pairing a left press with a release inside it, and builds
 * the picture buttons and bold captions that commands are attached to.
 */
#include "ui/CommandControls.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Each press overwrites the flag, so a right press during a left hold cancels the click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the label before letting go runs nothing.
    const bool run = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, so no member is touched after the slots run.
    if (run)
        emit clicked();
}

QToolButton *makePictureButton(const QString &objectName, const QIcon &icon, int iconSide,
    const QString &toolTip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSide, iconSide));
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // A mouse click leaves the keyboard focus where it was; Tab still reaches the button.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

ClickLabel *makeCaptionLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *label = new ClickLabel(text, parent);
    label->setObjectName(objectName);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}
