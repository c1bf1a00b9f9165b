#pragma once

#include "engine/Class_myDB.h"

#include <QAbstractListModel>
#include <QHash>
#include <QIcon>

// The entries of the movie tree as a flat model: one row per listed record, its text
// "support  title" and the icon of its support.
class MovieTreeModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit MovieTreeModel(QObject *parent = nullptr);

    // Icons by support key; entries whose key has no icon show a blank one of the same size.
    void setIcons(QHash<QString, QIcon> icons);
    void setEntries(ListEntries entries);
    const ListEntries &entries() const { return m_entries; }
    QStringList texts() const { return m_entries.texts(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    const QIcon &blankIcon() const;

    ListEntries m_entries;
    QHash<QString, QIcon> m_icons;
    mutable QIcon m_blank;
};
