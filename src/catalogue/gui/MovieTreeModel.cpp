/*
 * Serves the listed movies to a Qt view by entry number: a row is first translated through the
 * order list, and the number found there indexes the entry texts, the image keys and the details
 * alike. The three lists are replaced together inside one model reset, so a view never sees rows
 * of one list with details of another. Icons arrive separately and can change without a reset; the
 * blank icon is derived from them and made again on demand.
 */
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
    // An empty model has no last row to name, so nothing is announced then.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), { Qt::DecorationRole });
}

void MovieTreeModel::setEntries(ListEntries entries, QList<int> order, QStringList details)
{
    beginResetModel();
    m_entries = std::move(entries);
    // entryAt indexes the order without a check, so a list of another length is dropped and the
    // rows fall back to file order. The entries are moved in first: the sizes compared are the new
    // ones.
    m_order = order.size() == m_entries.size() ? std::move(order) : QList<int>();
    m_details = details.size() == m_entries.size() ? std::move(details) : QStringList();
    endResetModel();
}

QStringList MovieTreeModel::texts() const
{
    if (m_order.isEmpty())
        return m_entries.texts();
    QStringList texts;
    texts.reserve(m_entries.size());
    for (int entry : m_order)
        texts.append(m_entries.text(entry));
    return texts;
}

int MovieTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant MovieTreeModel::data(const QModelIndex &index, int role) const
{
    // Also turns away an index of another model or beyond the last row, before the lists are
    // indexed with it.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const qsizetype entry = entryAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        const QString text = m_entries.text(entry);
        // Details go by entry number, not by row: with the order {2, 0, 1}, row 0 shows entry 2
        // and m_details[2].
        if (m_details.isEmpty() || m_details[entry].isEmpty())
            return text;
        return QString(text + QStringLiteral("   \u2014  ") + m_details[entry]);
    }
    case EntryTextRole:
        return m_entries.text(entry);
    case Qt::DecorationRole: {
        // A support without an icon ("Blu-ray") gets a blank one of the same size: every row
        // keeps the height and the text column of the rows with icons (the view sizes all
        // rows like the first).
        const QString key = m_entries.imageKey(entry);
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
