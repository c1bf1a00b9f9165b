#include "shell/SettingsCheck.h"

#include <QFileInfo>

namespace SettingsCheck {

PathState folderState(const QString &typed)
{
    const QString path = typed.trimmed();
    if (path.isEmpty())
        return PathState::NotSet;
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
    return info.isFile() && info.isExecutable() ? PathState::Found : PathState::WrongKind;
}

QString folderWarning(PathState state)
{
    switch (state) {
    case PathState::Missing:
        return QStringLiteral("Folder not found");
    case PathState::WrongKind:
        return QStringLiteral("Not a folder");
    default:
        return {};
    }
}

QString programWarning(PathState state)
{
    switch (state) {
    case PathState::Missing:
        return QStringLiteral("Program not found");
    case PathState::WrongKind:
        return QStringLiteral("Not a program");
    default:
        return {};
    }
}

} // namespace SettingsCheck
