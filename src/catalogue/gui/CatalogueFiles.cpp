/*
 * Completes the name of a new catalogue file and deletes a file, reporting failure as a Status.
 */
#include "catalogue/gui/CatalogueFiles.h"

#include "engine/FileIO.h"

#include <QFile>

namespace CatalogueFiles {

QString withCatalogueExtension(const QString &path)
{
    return path.endsWith(QStringLiteral(".db")) ? path : path + QStringLiteral(".db");
}

Status deleteFile(const QString &path)
{
    QFile file(path);
    if (file.remove())
        return Status::success();
    // The reason comes from the same QFile object whose remove() failed.
    return Status::failure(
        FileIO::describeError(QStringLiteral("Cannot delete"), path, file.errorString()));
}

} // namespace CatalogueFiles
