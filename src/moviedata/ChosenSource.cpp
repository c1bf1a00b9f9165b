/*
 * Turns the data source setting into an opened index, or into a successful null pointer for any
 * other value.
 */
#include "moviedata/ChosenSource.h"

#include "moviedata/MovieIndex.h"
#include "shell/AppState.h"

#include <QFileInfo>

bool LocalIndexChosen(const AppState &state)
{
    return state.MovieDataSource == QLatin1StringView(LocalIndexSource);
}

bool LocalIndexBuilt(const AppState &state)
{
    // Tests only that a regular file is there; whether it is a usable index shows when it is
    // opened.
    return !state.MovieIndexPath.isEmpty() && QFileInfo(state.MovieIndexPath).isFile();
}

Result<std::shared_ptr<MovieDataSource>> OpenChosenSource(const AppState &state)
{
    if (!LocalIndexChosen(state))
        return std::shared_ptr<MovieDataSource>();
    auto index = std::make_shared<MovieIndex>();
    if (Status s = index->open(state.MovieIndexPath); !s)
        return s;
    return std::shared_ptr<MovieDataSource>(std::move(index));
}
