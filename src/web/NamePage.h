#pragma once

#include <QString>
#include <QStringList>

// The values a name page gives the filmography window.
struct NamePageValues
{
    QString realName;
    QString birthDate; // "March 3, 1950"
    QString birthPlace;
    QStringList films; // film entries ("%Title\$Year\=Character"), each once, in page order
};

// The title and year part of a film entry for a film link's text: "Night Train (1961)" gives
// "%Night Train\$1961"; trailing bracketed notes are cut until a year is found or none is left.
QString FilmEntryFromLinkText(const QString &linkText);

// Cuts the values out of a name page in one forward pass. `page` is the page text in normal
// form with its CR LF pairs removed. A value whose marker or delimiter is missing stays empty;
// no page makes this fail.
NamePageValues ExtractNamePage(const QString &page);
