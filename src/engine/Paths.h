#pragma once

#include <QChar>
#include <QString>

// Path rules. Folder settings end in the separator; a file name is the part after the last one.
namespace Paths {

inline constexpr QChar Separator = u'/';

// folder + name with exactly one separator between them.
QString join(const QString &folder, const QString &name);

// The text with the separator appended unless it already ends in one; "" (a folder that is not
// set) stays "".
QString withTrailingSeparator(const QString &folder);

// The part after the last separator.
QString fileName(const QString &path);

// The folder part including its trailing separator ("" when the path has none).
QString folderOf(const QString &path);

// A file beside `path` named after its file name with the extension replaced: "Films.db" with
// "bak" gives "Films.bak"; a name without "." gets ".bak" appended. Only the file name's own
// last "." counts, never one in a folder name.
QString sibling(const QString &path, const QString &extension);

// The file of an extension that belongs to `path` (its temporary file, its backup): the
// sibling() name, unless that is `path` itself ("Films.tmp" with "tmp"), in which case the
// extension is added to the whole name ("Films.tmp.tmp"), so a file never takes the place of
// the file it belongs to.
QString companion(const QString &path, const QString &extension);

// The program's folder: the folder of the executable when it is writable and not an
// installed copy's, otherwise the per-user data folder (created when missing).
QString programFolder();

} // namespace Paths
