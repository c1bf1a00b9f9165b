#include "moviedata/MovieIndex.h"

#include "engine/RecordRules.h"
#include "moviedata/MovieIndexSchema.h"
#include "moviedata/SearchText.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>

namespace {

// The number of an id of the form prefix + digits; -1 for anything else.
qint64 idNumber(QStringView text, QStringView prefix)
{
    if (!text.startsWith(prefix) || text.size() <= prefix.size()
        || text.size() > prefix.size() + 15)
        return -1;
    qint64 value = 0;
    for (const QChar c : text.sliced(prefix.size())) {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// The readable name of a title type; empty for a film, which needs no mark.
QString typeLabel(const QString &type)
{
    static const QMap<QString, QString> labels {
        { QStringLiteral("movie"), QString() },
        { QStringLiteral("short"), QStringLiteral("Short") },
        { QStringLiteral("tvMovie"), QStringLiteral("TV Movie") },
        { QStringLiteral("tvSeries"), QStringLiteral("TV Series") },
        { QStringLiteral("tvMiniSeries"), QStringLiteral("TV Mini Series") },
        { QStringLiteral("tvSpecial"), QStringLiteral("TV Special") },
        { QStringLiteral("tvShort"), QStringLiteral("TV Short") },
        { QStringLiteral("tvPilot"), QStringLiteral("TV Pilot") },
        { QStringLiteral("video"), QStringLiteral("Video") },
        { QStringLiteral("videoGame"), QStringLiteral("Video Game") },
    };
    return labels.value(type, type);
}

// "Title (1999)", with the type after it when the title is not a film.
QString entryRow(const QString &title, SqliteStatement &st, int yearColumn, int typeColumn)
{
    QString row = title;
    if (!st.isNull(yearColumn))
        row += QStringLiteral(" (%1)").arg(st.integer(yearColumn));
    const QString type = typeLabel(st.text(typeColumn));
    if (!type.isEmpty())
        row += QStringLiteral(" (") + type + u')';
    return row;
}

// The characters of a credit, stored as the dataset's JSON array of strings, joined by " / ".
QString characters(const QByteArray &json)
{
    if (json.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isArray())
        return {};
    QStringList names;
    for (const QJsonValue &v : doc.array()) {
        if (v.isString() && !v.toString().trimmed().isEmpty())
            names.append(v.toString().trimmed());
    }
    return names.join(QStringLiteral(" / "));
}

// The key of a name's search words, as title_keys and people_keys hold it.
qint64 nameKey(const QStringList &words)
{
    return SearchKey(words.join(u' ').toUtf8());
}

// An FTS query for all the words' terms: each quoted, so no word acts as an operator.
QByteArray matchExpression(const QStringList &words)
{
    QByteArray expression;
    for (const QString &w : QueryTerms(words))
        expression += (expression.isEmpty() ? "\"" : " \"") + w.toUtf8() + '"';
    return expression;
}

// The tables, indexes and search tables that a complete index holds, as the build writes
// them: (type, name, table, statement) rows, sorted.
QStringList schemaRows(SqliteDb &db)
{
    QStringList rows;
    SqliteStatement st(
        db, "SELECT type, name, tbl_name, ifnull(sql, '') FROM main.sqlite_master ORDER BY name");
    while (st.step())
        rows.append(st.text(0) + u'\t' + st.text(1) + u'\t' + st.text(2) + u'\t' + st.text(3));
    if (st.failed())
        return { QStringLiteral("unreadable") };
    return rows;
}

const QStringList &expectedSchema()
{
    static const QStringList rows = [] {
        SqliteDb db;
        if (!db.open(QStringLiteral(":memory:"), false) || !db.exec(MovieIndexSchema)
            || !db.exec(MovieIndexIndexes))
            return QStringList();
        return schemaRows(db);
    }();
    return rows;
}

} // namespace

QString TitleIdText(qint64 id)
{
    return QStringLiteral("tt%1").arg(id, 7, 10, QLatin1Char('0'));
}

QString PersonIdText(qint64 id)
{
    return QStringLiteral("nm%1").arg(id, 7, 10, QLatin1Char('0'));
}

Status MovieIndex::open(const QString &path)
{
    m_statements.clear();
    if (!QFileInfo(path).isFile())
        return Status::failure(path + QStringLiteral(": no movie index has been built"));
    if (Status s = m_db.open(path, true); !s)
        return s;
    m_db.setDeadline(m_timeLimitMs);
    // The file is taken as an index only when it holds exactly the tables the build writes
    // (no view or trigger in their place), was built by this version and was finished.
    const auto refuse = [&](const QString &why) {
        m_db.close();
        return Status::failure(path + why);
    };
    SqliteStatement version(m_db, "PRAGMA user_version");
    if (!version.ok() || !version.step())
        return refuse(QStringLiteral(": not a movie index of this program"));
    const qint64 built = version.integer(0);
    const QStringList schema = schemaRows(m_db);
    if (built != MovieIndexVersion) {
        const bool anIndex
            = built > 0 || schema.filter(QStringLiteral("\ttitle_words\t")).size() > 0;
        return refuse(anIndex
                ? QStringLiteral(": the movie index was built by another version of the "
                                 "program; build it again")
                : QStringLiteral(": not a movie index of this program"));
    }
    if (schema != expectedSchema())
        return refuse(QStringLiteral(": not a movie index of this program"));
    SqliteStatement complete(m_db, "SELECT value FROM info WHERE key = 'complete'");
    if (!complete.ok() || !complete.step() || complete.text(0) != u"1")
        return refuse(QStringLiteral(": the movie index is incomplete; build it again"));
    return Status::success();
}

QString MovieIndex::queryError() const
{
    if (m_db.timedOut())
        return m_db.path()
            + QStringLiteral(": the search took longer than %1 seconds and was stopped")
                  .arg(m_timeLimitMs / 1000.0);
    return m_db.error();
}

Result<QList<SourceEntry>> MovieIndex::find(QStringView kind, const QString &text)
{
    return kind == u"T" ? findTitles(text) : findPeople(text);
}

Result<QList<SourceEntry>> MovieIndex::search(const QString &text, const char *exactSql,
    const char *matchSql, const std::function<SourceEntry(qint64, SqliteStatement &)> &entryOf)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    const QStringList words = SearchWords(text);
    QList<SourceEntry> entries;
    if (words.isEmpty())
        return entries;
    m_db.setDeadline(m_timeLimitMs);
    SqliteStatement exact(m_db, exactSql);
    SqliteStatement match(m_db, matchSql);
    if (!exact.ok() || !match.ok())
        return Status::failure(queryError());
    exact.bind(1, nameKey(words));
    match.bind(1, matchExpression(words));
    // The exact names first, then every name holding the words; one listed once.
    QSet<qint64> listed;
    for (SqliteStatement *st : { &exact, &match }) {
        while (entries.size() < MaxEntries && st->step()) {
            const qint64 id = st->integer(0);
            if (listed.contains(id))
                continue;
            listed.insert(id);
            entries.append(entryOf(id, *st));
        }
        if (st->failed())
            return Status::failure(queryError());
    }
    return entries;
}

Result<QList<SourceEntry>> MovieIndex::findTitles(const QString &text)
{
    // Titles named exactly so come first, most voted first (their keys are indexed by rank),
    // then every title holding the words, most voted first (the search table is numbered by
    // rank).
    return search(text,
        "SELECT t.id, t.title, t.year, t.type FROM title_keys k"
        " JOIN title_rank r ON r.rank = k.rank JOIN titles t ON t.id = r.id"
        " WHERE k.key = ?1 ORDER BY k.rank LIMIT 50",
        "SELECT t.id, t.title, t.year, t.type FROM title_words w"
        " JOIN title_rank r ON r.rank = w.rowid JOIN titles t ON t.id = r.id"
        " WHERE title_words MATCH ?1 ORDER BY w.rowid LIMIT 100",
        [](qint64 id, SqliteStatement &st) {
            return SourceEntry { TitleIdText(id), entryRow(st.text(1), st, 2, 3) };
        });
}

Result<QStringList> MovieIndex::findExactTitles(const QString &title, int year, int limit)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    QStringList ids;
    const QStringList words = SearchWords(title);
    if (words.isEmpty())
        return ids;
    m_db.setDeadline(m_timeLimitMs);
    // With a year, the keys of that year alone are read (they are ordered by name and year).
    SqliteStatement st(m_db,
        year > 0 ? "SELECT r.id FROM title_keys k JOIN title_rank r ON r.rank = k.rank"
                   " WHERE k.key = ?1 AND k.year = ?2 ORDER BY k.rank"
                 : "SELECT r.id FROM title_keys k JOIN title_rank r ON r.rank = k.rank"
                   " WHERE k.key = ?1 ORDER BY k.rank");
    if (!st.ok())
        return Status::failure(queryError());
    st.bind(1, nameKey(words));
    if (year > 0)
        st.bind(2, qint64(year));
    // A title known under several equal names has a key for each: it counts once.
    while (ids.size() < limit && st.step()) {
        const QString id = TitleIdText(st.integer(0));
        if (!ids.contains(id))
            ids.append(id);
    }
    if (st.failed())
        return Status::failure(queryError());
    return ids;
}

