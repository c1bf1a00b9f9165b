/*
 * Builds the movie index from a folder of dataset files and puts it in the place of the old one
 * only when it is complete. Under a lock, the files are read row by row into a temporary SQLite
 * file and an attached scratch database, which holds the folded names until they are ranked. The
 * ratings are read first, because titles and people are ordered by votes. The titles come next,
 * because alternative titles, directors and credits are stored only for titles already taken.
 * Ranking, indexes and the mark of completeness follow, then a sync and a rename.
 */
#include "moviedata/MovieIndexBuild.h"

#include "engine/Paths.h"
#include "moviedata/DatasetFile.h"
#include "moviedata/IndexBuildFiles.h"
#include "moviedata/MovieIndexSchema.h"
#include "moviedata/SearchText.h"
#include "moviedata/SqliteDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

using namespace IndexBuildFiles;

namespace {

using Fields = QList<QByteArrayView>;

// The number of a dataset id ("tt0000123" gives 123); -1 when it is not one of `prefix`, -2
// when its number is beyond MaxDatasetId.
qint64 datasetId(QByteArrayView field, const char prefix[2])
{
    // At least one digit must follow the two letters, so a bare "tt" is refused here rather than
    // read as 0.
    if (field.size() < 3 || field[0] != prefix[0] || field[1] != prefix[1])
        return -1;
    qint64 value = 0;
    bool beyond = false;
    for (qsizetype i = 2; i < field.size(); ++i) {
        const char c = field[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
        // Starting again from 0 keeps a very long number from overflowing, while the loop goes on
        // to check the remaining characters: a letter further on still gives -1, not -2.
        if (value > MaxDatasetId) {
            beyond = true;
            value = 0;
        }
    }
    return beyond ? -2 : value;
}

// A whole number, or -1 for "\N" or anything else that is not one.
qint64 number(QByteArrayView field)
{
    // Twelve digits fit easily in a qint64, so the sum below cannot overflow. A minus sign is
    // refused like any other character that is no digit, which leaves -1 free to mean "no number".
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

// Stores SQL NULL for whatever number() refuses, so an unknown year or running time stays distinct
// from a real 0.
void bindNumber(SqliteStatement &st, int index, QByteArrayView field)
{
    const qint64 n = number(field);
    if (n < 0)
        st.bindNull(index);
    else
        st.bind(index, n);
}

// Stores SQL NULL for a field without a value. The length is passed along because a view need not
// end in a zero byte.
void bindText(SqliteStatement &st, int index, QByteArrayView field)
{
    if (DatasetFile::isNone(field))
        st.bindNull(index);
    else
        st.bind(index, field.data(), int(field.size()));
}

// The state of one build, carried from file to file. It keeps only a reference to the control,
// which must outlive it, and it does not open or commit the database: buildInto does that around
// run.
class Builder
{
public:
    Builder(const QString &folder, const IndexBuildControl &control)
        : m_folder(folder)
        , m_control(control)
    {
    }

    Status run(SqliteDb &db);
    // Counted up while the files are read; buildInto writes its numbers into the index and
    // BuildMovieIndex returns it.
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
        // The upper bound matters because other files can name ids higher than the last title
        // stored, for which m_titles has no entry.
        return id >= 0 && id < qint64(m_titles.size()) && m_titles[size_t(id)];
    }
    // The votes of the titles a person is known for ("tt0000001,tt0000002").
    qint64 knownVotes(QByteArrayView known) const;
    Status rankTitles(SqliteDb &db);
    Status rankPeople(SqliteDb &db);

    Status readRatings();
    Status readBasics(SqliteDb &db);
    Status readAkas(SqliteDb &db);
    Status readCrew(SqliteDb &db);
    Status readPrincipals(SqliteDb &db);
    Status readNames(SqliteDb &db);
    Status finish(SqliteDb &db);

    QString m_folder;
    const IndexBuildControl &m_control;
    // Votes by title id, filled by readRatings. Both readBasics and knownVotes need them, so they
    // are held until readNames is done.
    std::unordered_map<qint64, qint64> m_votes;
    // Average ratings by title id, kept as the text of the file and dropped as soon as readBasics
    // has stored them.
    std::unordered_map<qint64, QByteArray> m_ratings;
    // Indexed by title id: true for the titles readBasics stored. It answers kept() for millions
    // of rows without a query.
    std::vector<bool> m_titles;
    // Sizes of the input files on disk, the measure of progress; never below 1 during the reads,
    // because tick divides by it.
    qint64 m_totalBytes = 1;
    // Sizes of the files read to their end; tick adds the position within the current one.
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
    // Only every 4096th line goes further, so the cancel flag and the progress callback cost next
    // to nothing per line. The count runs on across files.
    if ((++m_lines & 0xFFF) != 0)
        return true;
    if (m_control.cancel && m_control.cancel->load()) {
        m_cancelled = true;
        return false;
    }
    if (m_control.progress) {
        // Reading fills the first 0.9 of the progress and finish() the rest. With 1000 bytes in
        // all, 400 in finished files and 100 read of the current one, this reports 0.9 * 0.5 =
        // 0.45.
        const double read = double(m_doneBytes + file.compressedOffset()) / double(m_totalBytes);
        m_control.progress(0.9 * std::min(read, 1.0), file.name());
    }
    return true;
}

void Builder::skip(const DatasetFile &file, const QString &why)
{
    // Every skipped line is counted, but only the first 20 are described, so a badly damaged file
    // cannot fill memory with warnings.
    ++report.skippedLines;
    if (report.warnings.size() < 20)
        report.warnings.append(
            file.name() + QStringLiteral(", line %1: ").arg(file.lineNumber()) + why);
}

// Must pass before a row's fields are used: the row handlers index them without checking the count
// themselves.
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

// Declared ahead because the call in the template below depends on no template parameter, so the
// name must already be known there.
Status cancelled();
// Reads every row of an opened file: counts it (and stops on Cancel) through tick, skips a row
// of another column count or an overlong one, and hands the others to `row`, whose failure
// ends the read.
template <typename Row> Status Builder::eachRow(DatasetFile &file, qsizetype columns, Row &&row)
{
    while (file.next()) {
        // Comes before the checks of the line, so that a long stretch of bad lines can still be
        // cancelled.
        if (!tick(file))
            return cancelled();
        // Tested before the columns, so an overlong line is reported once and for its length, not
        // for a wrong column count.
        if (file.tooLong()) {
            skip(file,
                QStringLiteral("longer than %1 bytes (line skipped)")
                    .arg(DatasetFile::MaxLineBytes));
            continue;
        }
        if (!checkColumns(file, columns))
            continue;
        if (Status s = row(file.fields()); !s)
            return s;
    }
    // From here the whole file counts as read, and the next file's position is added on top of it.
    m_doneBytes += file.compressedSize();
    // The loop ends in the same way at the end of the file and at a read error; only the error
    // text tells them apart.
    return file.error().isEmpty() ? Status::success() : Status::failure(file.error());
}

// The number of a row's id ("tt0000001" gives 1); -1, the line counted as skipped, when the
// field is no id of that kind or one beyond any real range.
qint64 Builder::rowId(const DatasetFile &file, QByteArrayView field, const char prefix[2])
{
    const qint64 id = datasetId(field, prefix);
    if (id == -2)
        skip(file, QStringLiteral("id beyond any real range (line skipped)"));
    else if (id < 0)
        skip(file,
            prefix[0] == 't' ? QStringLiteral("not a title id (line skipped)")
                             : QStringLiteral("not a name id (line skipped)"));
    return id < 0 ? -1 : id;
}

Status cancelled()
{
    return Status::failure(
        QStringLiteral("The index build was cancelled; the previous index is kept."));
}

// Must run before readBasics and readNames, which look votes and ratings up in the maps filled
// here.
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
        // A vote count that is no number comes back as -1 and is raised to 0, so it cannot lower a
        // person's sum in knownVotes.
        m_votes[id] = std::max<qint64>(0, number(f[2]));
        // When an id is repeated the last row wins. Erasing matters then: otherwise the rating of
        // an earlier row would stay beside the votes of this one.
        if (DatasetFile::isNone(f[1]))
            m_ratings.erase(id);
        else
            m_ratings[id] = f[1].toByteArray();
        // The rating was copied into the map because the field is only a view and does not own its
        // bytes.
        return Status::success();
    });
}

