#include "engine/ListEntries.h"

#include "engine/CodePage.h"
#include "engine/FileIO.h"

ListEntries::ListEntries(QStringList imageKeys)
    : m_imageKeys(std::move(imageKeys))
{
    for (const QString &key : m_imageKeys) {
        QByteArray bytes;
        // A key the code page cannot hold never equals a decoded field.
        if (!CodePage::fromUnicodeExact(key, bytes))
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
    const qsizetype start = i > 0 ? m_ends[i - 1] : 0;
    return CodePage::toUnicode(QByteArrayView(m_text).sliced(start, m_ends[i] - start));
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
        if (!m_imageKeyBytes[k].isEmpty() && m_imageKeyBytes[k] == bytes)
            return int(k);
    }
    return -1;
}

void ListEntries::append(const ListEntry &entry)
{
    int key = -1;
    if (!entry.imageKey.isEmpty()) {
        key = int(m_imageKeys.indexOf(entry.imageKey));
        if (key < 0) {
            key = int(m_imageKeys.size());
            m_imageKeys.append(entry.imageKey);
            m_imageKeyBytes.append(CodePage::fromUnicode(entry.imageKey));
        }
    }
    appendText(CodePage::fromUnicode(entry.text));
    finishEntry(key);
}
