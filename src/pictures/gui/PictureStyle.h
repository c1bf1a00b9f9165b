#pragma once

#include <QString>
#include <Qt>

class QLabel;
class QWidget;

// Looks shared by the picture windows.
namespace PictureStyle {

// A window the user can resize and maximise, with the usual title bar buttons.
Qt::WindowFlags resizableWindowFlags();

// A bordered status label with a light yellow background and centred text.
QLabel *makeStatusLabel(QWidget *parent, const QString &objectName);

} // namespace PictureStyle
