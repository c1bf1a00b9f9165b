/*
 * Converts people and their films between separate texts and the stored line. Separators nest: the
 * field separator between the parts of a record, "^" between films, and a backslash before the
 * marked parts of one film. Texts are cleaned when a record or a film entry is built, while
 * joining and splitting change nothing, so the film lists passed around must hold entries that are
 * already encoded.
 */
#include "people/PersonRecord.h"

#include "engine/RecordRules.h"

QString BuildPersonRecord(const QString &name, const QString &realName, const QString &birthDate,
    const QString &birthPlace, const QStringList &films)
{
    // The order must match PersonField, by which the fields are read back. The films are joined
    // uncleaned, as EncodeFilmEntry() cleaned their parts.
    return CleanField(name) + FieldSeparator + CleanField(realName) + FieldSeparator
        + CleanField(birthDate) + FieldSeparator + CleanField(birthPlace) + FieldSeparator
        + JoinFilmList(films);
}

QString personRecordProblem(QStringView record)
{
    const int field = oversizedField(record);
    if (field < 0)
        return {};
    static const QStringList names { QStringLiteral("name"), QStringLiteral("real name"),
        QStringLiteral("birth date"), QStringLiteral("birth place"), QStringLiteral("film list") };
    const qsizetype bar = record.indexOf(FieldSeparator);
    // A record without a separator is taken as a name alone.
    const QStringView name = bar < 0 ? record : record.left(bar);
    return oversizedFieldMessage(
        QStringLiteral("person \u201c") + shortenedForMessage(name) + u'\u201d',
        field < names.size() ? names[field]
                             : QString(QStringLiteral("field ") + QString::number(field + 1)));
}

QStringList SplitFilmList(const QString &filmList)
{
    // Splitting an empty text would give one empty film instead of none.
    if (filmList.isEmpty())
        return {};
    return filmList.split(u'^');
}

QString JoinFilmList(const QStringList &films)
{
    return films.join(u'^');
}

QString EncodeFilmEntry(const QString &title, const QString &year, const QString &character)
{
    // "Alien", "1979" and "Ripley" give "%Alien\$1979\=Ripley"; without a year the result is
    // "%Alien\=Ripley".
    QString entry = u'%' + CleanField(title);
    const QString y = CleanField(year);
    if (!y.isEmpty())
        entry += QStringLiteral("\\$") + y;
    const QString c = CleanField(character);
    if (!c.isEmpty())
        entry += QStringLiteral("\\=") + c;
    return entry;
}

FilmEntry DecodeFilmEntry(const QString &entry)
{
    FilmEntry film;
    // The first character of a part tells what it is, so the order of parts does not matter and
    // unknown marks are passed over. A repeated mark keeps its last value.
    for (const QStringView part : QStringView(entry).split(u'\\')) {
        if (part.isEmpty())
            continue;
        const QString rest = part.mid(1).toString();
        switch (part.front().unicode()) {
        case u'%':
            film.title = rest;
            break;
        case u'$':
            film.year = rest;
            break;
        case u'=':
            film.character = rest;
            break;
        default:
            break;
        }
    }
    return film;
}

QString FilmEntryTitle(const QString &entry)
{
    for (const QStringView part : QStringView(entry).split(u'\\')) {
        if (part.startsWith(u'%'))
            return part.mid(1).toString();
    }
    return {};
}

QString FilmDisplayRow(const QString &entry)
{
    QString row;
    // Parts appear in their stored order: "%Alien\$1979\=Ripley" becomes "Alien [1979] ..
    // [Ripley]".
    for (const QStringView part : QStringView(entry).split(u'\\')) {
        if (part.isEmpty())
            continue;
        const QStringView rest = part.mid(1);
        switch (part.front().unicode()) {
        case u'%':
            row += rest;
            break;
        case u'$':
            row += QStringLiteral(" [") + rest + u']';
            break;
        case u'=':
            row += QStringLiteral(" .. [") + rest + u']';
            break;
        default:
            break;
        }
    }
    return row;
}

QStringList FilmListRows(const QString &filmList)
{
    QStringList rows;
    // An entry with nothing readable still gives an empty row, so row numbers match positions in
    // the film list.
    for (const QString &entry : SplitFilmList(filmList))
        rows.append(FilmDisplayRow(entry));
    return rows;
}

QStringList personFieldsFromList(const QStringList &fields)
{
    // Extra fields are cut off and missing ones added, so a caller can index the result by
    // PersonField without checking its size.
    QStringList result = fields.mid(0, PersonField::Count);
    while (result.size() < PersonField::Count)
        result.append(QString());
    return result;
}
