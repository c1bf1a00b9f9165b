#pragma once

#include <QSettings>

#include <memory>

// The windows' own remembered choices (the last export destination and the like), kept in the
// user's configuration folder (~/.config/Reeldex/Reeldex.conf), apart from Reeldex.cfg, whose
// content stays as it is. Tests point QSettings' user scope at a temporary folder.
std::unique_ptr<QSettings> userPreferences();
