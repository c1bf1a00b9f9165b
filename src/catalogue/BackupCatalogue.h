#pragma once

#include "engine/Result.h"

#include <QStringList>

struct AppState;

// Keys of the support icons of the movie tree, in the order of the image list.
const QStringList &supportImageKeyList();

// Prepares both catalogue files when a movie catalogue is taken into use: resets the filters,
// backs up each existing file (Films.db -> Films.bak beside it) or creates it empty, and sets
// SupportImageKeys. An empty or unreadable catalogue never replaces a non-empty backup.
// Returns the first failure; the other steps are still done.
Status BackupCatalogue(AppState &state);
