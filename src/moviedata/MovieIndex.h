#pragma once

#include "moviedata/MovieData.h"
#include "moviedata/SqliteDb.h"

#include <functional>
#include <map>
#include <memory>

// The local movie index (built by BuildMovieIndex) as a source of movie data: titles and
// people found by the words of their names, in any order, any case, accents ignored.
class MovieIndex : public MovieDataSource
{
public:
    // Opens the index read-only; an error names the file when it is missing, not an index of
    // this program's layout (tables, indexes, version) or an unfinished one.
    Status open(const QString &path);
    bool isOpen() const { return m_db.isOpen(); }

    // At most this many entries are listed for one search.
    static constexpr int MaxEntries = 50;

    Result<QList<SourceEntry>> find(QStringView kind, const QString &text) override;
    Result<QList<SourceEntry>> findTitles(const QString &text);
    Result<QList<SourceEntry>> findPeople(const QString &text);
    Result<MovieDataValues> title(const QString &id) override;
    // The ids of the titles named exactly `title` under any of their names (any case, accents
    // and punctuation ignored), of `year` unless it is 0; at most `limit`, most voted first.
    Result<QStringList> findExactTitles(const QString &title, int year, int limit = 2);
    Result<PersonDataValues> person(const QString &id) override;

    // A search or look-up that runs longer than this is stopped with an error: far beyond any
    // real one (a few milliseconds), so only a damaged or crafted file meets it.
    void setTimeLimit(qint64 msecs) { m_timeLimitMs = msecs; }

    // A title as the folder scan matches file names against it.
    struct TitleHit
    {
        QString id; // "tt0133093"
        QString title;
        QString original; // empty when the same as the title
        int year = 0; // 0 when unknown
        QString type; // "movie", "tvMovie", "video", ...
        bool feature = false; // a film or a TV film (IsFeatureType)
        qint64 votes = 0;
    };
    // Titles named `text` exactly (primary, original or alternative title, accents and case
    // ignored), most voted first; episodes never.
    Result<QList<TitleHit>> titlesNamed(const QString &text, int limit);
    // The titles named `text` exactly that were made within a year of `year`, found among any
    // number of namesakes: the year itself first, then features before other titles, then the
    // most voted; at most `limit` of them, with the number of all such titles and of the
    // features among them.
    struct NearTitles
    {
        QList<TitleHit> hits;
        qint64 total = 0;
        qint64 features = 0;
    };
    Result<NearTitles> titlesNamedNear(const QString &text, int year, int limit);
    // Titles holding every word of `text`, most voted first; episodes never.
    Result<QList<TitleHit>> titlesWithWords(const QString &text, int limit);
    // The title with this id ("tt0133093"); an empty list when the index does not hold it.
    Result<QList<TitleHit>> titleHit(const QString &id);

    // While it lives, the look-ups of `index` (may be null or closed) share one read
    // transaction: the file is locked and checked for a change once, not at every look-up,
    // which a folder scan of many files asks. A rebuild replaces the file by a rename, so
    // it never waits for the batch.
    class ReadBatch
    {
    public:
        explicit ReadBatch(MovieIndex *index);
        ~ReadBatch();
        ReadBatch(const ReadBatch &) = delete;
        ReadBatch &operator=(const ReadBatch &) = delete;

    private:
        MovieIndex *m_index = nullptr;
    };

private:
    QString queryError() const;
    // The titles `sql` lists once `bindWords` has bound the text's search words to it.
    Result<QList<TitleHit>> titleHitsFor(const QString &text, int limit, const char *sql,
        const std::function<void(SqliteStatement &, const QStringList &)> &bindWords);
    // The entries of a search: the rows of `exactSql` (bound to the words' key), then those of
    // `matchSql` (bound to the words' search expression), each id once, at most MaxEntries.
    Result<QList<SourceEntry>> search(const QString &text, const char *exactSql,
        const char *matchSql, const std::function<SourceEntry(qint64, SqliteStatement &)> &entryOf);
    // The hits of `sql` (columns id, title, original, year, type, votes) run once more with
    // its kept statement, once `bind` has bound its parameters.
    Result<QList<TitleHit>> keptTitleHits(
        const char *sql, int limit, const std::function<void(SqliteStatement &)> &bind);
    // "Title (Year)" of a title, read with the statement given (prepared once per search).
    QString titleRow(SqliteStatement &st, qint64 id);
    // The statement of `sql`, prepared on its first use and kept (reset) for the next: a folder
    // scan asks the same few look-ups for every file. Null when it cannot be prepared.
    SqliteStatement *cachedStatement(const char *sql);
    SqliteDb m_db;
    std::map<const char *, std::unique_ptr<SqliteStatement>> m_statements;
    qint64 m_timeLimitMs = 10000;
};

// "tt0000123" for 123, the dataset's spelling of a title id; "nm0000123" for a person.
QString TitleIdText(qint64 id);
QString PersonIdText(qint64 id);