Result<QList<SourceEntry>> MovieIndex::findPeople(const QString &text)
{
    // Exact namesakes first, then everyone holding the words; each in the order of how known
    // they are (the votes of the titles they are known for), as the build ranked them.
    SqliteStatement knownTitle(m_db, "SELECT title, year FROM titles WHERE id = ?1");
    return search(text,
        "SELECT p.id, p.name, p.birth, p.known FROM people_keys k"
        " JOIN people_rank r ON r.rank = k.rank JOIN people p ON p.id = r.id"
        " WHERE k.key = ?1 ORDER BY k.rank LIMIT 50",
        "SELECT p.id, p.name, p.birth, p.known FROM people_words w"
        " JOIN people_rank r ON r.rank = w.rowid JOIN people p ON p.id = r.id"
        " WHERE people_words MATCH ?1 ORDER BY w.rowid LIMIT 100",
        [&](qint64 id, SqliteStatement &st) {
            // Birth year and two titles the person is known for tell namesakes apart.
            QString row = st.text(1);
            if (!st.isNull(2))
                row += QStringLiteral(" (%1)").arg(st.integer(2));
            QStringList known;
            for (const QString &t : st.text(3).split(u',', Qt::SkipEmptyParts)) {
                const qint64 title = idNumber(t, u"tt");
                if (title >= 0 && known.size() < 2) {
                    const QString name = titleRow(knownTitle, title);
                    if (!name.isEmpty())
                        known.append(name);
                }
            }
            if (!known.isEmpty())
                row += QStringLiteral(" - ") + known.join(QStringLiteral(", "));
            return SourceEntry { PersonIdText(id), row };
        });
}

