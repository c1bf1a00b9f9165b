#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Looks shared by the picture windows.
namespace PictureStyle {

// A window with a fixed single border, a title and a close box, without minimize or
// maximize boxes.
Qt::WindowFlags fixedWindowFlags();

// A bordered status label with a light yellow background and centred text.
QLabel *makeStatusLabel(QWidget *parent, const QString &objectName);

} // namespace PictureStyle
