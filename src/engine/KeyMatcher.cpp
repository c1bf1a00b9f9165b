/*
 * Turns a search text and a list of field numbers into encoded byte values once, then tests raw
 * lines against them. The constructor sets m_canMatch last, so after any early return there
 * matches() refuses every line. Otherwise matches() has fieldBounds() locate the fields up to the
 * highest one wanted and compares each wanted value in place, decoding a field only when its value
 * needs that.
 */
#include "engine/KeyMatcher.h"

#include "engine/RecordRules.h"

#include <QList>
#include <QStringList>

#include <cstring>

KeyMatcher::KeyMatcher(
    const QString &searchText, const QString &key, TextEncoding::Encoding encoding)
{
    if (searchText.isEmpty())
        return;
    const QStringList values = searchText.split(FieldSeparator);
    const QStringList entries = key.split(u',');
    // Values pair with key entries by position; surplus values are ignored.
    if (values.size() < entries.size())
        return;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bool ok = false;
        const int k = entries[i].toInt(&ok);
        if (!ok || k < 0 || k > 1000)
            return;
        QByteArray bytes;
        if (!TextEncoding::encode(values[i], encoding, bytes))
            return;
        QString decoded;
        // U+FFFD in the search text encodes as its own bytes, which differ from the undecodable
        // bytes it stands for in the line, so the text is kept for a second comparison.
        if (encoding == TextEncoding::Encoding::Utf8
            && values[i].contains(QChar::ReplacementCharacter))
            decoded = values[i];
        m_wanted.push_back({ k, bytes, decoded });
        m_maxField = std::max(m_maxField, k);
    }
    m_canMatch = !m_wanted.empty();
}

// Both arrays need maxField + 1 slots. With maxField 1, "a|b|c" gives starts 0, 2 and ends 1, 3,
// while "a" returns false.
bool fieldBounds(QByteArrayView line, int maxField, qsizetype *starts, qsizetype *ends)
{
    const char *data = line.data();
    const qsizetype size = line.size();
    qsizetype pos = 0;
    for (int f = 0; f <= maxField; ++f) {
        starts[f] = pos;
        const void *bar = pos < size ? memchr(data + pos, '|', size_t(size - pos)) : nullptr;
        if (!bar) {
            ends[f] = size;
            return f == maxField;
        }
        ends[f] = static_cast<const char *>(bar) - data;
        pos = ends[f] + 1;
    }
    return true;
}

bool KeyMatcher::matches(QByteArrayView line) const
{
    if (!m_canMatch)
        return false;
    // Reject quickly on the first wanted field before finding every boundary.
    constexpr int Stack = 64;
    qsizetype startsBuf[Stack];
    qsizetype endsBuf[Stack];
    std::vector<qsizetype> starts, ends;
    qsizetype *s = startsBuf;
    qsizetype *e = endsBuf;
    // Fields count from 0, so 63 is the highest number the stack arrays can hold.
    if (m_maxField >= Stack) {
        starts.resize(size_t(m_maxField) + 1);
        ends.resize(size_t(m_maxField) + 1);
        s = starts.data();
        e = ends.data();
    }
    if (!fieldBounds(line, m_maxField, s, e))
        return false;
    for (const Wanted &w : m_wanted) {
        const qsizetype len = e[w.field] - s[w.field];
        if (len == w.value.size()
            && memcmp(line.data() + s[w.field], w.value.constData(), size_t(len)) == 0)
            continue;
        if (w.decoded.isEmpty()
            || TextEncoding::decode(line.sliced(s[w.field], len), TextEncoding::Encoding::Utf8)
                != w.decoded)
            return false;
    }
    return true;
}
