#pragma once

#include "FuzzInput.h"

#include "engine/Result.h"
#include "import/ImportedMovie.h"

// Whatever a reader made of its input, each movie is one record line of 26 fields.
inline void checkImported(const Result<ImportData> &data)
{
    if (!data.ok()) {
        Fuzz::check(!data.error().isEmpty(), "a refusal without a message", QString());
        return;
    }
    for (const ImportedMovie &movie : data.value().movies) {
        Fuzz::check(movie.record.count(u'|') == 25, "a record without 26 fields", movie.record);
        Fuzz::check(!movie.record.contains(u'\n') && !movie.record.contains(u'\r'),
            "a record split over lines", movie.record);
        Fuzz::check(!movie.place.isEmpty(), "a movie without its place", movie.record);
    }
}
