#pragma once

#include "engine/Class_myDB.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>

// The entries of the movie tree as a flat model: one row per listed record, its text
// "support  title" and the icon of its support, in file order or in an order given as the
// entries' numbers. An entry may carry a detail shown after its text (the loan of a lent
// movie); EntryTextRole gives the text alone, which names the record.
class MovieTreeModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MovieTreeModel(QObject *parent = nullptr);

    static constexpr int EntryTextRole = Qt::UserRole + 1;

    // Icons by support key; entries whose key has no icon show a blank one of the same size.
    void setIcons(QHash<QString, QIcon> icons);
    // `order` holds every entry's number once, or is empty for file order; `details` is empty
    // or holds one text per entry (by entry number).
    void setEntries(ListEntries entries, QList<int> order = {}, QStringList details = {});
    const ListEntries &entries() const { return m_entries; }
    // The entry texts row by row.
    QStringList texts() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const QIcon &blankIcon() const;
    qsizetype entryAt(int row) const { return m_order.isEmpty() ? row : m_order[row]; }

    ListEntries m_entries;
    QList<int> m_order;
    QStringList m_details;
    QHash<QString, QIcon> m_icons;
    mutable QIcon m_blank;
};
