#pragma once

#include "engine/ListEntries.h"

#include <QList>
#include <QString>

// The orders the movie tree can show its entries in. File order is the catalogue's own; the
// others sort without regard to case, entries that compare equal keeping their file order.
enum class TreeOrder { File, Title, SupportThenTitle };

// The name an order is remembered by ("file", "title", "support"), and back; an unknown name
// is file order.
QString treeOrderName(TreeOrder order);
TreeOrder treeOrderFromName(const QString &name);

// The entries' numbers in the order to show them; empty for file order.
QList<int> sortedTreeRows(const ListEntries &entries, TreeOrder order);
