#pragma once

#include <QString>
#include <QStringView>

// The record line format: fields joined by "|", one record a line, no quoting.
inline constexpr QChar FieldSeparator = u'|';

// Removes leading and trailing spaces (only spaces: tabs and other blanks are kept).
QString trimSpaces(QStringView text);
// The same, as a view into the text.
QStringView spacesTrimmed(QStringView text);

// Trims a value and replaces the characters that separate records, fields, cast items and
// film entries, so the value can be stored in one field. Every line break becomes "<BR>".
QString CleanField(const QString &value);

// True when the line's fields named by `key` ("0,1") equal the values of `searchText`
// ("DVD|Title"), compared exactly. An empty search text, a line with too few fields, or a
// search text with fewer values than the key has entries never match.
bool RecordMatches(QStringView line, QStringView searchText, QStringView key);

// Field `index` of a split record, or "" when the record is shorter.
QString fieldAt(const QStringList &fields, int index);
