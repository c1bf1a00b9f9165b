#pragma once

#include "engine/Result.h"

#include <QList>
#include <QString>

class MovieIndex;

// How sure the scan is that a candidate is the film of a file.
enum class MatchConfidence {
    Low, // only the words of the title match
    Medium, // the exact title, without a year or with several such films
    High, // the IMDb id, or the exact title and year of one film
};
// "high", "medium", "low".
QString confidenceName(MatchConfidence confidence);

// A film of the movie index that a copy may be.
struct FilmCandidate
{
    QString id; // "tt0133093"
    QString title; // the primary title
    QString originalTitle; // empty when it is the primary title
    int year = 0; // 0 when the index has none
    QString type; // the dataset's type ("movie", "tvMovie", "video", ...)
    MatchConfidence confidence = MatchConfidence::Low;

    // "The Matrix (1999)".
    QString row() const;
};

// Finds the films a recognised title may be, best first. An IMDb id decides the film
// outright; otherwise exact titles (primary, original or alternative; accents and case
// ignored) with the year within one year come first, then titles holding the words.
// Episodes are never offered. Without an open index nothing is found and nothing fails.
class FilmMatcher
{
public:
    // `index` may be null or closed: every search then finds nothing.
    explicit FilmMatcher(MovieIndex *index);

    // At most this many candidates for one copy.
    static constexpr int MaxCandidates = 10;

    Result<QList<FilmCandidate>> match(const QString &title, int year, const QString &imdbId);
    // The film with this id, as a candidate of high confidence; an error when the index
    // does not hold it.
    Result<FilmCandidate> byId(const QString &imdbId);

private:
    MovieIndex *m_index;
};
