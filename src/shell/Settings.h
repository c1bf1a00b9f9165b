#pragma once

#include "engine/Result.h"
#include "engine/TextEncoding.h"

#include <QStringView>

struct AppState;

inline constexpr auto SettingsFileName = "Reeldex.cfg";
inline constexpr auto DefaultMovieCatalogue = "Movie_Data.db";
inline constexpr auto CastCatalogue = "Cast_Data.db";

// The whole number a text begins with after any spaces (an optional sign, then digits), capped
// at MaxLeadingNumber either way; 0 when it begins with no number. "TIMEOUT:" values are read
// with it, from the file and from the settings window alike.
inline constexpr int MaxLeadingNumber = 1'000'000'000;
int LeadingNumber(QStringView text);

// Reads Reeldex.cfg from the program's folder into the state. A missing or unreadable file
// leaves the start-up defaults; the movie catalogue falls back to Movie_Data.db beside the
// program when none is named or the named one is gone. Returns why a file that is there
// could not be read (a pipe, a folder, a read error), naming it.
Status LoadSettings(AppState &state);

// The settings file of the program.
QString settingsPath(const AppState &state);

// The files of the program that no other file may replace: the movie catalogue, the people
// catalogue and the settings file.
QStringList programFiles(const AppState &state);

// Rewrites Reeldex.cfg with all values in a fixed order: the twelve original lines, then the
// movie site and the movie data source. A file that is there but cannot be read is refused
// (naming it): its values were never loaded, and defaults would replace them.
Status SaveSettings(const AppState &state);

// The text of Reeldex.cfg for the state (CR LF after each line, not yet encoded).
QString settingsText(const AppState &state);
// The bytes of Reeldex.cfg for the state, for a file now in `current`: a UTF-8 file stays
// UTF-8; a Windows-1252 file stays so unless a value holds a character the code page lacks,
// and then becomes UTF-8 with its mark.
QByteArray settingsBytes(const AppState &state, TextEncoding::Encoding current);
// Applies the lines of a settings file to the state (used by LoadSettings).
void applySettingsLines(AppState &state, const QStringList &lines);
