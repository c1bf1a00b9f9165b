/*
 * Classifies a path typed in the settings window against the disk and turns the result into a
 * short warning text, which is empty for a path that is fine or not set.
 */
#include "shell/SettingsCheck.h"

#include <QFileInfo>

namespace SettingsCheck {

PathState folderState(const QString &typed)
{
    const QString path = typed.trimmed();
    if (path.isEmpty())
        return PathState::NotSet;
    // QFileInfo follows links, so a link to a folder counts as a folder and a link whose target is
    // gone as missing.
    const QFileInfo info(path);
    if (!info.exists())
        return PathState::Missing;
    return info.isDir() ? PathState::Found : PathState::WrongKind;
}

PathState programState(const QString &typed)
{
    const QString path = typed.trimmed();
    if (path.isEmpty())
        return PathState::NotSet;
    const QFileInfo info(path);
    if (!info.exists())
        return PathState::Missing;
    // isFile() is needed because a folder can carry the executable permission too.
    return info.isFile() && info.isExecutable() ? PathState::Found : PathState::WrongKind;
}

namespace {

// The warning for a path in `state`: none when it is fine or not set.
QString warning(PathState state, const char *missing, const char *wrongKind)
{
    switch (state) {
    case PathState::Missing:
        return QString::fromLatin1(missing);
    case PathState::WrongKind:
        return QString::fromLatin1(wrongKind);
    default:
        return {};
    }
}

} // namespace

QString folderWarning(PathState state)
{
    return warning(state, "Folder not found", "Not a folder");
}

QString programWarning(PathState state)
{
    return warning(state, "Program not found", "Not a program");
}

} // namespace SettingsCheck
