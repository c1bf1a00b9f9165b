#include "engine/TextEncoding.h"

#include "engine/CodePage.h"

#include <QtEndian>

#include <bit>

namespace TextEncoding {

Encoding of(QByteArrayView fileBytes)
{
    return fileBytes.startsWith(Utf8Mark) ? Encoding::Utf8 : Encoding::Windows1252;
}

QByteArrayView body(QByteArrayView fileBytes)
{
    return of(fileBytes) == Encoding::Utf8 ? fileBytes.sliced(Utf8Mark.size()) : fileBytes;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Windows1252)
        return CodePage::toUnicode(bytes);
    // QString::fromUtf8 replaces each invalid sequence with U+FFFD and never fails, but it
    // drops a mark (U+FEFF) at the start. In a record the mark is a character like any other
    // (two catalogues joined with `cat` put one at the start of a line): kept, so the text
    // decoded is the text stored and finds its record again.
    QString marks;
    while (bytes.startsWith(Utf8Mark)) {
        marks += QChar(0xFEFF);
        bytes = bytes.sliced(Utf8Mark.size());
    }
    return marks.isEmpty() ? QString::fromUtf8(bytes) : marks + QString::fromUtf8(bytes);
}

bool encode(QStringView text, Encoding encoding, QByteArray &out)
{
    if (encoding == Encoding::Windows1252)
        return CodePage::fromUnicodeExact(text, out);
    out = text.toUtf8();
    return true;
}

QByteArray encode(QStringView text, Encoding encoding)
{
    QByteArray out;
    encode(text, encoding, out);
    return out;
}

qsizetype asciiPrefix(QByteArrayView bytes)
{
    // Eight bytes at a time: the lowest set high bit marks the first byte from 0x80 on.
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        const quint64 high = qFromLittleEndian<quint64>(p) & 0x8080808080808080ULL;
        if (high)
            return p - bytes.data() + std::countr_zero(high) / 8;
    }
    while (p < end && uchar(*p) < 0x80)
        ++p;
    return p - bytes.data();
}

bool isAscii(QByteArrayView bytes)
{
    return asciiPrefix(bytes) == bytes.size();
}

bool isValidUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}

QString outsideCodePage(QStringView text)
{
    QString found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (CodePage::byteFor(ch.unicode()) >= 0)
            continue;
        QStringView one = text.sliced(i, 1);
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            one = text.sliced(i++, 2);
        if (!found.contains(one))
            found += one;
    }
    return found;
}

} // namespace TextEncoding
