#pragma once

#include "engine/Class_myDB.h"
#include "platform/Services.h"

#include <QWidget>

class CatalogueWatch;
class ListChoice;
class MovieTreeModel;
class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;
class ClickLabel;
struct AppState;

// The left side of the main window: the movie tree `MovieList` with its support filters, the
// title search and the choice of order. The current filter is the program-wide one, so it
// survives every rebuild; the buttons and the search box show which filter is in force.
class MovieTreePanel : public QWidget
{
    Q_OBJECT
public:
    // `window` is the main window: the tree is rebuilt when it becomes active and the
    // catalogue has changed on disk meanwhile.
    MovieTreePanel(AppState &state, Class_myDB &db, const Services &services, QWidget *window,
        QWidget *parent);

    // Rebuilds the tree from the catalogue under the current filter, in the chosen order.
    void RefreshMovieTree();
    // The entry texts ("support  title") row by row.
    QStringList texts() const;
    int count() const;
    // Rebuilds the tree when the catalogue changed on disk since it was built; true when it
    // did.
    bool refreshIfCatalogueChanged();
    // This program changed the catalogue (see CatalogueWatch::changedHere).
    void changedHere(const Class_myDB::ChangeStamps &change);

    void setMovieFilter(const QString &text, int field);
    void showLentMovies();
    // Puts the cursor in the title search box, its text selected.
    void focusTitleSearch();

    // After a reported choice: puts the previous selection back (the switch was abandoned),
    // or selects the entry with this text when the tree has no selection (a rebuild dropped it).
    void restoreChoice();
    void selectEntryIfNone(const QString &text);
    bool hasSelection() const;

    QListView *view() const { return m_movieList; }

signals:
    // The user chose an entry (click or keyboard); `text` names its record.
    void entryChosen(const QString &text);
    // The tree was rebuilt and lists `count` movies.
    void rebuilt(int count);

private:
    void titleSearch();
    void clearTitleSearch();
    void treeChosen();
    void orderChosen();
    void showFilterInForce();

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    MovieTreeModel *m_model = nullptr;
    CatalogueWatch *m_watch = nullptr;
    ListChoice *m_choice = nullptr;
    QListView *m_movieList = nullptr;
    QLineEdit *m_titleFilter = nullptr;
    QAction *m_searchInForce = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_searchClear = nullptr;
    QComboBox *m_order = nullptr;
    struct FilterCommand
    {
        QString filter;
        QToolButton *button;
        ClickLabel *label;
    };
    QList<FilterCommand> m_filters;
};
