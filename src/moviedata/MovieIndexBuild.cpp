#include "moviedata/MovieIndexBuild.h"

#include "engine/Paths.h"
#include "moviedata/DatasetFile.h"
#include "moviedata/MovieIndexSchema.h"
#include "moviedata/SearchText.h"
#include "moviedata/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

using Fields = QList<QByteArrayView>;

// The number of a dataset id ("tt0000123" gives 123); -1 when it is not one of `prefix`.
qint64 datasetId(QByteArrayView field, const char prefix[2])
{
    if (field.size() < 3 || field.size() > 20 || field[0] != prefix[0] || field[1] != prefix[1])
        return -1;
    qint64 value = 0;
    for (qsizetype i = 2; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A whole number, or -1 for "\N" or anything else that is not one.
qint64 number(QByteArrayView field)
{
    if (field.isEmpty() || field.size() > 12)
        return -1;
    qint64 value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

void bindNumber(SqliteStatement &st, int index, QByteArrayView field)
{
    const qint64 n = number(field);
    if (n < 0)
        st.bindNull(index);
    else
        st.bind(index, n);
}

void bindText(SqliteStatement &st, int index, QByteArrayView field)
{
    if (DatasetFile::isNone(field))
        st.bindNull(index);
    else
        st.bind(index, field.data(), int(field.size()));
}

struct Rating
{
    qint64 votes = 0;
    QByteArray value;
};

class Builder
{
public:
    Builder(const QString &folder, const IndexBuildControl &control)
        : m_folder(folder)
        , m_control(control)
    {
    }

    Status run(SqliteDb &db);
    IndexBuildReport report;

private:
    QString path(const char *name) const
    {
        return Paths::join(m_folder, QString::fromLatin1(name));
    }
    Status openFile(DatasetFile &file, const char *name, const QList<QByteArray> &columns);
    // False when the build was cancelled.
    bool tick(const DatasetFile &file);
    bool checkColumns(const DatasetFile &file, qsizetype expected);
    template <typename Row> Status eachRow(DatasetFile &file, qsizetype columns, Row &&row);
    qint64 rowId(const DatasetFile &file, QByteArrayView field, const char prefix[2]);
    void skip(const DatasetFile &file, const QString &why);
    bool kept(qint64 id) const
    {
        return id >= 0 && id < qint64(m_titles.size()) && m_titles[size_t(id)];
    }
    void keyOf(SqliteStatement &insertKey, QSet<qint64> &seen, qint64 id, qint64 votes,
        const QByteArray &folded);

    Status readRatings();
    Status readBasics(SqliteDb &db);
    Status readAkas(SqliteDb &db);
    Status readCrew(SqliteDb &db);
    Status readPrincipals(SqliteDb &db);
    Status readNames(SqliteDb &db);
    Status finish(SqliteDb &db);

    QString m_folder;
    const IndexBuildControl &m_control;
    std::unordered_map<qint64, Rating> m_ratings;
    std::vector<bool> m_titles;
    qint64 m_totalBytes = 1;
    qint64 m_doneBytes = 0;
    qint64 m_lines = 0;
    bool m_cancelled = false;
};

Status Builder::openFile(DatasetFile &file, const char *name, const QList<QByteArray> &columns)
{
    return file.open(path(name), columns);
}

bool Builder::tick(const DatasetFile &file)
{
    if ((++m_lines & 0xFFF) != 0)
        return true;
    if (m_control.cancel && m_control.cancel->load()) {
        m_cancelled = true;
        return false;
    }
    if (m_control.progress) {
        const double read = double(m_doneBytes + file.compressedOffset()) / double(m_totalBytes);
        m_control.progress(0.9 * std::min(read, 1.0), file.name());
    }
    return true;
}

void Builder::skip(const DatasetFile &file, const QString &why)
{
    ++report.skippedLines;
    if (report.warnings.size() < 20)
        report.warnings.append(
            file.name() + QStringLiteral(", line %1: ").arg(file.lineNumber()) + why);
}

bool Builder::checkColumns(const DatasetFile &file, qsizetype expected)
{
    if (file.fieldCount() == expected)
        return true;
    skip(file,
        QStringLiteral("expected %1 columns, found %2 (line skipped)")
            .arg(expected)
            .arg(file.fieldCount()));
    return false;
}

Status cancelled();

// Reads every row of an opened file: counts it (and stops on Cancel) through tick, skips a row
// of another column count, and hands the others to `row`, whose failure ends the read.
template <typename Row> Status Builder::eachRow(DatasetFile &file, qsizetype columns, Row &&row)
{
    while (file.next()) {
        if (!tick(file))
            return cancelled();
        if (!checkColumns(file, columns))
            continue;
        if (Status s = row(file.fields()); !s)
            return s;
    }
    m_doneBytes += file.compressedSize();
    return file.error().isEmpty() ? Status::success() : Status::failure(file.error());
}

// The number of a row's id ("tt0000001" gives 1); -1, the line counted as skipped, when the
// field is no id of that kind.
qint64 Builder::rowId(const DatasetFile &file, QByteArrayView field, const char prefix[2])
{
    const qint64 id = datasetId(field, prefix);
    if (id < 0)
        skip(file,
            prefix[0] == 't' ? QStringLiteral("not a title id (line skipped)")
                             : QStringLiteral("not a name id (line skipped)"));
    return id;
}

Status cancelled()
{
    return Status::failure(
        QStringLiteral("The index build was cancelled; the previous index is kept."));
}

Status Builder::readRatings()
{
    DatasetFile file;
    if (Status s
        = openFile(file, DatasetNames::TitleRatings, { "tconst", "averageRating", "numVotes" });
        !s)
        return s;
    return eachRow(file, 3, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        Rating &r = m_ratings[id];
        r.votes = std::max<qint64>(0, number(f[2]));
        r.value = DatasetFile::isNone(f[1]) ? QByteArray() : f[1].toByteArray();
        return Status::success();
    });
}

void Builder::keyOf(SqliteStatement &insertKey, QSet<qint64> &seen, qint64 id, qint64 votes,
    const QByteArray &folded)
{
    if (folded.isEmpty())
        return;
    const qint64 key = SearchKey(folded);
    if (seen.contains(key))
        return;
    seen.insert(key);
    insertKey.bind(1, key);
    insertKey.bind(2, votes);
    insertKey.bind(3, id);
    insertKey.step();
    insertKey.reset();
}

Status Builder::readBasics(SqliteDb &db)
{
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitleBasics,
            { "tconst", "titleType", "primaryTitle", "originalTitle", "isAdult", "startYear",
                "endYear", "runtimeMinutes", "genres" });
        !s)
        return s;
    SqliteStatement insert(db,
        "INSERT OR REPLACE INTO titles(id, type, title, original, year, minutes, genres, rating, "
        "votes)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    SqliteStatement words(
        db, "INSERT OR REPLACE INTO scratch.words(id, votes, words) VALUES(?1, ?2, ?3)");
    SqliteStatement key(db, "INSERT INTO title_keys(key, votes, id) VALUES(?1, ?2, ?3)");
    if (!insert.ok() || !words.ok() || !key.ok())
        return Status::failure(db.error());
    QSet<qint64> seen;
    const Status read = eachRow(file, 9, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        // Episodes of series are left out: a collection holds films and whole series.
        if (f[1] == "tvEpisode")
            return Status::success();
        if (id >= qint64(m_titles.size()))
            m_titles.resize(size_t(id + 1) * 5 / 4, false);
        m_titles[size_t(id)] = true;

        const auto rating = m_ratings.find(id);
        const qint64 votes = rating == m_ratings.end() ? 0 : rating->second.votes;
        insert.bind(1, id);
        bindText(insert, 2, f[1]);
        bindText(insert, 3, f[2]);
        if (f[3] == f[2])
            insert.bindNull(4); // most titles keep their name: store it once
        else
            bindText(insert, 4, f[3]);
        bindNumber(insert, 5, f[5]);
        bindNumber(insert, 6, f[7]);
        bindText(insert, 7, f[8]);
        if (rating != m_ratings.end() && !rating->second.value.isNull())
            insert.bind(8, rating->second.value);
        else
            insert.bindNull(8);
        insert.bind(9, votes);
        insert.step();
        if (insert.failed())
            return Status::failure(db.error(file.name()));
        insert.reset();

        const QByteArray primary
            = DatasetFile::isNone(f[2]) ? QByteArray() : FoldForSearch(f[2].data(), f[2].size());
        QByteArray text = primary;
        seen.clear();
        keyOf(key, seen, id, votes, primary);
        if (f[3] != f[2] && !DatasetFile::isNone(f[3])) {
            const QByteArray original = FoldForSearch(f[3].data(), f[3].size());
            if (original != primary) {
                text += ' ' + original;
                keyOf(key, seen, id, votes, original);
            }
        }
        words.bind(1, id);
        words.bind(2, votes);
        words.bind(3, text);
        words.step();
        words.reset();
        ++report.titles;
        return Status::success();
    });
    m_ratings.clear();
    return read;
}

