#include "catalogue/gui/MovieTreeModel.h"

#include <QPixmap>

MovieTreeModel::MovieTreeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

const QIcon &MovieTreeModel::blankIcon() const
{
    if (m_blank.isNull()) {
        // As large as the largest icon: a view draws an icon smaller, never larger, than this.
        QSize size(64, 64);
        for (const QIcon &icon : std::as_const(m_icons)) {
            for (const QSize &available : icon.availableSizes())
                size = size.expandedTo(available);
        }
        QPixmap transparent(size);
        transparent.fill(Qt::transparent);
        m_blank = QIcon(transparent);
    }
    return m_blank;
}

void MovieTreeModel::setIcons(QHash<QString, QIcon> icons)
{
    m_icons = std::move(icons);
    m_blank = QIcon();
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
        // A support without an icon ("Blu-ray") gets a blank one of the same size: every row
        // keeps the height and the text column of the rows with icons (the view sizes all
        // rows like the first).
        const QString key = m_entries.imageKey(index.row());
        const auto it = key.trimmed().isEmpty() ? m_icons.constEnd() : m_icons.constFind(key);
        return it == m_icons.constEnd() ? QVariant(blankIcon()) : QVariant(*it);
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
