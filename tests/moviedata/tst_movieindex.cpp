/*
 * Builds movie indexes from small gzipped dataset files and checks what the searches, the lookups
 * and the failed builds give back. One index is built before the other tests and kept open for the
 * searches; tests that need other data build their own index in a temporary folder. Tests of
 * damaged input and cancelling aim a build at the shared index itself, so they and the tests after
 * them count on a failed build leaving it whole. Searches are checked as lists of id and row text,
 * where the order is part of the result. The last tests go below the index, to the SQLite wrapper
 * and to crafted database files that must be refused.
 */
#include "DatasetFixture.h"

#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"
#include "moviedata/SearchText.h"
#include "moviedata/SqliteDb.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Joins id and shown text with a tab, so that one comparison of lists checks the ids, the texts
// and their order, and a mismatch prints both.
QStringList rows(const Result<QList<SourceEntry>> &entries)
{
    QStringList out;
    for (const SourceEntry &e : entries.value())
        out.append(e.id + u'\t' + e.row);
    return out;
}

// Truncate matters when an existing dataset file is overwritten with shorter bytes: the old tail
// would otherwise stay behind the new content.
QFile::OpenMode writeMode()
{
    return QIODevice::WriteOnly | QIODevice::Truncate;
}

// Gives an empty array both for an empty file and for one that cannot be opened; callers cannot
// tell the two apart.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing QVERIFY returns from this helper alone: the test is marked as failed, but its caller
// goes on. The file is flushed and closed when f goes out of scope, so the caller may read it
// right after the call.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(writeMode()));
    f.write(data);
}

// Dataset files as IMDb writes them: every file sorted as text by its id, so "nm10000001"
// comes before "nm3053338" and "tt10001008" before "tt1000101"; one title's alternative titles
// in two places of the file; one person listed twice.
QMap<QString, QByteArray> textOrderFiles()
{
    // Keys are the plain file names; writeDataset adds the ".gz". The text "\\N" is a backslash
    // and an N, which marks a value as missing. The votes are far apart (800000, 70000 and 120) so
    // that any order by votes is clear, and two people share the name Kim Sato so that such an
    // order has something to decide.
    return {
        { u"title.basics.tsv"_s,
            "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\t"
            "runtimeMinutes\tgenres\n"
            "tt0245429\tmovie\tSpirited Away\t\xe5\x8d\x83\xe3\x81\xa8\xe5\x8d\x83\xe5\xb0\x8b"
            "\xe3\x81\xae\xe7\xa5\x9e\xe9\x9a\xa0\xe3\x81\x97\t0\t2001\t\\N\t125\tAnimation\n"
            "tt10001008\tmovie\tHarbour Lights Return\tHarbour Lights Return\t0\t2019\t\\N\t90\t"
            "Drama\n"
            "tt1000101\tmovie\t\xe6\x9d\xb1\xe4\xba\xac\xe7\x89\xa9\xe8\xaa\x9e\t"
            "\xe6\x9d\xb1\xe4\xba\xac\xe7\x89\xa9\xe8\xaa\x9e\t0\t1953\t\\N\t136\tDrama\n" },
        { u"title.ratings.tsv"_s,
            "tconst\taverageRating\tnumVotes\n"
            "tt0245429\t8.6\t800000\n"
            "tt10001008\t6.1\t120\n"
            "tt1000101\t8.2\t70000\n" },
        { u"title.akas.tsv"_s,
            "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle\n"
            "tt10001008\t1\tLes Lumi\xc3\xa8res du port\tFR\t\\N\t\\N\t\\N\t0\n"
            "tt1000101\t1\tTokyo Story\tUS\t\\N\t\\N\t\\N\t0\n"
            "tt10001008\t2\tHafenlichter\tDE\t\\N\t\\N\t\\N\t0\n" },
        { u"title.crew.tsv"_s,
            "tconst\tdirectors\twriters\n"
            "tt10001008\tnm0000206\t\\N\n"
            "tt1000101\tnm3053338\t\\N\n" },
        { u"title.principals.tsv"_s,
            "tconst\tordering\tnconst\tcategory\tjob\tcharacters\n"
            "tt10001008\t1\tnm9993719\tactor\t\\N\t[\"Pilot\"]\n"
            "tt1000101\t1\tnm10000001\tactress\t\\N\t\\N\n"
            "tt1000101\t2\tnm3053338\tdirector\t\\N\t\\N\n" },
        { u"name.basics.tsv"_s,
            "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles\n"
            "nm0000206\tKeanu Example\t1964\t\\N\tactor\ttt10001008\n"
            "nm10000001\tKim Sato\t1990\t\\N\tactress\ttt1000101\n"
            "nm3053338\tKim Sato\t1950\t\\N\tdirector\ttt0245429\n"
            "nm9993719\tKim Sato Jr\t1980\t\\N\tactor\ttt0245429,tt1000101\n"
            "nm0000206\tKenneth Other\t1964\t\\N\tactor\ttt10001008\n" },
    };
}

// Stops at the first file that cannot be written, so callers must check the result before they
// build from the folder.
bool writeDataset(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (!DatasetFixture::writeGzip(folder + u'/' + it.key() + u".gz"_s, it.value()))
            return false;
    }
    return true;
}

// The names in a folder, but the index and its lock: what a build leaves behind.
QStringList leftBeside(const QString &index)
{
    // Hidden files are listed too, so a temporary file with a leading dot would also be noticed.
    // The lock file is left out because it may outlive a build. Folders are not looked at, and an
    // index that does not exist removes nothing from the list.
    const QFileInfo info(index);
    QStringList left = info.dir().entryList(QDir::Files | QDir::Hidden);
    left.removeAll(info.fileName());
    left.removeAll(info.fileName() + u".lock"_s);
    return left;
}

