/*
 * Keeps a movie's cast as plain text rows in a list and edits them one at a time through two
 * boxes. Choosing a row splits its text into the boxes and turns modify mode on; the button or
 * Enter then joins the boxes again and replaces the selected row, or appends one when the mode is
 * off. The mode flag lives in the shared AppState, so it is set through setModifyMode, which keeps
 * the button's caption in step. Adding, replacing and removing end in modified(), while setItems
 * and clearAll do not emit it, so filling the list does not count as an edit here.
 */
#include "catalogue/gui/CastList.h"

#include "catalogue/MovieRecord.h"
#include "shell/AppState.h"
#include "widgets/CommandControls.h"
#include "widgets/ListChoice.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString AddCaption = QStringLiteral(">>  ADD  <<");
const QString ModifyCaption = QStringLiteral(">>  MODIFY  <<");

} // namespace

CastList::CastList(AppState &state, const Services &services, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_services(services)
{
    // Creation order is the tab order: the boxes, the button, the list, then its commands.
    m_actor = namedLineEdit(QStringLiteral("Text_ActorADD"), this);
    m_character = namedLineEdit(QStringLiteral("Text_CharacterADD"), this);
    m_castAdd = new QPushButton(AddCaption, this);
    m_castAdd->setObjectName(QStringLiteral("Command_Cast_ADD"));
    // Measured for the longer caption plus 24 pixels of margin, so the boxes beside the button
    // keep their width when the caption switches.
    m_castAdd->setMinimumWidth(m_castAdd->fontMetrics().horizontalAdvance(ModifyCaption) + 24);
    m_cast = new QListWidget(this);
    m_cast->setObjectName(QStringLiteral("List_Cast"));
    m_cast->setSelectionMode(QAbstractItemView::SingleSelection);
    m_cast->setUniformItemSizes(true);
    m_cast->setMinimumHeight(96);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    // The two entry boxes with their captions under them, then the button.
    auto *entry = new QGridLayout;
    entry->setHorizontalSpacing(6);
    entry->setVerticalSpacing(0);
    entry->addWidget(m_actor, 0, 0);
    entry->addWidget(m_character, 0, 1);
    entry->addWidget(m_castAdd, 0, 2);
    auto *actorCaption = new QLabel(QStringLiteral("Actor"), this);
    auto *characterCaption = new QLabel(QStringLiteral("Character"), this);
    for (QLabel *small : { actorCaption, characterCaption }) {
        QFont f = small->font();
        // Scaled from the label's own font: 10 points become 8.5.
        f.setPointSizeF(f.pointSizeF() * 0.85);
        small->setFont(f);
    }
    entry->addWidget(actorCaption, 1, 0);
    entry->addWidget(characterCaption, 1, 1);
    layout->addLayout(entry);

    auto *commands = new QVBoxLayout;
    commands->setSpacing(4);
    const CommandPair remove = inlineCommand(commands, QStringLiteral("Command_Cast_REMOVE"),
        QStringLiteral("Label_Cast_REMOVE"), QStringLiteral("remove"), QStringLiteral("Remove"), 20,
        this);
    const CommandPair filmography = inlineCommand(commands, QStringLiteral("Command_Filmography"),
        QStringLiteral("Label_Filmography"), QStringLiteral("filmography"),
        QStringLiteral("Filmography"), 20, this);
    commands->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(8);
    listRow->addWidget(m_cast, 1);
    listRow->addLayout(commands);
    layout->addLayout(listRow, 1);

    connectCommand(remove, this, &CastList::castRemove);
    connectCommand(filmography, this, &CastList::filmographyRequested);
    connect(m_castAdd, &QPushButton::clicked, this, &CastList::castAdd);
    connect(m_actor, &QLineEdit::returnPressed, this, &CastList::castAdd);
    connect(m_character, &QLineEdit::returnPressed, this, &CastList::castAdd);
    m_castChoice = new ListChoice(m_cast);
    connect(m_castChoice, &ListChoice::chosen, this, &CastList::castRowChosen);
    // Both boxes report their focus changes to eventFilter, which moves the button's default look.
    m_actor->installEventFilter(this);
    m_character->installEventFilter(this);
}

bool CastList::eventFilter(QObject *watched, QEvent *event)
{
    // While the cursor is in a cast entry box, Enter runs Cast ADD: show it as the default.
    if ((watched == m_actor || watched == m_character)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_castAdd->setDefault(event->type() == QEvent::FocusIn);
    // The event is only observed: passing it on lets the box handle its focus as usual.
    return QWidget::eventFilter(watched, event);
}

QStringList CastList::items() const
{
    QStringList items;
    for (int row = 0; row < m_cast->count(); ++row)
        items.append(m_cast->item(row)->text());
    return items;
}

void CastList::setItems(const QStringList &items)
{
    m_actor->clear();
    m_character->clear();
    // The mode ends together with the old rows, since clearing the list also drops the row it
    // would have replaced.
    setModifyMode(false);
    m_cast->clear();
    m_cast->addItems(items);
}

void CastList::clearAll()
{
    m_actor->clear();
    m_character->clear();
    // If modify mode is still on after this, castAdd finds no selected row and appends the item.
    m_cast->clear();
}

void CastList::setModifyMode(bool on)
{
    m_state.CastModifyMode = on;
    m_castAdd->setText(on ? ModifyCaption : AddCaption);
}

void CastList::castAdd()
{
    // A blank actor is refused here because MakeCastItem would return "" for it and the list would
    // get an empty row.
    if (m_actor->text().trimmed().isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Insert the actor!"), u'I');
        return;
    }
    const QString item = MakeCastItem(m_actor->text(), m_character->text());
    if (m_state.CastModifyMode) {
        setModifyMode(false);
        const QList<QListWidgetItem *> selected = m_cast->selectedItems();
        // The list may have been refilled since the row was chosen: the item becomes a new row.
        if (selected.isEmpty())
            m_cast->addItem(item);
        else
            selected.first()->setText(item);
        // The invalid index stands for no row: with the mode off again, the replaced row should
        // not stay selected.
        m_castChoice->select(QModelIndex());
    } else {
        m_cast->addItem(item);
    }
    m_actor->clear();
    m_character->clear();
    emit modified();
}

void CastList::castRemove()
{
    const QList<QListWidgetItem *> selected = m_cast->selectedItems();
    if (selected.isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Select an actor!"), u'I');
        return;
    }
    {
        // Taking out the current row can make the list move to a neighbour. Unmuted, that could
        // run castRowChosen, which would fill the boxes with the neighbour and turn modify mode
        // on. The block keeps the mute alive until the selection is cleared.
        const ListChoice::Mute mute(*m_castChoice);
        // takeItem hands the item over to the caller, so it must be deleted here.
        delete m_cast->takeItem(m_cast->row(selected.first()));
        m_cast->clearSelection();
    }
    m_actor->clear();
    m_character->clear();
    setModifyMode(false);
    emit modified();
}

void CastList::castRowChosen()
{
    // Without a selected row there is no text to split; the boxes and the mode stay as they are.
    if (m_cast->selectedItems().isEmpty())
        return;
    const CastItem parts = SplitCastItem(m_cast->selectedItems().first()->text());
    m_actor->setText(parts.actor);
    m_character->setText(parts.character);
    // From here castAdd replaces this row. Nothing has changed yet, so modified() is not emitted.
    setModifyMode(true);
}
