#include "scan/FilmMatcher.h"

#include "moviedata/MovieIndex.h"

#include <algorithm>
#include <cstdlib>

QString confidenceName(MatchConfidence confidence)
{
    switch (confidence) {
    case MatchConfidence::High:
        return QStringLiteral("high");
    case MatchConfidence::Medium:
        return QStringLiteral("medium");
    case MatchConfidence::Low:
        break;
    }
    return QStringLiteral("low");
}

QString FilmCandidate::row() const
{
    return year > 0 ? title + QStringLiteral(" (%1)").arg(year) : title;
}

namespace {

FilmCandidate candidateOf(const MovieIndex::TitleHit &hit, MatchConfidence confidence)
{
    return FilmCandidate { hit.id, hit.title, hit.original, hit.year, hit.type, confidence };
}

// A feature film rather than a short, a video or a series.
bool isFeature(const MovieIndex::TitleHit &hit)
{
    return hit.type == u"movie" || hit.type == u"tvMovie";
}

} // namespace

FilmMatcher::FilmMatcher(MovieIndex *index)
    : m_index(index)
{
}

Result<FilmCandidate> FilmMatcher::byId(const QString &imdbId)
{
    if (!m_index || !m_index->isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    auto hit = m_index->titleHit(imdbId);
    if (!hit)
        return hit.status();
    if (hit->isEmpty())
        return Status::failure(QStringLiteral("The movie index holds no title ") + imdbId);
    return candidateOf(hit->front(), MatchConfidence::High);
}

Result<QList<FilmCandidate>> FilmMatcher::match(
    const QString &title, int year, const QString &imdbId)
{
    QList<FilmCandidate> candidates;
    const bool indexed = m_index && m_index->isOpen();
    if (!imdbId.isEmpty()) {
        // The id decides the film; without the index it is still the film, named by the file.
        if (indexed) {
            auto hit = m_index->titleHit(imdbId);
            if (!hit)
                return hit.status();
            if (!hit->isEmpty()) {
                candidates.append(candidateOf(hit->front(), MatchConfidence::High));
                return candidates;
            }
        }
        candidates.append(
            FilmCandidate { imdbId, title, QString(), year, QString(), MatchConfidence::High });
        return candidates;
    }
    if (!indexed || title.trimmed().isEmpty())
        return candidates;

    auto exact = m_index->titlesNamed(title, 50);
    if (!exact)
        return exact.status();
    QList<MovieIndex::TitleHit> near;
    QList<MovieIndex::TitleHit> others;
    for (const MovieIndex::TitleHit &hit : std::as_const(exact.value())) {
        if (year > 0 && (hit.year == 0 || std::abs(hit.year - year) > 1))
            others.append(hit);
        else
            near.append(hit);
    }
    // The year itself before a year beside it, features before shorts and videos, then the
    // most voted (the order the index gives).
    std::stable_sort(near.begin(), near.end(), [year](const auto &a, const auto &b) {
        const int da = year > 0 ? std::abs(a.year - year) : 0;
        const int db = year > 0 ? std::abs(b.year - year) : 0;
        if (da != db)
            return da < db;
        return isFeature(a) && !isFeature(b);
    });
    if (!near.isEmpty()) {
        const auto features = std::count_if(near.cbegin(), near.cend(), isFeature);
        const bool one = near.size() == 1 || (features == 1 && isFeature(near.front()));
        const MatchConfidence best
            = year > 0 && one ? MatchConfidence::High : MatchConfidence::Medium;
        for (const auto &hit : std::as_const(near)) {
            if (candidates.size() < MaxCandidates)
                candidates.append(
                    candidateOf(hit, candidates.isEmpty() ? best : MatchConfidence::Medium));
        }
        return candidates;
    }
    // No film of that title and year: films of the title in other years, then of the words.
    for (const auto &hit : std::as_const(others)) {
        if (candidates.size() < MaxCandidates)
            candidates.append(candidateOf(hit, MatchConfidence::Low));
    }
    auto words = m_index->titlesWithWords(title, 3 * MaxCandidates);
    if (!words)
        return words.status();
    QList<MovieIndex::TitleHit> wordHits = words.value();
    // A film of the year (within one) first.
    if (year > 0) {
        std::stable_partition(wordHits.begin(), wordHits.end(),
            [year](const auto &hit) { return hit.year > 0 && std::abs(hit.year - year) <= 1; });
    }
    for (const auto &hit : std::as_const(wordHits)) {
        if (candidates.size() >= MaxCandidates)
            break;
        const bool listed = std::any_of(candidates.cbegin(), candidates.cend(),
            [&](const FilmCandidate &c) { return c.id == hit.id; });
        if (!listed)
            candidates.append(candidateOf(hit, MatchConfidence::Low));
    }
    return candidates;
}
