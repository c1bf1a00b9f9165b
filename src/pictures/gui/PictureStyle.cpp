/*
 * Provides window flags and a ready-made status label, so windows using them look alike.
 */
#include "pictures/gui/PictureStyle.h"

#include <QLabel>

namespace PictureStyle {

Qt::WindowFlags resizableWindowFlags()
{
    // CustomizeWindowHint drops the default title bar hints, so each wanted one is named.
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::WindowMinMaxButtonsHint;
}

QLabel *makeStatusLabel(QWidget *parent, const QString &objectName)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    // File names are shown literally, even if they contain something like <b>.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0xff, 0xff, 0xe1));
    // Set together with the background, so a light system text colour can't end up on light
    // yellow.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // A long path is cut rather than widening the label.
    label->setMinimumWidth(1);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return label;
}

} // namespace PictureStyle
