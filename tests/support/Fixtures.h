#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The path of a file under tests/fixtures ("web/title_raw.html").
inline QString fixturePath(const QString &relative)
{
    return QStringLiteral(REELDEX_FIXTURES "/") + relative;
}

// The bytes of a fixture; a missing one stops the test program.
inline QByteArray readFixture(const QString &relative)
{
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return file.readAll();
}
