#pragma once

#include <QString>
#include <QStringList>

// The values a title page gives the movie editor, as they will stand in its controls.
struct TitlePageValues
{
    QString originalTitle; // from the confirmed result row
    QString year;
    QString director;
    QString genre;
    QString tagline;
    QString plotOutline;
    QString rating;
    QStringList cast; // "Actor [Character]" items, each part cleaned
    QString mpaa;
    QString length;
    QString country;
    QString language;
    QString color;
    QString sound;
};

// The original title a result row stands for: a row ending in a year in brackets, such as
// "Night Train (1961)", loses the year (and is cleaned); any other row is kept whole.
QString OriginalTitleFromRow(const QString &row);

// Cuts the values out of a title page in one forward pass. `page` is the page text in normal
// form with its CR LF pairs removed; `row` is the text of the confirmed result row. A value
// whose marker or delimiter is missing stays empty; no page makes this fail.
TitlePageValues ExtractTitlePage(const QString &page, const QString &row);
