#include "catalogue/gui/MovieTreeModel.h"

MovieTreeModel::MovieTreeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void MovieTreeModel::setIcons(QHash<QString, QIcon> icons)
{
    m_icons = std::move(icons);
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), { Qt::DecorationRole });
}

void MovieTreeModel::setEntries(ListEntries entries)
{
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int MovieTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MovieTreeModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_entries.text(index.row());
    case Qt::DecorationRole: {
        const QString key = m_entries.imageKey(index.row());
        if (key.trimmed().isEmpty())
            return {};
        const auto it = m_icons.constFind(key);
        return it == m_icons.constEnd() ? QVariant() : QVariant(*it);
    }
    default:
        return {};
    }
}

Qt::ItemFlags MovieTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
