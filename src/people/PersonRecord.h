#pragma once

#include <QString>
#include <QStringList>

// A person record: name, real name, birth date, birth place and the film list, joined by "|".
namespace PersonField {
enum : int { Name = 0, RealName, BirthDate, BirthPlace, Films, Count };
}
inline constexpr auto PersonKey = "0";

// The record line: the four texts cleaned, then the film entries joined by "^".
QString BuildPersonRecord(const QString &name, const QString &realName, const QString &birthDate,
    const QString &birthPlace, const QStringList &films);

// Why a person record cannot be stored, "" when it can: a field longer than MaxFieldBytes
// ("The person “Ann Roe” cannot be stored: its film list is longer than 1 MiB.").
QString personRecordProblem(QStringView record);

// Film entries of a film list ("" gives none).
QStringList SplitFilmList(const QString &filmList);
QString JoinFilmList(const QStringList &films);

struct FilmEntry
{
    QString title;
    QString year;
    QString character;
};
// "%Title\$Year\=Character" from the three film boxes; each part trimmed and cleaned, the year
// and character parts only when not empty.
QString EncodeFilmEntry(const QString &title, const QString &year, const QString &character);
FilmEntry DecodeFilmEntry(const QString &entry);
// The text of the first "%" part.
QString FilmEntryTitle(const QString &entry);
// The row the film list shows: "Title [Year] .. [Character]".
QString FilmDisplayRow(const QString &entry);
// One display row per entry of a film list.
QStringList FilmListRows(const QString &filmList);

// The five fields of a stored line, padded with empty fields when it is shorter.
QStringList personFieldsFromList(const QStringList &fields);