Status Builder::readAkas(SqliteDb &db)
{
    if (!QFileInfo::exists(path(DatasetNames::TitleAkas)))
        return Status::success();
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitleAkas,
            { "titleId", "ordering", "title", "region", "language", "types", "attributes",
                "isOriginalTitle" });
        !s)
        return s;
    SqliteStatement append(db, "UPDATE scratch.words SET words = words || ' ' || ?2 WHERE id = ?1");
    SqliteStatement key(db, "INSERT INTO title_keys(key, votes, id) VALUES(?1, ?2, ?3)");
    SqliteStatement known(db, "SELECT title, original, votes FROM titles WHERE id = ?1");
    if (!append.ok() || !key.ok() || !known.ok())
        return Status::failure(db.error());
    // The alternative titles of one title stand together in the file; each distinct one is
    // added once to the title's searchable words.
    qint64 current = -1;
    qint64 votes = 0;
    QSet<qint64> seen;
    QByteArray extra;
    auto flush = [&] {
        if (current >= 0 && !extra.isEmpty()) {
            append.bind(1, current);
            append.bind(2, extra);
            append.step();
            append.reset();
        }
        extra.clear();
    };
    const Status read = eachRow(file, 8, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        if (!kept(id) || DatasetFile::isNone(f[2]))
            return Status::success();
        if (id != current) {
            flush();
            current = id;
            seen.clear();
            // The primary and original titles have their keys already.
            votes = 0;
            known.bind(1, id);
            if (known.step()) {
                for (int column : { 0, 1 }) {
                    const QByteArray name = known.bytes(column);
                    if (!name.isEmpty())
                        seen.insert(SearchKey(FoldForSearch(name.data(), name.size())));
                }
                votes = known.integer(2);
            }
            known.reset();
        }
        const QByteArray folded = FoldForSearch(f[2].data(), f[2].size());
        if (folded.isEmpty() || seen.contains(SearchKey(folded)))
            return Status::success();
        keyOf(key, seen, id, votes, folded);
        extra += (extra.isEmpty() ? "" : " ") + folded;
        return Status::success();
    });
    flush();
    return read;
}

