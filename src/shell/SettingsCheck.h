#pragma once

#include <QString>

// Checks of the paths the settings window edits, for the warnings shown beside its boxes.
// A path that is missing is still stored as typed: a removable disc or a network folder may
// simply not be there yet.
namespace SettingsCheck {

enum class PathState {
    NotSet, // empty (after trimming): nothing to check
    Found, // the folder (or the program file) exists
    Missing, // nothing at the path
    WrongKind, // something else is there: a file where a folder is wanted, or the reverse
};

// A folder setting as typed in its box.
PathState folderState(const QString &typed);
// The picture program as typed in its box: an existing, executable file is Found.
PathState programState(const QString &typed);

// The warning to show beside a box, empty when there is nothing to warn about.
QString folderWarning(PathState state);
QString programWarning(PathState state);

} // namespace SettingsCheck
