#pragma once

#include "moviedata/MovieData.h"

#include <memory>

struct AppState;

// The value of the movie data source setting that chooses the local movie index; any other
// value chooses the movie site.
inline constexpr auto LocalIndexSource = "INDEX";

// The credit line the dataset's licence asks for wherever its data is shown.
inline constexpr auto DatasetCreditLine
    = "Information courtesy of IMDb (https://www.imdb.com). Used with permission.";

// True when the settings choose the local index.
bool LocalIndexChosen(const AppState &state);

// True when a movie index file has been built at the index path of the settings.
bool LocalIndexBuilt(const AppState &state);

// The source the settings choose instead of the movie site, opened: the local movie index.
// Null when the site is chosen. An index that is chosen but missing or broken gives an error
// naming its file.
Result<std::shared_ptr<MovieDataSource>> OpenChosenSource(const AppState &state);
