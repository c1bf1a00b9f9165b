#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>

// The 26 fields of a movie record, by index.
namespace MovieField {
enum : int {
    Support = 0, Movie, OriginalTitle, Director, Quality, Length, AspectRatio, Genre,
    OriginalLanguage, Year, Rating, Cast, Tagline, PlotOutline, Country, Color, Sound,
    OriginalSound, MPAARating, FileName, CdLabel, TotalCd, Bitrate, Audio, LendTo, LendDate,
    Count
};
// Field names as the XML export and the tool use them ("support", "movie", ... "lend_date").
const std::array<QString, Count> &names();
// Index of a field name, or -1.
int indexOf(const QString &name);
} // namespace MovieField

using MovieFields = std::array<QString, MovieField::Count>;

// Joins the cast items with "\" (items are stored as they are; they were cleaned on entry).
QString JoinCast(const QStringList &items);
// Splits a cast field at every "\"; an empty field gives no items.
QStringList SplitCast(const QString &field);

struct CastItem
{
    QString actor;
    QString character;
};
// Actor and character of one cast item ("Actor [Character]" or "Actor").
CastItem SplitCastItem(const QString &item);
// The cast item for an actor and a character, each cleaned; "" when the actor is empty.
QString MakeCastItem(const QString &actor, const QString &character);

// The record line for the editor's texts: every field but the cast cleaned, the cast items
// joined. Index 11 of `texts` is ignored.
QString AssembleMovieRecord(const MovieFields &texts, const QStringList &castItems);

// Why a movie record cannot be stored, "" when it can: a field longer than MaxFieldBytes,
// named as the tool names it ("The movie “Night Train” (DVD) cannot be stored: its
// plot_outline is longer than 1 MiB."). The editor, the tool and the import all ask it before
// they store a movie; the engine refuses such a record in any case.
QString movieRecordProblem(QStringView record);
QString movieRecordProblem(QByteArrayView utf8Record);

// The fields of a stored line, padded with empty fields to 26 when the line is shorter.
MovieFields SplitMovieRecord(const QString &line);
MovieFields movieFieldsFromList(const QStringList &fields);

// The plot outline as shown in a multi-line box: "<BR>" becomes a line break.
QString plotForDisplay(const QString &stored);

// The search text for the movie key "0,1".
QString movieSearchText(const QString &support, const QString &title);
inline constexpr auto MovieKey = "0,1";
