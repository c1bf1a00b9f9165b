#pragma once

#include "pictures/PictureGeometry.h"

#include <QString>

#include <array>
#include <optional>

struct AppState;

// Finding the cover pictures of a movie: cover files are named after the movie's title in the
// cover folder of its support, and placeholder pictures in the program's folder stand in for
// the missing ones.
namespace CoverLookup {

// The placeholder pictures the program ships in its folder.
inline constexpr auto FrontDVDPlaceholder = "IMG_FrontDVD.gif";
inline constexpr auto FrontVHSPlaceholder = "IMG_Frontvhs.gif";
inline constexpr auto FrontDIVXPlaceholder = "IMG_FrontDIVX.gif";
inline constexpr auto FrontBluRayPlaceholder = "IMG_FrontBluRay.gif";
inline constexpr auto FrontUHDPlaceholder = "IMG_FrontUHD.gif";
inline constexpr auto BackPlaceholder = "IMG_Back.gif";
inline constexpr auto CDPlaceholder = "IMG_CD.gif";
QStringList placeholderNames();

// The title with every space replaced by "_" and every ":" removed; nothing else changes.
QString titleStem(const QString &title);

// The group of a support as typed: compared in upper case; VCD, SVCD and LD share the DIVX
// group, "Blu-ray" and "4K UHD" have their own. Empty for any other support (other spellings
// such as "BD" or "Bluray" included).
std::optional<PictureGeometry::CoverGroup> supportGroup(const QString &support);

// "Support <support as typed> not supported!"
QString unsupportedSupportMessage(const QString &support);

// The cover folder of a group, from the settings; Blu-ray and 4K UHD covers are looked for in
// the DVD covers folder while no folder of their own is set.
QString coverFolder(const AppState &state, PictureGeometry::CoverGroup group);

// The file shown in each box of the group's layout (empty for a box the group does not show):
// the first candidate that is an existing file, the placeholder otherwise. The title's stem is
// tried before the original title's, except for the disc of a DVD, which has no fallback (a
// Blu-ray's or 4K UHD's disc has one).
// A candidate is "<stem>-front.jpg" as written; when no such file exists, a file of the same
// name whose extension is ".jpg" or ".jpeg" in any case ("-front.JPG", "-front.jpeg") counts.
std::array<QString, PictureGeometry::CoverBoxCount> findCovers(const AppState &state,
    PictureGeometry::CoverGroup group, const QString &title, const QString &originalTitle);

} // namespace CoverLookup

namespace CoverLookup {
// Writes each placeholder that is missing from the program's folder from the copy built into
// the program (resource folder ":/pictures/placeholders/"), so a fresh per-user folder or a
// deleted file still shows the placeholders. Files already there are left alone; a folder
// that cannot be written to is left as it is.
void restorePlaceholders(const QString &programFolder);
} // namespace CoverLookup