Status Builder::readCrew(SqliteDb &db)
{
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitleCrew, { "tconst", "directors", "writers" });
        !s)
        return s;
    SqliteStatement insert(db, "INSERT OR REPLACE INTO directors(id, people) VALUES(?1, ?2)");
    if (!insert.ok())
        return Status::failure(db.error());
    return eachRow(file, 3, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        if (!kept(id) || DatasetFile::isNone(f[1]))
            return Status::success();
        insert.bind(1, id);
        insert.bind(2, f[1].data(), int(f[1].size()));
        insert.step();
        insert.reset();
        return Status::success();
    });
}

Status Builder::readPrincipals(SqliteDb &db)
{
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitlePrincipals,
            { "tconst", "ordering", "nconst", "category", "job", "characters" });
        !s)
        return s;
    SqliteStatement insert(db,
        "INSERT OR REPLACE INTO credits(title, ordering, person, category, characters)"
        " VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.ok())
        return Status::failure(db.error());
    return eachRow(file, 6, [&](const Fields &f) {
        const int category = CreditCategory(f[3]);
        if (category == 0)
            return Status::success(); // only the cast and the directors are used
        const qint64 title = datasetId(f[0], "tt");
        const qint64 person = datasetId(f[2], "nm");
        const qint64 ordering = number(f[1]);
        if (title < 0 || person < 0 || ordering < 0) {
            skip(file, QStringLiteral("not a title id, ordering and name id (line skipped)"));
            return Status::success();
        }
        if (!kept(title))
            return Status::success();
        insert.bind(1, title);
        insert.bind(2, ordering);
        insert.bind(3, person);
        insert.bind(4, category);
        bindText(insert, 5, f[5]);
        insert.step();
        insert.reset();
        ++report.castRows;
        return Status::success();
    });
}

