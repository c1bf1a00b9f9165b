#pragma once

#include "platform/Services.h"

#include <QObject>

#include <functional>

class QWidget;
struct AppState;

// New DB and Open DB: choose a movie catalogue file and take it into use (backup, tree,
// settings). The people catalogue never changes, and no file of the program's own (the people
// catalogue, Reeldex.cfg, a backup or temporary file of a catalogue) is taken as a movie
// catalogue.
class CatalogueCommands : public QObject
{
    Q_OBJECT
public:
    // `refreshTree` rebuilds the movie tree from the catalogue now in use. `releaseEditor`
    // offers to save a modified movie and empties the editor; false stops the command.
    CatalogueCommands(AppState &state, const Services &services, std::function<void()> refreshTree,
        std::function<bool()> releaseEditor, QObject *parent);

    void newCatalogue();
    void openCatalogue();

    // The refusal when `path` is one of the program's own files and cannot be a movie
    // catalogue; "" when it may be one.
    static QString ownFileRefusal(const AppState &state, const QString &path);

private:
    bool takeCatalogueIntoUse(const QString &path, QString previousPath);
    void inform(const QString &text);

    AppState &m_state;
    Services m_services;
    std::function<void()> m_refreshTree;
    std::function<bool()> m_releaseEditor;
};
