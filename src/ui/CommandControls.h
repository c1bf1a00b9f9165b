#pragma once

#include <QLabel>
#include <QToolButton>

// A caption label that runs a command when clicked, like the picture beside it.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(const QString &text, QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// A flat picture button showing one of the program's command icons.
QToolButton *makePictureButton(const QString &objectName, const QIcon &icon, int iconSide,
    const QString &toolTip, QWidget *parent);

// A caption label with its object name, pointing-hand cursor and bold text.
ClickLabel *makeCaptionLabel(const QString &objectName, const QString &text, QWidget *parent);