Status Builder::readNames(SqliteDb &db)
{
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::NameBasics,
            { "nconst", "primaryName", "birthYear", "deathYear", "primaryProfession",
                "knownForTitles" });
        !s)
        return s;
    SqliteStatement insert(db,
        "INSERT OR REPLACE INTO people(id, name, birth, death, known) VALUES(?1, ?2, ?3, ?4, ?5)");
    SqliteStatement words(db, "INSERT INTO people_words(rowid, words) VALUES(?1, ?2)");
    SqliteStatement key(db, "INSERT INTO people_keys(key, id) VALUES(?1, ?2)");
    if (!insert.ok() || !words.ok() || !key.ok())
        return Status::failure(db.error());
    qint64 last = -1;
    return eachRow(file, 6, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "nm");
        if (id < 0)
            return Status::success();
        insert.bind(1, id);
        bindText(insert, 2, f[1]);
        bindNumber(insert, 3, f[2]);
        bindNumber(insert, 4, f[3]);
        bindText(insert, 5, f[5]);
        insert.step();
        insert.reset();
        // The search words of a person are written once; a repeated id keeps the first.
        if (id > last && !DatasetFile::isNone(f[1])) {
            const QByteArray folded = FoldForSearch(f[1].data(), f[1].size());
            words.bind(1, id);
            words.bind(2, folded);
            words.step();
            words.reset();
            key.bind(1, SearchKey(folded));
            key.bind(2, id);
            key.step();
            key.reset();
            last = id;
        }
        ++report.people;
        return Status::success();
    });
}

Status Builder::finish(SqliteDb &db)
{
    auto step = [&](double done, const char *what) {
        if (m_control.progress)
            m_control.progress(done, QString::fromLatin1(what));
        return !(m_control.cancel && m_control.cancel->load());
    };
    // Titles are numbered in the order they are listed, most votes first, so a search reads
    // the first matches of the word lists and stops.
    if (!step(0.9, "title search"))
        return cancelled();
    {
        SqliteStatement all(db, "SELECT id, words FROM scratch.words ORDER BY votes DESC, id");
        SqliteStatement rank(db, "INSERT INTO title_rank(rank, id) VALUES(?1, ?2)");
        SqliteStatement words(db, "INSERT INTO title_words(rowid, words) VALUES(?1, ?2)");
        if (!all.ok() || !rank.ok() || !words.ok())
            return Status::failure(db.error());
        qint64 n = 0;
        while (all.step()) {
            ++n;
            rank.bind(1, n);
            rank.bind(2, all.integer(0));
            rank.step();
            rank.reset();
            words.bind(1, n);
            words.bind(2, all.bytes(1));
            words.step();
            words.reset();
            if ((n & 0xFFFF) == 0 && m_control.cancel && m_control.cancel->load())
                return cancelled();
        }
        if (all.failed())
            return Status::failure(db.error());
    }
    const char *steps[][2] = {
        // The keys' indexes hold the order a search lists them in, so it reads the first ones
        // of a common name and stops.
        { "CREATE INDEX title_keys_key ON title_keys(key, votes DESC, id)", "title keys" },
        { "CREATE INDEX people_keys_key ON people_keys(key, id)", "name keys" },
        { "CREATE INDEX credits_person ON credits(person)", "filmographies" },
        { "INSERT INTO title_words(title_words) VALUES('optimize')", "title search" },
        { "INSERT INTO people_words(people_words) VALUES('optimize')", "name search" },
    };
    double done = 0.92;
    for (const auto &s : steps) {
        if (!step(done, s[1]))
            return cancelled();
        if (Status st = db.exec(s[0]); !st)
            return st;
        done += 0.015;
    }
    return Status::success();
}