// Walks the list from comma to comma. In "tt0000001,tt0000002" the first id ends at 9 and the next
// starts at 10; no further comma is found, so it ends at the size, 19, and the loop stops.
// Malformed ids and titles without a rating row add nothing. The votes of titles left out of the
// index, such as episodes, do count.
qint64 Builder::knownVotes(QByteArrayView known) const
{
    qint64 votes = 0;
    for (qsizetype from = 0; from < known.size();) {
        qsizetype comma = known.indexOf(',', from);
        if (comma < 0)
            comma = known.size();
        const qint64 id = datasetId(known.sliced(from, comma - from), "tt");
        if (id >= 0) {
            const auto it = m_votes.find(id);
            if (it != m_votes.end())
                votes += it->second;
        }
        from = comma + 1;
    }
    return votes;
}

// Stores each title in its final form in `titles` and its folded names in scratch.words, and marks
// its id in m_titles for the files read afterwards.
Status Builder::readBasics(SqliteDb &db)
{
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitleBasics,
            { "tconst", "titleType", "primaryTitle", "originalTitle", "isAdult", "startYear",
                "endYear", "runtimeMinutes", "genres" });
        !s)
        return s;
    // With OR REPLACE in both statements, a repeated id replaces the title and its searched names
    // together, so the two tables agree.
    SqliteStatement insert(db,
        "INSERT OR REPLACE INTO titles(id, type, title, original, year, minutes, genres, rating, "
        "votes)"
        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    SqliteStatement words(db,
        "INSERT OR REPLACE INTO scratch.words(id, votes, year, feature, names)"
        " VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.ok() || !words.ok())
        return Status::failure(db.error());
    const Status read = eachRow(file, 9, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        // Episodes of series are left out: a collection holds films and whole series.
        if (f[1] == "tvEpisode")
            return Status::success();
        // Grows a quarter beyond the id, so that rising ids do not resize the vector at every row:
        // id 1000 makes 1251 entries. The cap still leaves room for the id itself, since datasetId
        // lets none above MaxDatasetId through.
        if (id >= qint64(m_titles.size()))
            m_titles.resize(size_t(std::min(id + 1 + id / 4, MaxDatasetId + 1)), false);
        m_titles[size_t(id)] = true;

        const auto votesOf = m_votes.find(id);
        const qint64 votes = votesOf == m_votes.end() ? 0 : votesOf->second;
        const auto rating = m_ratings.find(id);
        insert.bind(1, id);
        bindText(insert, 2, f[1]);
        bindText(insert, 3, f[2]);
        // A null original therefore means either "same as the title" or "none given in the file".
        if (f[3] == f[2])
            insert.bindNull(4); // most titles keep their name: store it once
        else
            bindText(insert, 4, f[3]);
        bindNumber(insert, 5, f[5]);
        bindNumber(insert, 6, f[7]);
        bindText(insert, 7, f[8]);
        if (rating != m_ratings.end())
            insert.bind(8, rating->second);
        else
            insert.bindNull(8);
        insert.bind(9, votes);
        insert.step();
        if (insert.failed())
            return Status::failure(db.error(file.name()));
        // SQLite takes no new bindings for a statement that has been stepped until it is reset.
        insert.reset();

        // The folded primary and original titles, joined by a tab; their keys and search words
        // are made once every title is read (rankTitles).
        QByteArray names
            = DatasetFile::isNone(f[2]) ? QByteArray() : FoldForSearch(f[2].data(), f[2].size());
        // If only the original title is given, the text starts with a tab; rankTitles passes over
        // the empty piece this leaves.
        if (f[3] != f[2] && !DatasetFile::isNone(f[3]))
            names += '\t' + FoldForSearch(f[3].data(), f[3].size());
        const qint64 year = number(f[5]);
        // An unknown year is 0 here, although it is NULL in `titles`: rankTitles copies this value
        // into the title keys.
        words.insertRow(id, votes, std::max<qint64>(year, 0), qint64(IsFeatureType(f[1])), names);
        ++report.titles;
        return Status::success();
    });
    // Nothing after this reads the ratings, so their memory is freed before the larger files;
    // m_votes must stay for readNames.
    m_ratings.clear();
    return read;
}

