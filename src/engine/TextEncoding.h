#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The two encodings a record file can have. A file that starts with the UTF-8 byte order mark
// is UTF-8; any other file is Windows-1252 with every byte kept (see CodePage). The mark
// belongs to the file, not to its first record.
namespace TextEncoding {

enum class Encoding { Windows1252, Utf8 };

inline constexpr QByteArrayView Utf8Mark("\xEF\xBB\xBF", 3);

// The encoding a whole file's bytes declare.
Encoding of(QByteArrayView fileBytes);

// The file's bytes after the mark (all of them for a Windows-1252 file).
QByteArrayView body(QByteArrayView fileBytes);

// Text of bytes in an encoding. A UTF-8 sequence that cannot be decoded becomes U+FFFD;
// Windows-1252 always decodes (every byte is a character).
QString decode(QByteArrayView bytes, Encoding encoding);

// Bytes of a text in an encoding. Returns false when the encoding cannot hold every character
// (Windows-1252 only); `out` then holds "?" in their place.
bool encode(QStringView text, Encoding encoding, QByteArray &out);
QByteArray encode(QStringView text, Encoding encoding);

// How many bytes at the start are below 0x80 (ASCII, the same bytes in both encodings).
qsizetype asciiPrefix(QByteArrayView bytes);
// True when every byte is below 0x80.
bool isAscii(QByteArrayView bytes);

// True when every byte sequence of `bytes` is valid UTF-8.
bool isValidUtf8(QByteArrayView bytes);

// The characters of `text` that Windows-1252 cannot hold, each once, in order of first
// appearance (a character outside the Basic Multilingual Plane counts as one).
QString outsideCodePage(QStringView text);

} // namespace TextEncoding
