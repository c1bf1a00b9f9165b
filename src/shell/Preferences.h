#pragma once

#include <QSettings>

#include <memory>

// The program's own preferences, kept apart from Reeldex.cfg (whose content other programs may
// rely on): the main window's geometry, the movie tree's order. An INI file in the user's
// configuration folder, ~/.config/Reeldex/Reeldex.ini; tests move it with QSettings::setPath.
std::unique_ptr<QSettings> openPreferences();

namespace PreferenceKey {
inline constexpr char MainGeometry[] = "MainWindow/geometry";
inline constexpr char TreeOrder[] = "MainWindow/treeOrder";
} // namespace PreferenceKey