Status Builder::readAkas(SqliteDb &db)
{
    // This file is optional. Without it titles are found by their primary and original names only.
    if (!QFileInfo::exists(path(DatasetNames::TitleAkas)))
        return Status::success();
    DatasetFile file;
    if (Status s = openFile(file, DatasetNames::TitleAkas,
            { "titleId", "ordering", "title", "region", "language", "types", "attributes",
                "isOriginalTitle" });
        !s)
        return s;
    SqliteStatement insert(db, "INSERT INTO scratch.akas(id, names) VALUES(?1, ?2)");
    if (!insert.ok())
        return Status::failure(db.error());
    // The alternative titles of one title mostly stand together: each run of them is stored as
    // one row, every distinct name once. Rows of one title anywhere in the file are joined
    // when the titles are ranked, so no order is assumed.
    qint64 current = -1;
    // Keys of the names already in the current run. Two spellings that fold to the same key count
    // as one name.
    QSet<qint64> seen;
    QByteArray names;
    // Writes the run gathered so far and empties it for the next. A run without any usable name
    // writes nothing.
    auto flush = [&] {
        if (current >= 0 && !names.isEmpty()) {
            insert.insertRow(current, names);
        }
        names.clear();
        seen.clear();
    };
    const Status read = eachRow(file, 8, [&](const Fields &f) {
        const qint64 id = rowId(file, f[0], "tt");
        if (id < 0)
            return Status::success();
        if (!kept(id) || DatasetFile::isNone(f[2]))
            return Status::success();
        // Rows skipped above do not reach this point, so they do not break a run: the names on
        // either side of them still end up in one row.
        if (id != current) {
            flush();
            current = id;
        }
        const QByteArray folded = FoldForSearch(f[2].data(), f[2].size());
        if (folded.isEmpty() || seen.contains(SearchKey(folded)))
            return Status::success();
        seen.insert(SearchKey(folded));
        names += (names.isEmpty() ? "" : "\t") + folded;
        return Status::success();
    });
    // The last run has no following id to end it, so it is written here.
    flush();
    return read;
}

