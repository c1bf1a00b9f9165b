#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The layout of the movie index file. Titles and people are keyed by the number of their
// dataset id ("tt0000123" is 123); the search tables hold folded words (SearchText.h).
inline constexpr int MovieIndexVersion = 4;

// The largest dataset id taken: real ids have seven or eight digits, and the build keeps a
// table as large as the largest id, so an id beyond this is a damaged line, skipped.
inline constexpr qint64 MaxDatasetId = 999'999'999;

// Settings for the build only: the file is a temporary one until it is complete, so nothing
// needs journalling, and a large page cache keeps the B-trees in memory.
inline constexpr auto MovieIndexPragmas = "PRAGMA page_size = 4096;"
                                          "PRAGMA journal_mode = OFF;"
                                          "PRAGMA synchronous = OFF;"
                                          "PRAGMA locking_mode = EXCLUSIVE;"
                                          "PRAGMA cache_size = -262144;"
                                          "PRAGMA temp_store = FILE;";

// Titles and people are numbered by how known they are (their rank: most votes first), and
// the word tables and keys refer to that number, so a search reads the first matches and
// stops. Each title key carries the title's year (0 when unknown), whether it is a feature
// (IsFeatureType) and its id, so a look-up by name and year goes straight to the titles of
// that year, orders them without reading one title row, however many namesakes the name has,
// and then reads the rows it lists.
// The info table holds ('complete', '1') once the build has written everything.
inline constexpr auto MovieIndexSchema
    = "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
      "CREATE TABLE titles(id INTEGER PRIMARY KEY, type TEXT, title TEXT, original TEXT,"
      " year INTEGER, minutes INTEGER, genres TEXT, rating TEXT, votes INTEGER);"
      "CREATE TABLE directors(id INTEGER PRIMARY KEY, people TEXT);"
      "CREATE TABLE credits(title INTEGER, ordering INTEGER, person INTEGER, category INTEGER,"
      " characters TEXT, PRIMARY KEY(title, ordering)) WITHOUT ROWID;"
      "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, birth INTEGER, death INTEGER,"
      " known TEXT);"
      "CREATE TABLE title_keys(key INTEGER, year INTEGER, rank INTEGER, feature INTEGER,"
      " id INTEGER, PRIMARY KEY(key, year, rank)) WITHOUT ROWID;"
      "CREATE TABLE people_keys(key INTEGER, rank INTEGER);"
      "CREATE TABLE title_rank(rank INTEGER PRIMARY KEY, id INTEGER);"
      "CREATE TABLE people_rank(rank INTEGER PRIMARY KEY, id INTEGER);"
      "CREATE VIRTUAL TABLE title_words USING fts5(words, content='', columnsize=0,"
      " detail=none);"
      "CREATE VIRTUAL TABLE people_words USING fts5(words, content='', columnsize=0,"
      " detail=none);";

// The indexes made once the tables are filled.
inline constexpr auto MovieIndexIndexes = "CREATE INDEX title_keys_key ON title_keys(key, rank);"
                                          "CREATE INDEX people_keys_key ON people_keys(key, rank);"
                                          "CREATE INDEX credits_person ON credits(person);";

// The build's working tables, in a file of their own that is removed afterwards: each title's
// year, feature mark and folded names (joined by tabs), its alternative titles, each person's
// folded name, with the votes that rank them.
inline constexpr auto MovieIndexScratchSchema
    = "CREATE TABLE scratch.words(id INTEGER PRIMARY KEY, votes INTEGER, year INTEGER,"
      " feature INTEGER, names TEXT);"
      "CREATE TABLE scratch.akas(id INTEGER, names TEXT);"
      "CREATE TABLE scratch.people(id INTEGER PRIMARY KEY, votes INTEGER, name TEXT);";

// A feature film (a film or a TV film) rather than a short, a video, a series or a special:
// what a file on a disk most likely holds.
inline bool IsFeatureType(QByteArrayView type)
{
    return type == "movie" || type == "tvMovie";
}

// The credit categories kept from the principals: the cast (actor, actress, self) and the
// directors. 0 for every other category.
enum CreditKind { CreditActor = 1, CreditActress = 2, CreditSelf = 3, CreditDirector = 4 };

inline int CreditCategory(QByteArrayView category)
{
    if (category == "actor")
        return CreditActor;
    if (category == "actress")
        return CreditActress;
    if (category == "self")
        return CreditSelf;
    if (category == "director")
        return CreditDirector;
    return 0;
}
