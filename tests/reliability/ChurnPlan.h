#pragma once

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <random>
#include <utility>

// A reproducible series of catalogue changes for the kill test. The child process that makes
// the changes and the parent that checks the file after killing it both follow the same plan
// from the same catalogue and seed, so the parent knows the content before and after every
// change without trusting the child. Records are "K<number>|<title>|<payload>", keyed on field 0.
class ChurnPlan
{
public:
    struct Change
    {
        bool remove = false;
        QByteArray record; // the whole record to add, or the key to delete
    };

    ChurnPlan(const QByteArray &catalogue, quint32 seed)
        : m_random(seed)
    {
        for (const QByteArray &line : catalogue.split('\n')) {
            if (!line.isEmpty())
                m_lines.append(line.endsWith('\r') ? line.chopped(1) : line);
        }
        // New keys follow the largest one, so every key stays unique.
        for (const QByteArray &line : std::as_const(m_lines))
            m_nextKey = std::max(m_nextKey, line.mid(1, line.indexOf('|') - 1).toInt() + 1);
    }

    // The next change; the plan's own copy of the catalogue follows it.
    Change next()
    {
        ++m_step;
        const int kind = m_lines.isEmpty() ? 1 : int(m_random() % 3);
        if (kind == 1) {
            const QByteArray record = "K" + QByteArray::number(m_nextKey++) + payload();
            m_lines.append(record);
            return { false, record };
        }
        const qsizetype at = qsizetype(m_random() % quint32(m_lines.size()));
        const QByteArray key = m_lines[at].left(m_lines[at].indexOf('|'));
        if (kind == 2) {
            m_lines.removeAt(at);
            return { true, key };
        }
        m_lines[at] = key + payload();
        return { false, m_lines[at] };
    }

    // The catalogue's bytes as the engine writes them.
    QByteArray content() const
    {
        QByteArray bytes;
        for (const QByteArray &line : m_lines)
            bytes += line + "\r\n";
        return bytes;
    }

private:
    QByteArray payload()
    {
        const int length = int(m_random() % 200);
        return "|Title " + QByteArray::number(m_step) + '|'
            + QByteArray(length, char('a' + m_step % 26));
    }

    std::mt19937 m_random;
    QList<QByteArray> m_lines;
    int m_nextKey = 0;
    int m_step = 0;
};
