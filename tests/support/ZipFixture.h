#pragma once

#include <QByteArray>

// Zip files made byte by byte, so that tests can forge their headers.

inline void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

inline quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A zip holding one entry "tellico.xml" with `content`, stored or deflated, whose headers give
// `declaredSize` as its size once decompressed (a forged size when it is not the content's).
inline QByteArray zipOf(const QByteArray &content, bool deflate, quint32 declaredSize)
{
    // qCompress gives a 4-byte length, a zlib header of 2 bytes, the deflate stream and a
    // 4-byte checksum: the stream alone is what a zip holds.
    const QByteArray packed = deflate ? qCompress(content, 9).chopped(4).sliced(6) : content;
    const QByteArray name = "tellico.xml";
    auto fields = [&](QByteArray &out) {
        putLe(out, deflate ? 8 : 0, 2); // method
        putLe(out, 0, 4); // time and date
        putLe(out, crc32Of(content), 4);
        putLe(out, quint32(packed.size()), 4);
        putLe(out, declaredSize, 4);
        putLe(out, quint32(name.size()), 2);
        putLe(out, 0, 2); // extra field
    };
    QByteArray zip;
    putLe(zip, 0x04034b50, 4);
    putLe(zip, 20, 2); // version needed
    putLe(zip, 0, 2); // flags
    fields(zip);
    zip += name + packed;
    const quint32 directory = quint32(zip.size());
    putLe(zip, 0x02014b50, 4);
    putLe(zip, 20, 2); // made by
    putLe(zip, 20, 2); // version needed
    putLe(zip, 0, 2); // flags
    fields(zip);
    putLe(zip, 0, 2); // comment
    putLe(zip, 0, 2); // disk
    putLe(zip, 0, 2); // internal attributes
    putLe(zip, 0, 4); // external attributes
    putLe(zip, 0, 4); // offset of the local header
    zip += name;
    const quint32 directorySize = quint32(zip.size()) - directory;
    putLe(zip, 0x06054b50, 4);
    putLe(zip, 0, 4); // disks
    putLe(zip, 1, 2);
    putLe(zip, 1, 2);
    putLe(zip, directorySize, 4);
    putLe(zip, directory, 4);
    putLe(zip, 0, 2); // comment
    return zip;
}