// Keeps the directors as the file's own list of ids in one text per title. The writers column is
// required by the header check but not stored.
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
        // Titles left out of the index, such as episodes, and titles without a director get no
        // row.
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
        // Decided before the ids are parsed, so a malformed row of a category that is not used
        // brings no warning.
        const int category = CreditCategory(f[3]);
        if (category == 0)
            return Status::success(); // only the cast and the directors are used
        // The fields are parsed directly and not through rowId, which would count the line as
        // skipped once for each bad id; here one bad line gives one warning.
        const qint64 title = datasetId(f[0], "tt");
        const qint64 person = datasetId(f[2], "nm");
        const qint64 ordering = number(f[1]);
        if (title < 0 || person < 0 || ordering < 0) {
            skip(file,
                title == -2 || person == -2
                    ? QStringLiteral("id beyond any real range (line skipped)")
                    : QStringLiteral("not a title id, ordering and name id (line skipped)"));
            return Status::success();
        }
        // A credit of an episode or unknown title is normal input, so it is dropped without a
        // warning.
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

// Stores each person in `people` and the folded name with its votes in scratch.people, the order
// rankPeople numbers them by. Needs the votes of readRatings.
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
    // A repeated id replaces both the person and its searched name, so the two agree.
    SqliteStatement words(
        db, "INSERT OR REPLACE INTO scratch.people(id, votes, name) VALUES(?1, ?2, ?3)");
    if (!insert.ok() || !words.ok())
        return Status::failure(db.error());
    const Status read = eachRow(file, 6, [&](const Fields &f) {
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
        words.bind(1, id);
        words.bind(2, DatasetFile::isNone(f[5]) ? 0 : knownVotes(f[5]));
        // A person without a name gets an empty text: rankPeople still gives such a person a
        // number, but no key or search words.
        words.bind(3,
            DatasetFile::isNone(f[1]) ? QByteArray("") : FoldForSearch(f[1].data(), f[1].size()));
        words.step();
        words.reset();
        ++report.people;
        return Status::success();
    });
    // This was the last use of the votes; the ranking that follows reads them from the scratch
    // tables.
    m_votes.clear();
    return read;
}

