/*
 * Compares the catalogue file's current stamp with the one the tree was built from and runs the
 * rebuild callback when they differ. Event filters on the window, the tree and its viewport
 * trigger the check.
 */
#include "catalogue/gui/CatalogueWatch.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QWidget>

CatalogueWatch::CatalogueWatch(QWidget *window, QAbstractItemView *tree,
    std::function<QString()> path, std::function<void()> rebuild)
    : QObject(window)
    , m_window(window)
    , m_tree(tree)
    , m_viewport(tree->viewport())
    , m_path(std::move(path))
    , m_rebuild(std::move(rebuild))
{
    window->installEventFilter(this);
    tree->installEventFilter(this);
    m_viewport->installEventFilter(this);
}

void CatalogueWatch::changedHere(const Class_myDB::ChangeStamps &change)
{
    // If the stamps differ, the tree was already out of date before this change: m_built stays
    // old, so the next check rebuilds.
    if (change.before == m_built)
        m_built = change.after;
}

bool CatalogueWatch::refreshIfChanged()
{
    if (FileIO::stampOf(m_path()) == m_built)
        return false;
    // The callback must end in treeBuilt(), or m_built stays old and each later check rebuilds
    // again.
    m_rebuild();
    return true;
}

bool CatalogueWatch::eventFilter(QObject *watched, QEvent *event)
{
    // Only pointers are compared: a watched object may be in its destructor.
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        refreshIfChanged();
    else if ((watched == m_tree && event->type() == QEvent::KeyPress)
        || (watched == m_viewport && event->type() == QEvent::MouseButtonPress))
        return refreshIfChanged();
    return QObject::eventFilter(watched, event);
}