// Holds the build lock of an index as another build would.
class OtherBuild
{
public:
    // A flock belongs to the open file description, not to the process. The build opens the lock
    // file for itself, so this lock stops it although both run in the same process. LOCK_NB makes
    // a lock that is already held fail at once instead of hanging the test, and qFatal then ends
    // the run.
    explicit OtherBuild(const QString &index)
        : m_fd(::open(QFile::encodeName(MovieIndexLockPath(index)).constData(),
            O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
            qFatal("cannot take the build lock");
    }
    ~OtherBuild() { finish(); }
    // Closing the only descriptor of the open file gives up the lock. Setting -1 afterwards lets a
    // test finish early and the destructor call this again without closing a number that may by
    // then belong to another file.
    void finish()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    // The descriptor that carries the lock; -1 once finish has run.
    int m_fd;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot whose name ends in
// _data fills the table of rows for the slot named before that ending. The members are shared by
// all tests, so a test that alters an index works on a copy in its own temporary folder.
class TestMovieIndex : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Folder of the intact dataset files, written once; tests that damage a file write a dataset
    // of their own.
    QString m_data;
    // Path of the shared index. Several tests pass it to builds that must fail, and open it again
    // to see that it still answers.
    QString m_index;
    // Opened at the end of initTestCase and used by the search and lookup tests. It is declared
    // after m_dir, so it is destroyed before the temporary folder is removed.
    MovieIndex m_movies;

private slots:
    // Runs before all other tests; when a check fails here, Qt Test skips the rest, which would
    // have no index to work on.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(m_data));
        DatasetFixture::writeAll(m_data);
        // The index gets a folder apart from the data, so that leftBeside sees what the build put
        // there and not the dataset files.
        m_index = m_dir.filePath(u"index/movies.sqlite"_s);
        QStringList seen;
        IndexBuildControl control;
        // A failing QVERIFY returns from the lambda alone: the build goes on, but the test counts
        // as failed. The share done must stay between 0 and 1, both included.
        control.progress = [&](double done, const QString &file) {
            QVERIFY(done >= 0 && done <= 1);
            seen.append(file);
        };
        const Result<IndexBuildReport> report = BuildMovieIndex(m_data, m_index, control);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report->titles, 11); // twelve lines, one of them an episode
        QCOMPARE(report->people, 9);
        QCOMPARE(report->castRows, 9); // cast and directors of kept titles only
        QCOMPARE(report->skippedLines, 0);
        // At least one progress call must have come, or the range check in the callback would have
        // passed without checking anything.
        QVERIFY(!seen.isEmpty());
        QCOMPARE(leftBeside(m_index), QStringList {});
        // Opened last, after the report has been checked, so the other tests search an index whose
        // counts are known to be right.
        QVERIFY(m_movies.open(m_index).ok());
    }

    void foldsForSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << u"Amélie Söderberg"_s << u"amelie soderberg"_s;
        // Each run of blanks and punctuation becomes one blank, and those at the ends vanish:
        // "Schindler's" gives the two words "schindler s", and ": " and "-" both give a single
        // blank.
        QTest::newRow("punctuation")
            << u"  Schindler's List: Part-2!"_s << u"schindler s list part 2"_s;
        QTest::newRow("upper case") << u"NIGHT   Train"_s << u"night train"_s;
        // Text without a letter or digit folds to nothing; a null and an empty QString compare as
        // equal here.
        QTest::newRow("nothing") << u" -- "_s << QString();
    }
    void foldsForSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(FoldForSearch(text), folded);
        const QByteArray utf8 = text.toUtf8();
        // The overload for UTF-8 bytes must give the same text as the one for QString. If they
        // differed, words folded by one would not be found by a query folded by the other.
        QCOMPARE(FoldForSearch(utf8.constData(), utf8.size()), folded.toUtf8());
    }

    void listsTitles_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The 1999 film has more votes than the 1961 one. The film with the longer title comes
        // last here although it has more votes than both, as the row "any order" shows: an exact
        // title goes ahead of any number of votes.
        const QStringList nightTrain { u"tt0000008\tNight Train (1999)"_s,
            u"tt0000001\tNight Train (1961)"_s, u"tt0000005\tNight Train to Paris (1964)"_s };
        // Exact titles first (most votes first among them), then the other matches by votes.
        QTest::newRow("exact first") << u"night train"_s << nightTrain;
        QTest::newRow("any case") << u"NIGHT Train"_s << nightTrain;
        // "train night" matches the words of all three but equals none of the titles, so votes
        // alone decide and the Paris film moves from the last place to the first.
        QTest::newRow("any order")
            << u"train night"_s
            << QStringList { u"tt0000005\tNight Train to Paris (1964)"_s,
                   u"tt0000008\tNight Train (1999)"_s, u"tt0000001\tNight Train (1961)"_s };
        QTest::newRow("accents ignored")
            << u"AMELIE"_s << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s };
        QTest::newRow("original title")
            << u"destin fabuleux"_s << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s };
        // The match is in an alternative title, yet the row shows the main title, so the user sees
        // the same text for a film however it was found.
        QTest::newRow("alternative title")
            << u"Le Verger silencieux"_s
            << QStringList { u"tt0000007\tThe Quiet Orchard (1975)"_s };
        QTest::newRow("one word of an alternative title")
            << u"verger"_s << QStringList { u"tt0000007\tThe Quiet Orchard (1975)"_s };
        // A film is shown without its type, other kinds have it appended after the year, as in
        // "(1998) (TV Series)".
        QTest::newRow("types, episodes left out")
            << u"harbour"_s
            << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s,
                   u"tt0000003\tHarbour Lights (1998) (TV Series)"_s };
        // Without a year its brackets are left out altogether, and the type follows the title
        // directly.
        QTest::newRow("no year") << u"dawn"_s << QStringList { u"tt0000006\tDawn (Short)"_s };
        QTest::newRow("mini series")
            << u"soderberg"_s
            << QStringList { u"tt0000011\tSöderberg Station (2010) (TV Mini Series)"_s };
        QTest::newRow("punctuation")
            << u"paper moon revisited"_s
            << QStringList { u"tt0000009\tPaper Moon, Revisited (1983)"_s };
        // An empty list is a successful search: listsTitles first checks that the result is ok, so
        // an error in place of "nothing found" would fail these rows.
        QTest::newRow("episode title") << u"pilot"_s << QStringList {};
        QTest::newRow("episode's alternative title") << u"pilote"_s << QStringList {};
        // Put between quotes as it stands, this query would read as two phrases joined by OR and
        // would list Night Train and Dawn. Taken as plain words it matches nothing.
        QTest::newRow("search syntax is text") << u"night\" OR \"dawn"_s << QStringList {};
        // The query folds to no words at all. That must give an empty list, neither an error nor
        // the whole index.
        QTest::newRow("no words") << u" ?! "_s << QStringList {};
    }
    void listsTitles()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // Runs against the shared index; the error text is printed when the search fails, and the
        // comparison after it covers the order too.
        const Result<QList<SourceEntry>> entries = m_movies.findTitles(query);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(rows(entries), expected);
    }

    // The lookup an import uses to complete a movie known by its title and year only.
    void findsExactTitles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("title and year")
            << u"Night Train"_s << 1961 << QStringList { u"tt0000001"_s };
        // Year 0 stands for any year. Both films of that name come back, the one with more votes
        // first, so a caller that needs a single film has to deal with more than one id.
        QTest::newRow("any year: every namesake")
            << u"night TRAIN"_s << 0 << QStringList { u"tt0000008"_s, u"tt0000001"_s };
        QTest::newRow("other year") << u"Night Train"_s << 1970 << QStringList {};
        // A film of 1964 does begin with "Night", but the whole title must match, unlike in
        // findTitles, where some of the words are enough.
        QTest::newRow("part of a title") << u"Night"_s << 1964 << QStringList {};
        // An alternative title counts as exact as well; the year is compared with that of the
        // title it belongs to.
        QTest::newRow("alternative title")
            << u"Le Verger silencieux"_s << 1975 << QStringList { u"tt0000007"_s };
        QTest::newRow("accents ignored")
            << u"Amelie of the Harbour"_s << 2001 << QStringList { u"tt0000002"_s };
        QTest::newRow("no words") << u"?!"_s << 0 << QStringList {};
    }
    void findsExactTitles()
    {
        QFETCH(QString, title);
        QFETCH(int, year);
        QFETCH(QStringList, ids);
        const Result<QStringList> found = m_movies.findExactTitles(title, year);
        QVERIFY2(found.ok(), qPrintable(found.error()));
        // Compares the order as well as the ids, which matters for the namesakes.
        QCOMPARE(found.value(), ids);
    }

    // Values are written as "key=value" in the order in which the result's container is walked.
    // Whether there is a cast has its own column, because a missing cast and an empty one are
    // different answers that an empty list alone could not tell apart.
    void fillsTitle_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("cast");
        QTest::addColumn<bool>("hasCast");
        // Characters follow the actor in square brackets, several of them joined by commas. John
        // Example stands here twice, with and without a character: entries are not merged by name.
        QTest::newRow("full") << u"tt0000001"_s
                              << QStringList { u"director=Jane Doe, José Ramírez"_s,
                                     u"genre=Drama, War"_s, u"length=117"_s,
                                     u"original_title=Night Train"_s, u"rating=7.4"_s,
                                     u"year=1961"_s }
                              << QStringList { u"John Example [Deckard]"_s,
                                     u"Ann Example [Eve \"The Spy\", Laurent / Narrator]"_s,
                                     u"Sam Host [Himself]"_s, u"John Example"_s }
                              << true;
        QTest::newRow("original title, cleaned characters")
            << u"tt0000002"_s
            << QStringList { u"director=Chloé Marchand"_s, u"genre=Comedy, Romance"_s,
                   u"length=122"_s, u"original_title=Le Fabuleux Destin du Port"_s, u"rating=8.1"_s,
                   u"year=2001"_s }
            << QStringList { u"Ann Example [Amélie]"_s,
                   u"Pat Player [Lord (Acting) ! King/Queen]"_s }
            << true;
        // Director, genre and length are unknown, so their keys are absent rather than present
        // with empty text.
        QTest::newRow("values missing") << u"tt0000005"_s
                                        << QStringList { u"original_title=Night Train to Paris"_s,
                                               u"rating=6.0"_s, u"year=1964"_s }
                                        << QStringList {} << false;
        QTest::newRow("unknown director left out")
            << u"tt0000007"_s
            << QStringList { u"director=Jane Doe"_s, u"genre=Drama"_s, u"length=98"_s,
                   u"original_title=Der stille Obstgarten"_s, u"year=1975"_s }
            << QStringList {} << false;
        // A title that is in the index but has no details gives a successful, empty answer. An id
        // that is not in the index is an error instead, see refusesUnknownTitles.
        QTest::newRow("nothing known")
            << u"tt0000012"_s << QStringList {} << QStringList {} << false;
    }
    void fillsTitle()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, values);
        QFETCH(QStringList, cast);
        QFETCH(bool, hasCast);
        const Result<MovieDataValues> fields = m_movies.title(id);
        QVERIFY2(fields.ok(), qPrintable(fields.error()));
        QStringList got;
        for (auto it = fields->values.cbegin(); it != fields->values.cend(); ++it)
            got.append(it.key() + u'=' + it.value());
        QCOMPARE(got, values);
        // QCOMPARE returns from the test on a mismatch, so the cast is dereferenced below just
        // when it is there.
        QCOMPARE(fields->cast.has_value(), hasCast);
        if (hasCast)
            QCOMPARE(*fields->cast, cast);
    }

    // The error must name the id that was asked for. The ids include one in the form of a title
    // that the index does not hold, the id of a person who does exist, which must not be looked up
    // by its number among the titles, and a prefix without a number.
    void refusesUnknownTitles()
    {
        for (const QString &id : { u"tt0000004"_s, u"tt9999999"_s, u"nm0000001"_s, u"tt"_s }) {
            const Result<MovieDataValues> fields = m_movies.title(id);
            QVERIFY(!fields.ok());
            QVERIFY(fields.error().contains(id));
        }
    }

    void listsPeople_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // People of one name are told apart by the birth year and the titles they are known for,
        // which is why both are part of the row.
        QTest::newRow("namesakes told apart")
            << u"john example"_s
            << QStringList {
                   u"nm0000005\tJohn Example (1931) - Night Train (1961), Night Train (1999)"_s,
                   u"nm0000008\tJohn Example (1975) - Night Train to Paris (1964)"_s
               };
        // A surname alone equals nobody's full name, so no one goes first as an exact match and
        // Ann stands between the two Johns.
        QTest::newRow("one word")
            << u"EXAMPLE"_s
            << QStringList {
                   u"nm0000005\tJohn Example (1931) - Night Train (1961), Night Train (1999)"_s,
                   u"nm0000006\tAnn Example (1950) - Amélie of the Harbour (2001), Night Train (1961)"_s,
                   u"nm0000008\tJohn Example (1975) - Night Train to Paris (1964)"_s
               };
        // Neither birth year nor known titles exist for this person, so the row ends after the
        // name, without empty brackets or a dangling dash.
        QTest::newRow("accents, no year")
            << u"jose RAMIREZ"_s << QStringList { u"nm0000002\tJosé Ramírez"_s };
        QTest::newRow("nobody") << u"nobody here"_s << QStringList {};
    }
    void listsPeople()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const Result<QList<SourceEntry>> entries = m_movies.findPeople(query);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(rows(entries), expected);
    }

    // A film is written as a percent sign and the title, then "\\$" before the year and "\\="
    // before the characters; each doubled backslash is a single one in the text. Callers get these
    // strings ready made, so a change of the markers changes what they receive.
    void fillsPerson_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QStringList>("films");
        // Newest first: 1999 stands before 1961.
        QTest::newRow("actor, newest first") << u"nm0000005"_s << u"1931"_s
                                             << QStringList { u"%Night Train\\$1999\\=Conductor"_s,
                                                    u"%Night Train\\$1961\\=Deckard"_s };
        QTest::newRow("several characters")
            << u"nm0000006"_s << u"1950"_s
            << QStringList { u"%Amélie of the Harbour\\$2001\\=Amélie"_s,
                   u"%Night Train\\$1999\\=Eve"_s,
                   u"%Night Train\\$1961\\=Eve \"The Spy\", Laurent / Narrator"_s };
        // A director's credit has no characters, so the text ends after the year and the marker
        // for characters is left out too.
        QTest::newRow("director") << u"nm0000001"_s << u"1920"_s
                                  << QStringList { u"%Night Train\\$1961"_s };
        QTest::newRow("no birth year")
            << u"nm0000007"_s << QString() << QStringList { u"%Night Train\\$1961\\=Himself"_s };
        QTest::newRow("no credits") << u"nm0000002"_s << QString() << QStringList {};
    }
    void fillsPerson()
    {
        QFETCH(QString, id);
        QFETCH(QString, birth);
        QFETCH(QStringList, films);
        const Result<PersonDataValues> fields = m_movies.person(id);
        QVERIFY2(fields.ok(), qPrintable(fields.error()));
        QCOMPARE(fields->birthDate.value_or(QString()), birth);
        // value_or alone would let a date that is present but empty pass as missing; an unknown
        // birth year must leave the field unset.
        QCOMPARE(fields->birthDate.has_value(), !birth.isEmpty());
        // Here a missing list and an empty one count as the same, which covers the person without
        // credits.
        QCOMPARE(fields->films.value_or(QStringList()), films);
        // The columns of name.basics hold neither a real name nor a birth place, so these fields
        // must stay unset instead of being filled with something close.
        QVERIFY(!fields->realName && !fields->birthPlace);
    }

    void badInputKeepsThePreviousIndex_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        // These names exist in this function alone; the switch in the test uses the bare numbers 0
        // to 3, so the order here and the cases there must change together. Header + 1 is 4 and
        // falls to the default case.
        enum { Remove, Truncate, Corrupt, Header };
        QTest::newRow("missing file")
            << u"title.crew.tsv.gz"_s << int(Remove) << u"title.crew.tsv.gz: the file is missing"_s;
        // The message stops before the line number, as the place where the reader notices the cut
        // depends on how the data was compressed. The test looks for the text inside the error, so
        // a partial message is enough.
        QTest::newRow("truncated gzip")
            << u"title.principals.tsv.gz"_s << int(Truncate) << u"title.principals.tsv.gz, line "_s;
        QTest::newRow("corrupt gzip")
            << u"title.basics.tsv.gz"_s << int(Corrupt) << u"title.basics.tsv.gz, line "_s;
        QTest::newRow("wrong header") << u"name.basics.tsv.gz"_s << int(Header)
                                      << u"name.basics.tsv.gz, line 1: not the expected header"_s;
        QTest::newRow("not gzip at all")
            << u"title.ratings.tsv.gz"_s << int(Header + 1) << u"title.ratings.tsv.gz, line 1"_s;
    }
    // Damages one file of a fresh dataset and builds from it onto the shared index. The build has
    // to name the file, leave nothing beside the index and keep the old index usable.
    void badInputKeepsThePreviousIndex()
    {
        QFETCH(QString, file);
        QFETCH(int, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        const QString path = dir.filePath(file);
        QByteArray bytes = readFile(path);
        switch (damage) {
        case 0:
            QVERIFY(QFile::remove(path));
            break;
        case 1:
            // Half the bytes leave a valid start and no end, as after a download that broke off.
            writeFile(path, bytes.left(bytes.size() / 2));
            break;
        case 2:
            // Changes every seventh byte of the middle. Starting at 20 passes gzip's fixed header
            // of 10 bytes, and stopping 12 before the end spares its trailer of 8, so the damage
            // lies in the compressed data. The mask is not zero, so each byte it meets does
            // change.
            for (qsizetype i = 20; i < bytes.size() - 12; i += 7)
                bytes[i] = char(bytes[i] ^ 0x5A);
            writeFile(path, bytes);
            break;
        case 3: {
            // chopped(3) takes off ".gz", because the fixture knows its texts by their plain
            // names: "name.basics.tsv.gz" becomes "name.basics.tsv".
            QByteArray text = DatasetFixture::plain(file.chopped(3));
            text.replace("primaryName", "name");
            QVERIFY(DatasetFixture::writeGzip(path, text));
            break;
        }
        default:
            writeFile(path, "\x1f\x8b\x08 this is not compressed data at all");
            break;
        }
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), m_index);
        QVERIFY(!report.ok());
        QVERIFY2(report.error().contains(message), qPrintable(report.error()));
        QCOMPARE(leftBeside(m_index), QStringList {});
        // A new object opens whatever lies at the path now. The shared m_movies was opened before
        // this build and could still be reading the old file even if the one at the path had been
        // replaced.
        MovieIndex again;
        QVERIFY(again.open(m_index).ok());
        QCOMPARE(again.findTitles(u"night train"_s)->size(), 3);
    }

    void wrongColumnCountIsSkippedAndCounted()
    {
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        QByteArray basics = DatasetFixture::plain(u"title.basics.tsv"_s);
        const qsizetype second = basics.indexOf('\n') + 1;
        // Has five columns where the header has nine. The id and the type are good, so the number
        // of columns alone is what gets the line skipped.
        basics.insert(second, "tt0000099\tmovie\tBroken Line\t0\t1999\n");
        QVERIFY(DatasetFixture::writeGzip(dir.filePath(u"title.basics.tsv.gz"_s), basics));
        const QString index = dir.filePath(u"index.sqlite"_s);
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report->skippedLines, 1);
        // The same number as for the intact files: the broken line is not counted as a title and
        // costs none of its neighbours.
        QCOMPARE(report->titles, 11);
        QCOMPARE(report->warnings,
            QStringList {
                u"title.basics.tsv.gz, line 2: expected 9 columns, found 5 (line skipped)"_s });
        MovieIndex movies;
        QVERIFY(movies.open(index).ok());
        QCOMPARE(movies.findTitles(u"broken line"_s)->size(), 0);
        QCOMPARE(movies.findTitles(u"night train"_s)->size(), 3);
    }

    // IMDb's files are sorted as text, not by the number of the id: every title and person is
    // found whatever the order of the rows, people are listed exact namesakes first and then
    // by the votes of the titles they are known for, and parts of titles written without
    // spaces find them.
    void findsEveryoneInFilesSortedAsText_data()
    {
        // The kind is "T" for titles and "N" for people, passed on as it is to MovieIndex::find.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QString spirited = u"tt0245429\tSpirited Away (2001)"_s;
        const QString harbour = u"tt10001008\tHarbour Lights Return (2019)"_s;
        const QString tokyo = u"tt1000101\t東京物語 (1953)"_s;
        // This id has seven digits and follows one of eight in the file. Code that expected rising
        // numbers would see it go backwards here, from 10001008 to 1000101.
        QTest::newRow("title after a longer id")
            << u"T"_s << u"東京物語"_s << QStringList { tokyo };
        QTest::newRow("title before a shorter id")
            << u"T"_s << u"harbour lights"_s << QStringList { harbour };
        QTest::newRow("alternative title of the first run")
            << u"T"_s << u"lumieres"_s << QStringList { harbour };
        // The file of alternative titles lists tt10001008, then tt1000101, then tt10001008 again.
        // Reading that took each title's rows to stand together would lose this one.
        QTest::newRow("alternative title of a later run")
            << u"T"_s << u"hafenlichter"_s << QStringList { harbour };
        QTest::newRow("alternative title of a shorter id")
            << u"T"_s << u"tokyo story"_s << QStringList { tokyo };
        QTest::newRow("start of a run") << u"T"_s << u"東京"_s << QStringList { tokyo };
        QTest::newRow("end of a run") << u"T"_s << u"物語"_s << QStringList { tokyo };
        // One character from the middle of the title, neither at its start nor at its end, still
        // finds it.
        QTest::newRow("one character") << u"T"_s << u"京"_s << QStringList { tokyo };
        QTest::newRow("part of an original title")
            << u"T"_s << u"千と千尋"_s << QStringList { spirited };
        // Both characters occur in the title, but not next to each other; a search for separate
        // characters would wrongly list it.
        QTest::newRow("characters apart are no part") << u"T"_s << u"東物"_s << QStringList {};
        // The two exact namesakes go first, ordered by the votes of their titles, 800000 before
        // 70000. Kim Sato Jr is known for both films but comes last, since his name is longer than
        // the query.
        QTest::newRow("namesakes by how known, before the others")
            << u"N"_s << u"kim sato"_s
            << QStringList { u"nm3053338\tKim Sato (1950) - Spirited Away (2001)"_s,
                   u"nm10000001\tKim Sato (1990) - 東京物語 (1953)"_s,
                   u"nm9993719\tKim Sato Jr (1980) - Spirited Away (2001), 東京物語 (1953)"_s };
        // With one word nobody is an exact match, so the person known for both films now leads the
        // list.
        QTest::newRow("one word, by how known")
            << u"N"_s << u"sato"_s
            << QStringList {
                   u"nm9993719\tKim Sato Jr (1980) - Spirited Away (2001), 東京物語 (1953)"_s,
                   u"nm3053338\tKim Sato (1950) - Spirited Away (2001)"_s,
                   u"nm10000001\tKim Sato (1990) - 東京物語 (1953)"_s
               };
        // A repeated id keeps its last line, for the name and the searched words alike.
        QTest::newRow("repeated id, last name")
            << u"N"_s << u"kenneth"_s
            << QStringList { u"nm0000206\tKenneth Other (1964) - Harbour Lights Return (2019)"_s };
        QTest::newRow("repeated id, first name gone") << u"N"_s << u"keanu"_s << QStringList {};
    }
    // Builds a new index for each row, so no row depends on what another one left behind.
    void findsEveryoneInFilesSortedAsText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        QVERIFY(writeDataset(dir.path(), textOrderFiles()));
        const QString index = dir.filePath(u"index.sqlite"_s);
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // Ids out of numeric order and repeated ids are normal input, not damage: no line may be
        // skipped for them.
        QCOMPARE(report->skippedLines, 0);
        MovieIndex movies;
        QVERIFY(movies.open(index).ok());
        const Result<QList<SourceEntry>> entries = movies.find(kind, query);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(rows(entries), expected);
    }

    // Without characters there must be no empty brackets behind the name. The credits of tt1000101
    // also hold a director called Kim Sato; the single entry shows that directors do not get into
    // the cast.
    void actorWithoutCharacterIsTheActorAlone()
    {
        QTemporaryDir dir;
        QVERIFY(writeDataset(dir.path(), textOrderFiles()));
        const QString index = dir.filePath(u"index.sqlite"_s);
        QVERIFY(BuildMovieIndex(dir.path(), index).ok());
        MovieIndex movies;
        QVERIFY(movies.open(index).ok());
        QCOMPARE(movies.title(u"tt1000101"_s)->cast.value_or(QStringList()),
            QStringList { u"Kim Sato"_s });
        QCOMPARE(movies.title(u"tt10001008"_s)->cast.value_or(QStringList()),
            QStringList { u"Kim Sato Jr [Pilot]"_s });
    }

    // Damaged lines are skipped and counted, and the build goes on in bounded memory: an id
    // far beyond any real one would otherwise size the table of titles, and a line of
    // gigabytes would be held whole.
    void damagedLinesAreSkipped_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("warning");
        // Three times the limit of 1048576 bytes that the warnings below name.
        const QByteArray huge(3 * 1024 * 1024, 'x');
        QTest::newRow("title id of 11 digits")
            << u"title.basics.tsv"_s
            << QByteArray("tt12345678901\tmovie\tFar\tFar\t0\t1999\t\\N\t90\tDrama")
            << u"title.basics.tsv.gz, line 2: id beyond any real range (line skipped)"_s;
        // The number is larger than a signed 64-bit integer can hold (about 9.22e18), so the
        // digits must not be allowed to wrap around to an id that looks real.
        QTest::newRow("title id of 19 digits in the ratings")
            << u"title.ratings.tsv"_s << QByteArray("tt9999999999999999999\t5.0\t10")
            << u"title.ratings.tsv.gz, line 2: id beyond any real range (line skipped)"_s;
        QTest::newRow("name id of 12 digits")
            << u"name.basics.tsv"_s << QByteArray("nm123456789012\tFar Away\t\\N\t\\N\tactor\t\\N")
            << u"name.basics.tsv.gz, line 2: id beyond any real range (line skipped)"_s;
        // The title id of this line is fine; the person id alone is enough to have the whole line
        // skipped.
        QTest::newRow("person id of 11 digits in a credit")
            << u"title.principals.tsv"_s
            << QByteArray("tt0000001\t9\tnm12345678901\tactor\t\\N\t\\N")
            << u"title.principals.tsv.gz, line 2: id beyond any real range (line skipped)"_s;
        QTest::newRow("line of 3 MiB")
            << u"title.akas.tsv"_s << QByteArray("tt0000001\t9\t" + huge + "\tUS\t\\N\t\\N\t\\N\t0")
            << u"title.akas.tsv.gz, line 2: longer than 1048576 bytes (line skipped)"_s;
        // The line has one column instead of nine, yet the warning is about its length: the length
        // is what gets reported, not the number of columns.
        QTest::newRow("line of 3 MiB without tabs")
            << u"title.basics.tsv"_s << huge
            << u"title.basics.tsv.gz, line 2: longer than 1048576 bytes (line skipped)"_s;
    }
    void damagedLinesAreSkipped()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, line);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        QByteArray text = DatasetFixture::plain(file);
        text.insert(text.indexOf('\n') + 1, line + '\n');
        QVERIFY(DatasetFixture::writeGzip(dir.filePath(file + u".gz"_s), text));
        const QString index = dir.filePath(u"index.sqlite"_s);
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        // Exactly one warning, so the damaged line does not set off further complaints about the
        // lines behind it.
        QCOMPARE(report->warnings, QStringList { warning });
        QCOMPARE(report->skippedLines, 1);
        // The lines after the damaged one are read as before.
        QCOMPARE(report->titles, 11);
        QCOMPARE(report->people, 9);
        MovieIndex movies;
        QVERIFY(movies.open(index).ok());
        // This word occurs in an alternative title, so the row also shows that the file of
        // alternative titles was read on after its damaged line.
        QCOMPARE(rows(movies.findTitles(u"verger"_s)),
            QStringList { u"tt0000007\tThe Quiet Orchard (1975)"_s });
        QCOMPARE(movies.findPeople(u"pat player"_s)->size(), 1);
    }

    // An exception thrown during the build, here by the callback, must not leave BuildMovieIndex.
    // It comes back as an error that starts with the path of the index and ends with the
    // exception's own text.
    void failureOfTheBuildBecomesItsMessage()
    {
        QTemporaryDir dir;
        const QString index = dir.filePath(u"movies.sqlite"_s);
        IndexBuildControl control;
        control.progress = [](double, const QString &) {
            throw std::runtime_error("no room for the search words");
        };
        const Result<IndexBuildReport> report = BuildMovieIndex(m_data, index, control);
        QVERIFY(!report.ok());
        QCOMPARE(
            report.error(), index + u": the index build stopped: no room for the search words"_s);
        // There was no index at this path before, and a failed build must not leave a partial one
        // that could be opened later.
        QVERIFY(!QFile::exists(index));
        QCOMPARE(leftBeside(index), QStringList {});
    }

    // The build looks at Cancel while it reads the files, not only between its steps.
    void cancelIsSeenWhileReading()
    {
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        QByteArray ratings = DatasetFixture::plain(u"title.ratings.tsv"_s);
        // Adds 20000 rows, tt9000000 to tt9019999, so that the file is long enough for progress to
        // be reported while it is still being read.
        for (int i = 0; i < 20000; ++i)
            ratings += "tt9" + QByteArray::number(i).rightJustified(6, '0') + "\t5.0\t10\n";
        QVERIFY(DatasetFixture::writeGzip(dir.filePath(u"title.ratings.tsv.gz"_s), ratings));
        const QString index = dir.filePath(u"index/movies.sqlite"_s);
        std::atomic<bool> cancel { false };
        QStringList seen;
        IndexBuildControl control;
        // The control holds a pointer to the flag, so the flag must live until the build has
        // returned.
        control.cancel = &cancel;
        // The first report sets the flag, which means the build is cancelled in the middle of its
        // work and not before it starts.
        control.progress = [&](double, const QString &file) {
            seen.append(file);
            cancel = true;
        };
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index, control);
        QCOMPARE(report.error(), u"The index build was cancelled; the previous index is kept."_s);
        // A single entry shows that no further progress was reported after the flag was set,
        // neither for the rest of this file nor for another one.
        QCOMPARE(seen, QStringList { u"title.ratings.tsv.gz"_s });
        QVERIFY(!QFile::exists(index));
        QCOMPARE(leftBeside(index), QStringList {});
    }

    // One build at a time writes an index: a second one stops with a message, or waits when
    // asked to (and can still be cancelled meanwhile); the index in place stays whole.
    void secondBuildOfOneIndex()
    {
        QTemporaryDir dir;
        const QString index = dir.filePath(u"movies.sqlite"_s);
        // Works on a copy, because the last build of this test succeeds and replaces the index.
        QVERIFY(QFile::copy(m_index, index));
        OtherBuild other(index);
        // Without a control the build does not wait: it returns at once with the message, while
        // the lock is still held by the other object.
        Result<IndexBuildReport> report = BuildMovieIndex(m_data, index);
        QCOMPARE(report.error(),
            index
                + u": the movie index is being built by another program; try again when it has "
                  "finished."_s);

        std::atomic<bool> cancel { false };
        IndexBuildControl control;
        control.waitForOtherBuild = true;
        control.cancel = &cancel;
        // Called while the build waits for the lock. Cancelling from here shows that the wait
        // itself looks at the flag; otherwise this call would never return, since nobody gives up
        // the lock.
        control.waiting = [&] { cancel = true; };
        report = BuildMovieIndex(m_data, index, control);
        QVERIFY(report.error().contains(u"cancelled"_s));
        QCOMPARE(leftBeside(index), QStringList {});
        MovieIndex movies;
        // The lock is still held at this point, so opening and searching an index must work while
        // another build is under way.
        QVERIFY(movies.open(index).ok());
        QCOMPARE(movies.findTitles(u"night train"_s)->size(), 3);

        // Once the other build is done, the waiting one goes on.
        cancel = false;
        int waited = 0;
        // Gives up the lock from within the wait. It is free after the first call, so the build
        // can go on and the count must be 1; the destructor's later call of finish then does
        // nothing.
        control.waiting = [&] {
            ++waited;
            other.finish();
        };
        report = BuildMovieIndex(m_data, index, control);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(waited, 1);
        QCOMPARE(leftBeside(index), QStringList {});
    }

    // What a killed build leaves is removed by the next one, and never taken for an index.
    void leftoversOfAKilledBuildAreRemoved()
    {
        QTemporaryDir dir;
        const QString index = dir.filePath(u"movies.sqlite"_s);
        // Has the name of an unfinished build: the name of the index, then ".build-" and six
        // characters.
        writeFile(index + u".build-AbC123"_s, "half an index");
        // Also starts with the name of the index but lacks the ".build-" part. Cleaning up by the
        // start of the name alone would delete a file that belongs to somebody else.
        writeFile(dir.filePath(u"movies.sqlite.other"_s), "a file of its own");
        QVERIFY(BuildMovieIndex(m_data, index).ok());
        QCOMPARE(leftBeside(index), QStringList { u"movies.sqlite.other"_s });
    }

    // A file is searched only when it is an index as the build writes it, complete; a crafted
    // one (a view in place of a table, a trigger, an unfinished build) is refused before any
    // query runs.
    // The build checks a run of inserts once, after the last row: a row refused on the way
    // stays seen through the resets between rows, and only a restart forgets it.
    void failedInsertStaysSeen()
    {
        QTemporaryDir dir;
        SqliteDb db;
        // The second argument is the read-only flag; false opens the file for writing, which
        // creating a table needs.
        QVERIFY(db.open(dir.filePath(u"t.sqlite"_s), false));
        QVERIFY(db.exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL)"));
        SqliteStatement insert(db, "INSERT INTO t(id, name) VALUES(?1, ?2)");
        QVERIFY(insert.ok());
        insert.insertRow(qint64(1), QByteArray("one"));
        QVERIFY(!insert.failed());
        insert.insertRow(qint64(1), QByteArray("again")); // the same key
        // This row is accepted, and that is the point: a later success must not hide the refused
        // row before it, or a check after the last row would miss the loss.
        insert.insertRow(qint64(2), QByteArray("two"));
        QVERIFY(insert.failed());
        insert.restart();
        QVERIFY(!insert.failed());
        insert.insertRow(qint64(3), QByteArray("three"));
        QVERIFY(!insert.failed());
    }

    // Each row is SQL that is run on a copy of a good index, so a single difference decides
    // whether the file is refused.
    void refusesFilesUnlikeABuiltIndex_data()
    {
        QTest::addColumn<QByteArray>("change");
        QTest::addColumn<QString>("message");
        // The build marks a finished index with this row in info. All tables and data are still
        // there, so nothing but the missing mark gives the file away.
        QTest::newRow("unfinished") << QByteArray("DELETE FROM info WHERE key = 'complete'")
                                    << u": the movie index is incomplete; build it again"_s;
        // The view has the name and the columns of the table it replaces, but its rows never end:
        // a query that trusted the name would run on without limit.
        QTest::newRow("recursive view named like a table") << QByteArray(
            "DROP TABLE title_rank; CREATE VIEW title_rank(rank, id) AS"
            " WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n)"
            " SELECT x, x FROM n") << u": not a movie index of this program"_s;
        // All tables are as the build makes them; an additional object in the file is reason
        // enough to refuse it.
        QTest::newRow("trigger") << QByteArray(
            "CREATE TRIGGER t AFTER INSERT ON info BEGIN DELETE FROM titles; END")
                                 << u": not a movie index of this program"_s;
        QTest::newRow("table missing")
            << QByteArray("DROP TABLE people_rank") << u": not a movie index of this program"_s;
        // The name of the table is right but its columns are not, so the check has to look at how
        // a table is defined and not just at whether it exists.
        QTest::newRow("other layout")
            << QByteArray("DROP TABLE credits; CREATE TABLE credits(title, person)")
            << u": not a movie index of this program"_s;
    }
    void refusesFilesUnlikeABuiltIndex()
    {
        QFETCH(QByteArray, change);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString crafted = dir.filePath(u"crafted.sqlite"_s);
        QVERIFY(QFile::copy(m_index, crafted));
        // A copy takes over the permissions of its source, and the change below needs a file its
        // owner can write.
        QFile::setPermissions(crafted, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The inner block closes the database before the index opens the file, so the change
            // is complete on disk and no second connection is in the way.
            SqliteDb db;
            QVERIFY(db.open(crafted, false).ok());
            const Status changed = db.exec(change.constData());
            QVERIFY2(changed.ok(), qPrintable(changed.error()));
        }
        MovieIndex movies;
        QCOMPARE(movies.open(crafted).error(), crafted + message);
        // After a refused open the object must answer with an error; an empty list would look like
        // a search that found nothing.
        QVERIFY(!movies.findTitles(u"night"_s).ok());
    }

    void readOnlyStatementsStopAtTheDeadline()
    {
        SqliteDb db;
        QVERIFY(db.open(m_index, true).ok());
        db.setDeadline(200);
        // The statement would count to 5000000000. count(*) has no row to give before it has seen
        // them all, so the whole work falls into the first step and the deadline has to break into
        // a running step, not act between two of them.
        SqliteStatement endless(db,
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 5000000000)"
            " SELECT count(*) FROM n");
        QVERIFY(endless.ok());
        QVERIFY(!endless.step());
        // step gives false here because of an error; failed and timedOut are what tell that apart
        // from a query that ran to its end.
        QVERIFY(endless.failed());
        QVERIFY(db.timedOut());
        QVERIFY2(db.error().contains(u"interrupt"_s), qPrintable(db.error()));
    }

    void cancelKeepsThePreviousIndex()
    {
        // Set before the build starts, so this covers the earliest moment of cancelling;
        // cancelIsSeenWhileReading covers a later one.
        std::atomic<bool> cancel { true };
        IndexBuildControl control;
        control.cancel = &cancel;
        const Result<IndexBuildReport> report = BuildMovieIndex(m_data, m_index, control);
        QVERIFY(!report.ok());
        QVERIFY(report.error().contains(u"cancelled"_s));
        // Opened anew to read what is at the path after the cancelled build, not what m_movies has
        // had open since the start.
        MovieIndex again;
        QVERIFY(again.open(m_index).ok());
        QCOMPARE(again.findTitles(u"dawn"_s)->size(), 1);
    }

    void refusesFilesThatAreNoIndex()
    {
        QTemporaryDir dir;
        // One object goes through all the refused files in turn, so a failed open must also leave
        // it fit for the next one.
        MovieIndex movies;
        const QString missing = dir.filePath(u"none.sqlite"_s);
        QVERIFY(movies.open(missing).error().contains(missing));
        const QString other = dir.filePath(u"other.sqlite"_s);
        // SQLite does not look at the content when it opens a file, just at the first access.
        // Opening an index therefore has to read from the file to notice that this is text.
        writeFile(other, "not a database, just text");
        QVERIFY(!movies.open(other).ok());
        QVERIFY(!movies.findTitles(u"night"_s).ok());
        QVERIFY(!movies.findPeople(u"example"_s).ok());
        // An index of an older layout asks for a new build instead of failing its searches.
        const QString older = dir.filePath(u"older.sqlite"_s);
        QVERIFY(QFile::copy(m_index, older));
        {
            SqliteDb db;
            QVERIFY(db.open(older, false).ok());
            // Changes nothing but the layout number in an otherwise good copy, so the message must
            // come from comparing that number, and it differs from the one for files that are no
            // index at all.
            QVERIFY(db.exec("PRAGMA user_version = 1").ok());
        }
        QCOMPARE(movies.open(older).error(),
            older
                + u": the movie index was built by another version of the program; build it "
                  "again"_s);
        QVERIFY(!movies.findTitles(u"night"_s).ok());
    }
};

// Supplies a main without a GUI application, so the tests run without a display. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMovieIndex)
#include "tst_movieindex.moc"
