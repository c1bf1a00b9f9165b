#include "web/PageText.h"

#include "engine/RecordRules.h"

#include <array>

QString spaceTrimmed(QStringView text)
{
    return trimSpaces(text);
}

namespace {

// The upper case of one character: the first 256 characters come from a table (pages are
// mostly Latin text), the rest from QChar::toUpper, which gives the same results for all.
inline char16_t upperOf(char16_t c)
{
    static const auto latin = [] {
        std::array<char16_t, 256> table {};
        for (char16_t ch = 0; ch < 256; ++ch)
            table[ch] = QChar(ch).toUpper().unicode();
        return table;
    }();
    return c < 256 ? latin[c] : QChar(c).toUpper().unicode();
}

// First index at or after `from` where the text, upper-cased character by character, holds
// the upper-cased marker. Compares in place, so a page needs no upper-cased copy.
qsizetype indexOfAnyCase(QStringView text, qsizetype from, QStringView upperMarker)
{
    const char16_t *s = text.utf16();
    const char16_t *m = upperMarker.utf16();
    const qsizetype n = text.size();
    const qsizetype len = upperMarker.size();
    for (qsizetype i = from; i + len <= n; ++i) {
        if (upperOf(s[i]) != m[0])
            continue;
        qsizetype j = 1;
        while (j < len && upperOf(s[i + j]) == m[j])
            ++j;
        if (j == len)
            return i;
    }
    return -1;
}

} // namespace

QString upperPerCharacter(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(upper.data());
    const char16_t *in = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = upperOf(in[i]);
    return upper;
}

PageText::PageText(QString text)
    : m_text(std::move(text))
{
}

qsizetype PageText::find(QStringView marker, Match match) const
{
    if (marker.isEmpty())
        return -1;
    QString key = marker.toString();
    if (match == Match::AnyCase)
        key = upperPerCharacter(key);
    // The key tells the two kinds apart: an exact marker is stored with a leading 'e'.
    const QString cacheKey = (match == Match::Exact ? u'e' : u'i') + key;
    auto it = m_hits.find(cacheKey);
    if (it != m_hits.end() && it->searchedFrom <= m_pos) {
        // No occurrence lies between searchedFrom and foundAt, so the answer still holds when
        // the offset has not passed the occurrence.
        if (it->foundAt < 0)
            return -1;
        if (it->foundAt >= m_pos)
            return it->foundAt;
    }
    const qsizetype at = match == Match::Exact ? QStringView(m_text).indexOf(key, m_pos)
                                               : indexOfAnyCase(m_text, m_pos, key);
    m_hits.insert(cacheKey, Hit { m_pos, at });
    return at;
}

bool PageText::contains(QStringView marker, Match match) const
{
    return find(marker, match) >= 0;
}

void PageText::dropThrough(QStringView marker, Match match)
{
    const qsizetype at = find(marker, match);
    if (at >= 0)
        m_pos = at + 1;
    else
        m_missed = true;
}

bool PageText::enterSection(QStringView marker, Match match)
{
    const qsizetype at = find(marker, match);
    if (at < 0)
        return false;
    m_pos = at + 1;
    m_missed = false;
    return true;
}

void PageText::dropPast(QStringView marker, Match match)
{
    const qsizetype at = find(marker, match);
    if (at >= 0)
        m_pos = at + marker.size();
    else
        m_missed = true;
}

void PageText::skip(qsizetype count)
{
    if (count > 0)
        m_pos = std::min(m_text.size(), m_pos + count);
}

QString PageText::textBefore(QStringView delimiter, Match match) const
{
    const qsizetype at = find(delimiter, match);
    if (at < 0)
        return {};
    return QStringView(m_text).mid(m_pos, at - m_pos).toString();
}

QString PageText::textThroughFirstOf(QStringView delimiter, Match match) const
{
    const qsizetype at = find(delimiter, match);
    if (at < 0)
        return {};
    return QStringView(m_text).mid(m_pos, at - m_pos + 1).toString();
}
