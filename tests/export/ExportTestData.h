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

// A catalogue that starts with the UTF-8 mark: titles in several scripts ("日本" and "中文" are
// two movies), a character past U+FFFF, a title of 49 characters, a quality of 11 characters,
// a hand-edited line that is not UTF-8 and a second copy of a key. Its tree entries, in file
// order, and one whose record is not in the file.
inline QString utf8Catalogue()
{
    return fixture(QStringLiteral("catalogue-utf8.db"));
}

inline QStringList utf8TreeEntries()
{
    return { QStringLiteral("DVD  \u65e5\u672c"), QStringLiteral("DVD  \u4e2d\u6587"),
        QStringLiteral("DivX  \u03a9mega & \u20acuro \"Night\" \U0001F3AC <Cut>"),
        QStringLiteral("VHS  ") + QStringLiteral("\u6771\u4eac\u7269\u8a9e").repeated(12)
            + QStringLiteral("\u7d42"),
        QStringLiteral("VCD  Broken \ufffd\ufffd title"), QStringLiteral("DVD  \u65e5\u672c"),
        QStringLiteral("DVD  \u65e5") };
}

} // namespace ExportTestData
