/*
 * Makes values fit the record line, compares stored lines with a search and measures their fields.
 * Since the format has no quoting, CleanField() has to change a value before it is joined into a
 * line; the functions that take a line apart here then split it at every bar. No state is kept
 * between calls, and the two forms of oversizedField() apply one limit to UTF-16 text and to UTF-8
 * bytes.
 */
#include "engine/RecordRules.h"

#include <QList>
#include <QStringList>

#include <algorithm>

QStringView spacesTrimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    // Text of spaces only ends with begin == end and gives an empty view. The view points into the
    // caller's text and must not outlive it.
    return text.sliced(begin, end - begin);
}

QString trimSpaces(QStringView text)
{
    return spacesTrimmed(text).toString();
}

QString CleanField(const QString &value)
{
    QString text = value.startsWith(u' ') || value.endsWith(u' ') ? trimSpaces(value) : value;
    // Most values hold none of the characters that change: one look saves every replacement.
    const auto changes = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'\\' || u == u'[' || u == u']' || u == u'|' || u == u'^' || u == u'\r'
            || u == u'\n' || u == u'&';
    };
    if (std::none_of(text.cbegin(), text.cend(), changes))
        return text;
    text.replace(u'\\', u'/');
    text.replace(u'[', u'(');
    text.replace(u']', u')');
    text.replace(u'|', u'!');
    text.replace(u'^', u'*');
    // The pair goes first: after the single replacements, one "\r\n" would have become two "<BR>".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>"));
    // A lone CR or LF would also end the record's line.
    text.replace(u'\r', QStringLiteral("<BR>"));
    text.replace(u'\n', QStringLiteral("<BR>"));
    // One pass only: "&amp;amp;" becomes "&amp;", not "&".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

bool RecordMatches(QStringView line, QStringView searchText, QStringView key)
{
    if (searchText.isEmpty())
        return false;
    const QList<QStringView> fields = line.split(FieldSeparator);
    const QList<QStringView> values = searchText.split(FieldSeparator);
    const QList<QStringView> entries = key.split(u',');
    // Keeps values[i] in range below. Values beyond the last key entry are ignored: "DVD|Heat|x"
    // with key "0,1" compares two fields.
    if (values.size() < entries.size())
        return false;
    qsizetype counter = 0;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        bool ok = false;
        const int k = entries[i].toInt(&ok);
        if (!ok || k < 0 || k >= fields.size())
            return false;
        if (values[i] == fields[k])
            ++counter;
    }
    return counter == entries.size();
}

QString fieldAt(const QStringList &fields, int index)
{
    return index >= 0 && index < fields.size() ? fields[index] : QString();
}

namespace {

// The bytes of a text as UTF-8, counted without converting it; the count stops once it is
// past `limit`.
qsizetype utf8Size(QStringView text, qsizetype limit)
{
    qsizetype bytes = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A surrogate pair is four bytes, two for each half.
        bytes += u < 0x80 ? 1 : (u < 0x800 || c.isSurrogate()) ? 2 : 3;
        if (bytes > limit)
            break;
    }
    // Past the limit this is a lower bound, good only for comparing with the limit.
    return bytes;
}

} // namespace

int oversizedField(QStringView record)
{
    int index = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype bar = record.indexOf(FieldSeparator, start);
        // One UTF-16 unit takes at most three bytes, so 349,525 units (1,048,575 bytes) need no
        // count, while 349,526 do. After a bar that ends the record, start equals the size and the
        // last field is empty.
        const QStringView field = record.sliced(start, (bar < 0 ? record.size() : bar) - start);
        // A field of fewer units than a third of the limit fits whatever its characters.
        if (field.size() * 3 > MaxFieldBytes && utf8Size(field, MaxFieldBytes) > MaxFieldBytes)
            return index;
        if (bar < 0)
            return -1;
        start = bar + 1;
        ++index;
    }
}

int oversizedField(QByteArrayView utf8Record)
{
    int index = 0;
    qsizetype start = 0;
    for (;;) {
        // The bytes of a multi-byte UTF-8 character are all 0x80 or above, so a bar found here is
        // a real separator.
        const qsizetype bar = utf8Record.indexOf(char(FieldSeparator.unicode()), start);
        if ((bar < 0 ? utf8Record.size() : bar) - start > MaxFieldBytes)
            return index;
        if (bar < 0)
            return -1;
        start = bar + 1;
        ++index;
    }
}

QString oversizedFieldMessage(const QString &subject, const QString &field)
{
    // arg() binds to the last literal alone, so a "%1" inside the subject or field stays as it is.
    return QStringLiteral("The ") + subject + QStringLiteral(" cannot be stored: its ") + field
        + QStringLiteral(" is longer than %1 MiB.").arg(MaxFieldBytes >> 20);
}

QString shortenedForMessage(QStringView value)
{
    constexpr qsizetype Shown = 80;
    return value.size() > Shown ? QString(value.left(Shown) + u'\u2026') : value.toString();
}