// Numbers the titles most voted first and writes their keys and search words under that
// number, each distinct name (primary, original, alternative) once.
Status Builder::rankTitles(SqliteDb &db)
{
    // Made after the rows are in, which is cheaper than keeping it up at each insert. The subquery
    // below looks up every title by this index; without it each title would scan the whole table.
    if (Status s = db.exec("CREATE INDEX scratch.akas_id ON akas(id)"); !s)
        return s;
    // char(9) is the tab that already separates names within a row, so joined runs split like a
    // single one. The id breaks ties between equal votes, which keeps the numbering the same for
    // the same input.
    SqliteStatement all(db,
        "SELECT w.id, w.year, w.feature, w.names, (SELECT group_concat(a.names, char(9))"
        " FROM scratch.akas a WHERE a.id = w.id) FROM scratch.words w"
        " ORDER BY w.votes DESC, w.id");
    SqliteStatement rank(db, "INSERT INTO title_rank(rank, id) VALUES(?1, ?2)");
    SqliteStatement words(db, "INSERT INTO title_words(rowid, words) VALUES(?1, ?2)");
    SqliteStatement key(
        db, "INSERT INTO title_keys(key, year, rank, feature, id) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!all.ok() || !rank.ok() || !words.ok() || !key.ok())
        return Status::failure(db.error());
    qint64 n = 0;
    QSet<qint64> seen;
    QByteArray text;
    while (all.step()) {
        // Numbers start at 1 and serve as the rowid of title_words, so rows in rowid order come
        // most voted first; title_rank leads from the number back to the id.
        ++n;
        const qint64 id = all.integer(0);
        rank.insertRow(n, id);
        const qint64 year = all.integer(1);
        const qint64 feature = all.integer(2);
        seen.clear();
        text.clear();
        // Column 3 holds the primary and original names, column 4 the alternative ones. If they
        // are "a, b" and "b, c", each split at its tab, the title gets three keys, for a, b and c,
        // and one text with the terms of all three.
        for (int column : { 3, 4 }) {
            const QByteArray names = all.bytes(column);
            for (const QByteArray &folded : names.split('\t')) {
                if (folded.isEmpty())
                    continue;
                const qint64 k = SearchKey(folded);
                if (seen.contains(k))
                    continue;
                seen.insert(k);
                key.insertRow(k, year, n, feature, id);
                text += (text.isEmpty() ? "" : " ") + IndexedTerms(folded);
            }
        }
        words.insertRow(n, text);
        // Looks at the cancel flag once in 65536 titles. Returning here leaves the transaction
        // uncommitted, as buildInto commits only after success.
        if ((n & 0xFFFF) == 0 && m_control.cancel && m_control.cancel->load())
            return cancelled();
    }
    // step() returns false both after the last row and on an error, so a ranking cut short shows
    // only here.
    if (all.failed() || words.failed() || key.failed())
        return Status::failure(db.error());
    return Status::success();
}

// Numbers the people by the votes of the titles they are known for, most first, and writes
// their keys and search words under that number.
Status Builder::rankPeople(SqliteDb &db)
{
    SqliteStatement all(db, "SELECT id, name FROM scratch.people ORDER BY votes DESC, id");
    SqliteStatement rank(db, "INSERT INTO people_rank(rank, id) VALUES(?1, ?2)");
    SqliteStatement words(db, "INSERT INTO people_words(rowid, words) VALUES(?1, ?2)");
    SqliteStatement key(db, "INSERT INTO people_keys(key, rank) VALUES(?1, ?2)");
    if (!all.ok() || !rank.ok() || !words.ok() || !key.ok())
        return Status::failure(db.error());
    qint64 n = 0;
    while (all.step()) {
        ++n;
        rank.insertRow(n, all.integer(0));
        const QByteArray folded = all.bytes(1);
        // The number is used up even without a name, so the numbers in people_rank have no gaps
        // while those in people_words may.
        if (!folded.isEmpty()) {
            words.insertRow(n, IndexedTerms(folded));
            key.insertRow(SearchKey(folded), n);
        }
        if ((n & 0xFFFF) == 0 && m_control.cancel && m_control.cancel->load())
            return cancelled();
    }
    if (all.failed() || words.failed() || key.failed())
        return Status::failure(db.error());
    return Status::success();
}

Status Builder::finish(SqliteDb &db)
{
    // Reports the share done before the work it names begins, and returns false when the build is
    // to stop.
    auto step = [&](double done, const char *what) {
        if (m_control.progress)
            m_control.progress(done, QString::fromLatin1(what));
        return !(m_control.cancel && m_control.cancel->load());
    };
    if (!step(0.9, "title search"))
        return cancelled();
    if (Status s = rankTitles(db); !s)
        return s;
    if (!step(0.92, "name search"))
        return cancelled();
    if (Status s = rankPeople(db); !s)
        return s;
    // Pairs of the SQL to run and the words shown as progress. The indexes are made once all rows
    // are in, and 'optimize' merges the pieces of a full-text index into one, so searches have
    // less to read.
    const char *steps[][2] = {
        // The keys' indexes hold the order a search lists them in, so it reads the first ones
        // of a common name and stops.
        { MovieIndexIndexes, "keys and filmographies" },
        { "INSERT INTO title_words(title_words) VALUES('optimize')", "title search" },
        { "INSERT INTO people_words(people_words) VALUES('optimize')", "name search" },
    };
    // Goes on from the 0.9 and 0.92 above: the three steps report 0.94, 0.96 and 0.98.
    double done = 0.94;
    for (const auto &s : steps) {
        if (!step(done, s[1]))
            return cancelled();
        if (Status st = db.exec(s[0]); !st)
            return st;
        done += 0.02;
    }
    return Status::success();
}

Status Builder::run(SqliteDb &db)
{
    const char *required[] = { DatasetNames::TitleBasics, DatasetNames::TitleCrew,
        DatasetNames::TitlePrincipals, DatasetNames::TitleRatings, DatasetNames::NameBasics };
    m_totalBytes = 0;
    // The files are looked at again while their sizes are summed, since they may have gone during
    // a long wait for the lock.
    for (const char *name : required) {
        const QFileInfo info(path(name));
        if (!info.isFile())
            return Status::failure(path(name) + QStringLiteral(": the file is missing"));
        m_totalBytes += info.size();
    }
    // The size of a missing file is 0, so the optional file needs no test of its own.
    m_totalBytes += QFileInfo(path(DatasetNames::TitleAkas)).size();
    m_totalBytes = std::max<qint64>(m_totalBytes, 1);

    if (Status s = readRatings(); !s)
        return s;
    // The order is binding: readBasics fills m_titles, which the next three ask through kept(),
    // and readNames empties m_votes, so it must not come before readBasics.
    for (auto read : { &Builder::readBasics, &Builder::readAkas, &Builder::readCrew,
             &Builder::readPrincipals, &Builder::readNames }) {
        if (Status s = (this->*read)(db); !s)
            return s;
    }
    return finish(db);
}

// Fills the temporary file, each step running only if all before it succeeded. The database object
// is local, so it is gone before the caller syncs and renames the file.
Status buildInto(Builder &builder, const QString &temporary, const QString &scratch)
{
    SqliteDb db;
    Status status = db.open(temporary, false);
    if (status)
        status = db.exec(MovieIndexPragmas);
    if (status) {
        SqliteStatement attach(db, "ATTACH DATABASE ?1 AS scratch");
        // The path is bound as a parameter, so quotes in a folder name need no escaping.
        attach.bindText(1, scratch);
        attach.step();
        if (attach.failed())
            status = Status::failure(db.error(scratch));
    }
    if (status)
        status = db.exec(MovieIndexSchema);
    if (status)
        status = db.exec(MovieIndexScratchSchema);
    // One transaction spans all the inserts; otherwise SQLite would commit each of the millions of
    // rows on its own.
    if (status)
        status = db.exec("BEGIN");
    if (status)
        status = builder.run(db);
    if (status) {
        // The version and the mark of a complete index are written last: a file that lacks
        // them is never taken for an index.
        const QByteArray info = QByteArrayLiteral("INSERT INTO info(key, value) VALUES")
            + "('titles', " + QByteArray::number(builder.report.titles) + "), ('people', "
            + QByteArray::number(builder.report.people) + "), ('credits', "
            + QByteArray::number(builder.report.castRows) + "), ('complete', '1');"
            + "PRAGMA user_version = " + QByteArray::number(MovieIndexVersion) + ';';
        status = db.exec(info.constData());
    }
    if (status)
        status = db.exec("COMMIT");
    // Comes after COMMIT because SQLite does not detach a database with an open transaction. The
    // result is ignored: the index is already committed.
    if (status)
        db.exec("DETACH DATABASE scratch").ok();
    return status;
}

} // namespace

