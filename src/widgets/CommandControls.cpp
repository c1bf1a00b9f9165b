/*
 * Builds the small controls the windows are assembled from: picture buttons, clickable captions,
 * and named input fields. stackedCommand() and inlineCommand() put a button and a caption into one
 * cell of a row and return both; they connect nothing, so the caller must handle the clicks of
 * each. Widgets belong to the given parent, and their object names let other code find them.
 */
#include "widgets/CommandControls.h"

#include "widgets/Artwork.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    // Every press sets this anew, so pressing another button while the left one is held cancels
    // the click.
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // As with a push button, the click counts only when it began here and the pointer is still
    // over the label on release; dragging away cancels it.
    const bool run = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, with the flag already cleared, so that nothing of the label is used after the
    // receivers have run.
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
    // Reachable with the Tab key, but a mouse click leaves the keyboard focus in the field the
    // user was editing.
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

CommandPair stackedCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, QWidget *parent)
{
    auto *button = makePictureButton(buttonName, Artwork::commandIcon(role), 32, caption, parent);
    auto *label = makeCaptionLabel(labelName, caption, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *cell = new QVBoxLayout;
    cell->setSpacing(1);
    cell->addWidget(button, 0, Qt::AlignHCenter);
    cell->addWidget(label, 0, Qt::AlignHCenter);
    // Stretch 1 gives the cells of the row equal shares of spare width; inlineCommand() passes
    // none.
    row->addLayout(cell, 1);
    return { button, label };
}

CommandPair inlineCommand(QBoxLayout *row, const QString &buttonName, const QString &labelName,
    const QString &role, const QString &caption, int iconSide, QWidget *parent)
{
    auto *button
        = makePictureButton(buttonName, Artwork::commandIcon(role), iconSide, caption, parent);
    auto *label = makeCaptionLabel(labelName, caption, parent);
    auto *cell = new QHBoxLayout;
    cell->setSpacing(2);
    cell->addWidget(button);
    cell->addWidget(label);
    row->addLayout(cell);
    return { button, label };
}

// A tip "Add" with Ctrl+N becomes "Add (Ctrl+N)". The key is appended to the current tip, so call
// this once per control, after its tip is set.
void showShortcutInToolTip(QWidget *control, const QKeySequence &shortcut)
{
    const QString key = shortcut.toString(QKeySequence::NativeText);
    const QString tip = control->toolTip();
    control->setToolTip(tip.isEmpty() ? key : tip + QStringLiteral(" (") + key + u')');
}

QLineEdit *namedLineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

QComboBox *namedComboBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is stored as typed: no completion from the list, and without a completer
    // the box matches its entries case-sensitively, so leaving it never swaps "dvd" for "DVD".
    combo->setCompleter(nullptr);
    combo->addItems(items);
    // Adding entries to an empty box selects the first one, so the selection is cleared after
    // addItems(); otherwise a new field would start with a value nobody chose.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
    return combo;
}

QLabel *fieldLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // An ampersand in the text marks a shortcut letter that moves the focus to the buddy.
    label->setBuddy(buddy);
    return label;
}
