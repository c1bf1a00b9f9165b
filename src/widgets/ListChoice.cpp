#include "widgets/ListChoice.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>

ListChoice::ListChoice(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &ListChoice::selectionChanged);
    connect(view, &QAbstractItemView::clicked, this, &ListChoice::clicked);
    view->viewport()->installEventFilter(this);
    m_selected = current();
}

QModelIndex ListChoice::current() const
{
    const QModelIndexList rows = m_view->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

void ListChoice::restore()
{
    const QPersistentModelIndex target = m_previous;
    select(target);
    // The view may still apply the selection it was making when the handler ran (a key press
    // selects its row again after moving to it): that is not a choice, and once the event is
    // done the row put back is selected again.
    m_holding = true;
    QMetaObject::invokeMethod(
        this,
        [this, target] {
            m_holding = false;
            if (QPersistentModelIndex(current()) != target)
                select(target);
        },
        Qt::QueuedConnection);
}

void ListChoice::select(const QModelIndex &index)
{
    Mute mute(*this);
    QItemSelectionModel *model = m_view->selectionModel();
    if (index.isValid())
        model->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        model->clear();
    m_selected = index;
}

bool ListChoice::eventFilter(QObject *watched, QEvent *event)
{
    // A press starts a new click: it either changes the selection (reported at once) or
    // clicks the selected row (reported by the click that follows).
    if (event->type() == QEvent::MouseButtonPress)
        m_changedSincePress = false;
    return QObject::eventFilter(watched, event);
}

void ListChoice::selectionChanged()
{
    if (m_muted || m_holding)
        return;
    const QModelIndex now = current();
    if (QPersistentModelIndex(now) == m_selected)
        return;
    m_previous = m_selected;
    m_selected = now;
    m_changedSincePress = true;
    report();
}

void ListChoice::clicked(const QModelIndex &index)
{
    // The press already reported its selection change; a click on the selected row is a
    // choice of its own.
    if (m_changedSincePress) {
        m_changedSincePress = false;
        return;
    }
    if (m_muted || !index.isValid())
        return;
    m_previous = m_selected;
    report();
}

void ListChoice::report()
{
    // What the handler does to the list (refilling it, putting a selection back) is its own
    // doing, not another choice.
    Mute mute(*this);
    emit chosen();
}

ListChoice::Mute::Mute(ListChoice &choice)
    : m_choice(choice)
    , m_was(choice.m_muted)
{
    m_choice.m_muted = true;
}

ListChoice::Mute::~Mute()
{
    m_choice.m_muted = m_was;
    // What the program selected meanwhile is the list's state from now on.
    m_choice.m_selected = m_choice.current();
}