Status Builder::run(SqliteDb &db)
{
    const char *required[] = { DatasetNames::TitleBasics, DatasetNames::TitleCrew,
        DatasetNames::TitlePrincipals, DatasetNames::TitleRatings, DatasetNames::NameBasics };
    m_totalBytes = 0;
    for (const char *name : required) {
        const QFileInfo info(path(name));
        if (!info.isFile())
            return Status::failure(path(name) + QStringLiteral(": the file is missing"));
        m_totalBytes += info.size();
    }
    m_totalBytes += QFileInfo(path(DatasetNames::TitleAkas)).size();
    m_totalBytes = std::max<qint64>(m_totalBytes, 1);

    if (Status s = readRatings(); !s)
        return s;
    for (auto read : { &Builder::readBasics, &Builder::readAkas, &Builder::readCrew,
             &Builder::readPrincipals, &Builder::readNames }) {
        if (Status s = (this->*read)(db); !s)
            return s;
    }
    return finish(db);
}

void removeFile(const QString &path)
{
    QFile::remove(path);
}

} // namespace

QString DefaultMovieIndexPath()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return Paths::join(data, QStringLiteral("Reeldex/movie_index.sqlite"));
}

Result<IndexBuildReport> BuildMovieIndex(
    const QString &folder, const QString &indexPath, const IndexBuildControl &control)
{
    const QString temporary = indexPath + QStringLiteral(".tmp");
    const QString scratch = indexPath + QStringLiteral(".scratch");
    // The input is checked before anything is written.
    for (const char *name :
        { DatasetNames::TitleBasics, DatasetNames::TitleCrew, DatasetNames::TitlePrincipals,
            DatasetNames::TitleRatings, DatasetNames::NameBasics }) {
        const QString file = Paths::join(folder, QString::fromLatin1(name));
        if (!QFileInfo(file).isFile())
            return Status::failure(file + QStringLiteral(": the file is missing"));
    }
    const QString indexFolder = QFileInfo(indexPath).absolutePath();
    if (!QDir().mkpath(indexFolder))
        return Status::failure(indexFolder + QStringLiteral(": the folder cannot be created"));
    removeFile(temporary);
    removeFile(scratch);

    Builder builder(folder, control);
    Status status;
    {
        SqliteDb db;
        status = db.open(temporary, false);
        if (status)
            status = db.exec(MovieIndexPragmas);
        if (status) {
            SqliteStatement attach(db, "ATTACH DATABASE ?1 AS scratch");
            attach.bindText(1, scratch);
            attach.step();
            if (attach.failed())
                status = Status::failure(db.error(scratch));
        }
        if (status)
            status = db.exec(MovieIndexSchema);
        if (status) {
            const QByteArray version
                = "PRAGMA user_version = " + QByteArray::number(MovieIndexVersion);
            status = db.exec(version.constData());
        }
        if (status)
            status = db.exec("BEGIN");
        if (status)
            status = builder.run(db);
        if (status)
            status = db.exec("COMMIT");
        if (status) {
            db.exec("DETACH DATABASE scratch").ok();
        }
        if (status) {
            const QByteArray info = QByteArrayLiteral("INSERT INTO info(key, value) VALUES")
                + "('titles', " + QByteArray::number(builder.report.titles) + "), " + "('people', "
                + QByteArray::number(builder.report.people) + "), " + "('credits', "
                + QByteArray::number(builder.report.castRows) + ")";
            status = db.exec(info.constData());
        }
    }
    removeFile(scratch);
    if (!status) {
        removeFile(temporary);
        return status;
    }
    if (std::rename(
            QFile::encodeName(temporary).constData(), QFile::encodeName(indexPath).constData())
        != 0) {
        removeFile(temporary);
        return Status::failure(
            indexPath + QStringLiteral(": the new index cannot be put in place"));
    }
    return builder.report;
}
