#pragma once

#include "engine/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

// The record matching rule of RecordMatches, prepared once for a search text and key and
// applied to raw lines of a file in `encoding`, so a search compares only the key fields of
// each line, as bytes. In a UTF-8 file a line that cannot be decoded is shown with U+FFFD; a
// value holding U+FFFD also matches such a line by its decoded text, so it can be found again.
class KeyMatcher
{
public:
    KeyMatcher(const QString &searchText, const QString &key,
        TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);

    // False when nothing can match (empty search text, bad key, too few values, or a value
    // the file's encoding cannot hold).
    bool canMatch() const { return m_canMatch; }
    bool matches(QByteArrayView line) const;

private:
    struct Wanted
    {
        int field;
        QByteArray value;
        QString decoded; // set when the value holds U+FFFD: compared with the decoded field
    };
    std::vector<Wanted> m_wanted;
    int m_maxField = -1;
    bool m_canMatch = false;
};

// Start and end of the fields of a line up to `maxField`; false when the line has fewer.
bool fieldBounds(QByteArrayView line, int maxField, qsizetype *starts, qsizetype *ends);
