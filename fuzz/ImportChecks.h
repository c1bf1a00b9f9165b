/*
 * Holds an import reader's result to fixed rules, aborting the fuzz run at the first broken one:
 * 25 bars make 26 fields, and the text must match the stored bytes.
 */
#pragma once

#include "FuzzInput.h"

#include "engine/Result.h"
#include "import/ImportedMovie.h"

// Whatever a reader made of its input, each movie is one record line of 26 fields.
inline void checkImported(const Result<ImportData> &data)
{
    // A refusal has no movies to examine, so only its message is tested.
    if (!data.ok()) {
        Fuzz::check(!data.error().isEmpty(), "a refusal without a message", QString());
        return;
    }
    for (const ImportedMovie &movie : data.value().movies) {
        const QString record = movie.text();
        Fuzz::check(record.count(u'|') == 25, "a record without 26 fields", record);
        Fuzz::check(!record.contains(u'\n') && !record.contains(u'\r'),
            "a record split over lines", record);
        Fuzz::check(record.toUtf8() == movie.record, "a record that is not UTF-8", record);
        Fuzz::check(movie.line > 0, "a movie without its place", record);
    }
}
