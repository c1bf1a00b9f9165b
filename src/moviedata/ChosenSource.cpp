#include "moviedata/ChosenSource.h"

#include "moviedata/MovieIndex.h"
#include "shell/AppState.h"

bool LocalIndexChosen(const AppState &state)
{
    return state.MovieDataSource == QLatin1StringView(LocalIndexSource);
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
