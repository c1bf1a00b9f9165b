#pragma once

#include "engine/Result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Values a source of movie data found for the movie editor. Only what the source found is
// present, so the editor keeps what it holds for everything else. Keys are the movie field
// names of the record ("original_title", "year", "length", "genre", "director", "rating",
// "MPAA_rating", "plot_outline", ...).
struct MovieDataValues
{
    QMap<QString, QString> values;
    std::optional<QStringList> cast; // "Actor [Character]" items
};

// Values a source found for the filmography window; absent ones keep what the window holds.
struct PersonDataValues
{
    std::optional<QString> realName;
    std::optional<QString> birthDate;
    std::optional<QString> birthPlace;
    std::optional<QStringList> films; // film entries ("%Title\$Year\=Character"), each once
};

// One entry a source lists in the query window: the row the user sees and the source's id.
struct SourceEntry
{
    QString id;
    QString row;
};

// A source of movie data the query window asks instead of the movie site's pages. "T" asks for
// titles, "N" for people.
class MovieDataSource
{
public:
    virtual ~MovieDataSource() = default;
    // The entries matching `text`, best first.
    virtual Result<QList<SourceEntry>> find(QStringView kind, const QString &text) = 0;
    virtual Result<MovieDataValues> title(const QString &id) = 0;
    virtual Result<PersonDataValues> person(const QString &id) = 0;
};
