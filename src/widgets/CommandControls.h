#pragma once

#include <QLabel>
#include <QToolButton>

class QBoxLayout;
class QComboBox;
class QLineEdit;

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

// A picture button with its caption label; both run the same command.
struct CommandPair
{
    QToolButton *button;
    ClickLabel *label;
};

// A command with its caption label under the picture, added to `row` as one stretching cell.
CommandPair stackedCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, QWidget *parent);
// A small command with its caption label beside the picture, added to `row`.
CommandPair inlineCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, int iconSide, QWidget *parent);

template <typename Receiver, typename Slot>
void connectCommand(const CommandPair &command, Receiver *receiver, Slot slot)
{
    QObject::connect(command.button, &QToolButton::clicked, receiver, slot);
    QObject::connect(command.label, &ClickLabel::clicked, receiver, slot);
}

// Adds the shortcut's text to a command's tooltip ("Add / Modify (Ctrl+S)").
void showShortcutInToolTip(QWidget *control, const QKeySequence &shortcut);

// Field controls of the editors: a line edit and an editable combo box with their object
// names (the combo box stores exactly what is typed), and a caption label for a field.
QLineEdit *namedLineEdit(const QString &name, QWidget *parent);
QComboBox *namedComboBox(const QString &name, const QStringList &items, QWidget *parent);
QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent);
