#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, the code page of every file Reeldex reads and writes. Every byte 0x00-0xFF
// maps to one character and back (the five bytes the code page leaves undefined map to the
// C1 control characters of the same value), so any file survives a read and a write unchanged.
namespace CodePage {

QString toUnicode(QByteArrayView bytes);

// Characters the code page cannot hold are written as "?".
QByteArray fromUnicode(QStringView text);

// As fromUnicode, but reports whether every character could be held exactly.
bool fromUnicodeExact(QStringView text, QByteArray &out);

// As fromUnicodeExact for UTF-8 text, without decoding all of it; with no `out` it only tells
// whether every character has a byte.
bool fromUtf8Exact(QByteArrayView utf8, QByteArray *out);

// The byte for one character, or -1 when the code page has none.
int byteFor(char16_t ch);

} // namespace CodePage
