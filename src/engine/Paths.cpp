#include "engine/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace Paths {

QString join(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(Separator))
        return folder + name;
    return folder + Separator + name;
}

QString withTrailingSeparator(const QString &folder)
{
    // An empty folder is one that is not set, never the root folder.
    if (folder.isEmpty() || folder.endsWith(Separator))
        return folder;
    return folder + Separator;
}

QString fileName(const QString &path)
{
    return path.mid(path.lastIndexOf(Separator) + 1);
}

QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(Separator) + 1);
}

QString sibling(const QString &path, const QString &extension)
{
    const QString folder = folderOf(path);
    const QString name = path.mid(folder.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return folder + name + u'.' + extension;
    return folder + name.left(dot + 1) + extension;
}

QString companion(const QString &path, const QString &extension)
{
    const QString name = sibling(path, extension);
    return name == path ? path + u'.' + extension : name;
}

QString programFolder()
{
    const QString exeFolder = QCoreApplication::applicationDirPath();
    const QFileInfo info(exeFolder);
    // An installed copy (bin/ beside share/applications/ holding its desktop entry) keeps its
    // files in the user's data folder even where the user may write into bin/ (root).
    const bool installed = QFileInfo::exists(
        exeFolder + QStringLiteral("/../share/applications/" REELDEX_APP_ID ".desktop"));
    if (!installed && !exeFolder.isEmpty() && info.isDir() && info.isWritable())
        return withTrailingSeparator(exeFolder);
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/Reeldex");
    QDir().mkpath(data);
    return withTrailingSeparator(data);
}

} // namespace Paths
