/*
 * Completes a typed export path with the extension of the chosen format, unless the name seems to
 * have one already. An extension of another format counts too, so "movies.htm" stays as it is for
 * a CSV export.
 */
#include "export/ExportDestination.h"

#include "engine/Paths.h"

#include <QFileInfo>

namespace ExportDestination {

QString extension(ExportKind kind)
{
    switch (kind) {
    case ExportKind::Html:
        return QStringLiteral("html");
    case ExportKind::Xml:
        return QStringLiteral("xml");
    case ExportKind::Csv:
        return QStringLiteral("csv");
    case ExportKind::PlainText:
        // Leaves the switch for the "txt" below.
        break;
    }
    return QStringLiteral("txt");
}

namespace {

bool hasExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) // no dot, or only a leading one (a hidden file's name)
        return false;
    const QStringView suffix = QStringView(name).mid(dot + 1);
    if (suffix.isEmpty() || suffix.size() > 4)
        return false;
    bool letter = false;
    for (const QChar c : suffix) {
        // "Vol. 2" fails at the space after its dot, so it becomes "Vol. 2.txt"; "Dr.No" passes
        // and is left alone.
        if (!c.isLetterOrNumber())
            return false;
        letter = letter || c.isLetter();
    }
    return letter;
}

} // namespace

QString withExtension(const QString &path, ExportKind kind)
{
    const QString name = Paths::fileName(path);
    // The disk is asked last, only for a name without an extension.
    if (name.trimmed().isEmpty() || hasExtension(name) || QFileInfo::exists(path))
        return path;
    return path + u'.' + extension(kind);
}

} // namespace ExportDestination
