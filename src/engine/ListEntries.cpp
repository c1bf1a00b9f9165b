/*
 * Stores entries as encoded bytes laid end to end in m_text, with one item per entry in both
 * m_ends and m_keys, and m_imageKeyBytes running parallel to m_imageKeys. A list is built either
 * by appending text bytes and closing each entry with finishEntry(), or by handing whole entries
 * to append(). Reading cuts the bytes out by their ends and decodes them with the current
 * m_encoding.
 */
#include "engine/ListEntries.h"

#include "engine/FileReading.h"

ListEntries::ListEntries(QStringList imageKeys)
    : m_imageKeys(std::move(imageKeys))
{
    setEncoding(m_encoding);
}

void ListEntries::setEncoding(TextEncoding::Encoding encoding)
{
    m_encoding = encoding;
    m_imageKeyBytes.clear();
    for (const QString &key : m_imageKeys) {
        QByteArray bytes;
        // A key the encoding cannot hold never equals a decoded field.
        if (!TextEncoding::encode(key, m_encoding, bytes))
            bytes.clear();
        m_imageKeyBytes.append(bytes);
    }
}

void ListEntries::reserveFor(qsizetype fileBytes)
{
    // The texts never hold more bytes than the file; a record line is rarely under 32 bytes.
    m_text.reserve(fileBytes);
    FileIO::preferLargePages(m_text.data(), m_text.capacity());
    m_ends.reserve(fileBytes / 32);
    m_keys.reserve(fileBytes / 32);
}

QString ListEntries::text(qsizetype i) const
{
    // With ends 5 and 9, entry 1 is the 4 bytes from offset 5.
    const qsizetype start = i > 0 ? m_ends[i - 1] : 0;
    return TextEncoding::decode(
        QByteArrayView(m_text).sliced(start, m_ends[i] - start), m_encoding);
}

QString ListEntries::imageKey(qsizetype i) const
{
    const int key = m_keys[i];
    return key < 0 ? QString() : m_imageKeys[key];
}

QStringList ListEntries::texts() const
{
    QStringList result;
    result.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        result.append(text(i));
    return result;
}

void ListEntries::finishEntry(int imageKey)
{
    m_ends.append(m_text.size());
    m_keys.append(imageKey);
}

int ListEntries::imageKeyNumber(QByteArrayView bytes) const
{
    for (qsizetype k = 0; k < m_imageKeyBytes.size(); ++k) {
        // Empty bytes mark a key the encoding cannot hold, so they are skipped and an empty field
        // yields -1.
        if (!m_imageKeyBytes[k].isEmpty() && m_imageKeyBytes[k] == bytes)
            return int(k);
    }
    return -1;
}

void ListEntries::append(const ListEntry &entry)
{
    QByteArray text;
    if (!TextEncoding::encode(entry.text, m_encoding, text)) {
        // The texts so far are decoded and stored again as UTF-8, which holds every character.
        const QStringList before = texts();
        // texts() has to run before this, because it needs the old bytes, ends and encoding.
        m_text.clear();
        m_ends.clear();
        setEncoding(TextEncoding::Encoding::Utf8);
        for (const QString &t : before) {
            appendText(t.toUtf8());
            // m_keys was not cleared, so just the end is added here; finishEntry() would give the
            // entry a second key.
            m_ends.append(m_text.size());
        }
        text = entry.text.toUtf8();
    }
    int key = -1;
    if (!entry.imageKey.isEmpty()) {
        key = int(m_imageKeys.indexOf(entry.imageKey));
        if (key < 0) {
            key = int(m_imageKeys.size());
            m_imageKeys.append(entry.imageKey);
            QByteArray bytes;
            // A key that cannot be encoded does not switch the list to UTF-8: imageKey() still
            // returns it from m_imageKeys.
            if (!TextEncoding::encode(entry.imageKey, m_encoding, bytes))
                bytes.clear();
            m_imageKeyBytes.append(bytes);
        }
    }
    appendText(text);
    finishEntry(key);
}
