// Draws the application icon into the hicolor theme's folder layout, one PNG per size:
// `reeldex-icons <folder> <id>` writes <folder>/<size>x<size>/apps/<id>.png. The results are
// committed beside this file, so installing needs neither this tool nor a display.

#include "ui/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: reeldex-icons FOLDER APP-ID\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString id = QString::fromLocal8Bit(argv[2]);
    const QIcon icon = Artwork::applicationIcon();
    for (int size : { 16, 24, 32, 48, 64, 128, 256 }) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QDir().mkpath(dir);
        const QString file = dir + u'/' + id + QStringLiteral(".png");
        if (!icon.pixmap(size, size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
