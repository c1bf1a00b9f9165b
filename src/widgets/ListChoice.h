#pragma once

#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;

// Turns a list's selection into its click: `chosen` is emitted once whenever the user changes
// the selection, by mouse or by keyboard, and when the user clicks the row that is already
// selected. Selection changes the program makes while a Mute is alive are not reported, so
// handlers can refill or reselect the list without running themselves again.
class ListChoice : public QObject
{
    Q_OBJECT
public:
    // The view's model must be set already.
    explicit ListChoice(QAbstractItemView *view);

    // The row selected now (invalid when none is).
    QModelIndex current() const;
    // Puts back the selection that the last reported change replaced (none when there was
    // none), without reporting it: a handler that abandons the switch calls this. The view's
    // own event may select its row once more; the row put back is selected again as soon as
    // that event is done.
    void restore();
    // Selects a row (or none) without reporting it.
    void select(const QModelIndex &index);

    class Mute
    {
    public:
        explicit Mute(ListChoice &choice);
        ~Mute();
        Mute(const Mute &) = delete;
        Mute &operator=(const Mute &) = delete;

    private:
        ListChoice &m_choice;
        bool m_was;
    };

signals:
    void chosen();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    void clicked(const QModelIndex &index);
    void report();

    QAbstractItemView *m_view;
    QPersistentModelIndex m_previous; // the selection before the last reported change
    QPersistentModelIndex m_selected; // the selection after it
    bool m_muted = false;
    bool m_holding = false; // a put-back selection waits for the view's event to end
    bool m_changedSincePress = false;
};