namespace {

// Reads the hits of a statement whose columns are id, title, original, year, type, votes;
// false when the statement failed.
bool readTitleHits(SqliteStatement &st, int limit, QList<MovieIndex::TitleHit> &hits)
{
    // The rows' numbers: a folder scan reads many rows, and most are compared and dropped.
    QList<qint64> ids;
    ids.reserve(hits.size());
    for (const auto &h : std::as_const(hits))
        ids.append(idNumber(h.id, u"tt"));
    hits.reserve(limit);
    while (hits.size() < limit && st.step()) {
        if (st.bytes(4) == "tvEpisode")
            continue;
        const qint64 id = st.integer(0);
        // A title known under several equal names has a key for each: it counts once.
        if (ids.contains(id))
            continue;
        ids.append(id);
        MovieIndex::TitleHit hit;
        hit.type = st.text(4);
        hit.feature = IsFeatureType(st.bytes(4));
        hit.id = TitleIdText(id);
        hit.title = st.text(1);
        hit.original = st.isNull(2) ? QString() : st.text(2);
        hit.year = st.isNull(3) ? 0 : int(st.integer(3));
        hit.votes = st.integer(5);
        hits.append(hit);
    }
    return !st.failed();
}

} // namespace

Result<QList<MovieIndex::TitleHit>> MovieIndex::titlesNamed(const QString &text, int limit)
{
    return titleHitsFor(text, limit,
        "SELECT t.id, t.title, t.original, t.year, t.type, t.votes FROM title_keys k"
        " JOIN title_rank r ON r.rank = k.rank JOIN titles t ON t.id = r.id"
        " WHERE k.key = ?1 ORDER BY k.rank LIMIT 200",
        [](SqliteStatement &st, const QStringList &words) { st.bind(1, nameKey(words)); });
}

