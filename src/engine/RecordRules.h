#pragma once

#include <QByteArrayView>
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

// The most one field of a stored record may hold, in bytes of UTF-8: far beyond any real
// title, cast or plot, and small enough that a record of every field at this size stays well
// within the longest line a reader takes (FileIO::MaxLineLength).
inline constexpr qsizetype MaxFieldBytes = qsizetype(1) << 20;

// The index of the first field of a record longer than MaxFieldBytes (counted as UTF-8), or
// -1 when every field fits.
int oversizedField(QStringView record);
int oversizedField(QByteArrayView utf8Record);

// Why a record with a field over MaxFieldBytes cannot be stored, for a `subject` such as
// "movie “Night Train” (DVD)": "The movie “Night Train” (DVD) cannot be stored: its
// plot_outline is longer than 1 MiB."
QString oversizedFieldMessage(const QString &subject, const QString &field);
// A value as it stands in such a message: cut short when long (the long field may be a name).
QString shortenedForMessage(QStringView value);
