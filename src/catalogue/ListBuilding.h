#pragma once

#include "engine/Class_myDB.h"

struct AppState;

// The movie tree's entries: "support  title" with the support's icon key, under the movie filter.
ListSpec movieTreeSpec(const AppState &state);
// The name list's entries: the person's name, under the name filter (the list sorts itself).
ListSpec nameListSpec(const AppState &state);

Result<ListEntries> RefreshMovieTree(Class_myDB &db, const AppState &state);
// While the movie tree lists the lent movies: who has each entry's movie and since when
// ("lent to Ann Example since 12/01/2026"), by entry number. Empty under any other filter, and
// when the catalogue cannot be read (the entries are then shown without it).
QStringList lentMovieDetails(Class_myDB &db, const AppState &state, const ListEntries &entries);
Result<ListEntries> RefreshNameList(Class_myDB &db, const AppState &state);

// Support and title of a movie tree entry text ("DVD  Title").
struct TreeEntryKey
{
    QString support;
    QString title;
};
TreeEntryKey splitTreeEntry(const QString &text);
// Every way of reading an entry's support and title, in the order to try them: split at the
// first space (the title trimmed), then at each double space, the separator the tree puts
// between the two, for a support that holds a space itself ("Blu ray  Title").
QList<TreeEntryKey> treeEntryKeys(const QString &text);
