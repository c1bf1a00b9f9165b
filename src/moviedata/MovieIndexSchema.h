#pragma once

#include <QByteArrayView>

// The layout of the movie index file. Titles and people are keyed by the number of their
// dataset id ("tt0000123" is 123); the search tables hold folded words (SearchText.h).
inline constexpr int MovieIndexVersion = 2;

// Settings for the build only: the file is a temporary one until it is complete, so nothing
// needs journalling, and a large page cache keeps the B-trees in memory.
inline constexpr auto MovieIndexPragmas = "PRAGMA page_size = 4096;"
                                          "PRAGMA journal_mode = OFF;"
                                          "PRAGMA synchronous = OFF;"
                                          "PRAGMA locking_mode = EXCLUSIVE;"
                                          "PRAGMA cache_size = -262144;"
                                          "PRAGMA temp_store = FILE;";

inline constexpr auto MovieIndexSchema
    = "CREATE TABLE info(key TEXT PRIMARY KEY, value TEXT);"
      "CREATE TABLE titles(id INTEGER PRIMARY KEY, type TEXT, title TEXT, original TEXT,"
      " year INTEGER, minutes INTEGER, genres TEXT, rating TEXT, votes INTEGER);"
      "CREATE TABLE directors(id INTEGER PRIMARY KEY, people TEXT);"
      "CREATE TABLE credits(title INTEGER, ordering INTEGER, person INTEGER, category INTEGER,"
      " characters TEXT, PRIMARY KEY(title, ordering)) WITHOUT ROWID;"
      "CREATE TABLE people(id INTEGER PRIMARY KEY, name TEXT, birth INTEGER, death INTEGER,"
      " known TEXT);"
      "CREATE TABLE title_keys(key INTEGER, votes INTEGER, id INTEGER);"
      "CREATE TABLE people_keys(key INTEGER, id INTEGER);"
      "CREATE TABLE title_rank(rank INTEGER PRIMARY KEY, id INTEGER);"
      "CREATE VIRTUAL TABLE title_words USING fts5(words, content='', columnsize=0,"
      " detail=none);"
      "CREATE VIRTUAL TABLE people_words USING fts5(words, content='', columnsize=0,"
      " detail=none);"
      "CREATE TABLE scratch.words(id INTEGER PRIMARY KEY, votes INTEGER, words TEXT);";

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
