#pragma once

#include "export/ExportFormats.h"

#include <QString>

// The file an export writes to, as typed in the export window.
namespace ExportDestination {

// The extension of a kind's files, without the dot: "txt", "html", "xml", "csv".
QString extension(ExportKind kind);

// The path with the kind's extension added when its file name has none. A name counts as
// having one when it ends in a dot and one to four letters or digits, at least one of them a
// letter ("movies.htm", "list.TXT", "a.md"); "Night.Train", "export.2024" or "export." has none.
// An empty path, one ending in the separator, or one at which a file or folder exists already
// (the user named it on purpose) is returned as it is.
QString withExtension(const QString &path, ExportKind kind);

} // namespace ExportDestination
