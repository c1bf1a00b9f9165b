#include "web/PageText.h"

QString spaceTrimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin).toString();
}

QString upperPerCharacter(QStringView text)
{
    QString upper(text.size(), Qt::Uninitialized);
    QChar *out = upper.data();
    for (const QChar c : text)
        *out++ = c.toUpper();
    return upper;
}

PageText::PageText(QString text)
    : m_text(std::move(text))
    , m_upper(upperPerCharacter(m_text))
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
    const QString &haystack = match == Match::Exact ? m_text : m_upper;
    const qsizetype at = QStringView(haystack).indexOf(key, m_pos);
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
