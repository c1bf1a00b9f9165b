#pragma once

#include "support/TempProgram.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The export fixtures: a small catalogue holding the cases that matter and the expected file of
// each kind for it. The expected files name the default web address; a build configured with
// another address expects that one in its place.
namespace ExportTestData {

inline QString fixture(const QString &name)
{
    return QStringLiteral(REELDEX_FIXTURES "/export/") + name;
}

inline QString catalogue()
{
    return fixture(QStringLiteral("catalogue.db"));
}

inline QByteArray expected(const QString &name)
{
    QByteArray bytes = readFile(fixture(name));
    const QByteArray defaultFull("https://reeldex.example.org/");
    const QByteArray full(REELDEX_SITE_URL);
    if (full != defaultFull) {
        const qsizetype scheme = full.indexOf("://");
        bytes.replace(defaultFull, full);
        bytes.replace("reeldex.example.org/", scheme < 0 ? full : full.mid(scheme + 3));
    }
    return bytes;
}

// The movie tree's entries for the fixture catalogue, in file order, and one more entry whose
// record is not in the file.
inline QStringList treeEntries()
{
    return { QStringLiteral("DVD  Zorro Returns"), QStringLiteral("DVD  alien harvest"),
        QStringLiteral("DivX  Tom & Jerry Forever"), QStringLiteral("VHS  The \"Quoted\" Film"),
        QStringLiteral("VHS  The Extraordinary Voyage of the Lighthouse Keepers"),
        QStringLiteral("DVD  Zorro Returns"), QStringLiteral("Blu ray  Night Lights"),
        QStringLiteral("VCD  Short Line"), QStringLiteral("DVD  Missing From The File") };
}

} // namespace ExportTestData
