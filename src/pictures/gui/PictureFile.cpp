/*
 * Reads the picture's size first, lets the caller turn it into a display size, and only then
 * decodes, so a large picture need not be held in full.
 */
#include "pictures/gui/PictureFile.h"

#include <QFileInfo>
#include <QImageReader>

LoadedPicture loadPicture(const QString &path, const std::function<QSize(QSize natural)> &shownSize)
{
    LoadedPicture result;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        result.error = QStringLiteral("file not found");
        return result;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QSize natural = reader.size();
    if (natural.isValid() && !natural.isEmpty() && shownSize) {
        const QSize shown = shownSize(natural);
        // Both sides must shrink: 4000 x 3000 shown at 800 x 600 is decoded reduced, but shown at
        // 5000 x 3750 it is decoded as it is.
        if (!shown.isEmpty() && shown.width() < natural.width()
            && shown.height() < natural.height())
            reader.setScaledSize(shown);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        result.error = reader.errorString();
        if (result.error.isEmpty())
            result.error = QStringLiteral("not a picture");
        return result;
    }
    // Without a size before decoding no reduction was requested, so the decoded size is the
    // natural one.
    if (!natural.isValid() || natural.isEmpty())
        natural = image.size();
    result.image = std::move(image);
    result.natural = natural;
    return result;
}