Result<MovieIndex::NearTitles> MovieIndex::titlesNamedNear(const QString &text, int year, int limit)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    NearTitles near;
    const QStringList words = SearchWords(text);
    if (words.isEmpty() || year <= 0 || limit <= 0)
        return near;
    const qint64 key = nameKey(words);
    m_db.setDeadline(m_timeLimitMs);
    // The keys are ordered by name and year and carry the year, feature mark and id: the keys
    // of the three years are counted and ordered on their own, and only the titles listed are
    // read.
    SqliteStatement *count = cachedStatement("SELECT count(*), total(feature) FROM title_keys"
                                             " WHERE key = ?1 AND year BETWEEN ?2 - 1 AND ?2 + 1");
    if (!count)
        return Status::failure(m_db.error());
    count->bind(1, key);
    count->bind(2, qint64(year));
    if (count->step()) {
        near.total = count->integer(0);
        near.features = count->integer(1);
    }
    const bool counted = !count->failed();
    count->reset();
    if (!counted)
        return Status::failure(queryError());
    if (near.total == 0)
        return near;
    auto hits = keptTitleHits("SELECT t.id, t.title, t.original, t.year, t.type, t.votes FROM"
                              " (SELECT id, abs(year - ?2) AS off, feature, rank FROM title_keys"
                              " WHERE key = ?1 AND year BETWEEN ?2 - 1 AND ?2 + 1"
                              " ORDER BY off, feature DESC, rank LIMIT ?3) k JOIN titles t"
                              " ON t.id = k.id ORDER BY k.off, k.feature DESC, k.rank",
        limit, [&](SqliteStatement &st) {
            st.bind(1, key);
            st.bind(2, qint64(year));
            st.bind(3, qint64(limit));
        });
    if (!hits)
        return hits.status();
    near.hits = hits.value();
    return near;
}

Result<QList<MovieIndex::TitleHit>> MovieIndex::titlesWithWords(const QString &text, int limit)
{
    return titleHitsFor(text, limit,
        "SELECT t.id, t.title, t.original, t.year, t.type, t.votes FROM title_words w"
        " JOIN title_rank r ON r.rank = w.rowid JOIN titles t ON t.id = r.id"
        " WHERE title_words MATCH ?1 ORDER BY w.rowid LIMIT 200",
        [](SqliteStatement &st, const QStringList &words) { st.bind(1, matchExpression(words)); });
}

Result<QList<MovieIndex::TitleHit>> MovieIndex::titleHitsFor(const QString &text, int limit,
    const char *sql, const std::function<void(SqliteStatement &, const QStringList &)> &bindWords)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    const QStringList words = SearchWords(text);
    if (words.isEmpty())
        return QList<TitleHit>();
    m_db.setDeadline(m_timeLimitMs);
    return keptTitleHits(sql, limit, [&](SqliteStatement &st) { bindWords(st, words); });
}

Result<QList<MovieIndex::TitleHit>> MovieIndex::keptTitleHits(
    const char *sql, int limit, const std::function<void(SqliteStatement &)> &bind)
{
    SqliteStatement *st = cachedStatement(sql);
    if (!st)
        return Status::failure(m_db.error());
    bind(*st);
    QList<TitleHit> hits;
    const bool read = readTitleHits(*st, limit, hits);
    st->reset();
    if (!read)
        return Status::failure(queryError());
    return hits;
}

MovieIndex::ReadBatch::ReadBatch(MovieIndex *index)
{
    if (!index || !index->isOpen() || !index->m_db.exec("BEGIN").ok())
        return;
    m_index = index;
    // The pages a batch reads stay in a cache of 64 MiB instead of SQLite's 2 MiB: a scan
    // comes back to the same titles' pages for many files, and each page read from the file
    // is a system call. The cache is bounded, whatever the number of files.
    (void)m_index->m_db.exec("PRAGMA cache_size = -65536");
}

MovieIndex::ReadBatch::~ReadBatch()
{
    if (m_index && m_index->isOpen()) {
        // Statements left stepping would keep the transaction; reset ones end it.
        for (auto &[sql, st] : m_index->m_statements)
            st->reset();
        (void)m_index->m_db.exec("COMMIT");
        (void)m_index->m_db.exec("PRAGMA cache_size = -2000");
    }
}

SqliteStatement *MovieIndex::cachedStatement(const char *sql)
{
    std::unique_ptr<SqliteStatement> &st = m_statements[sql];
    if (!st) {
        st = std::make_unique<SqliteStatement>(m_db, sql);
        if (!st->ok()) {
            m_statements.erase(sql);
            return nullptr;
        }
    }
    // A query that ran out of time leaves its statement failed; the next query starts afresh.
    st->restart();
    return st.get();
}

Result<QList<MovieIndex::TitleHit>> MovieIndex::titleHit(const QString &id)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    m_db.setDeadline(m_timeLimitMs);
    return keptTitleHits("SELECT id, title, original, year, type, votes FROM titles WHERE id = ?1",
        1, [&](SqliteStatement &st) { st.bind(1, idNumber(id, u"tt")); });
}

