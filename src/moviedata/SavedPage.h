#pragma once

#include "engine/Result.h"
#include "moviedata/MovieData.h"

// What a page saved from a browser gives: the movie editor's values or a person's.
struct SavedPageValues
{
    bool isPerson = false;
    bool fromJsonLd = false; // false when the title or name page reading was used
    MovieDataValues movie;
    PersonDataValues person;
};

// Reads a saved page. Its schema.org JSON-LD block of @type Movie or Person gives the values
// (the one of `kind`, "T" for a movie or "N" for a person, when the page holds both); a page
// without one is read by the title or name page reading of `kind`. Only values found are
// present.
SavedPageValues ExtractSavedPage(const QString &page, QStringView kind);

// The same for a file; an error names a file that cannot be read.
Result<SavedPageValues> ReadSavedPage(const QString &path, QStringView kind);

// Minutes of an ISO 8601 duration ("PT1H57M" gives 117); -1 when it is not one.
int DurationMinutes(const QString &duration);
