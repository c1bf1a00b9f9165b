#pragma once

#include "engine/CodePage.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Helpers shared by the fuzz targets.
namespace Fuzz {

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// The input as code-page text, the way the program reads its files.
inline QString text(const uint8_t *data, size_t size)
{
    return CodePage::toUnicode(bytes(data, size));
}

// The input cut into `count` parts at its first NUL bytes; missing parts are empty.
inline QList<QByteArray> parts(const uint8_t *data, size_t size, int count)
{
    QList<QByteArray> result = bytes(data, size).split('\0');
    while (result.size() > count) {
        result[count - 1] += '\0' + result.takeLast();
    }
    while (result.size() < count)
        result.append(QByteArray());
    return result;
}

// Stops the run with a message: libFuzzer records the input as a finding.
[[noreturn]] inline void fail(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "broken rule: %s\n%s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

inline void check(bool ok, const char *what, const QString &detail = {})
{
    if (!ok)
        fail(what, detail);
}

} // namespace Fuzz