QString DefaultMovieIndexPath()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return Paths::join(data, QStringLiteral("Reeldex/movie_index.sqlite"));
}

// The lock belongs to one index path, so builds of different indexes do not wait for each other.
QString MovieIndexLockPath(const QString &indexPath)
{
    return indexPath + QStringLiteral(".lock");
}

// Until the rename at the end the previous index is not touched, so every failure or cancel before
// it leaves that index in use.
Result<IndexBuildReport> BuildMovieIndex(
    const QString &folder, const QString &indexPath, const IndexBuildControl &control)
{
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

    // Lives until the function returns, so the rename below still happens under the lock.
    BuildLock lock;
    const QString lockPath = MovieIndexLockPath(indexPath);
    // Tries every 100 ms: a negative result is an error, 0 means another build holds the lock, a
    // positive one that it is ours. `told` makes the waiting callback run once, not at each try.
    for (bool told = false;;) {
        const int taken = lock.tryTake(lockPath);
        if (taken < 0)
            return Status::failure(lockPath + QStringLiteral(": the lock cannot be written"));
        if (taken > 0)
            break;
        const QString busy
            = indexPath + QStringLiteral(": the movie index is being built by another program");
        if (!control.waitForOtherBuild)
            return Status::failure(busy + QStringLiteral("; try again when it has finished."));
        if (control.cancel && control.cancel->load())
            return cancelled();
        if (!told && control.waiting)
            control.waiting();
        told = true;
        QThread::msleep(100);
    }
    // Under the lock no other build is at work: what earlier builds left when they were
    // killed is removed.
    removeLeftBuilds(indexPath);

    QString temporary;
    QString scratch;
    Status status;
    // Stands outside the try block because its report is returned at the very end, just as the two
    // paths are needed for the clean-up after an exception.
    Builder builder(folder, control);
    try {
        temporary = uniqueFile(indexPath);
        scratch = uniqueFile(indexPath);
        if (temporary.isEmpty() || scratch.isEmpty())
            status = Status::failure(indexFolder
                + QStringLiteral(": a temporary file cannot be created (%1)")
                      .arg(QString::fromLocal8Bit(std::strerror(errno))));
        else
            status = buildInto(builder, temporary, scratch);
    } catch (const std::bad_alloc &) {
        status = Status::failure(
            indexPath + QStringLiteral(": the index build ran out of memory and stopped"));
    } catch (const std::exception &e) {
        status = Status::failure(indexPath + QStringLiteral(": the index build stopped: ")
            + QString::fromLocal8Bit(e.what()));
    }
    // The scratch names serve only the ranking, so the file goes after success and failure alike.
    removeFile(scratch);
    // A cancel may arrive after the last check inside the build, for instance during the commit.
    // It is still obeyed here, and the finished file is dropped.
    if (status && control.cancel && control.cancel->load())
        status = cancelled();
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // index's name on a file whose contents were never written.
    if (status && !syncFile(temporary))
        status = Status::failure(indexPath + QStringLiteral(": the new index cannot be written"));
    if (!status) {
        removeFile(temporary);
        return status;
    }
    // On POSIX systems the rename replaces the old file in one step: a program opening the path
    // finds either the old index or the new one, and one that has the old file open can read on.
    if (std::rename(
            QFile::encodeName(temporary).constData(), QFile::encodeName(indexPath).constData())
        != 0) {
        removeFile(temporary);
        return Status::failure(
            indexPath + QStringLiteral(": the new index cannot be put in place"));
    }
    return builder.report;
}
