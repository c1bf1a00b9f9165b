#include "engine/CodePage.h"

#include "engine/TextEncoding.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace {

// Characters of the bytes 0x80-0x9F; the five the code page leaves undefined keep their value.
// clang-format off
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

} // namespace

namespace CodePage {

QString toUnicode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar((b >= 0x80 && b < 0xA0) ? HighControls[b - 0x80] : char16_t(b));
    }
    return text;
}

int byteFor(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (HighControls[size_t(i)] == ch)
            return 0x80 + i;
    }
    return -1;
}

bool fromUnicodeExact(QStringView text, QByteArray &out)
{
    out.resize(text.size());
    char *dst = out.data();
    bool exact = true;
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        int b = ch < 0x80 ? int(ch) : byteFor(ch);
        if (b < 0) {
            b = '?';
            exact = false;
        }
        *dst++ = char(b);
    }
    return exact;
}

bool fromUtf8Exact(QByteArrayView utf8, QByteArray *out)
{
    if (out)
        out->resize(utf8.size()); // never more bytes than the UTF-8 text has
    char *dst = out ? out->data() : nullptr;
    bool exact = true;
    const auto continues = [](char c) { return (uchar(c) & 0xC0) == 0x80; };
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    while (p < end) {
        // A run of ASCII is the same bytes in both.
        const char *run = p;
        p += TextEncoding::asciiPrefix(QByteArrayView(p, end));
        if (dst) {
            std::memcpy(dst, run, size_t(p - run));
            dst += p - run;
        }
        if (p == end)
            break;
        // Every character the code page has is below U+FFFF: two or three bytes, their value
        // taken from the bits the lead and continuation bytes carry. Anything else (a
        // character past U+FFFF or a broken sequence) has no byte; Qt's decoder says how long
        // it is.
        const uchar lead = uchar(*p);
        int b = -1;
        if (lead >= 0xC2 && lead <= 0xDF && end - p >= 2 && continues(p[1])) {
            b = byteFor(char16_t(((lead & 0x1F) << 6) | (uchar(p[1]) & 0x3F)));
            p += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && end - p >= 3 && continues(p[1])
            && continues(p[2])) {
            const char16_t c = char16_t(
                ((lead & 0x0F) << 12) | ((uchar(p[1]) & 0x3F) << 6) | (uchar(p[2]) & 0x3F));
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF))
                b = byteFor(c);
            p += 3;
        } else {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const qsizetype length = lead >= 0xF0 && end - p >= 4 ? 4 : 1;
            QChar decoded[4];
            const QChar *decodedEnd
                = decoder.appendToBuffer(decoded, QByteArrayView(p, length));
            const bool pair = decodedEnd - decoded == 2 && decoded[0].isHighSurrogate()
                && decoded[1].isLowSurrogate();
            p += pair ? length : 1;
        }
        if (b < 0) {
            b = '?';
            exact = false;
            if (!dst)
                return false;
        }
        if (dst)
            *dst++ = char(b);
    }
    if (out)
        out->resize(dst - out->constData());
    return exact;
}

QByteArray fromUnicode(QStringView text)
{
    QByteArray out;
    fromUnicodeExact(text, out);
    return out;
}

} // namespace CodePage
