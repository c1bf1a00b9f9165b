#pragma once

#include "engine/Result.h"

struct AppState;

inline constexpr auto SettingsFileName = "Reeldex.cfg";
inline constexpr auto DefaultMovieCatalogue = "Movie_Data.db";
inline constexpr auto CastCatalogue = "Cast_Data.db";

// Reads Reeldex.cfg from the program's folder into the state. A missing or unreadable file
// leaves the start-up defaults; the movie catalogue falls back to Movie_Data.db beside the
// program when none is named or the named one is gone.
void LoadSettings(AppState &state);

// Rewrites Reeldex.cfg with all values, twelve lines in a fixed order.
Status SaveSettings(const AppState &state);

// The text of Reeldex.cfg for the state (CR LF after each line, not yet encoded).
QString settingsText(const AppState &state);
// Applies the lines of a settings file to the state (used by LoadSettings).
void applySettingsLines(AppState &state, const QStringList &lines);
