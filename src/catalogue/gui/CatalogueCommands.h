#pragma once

#include "platform/Services.h"

#include <QObject>

#include <functional>

class QWidget;
struct AppState;

// New DB and Open DB: choose a movie catalogue file and take it into use (backup, tree,
// settings). The people catalogue never changes.
class CatalogueCommands : public QObject
{
    Q_OBJECT
public:
    // `refreshTree` rebuilds the movie tree from the catalogue now in use.
    CatalogueCommands(AppState &state, const Services &services, std::function<void()> refreshTree,
        QObject *parent);

    void newCatalogue();
    void openCatalogue();

private:
    bool takeCatalogueIntoUse(const QString &path, QString previousPath);
    void inform(const QString &text);

    AppState &m_state;
    Services m_services;
    std::function<void()> m_refreshTree;
};
