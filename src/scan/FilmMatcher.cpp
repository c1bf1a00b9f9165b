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

    const auto appendAll = [&](const QList<MovieIndex::TitleHit> &hits, MatchConfidence first,
                               MatchConfidence rest) {
        for (const auto &hit : hits) {
            if (candidates.size() < MaxCandidates)
                candidates.append(candidateOf(hit, candidates.isEmpty() ? first : rest));
        }
    };
    if (year > 0) {
        // The films of the name within a year of the file's, however many namesakes it has, in
        // the order they are offered: the year itself before a year beside it, features before
        // shorts and videos, then the most voted. One such film, or one feature among them, is
        // the film.
        auto near = m_index->titlesNamedNear(title, year, MaxCandidates);
        if (!near)
            return near.status();
        if (!near->hits.isEmpty()) {
            const bool one
                = near->total == 1 || (near->features == 1 && near->hits.front().feature);
            appendAll(near->hits, one ? MatchConfidence::High : MatchConfidence::Medium,
                MatchConfidence::Medium);
            return candidates;
        }
        // No film of that title and year: films of the title in other years, then of the words.
        auto named = m_index->titlesNamed(title, MaxCandidates);
        if (!named)
            return named.status();
        appendAll(named.value(), MatchConfidence::Low, MatchConfidence::Low);
    } else {
        // No year: the most voted namesakes, features before shorts and videos.
        auto named = m_index->titlesNamed(title, 50);
        if (!named)
            return named.status();
        QList<MovieIndex::TitleHit> hits = named.value();
        std::stable_partition(
            hits.begin(), hits.end(), [](const auto &hit) { return hit.feature; });
        if (!hits.isEmpty()) {
            appendAll(hits, MatchConfidence::Medium, MatchConfidence::Medium);
            return candidates;
        }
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