QString MovieIndex::titleRow(SqliteStatement &st, qint64 id)
{
    st.reset();
    st.bind(1, id);
    if (!st.step())
        return {};
    QString row = st.text(0);
    if (!st.isNull(1))
        row += QStringLiteral(" (%1)").arg(st.integer(1));
    return row;
}

Result<MovieDataValues> MovieIndex::title(const QString &idText)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    const qint64 id = idNumber(idText, u"tt");
    m_db.setDeadline(m_timeLimitMs);
    SqliteStatement st(
        m_db, "SELECT title, original, year, minutes, genres, rating FROM titles WHERE id = ?1");
    if (!st.ok())
        return Status::failure(queryError());
    st.bind(1, id);
    if (id < 0 || !st.step())
        return Status::failure(
            m_db.path() + QStringLiteral(": no title %1 in the index").arg(idText));

    MovieDataValues fields;
    auto put = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.values.insert(QString::fromLatin1(name), CleanField(value));
    };
    put("original_title", st.isNull(1) ? st.text(0) : st.text(1));
    if (!st.isNull(2))
        put("year", QString::number(st.integer(2)));
    if (!st.isNull(3))
        put("length", QString::number(st.integer(3)));
    put("genre", st.text(4).split(u',', Qt::SkipEmptyParts).join(QStringLiteral(", ")));
    put("rating", st.text(5));

    SqliteStatement crew(m_db, "SELECT people FROM directors WHERE id = ?1");
    SqliteStatement name(m_db, "SELECT name FROM people WHERE id = ?1");
    crew.bind(1, id);
    if (crew.step()) {
        QStringList directors;
        for (const QString &p : crew.text(0).split(u',', Qt::SkipEmptyParts)) {
            name.bind(1, idNumber(p, u"nm"));
            if (name.step() && !name.isNull(0))
                directors.append(name.text(0));
            name.reset();
        }
        put("director", directors.join(QStringLiteral(", ")));
    }

    SqliteStatement cast(m_db,
        "SELECT p.name, c.characters FROM credits c JOIN people p ON p.id = c.person"
        " WHERE c.title = ?1 AND c.category IN (1, 2, 3) AND p.name IS NOT NULL"
        " ORDER BY c.ordering");
    cast.bind(1, id);
    QStringList items;
    while (cast.step()) {
        // Both parts are cleaned as a page's cast is, so no text can split the record or
        // the item; an actor without a character is the actor alone, as a typed one is.
        const QString role = CleanField(characters(cast.bytes(1)));
        items.append(CleanField(cast.text(0))
            + (role.isEmpty() ? QString() : QStringLiteral(" [") + role + u']'));
    }
    if (cast.failed())
        return Status::failure(queryError());
    if (!items.isEmpty())
        fields.cast = items;
    return fields;
}

Result<PersonDataValues> MovieIndex::person(const QString &idText)
{
    if (!isOpen())
        return Status::failure(QStringLiteral("The movie index is not open."));
    const qint64 id = idNumber(idText, u"nm");
    m_db.setDeadline(m_timeLimitMs);
    SqliteStatement st(m_db, "SELECT name, birth FROM people WHERE id = ?1");
    if (!st.ok())
        return Status::failure(queryError());
    st.bind(1, id);
    if (id < 0 || !st.step())
        return Status::failure(
            m_db.path() + QStringLiteral(": no person %1 in the index").arg(idText));
    PersonDataValues fields;
    if (!st.isNull(1))
        fields.birthDate = QString::number(st.integer(1));

    SqliteStatement films(m_db,
        "SELECT t.title, t.year, c.characters FROM credits c JOIN titles t ON t.id = c.title"
        " WHERE c.person = ?1 ORDER BY t.year IS NULL, t.year DESC, t.title, c.ordering");
    films.bind(1, id);
    QStringList entries;
    while (films.step()) {
        QString entry = u'%' + CleanField(films.text(0));
        if (!films.isNull(1))
            entry += QStringLiteral("\\$") + QString::number(films.integer(1));
        const QString roles = CleanField(characters(films.bytes(2)));
        if (!roles.isEmpty())
            entry += QStringLiteral("\\=") + roles;
        if (!entries.contains(entry))
            entries.append(entry);
    }
    if (films.failed())
        return Status::failure(queryError());
    if (!entries.isEmpty())
        fields.films = entries;
    return fields;
}
