// The movie index build from dataset files of any content: one of the six files holds the
// input's lines (after its proper header), the others a few good rows. A line "~N" stands for
// a line of N bytes, so small inputs reach the longest-line rule. Whatever the lines hold, the
// build ends with an index or a message, leaves no working file behind, and an index it
// writes opens and answers searches.
#include "FuzzInput.h"

#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct DatasetText
{
    const char *name;
    const char *content; // the header and the good rows
};

const DatasetText Files[] = {
    { "title.basics.tsv.gz",
        "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\t"
        "runtimeMinutes\tgenres\n"
        "tt0000001\tmovie\tNight Train\tNight Train\t0\t1961\t\\N\t117\tDrama\n"
        "tt10001008\tmovie\tHarbour\tLe Port\t0\t2019\t\\N\t90\tDrama\n" },
    { "title.ratings.tsv.gz",
        "tconst\taverageRating\tnumVotes\n"
        "tt0000001\t7.4\t1200\n" },
    { "title.akas.tsv.gz",
        "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle\n"
        "tt0000001\t1\tNachtzug\tDE\t\\N\t\\N\t\\N\t0\n" },
    { "title.crew.tsv.gz",
        "tconst\tdirectors\twriters\n"
        "tt0000001\tnm0000001\t\\N\n" },
    { "title.principals.tsv.gz",
        "tconst\tordering\tnconst\tcategory\tjob\tcharacters\n"
        "tt0000001\t1\tnm0000001\tactor\t\\N\t[\"Deckard\"]\n" },
    { "name.basics.tsv.gz",
        "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles\n"
        "nm0000001\tJane Doe\t1920\t\\N\tdirector\ttt0000001\n" },
};

// The input's lines with each "~N" line made N bytes long (at most 3 MiB).
QByteArray expand(const QByteArray &input)
{
    QByteArray out;
    for (const QByteArray &line : input.split('\n')) {
        bool number = false;
        const qint64 length = line.startsWith('~') ? line.mid(1).toLongLong(&number) : 0;
        if (number && length >= 0)
            out += QByteArray(qsizetype(std::min<qint64>(length, 3 << 20)), 'x');
        else
            out += line;
        out += '\n';
    }
    return out;
}

bool write(const QString &path, const QByteArray &bytes)
{
    // zlib reads a file that is not compressed as it is, so the lines are written plain.
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    const size_t chosen = data[0] % std::size(Files);
    const QByteArray lines = expand(Fuzz::bytes(data + 1, size - 1));
    for (size_t i = 0; i < std::size(Files); ++i) {
        QByteArray content(Files[i].content);
        if (i == chosen)
            content += lines;
        if (!write(dir.filePath(QString::fromLatin1(Files[i].name)), content))
            Fuzz::fail("cannot write the dataset files");
    }
    const QString index = dir.filePath(QStringLiteral("index/movies.sqlite"));
    const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index);

    // Nothing but the index and its lock stays beside it.
    const QStringList left
        = QDir(dir.filePath(QStringLiteral("index"))).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : left) {
        Fuzz::check(name == u"movies.sqlite" || name == u"movies.sqlite.lock",
            "a working file was left beside the index", name);
    }
    if (!report) {
        Fuzz::check(!report.error().isEmpty(), "a failed build without a message");
        return 0;
    }
    Fuzz::check(report->skippedLines >= qint64(report->warnings.size()),
        "more warnings than skipped lines");

    // What the build writes, the index opens; any text of the lines can be searched for.
    MovieIndex movies;
    const Status opened = movies.open(index);
    Fuzz::check(opened.ok(), "a built index does not open", opened.error());
    const QString words = QString::fromUtf8(lines.left(40));
    Fuzz::check(movies.findTitles(words).ok(), "a title search failed", words);
    Fuzz::check(movies.findPeople(words).ok(), "a name search failed", words);
    (void)movies.title(QStringLiteral("tt0000001"));
    (void)movies.person(QStringLiteral("nm0000001"));
    return 0;
}
