#pragma once

#include "engine/Class_myDB.h"
#include "engine/PathChecks.h"

#include <QObject>

#include <functional>

class QAbstractItemView;
class QWidget;

// Notices when the movie catalogue on disk is no longer the file the movie tree was built
// from (another program, or a second start of this one, changed it) and has the tree rebuilt
// before the next command that relies on it: when the main window becomes active, before a
// click or a key in the tree acts on its rows (that press is then taken by the rebuild, as
// the rows under it have moved), and before an export takes the tree's entries.
class CatalogueWatch : public QObject
{
public:
    CatalogueWatch(QWidget *window, QAbstractItemView *tree, std::function<QString()> path,
        std::function<void()> rebuild);

    // The tree was (re)built from the file with this stamp.
    void treeBuilt(const FileIO::FileStamp &stamp) { m_built = stamp; }
    // This program changed the catalogue and kept the tree: when the tree was built from the
    // very file the change read, it still lists the new file.
    void changedHere(const Class_myDB::ChangeStamps &change);
    // Rebuilds the tree when the catalogue changed on disk; true when it did.
    bool refreshIfChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QAbstractItemView *m_tree;
    // Kept from the start: while the tree is destroyed its events still arrive here, and
    // asking the half-destroyed tree for its viewport then is undefined.
    QWidget *m_viewport;
    std::function<QString()> m_path;
    std::function<void()> m_rebuild;
    FileIO::FileStamp m_built;
};
