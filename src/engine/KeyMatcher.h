#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The record matching rule of RecordMatches, prepared once for a search text and key and
// applied to raw code-page lines, so a search compares only the key fields of each line.
class KeyMatcher
{
public:
    KeyMatcher(const QString &searchText, const QString &key);

    // False when nothing can match (empty search text, bad key, too few values, or a value
    // the code page cannot hold).
    bool canMatch() const { return m_canMatch; }
    bool matches(QByteArrayView line) const;

private:
    struct Wanted
    {
        int field;
        QByteArray value;
    };
    std::vector<Wanted> m_wanted;
    int m_maxField = -1;
    bool m_canMatch = false;
};

// Start and end of the fields of a line up to `maxField`; false when the line has fewer.
bool fieldBounds(QByteArrayView line, int maxField, qsizetype *starts, qsizetype *ends);
