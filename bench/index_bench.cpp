// The movie index benchmark: generates synthetic dataset files of IMDb's full size (same
// columns, realistic lengths and characters), builds the index from them, and times title and
// name queries over it. `bench/run --only index` runs it.
#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTextStream>

#include <algorithm>
#include <sys/resource.h>
#include <vector>
#include <zlib.h>

namespace {

const char *const Words[] = { "night", "train", "harbour", "lights", "quiet", "orchard", "paper",
    "moon", "dawn", "station", "river", "king", "queen", "shadow", "summer", "winter", "city",
    "love", "war", "last", "first", "secret", "garden", "road", "salt", "lantern", "keeper",
    "storm", "island", "house", "dream", "blue", "red", "black", "white", "silver", "golden",
    "journey", "return", "escape", "letter", "stranger", "mountain", "sea", "forest", "fire", "ice",
    "heart", "soul", "song", "dance", "morning", "evening", "midnight", "empire", "hunter", "été",
    "amour", "nuit", "größe", "straße", "niño", "corazón", "señor", "żółw", "ødegård", "mañana",
    "café", "déjà", "vu", "über", "fjord", "saga", "ciudad", "noche", "sombra", "tempête", "île",
    "château", "rêve", "lumière", "mädchen", "könig", "sølv", "hjärta" };
const char *const First[] = { "John", "Ann", "Maria", "José", "Chloé", "Søren", "Zoë", "Jürgen",
    "Ana", "Pat", "Sam", "Lena", "Kai", "Noor", "Ivan", "Mei", "Ravi", "Olu", "Ewa", "Åsa",
    "François", "Björn", "Inés", "Luca", "Hana", "Omar", "Ines", "Tomás", "Jan", "Eva" };
const char *const Last[] = { "Example", "Doe", "Ramírez", "Marchand", "Holm", "Quill", "Nakamura",
    "Kowalski", "Øster", "Müller", "García", "Dubois", "Larsen", "Rossi", "Novak", "Silva",
    "O'Brien", "Van der Berg", "Petrov", "Lindqvist", "Şahin", "Nguyễn", "Kim", "Andersson",
    "Moreau", "Fischer", "Costa", "Horvat", "Jensen", "Walsh" };
const char *const Genres[] = { "Drama", "Comedy", "Documentary", "Action", "Thriller", "Romance",
    "Crime", "Horror", "Family", "Animation", "War", "Western", "Music", "Short" };
const char *const Types[] = { "movie", "short", "tvSeries", "tvMovie", "video", "tvMiniSeries" };
const char *const Categories[] = { "actor", "actress", "self", "director", "writer", "producer",
    "composer", "cinematographer", "editor" };

template <typename T, size_t N> const char *pick(QRandomGenerator &r, const T (&list)[N])
{
    return list[r.bounded(quint32(N))];
}

class GzOut
{
public:
    explicit GzOut(const QString &path)
        : m_gz(gzopen(QFile::encodeName(path).constData(), "wb1"))
    {
        gzbuffer(m_gz, 1 << 20);
    }
    ~GzOut()
    {
        flush();
        gzclose(m_gz);
    }
    GzOut &operator<<(const char *s)
    {
        m_buf.append(s);
        return *this;
    }
    GzOut &operator<<(const QByteArray &s)
    {
        m_buf.append(s);
        return *this;
    }
    GzOut &operator<<(qint64 n)
    {
        m_buf.append(QByteArray::number(n));
        return *this;
    }
    GzOut &operator<<(char c)
    {
        m_buf.append(c);
        if (c == '\n' && m_buf.size() > (1 << 20))
            flush();
        return *this;
    }

private:
    void flush()
    {
        gzwrite(m_gz, m_buf.constData(), unsigned(m_buf.size()));
        m_buf.clear();
    }
    gzFile m_gz;
    QByteArray m_buf;
};

QByteArray tconst(qint64 id)
{
    return "tt" + QByteArray::number(id).rightJustified(7, '0');
}
QByteArray nconst(qint64 id)
{
    return "nm" + QByteArray::number(id).rightJustified(7, '0');
}

// The ids 1..count in the order of IMDb's files, sorted as text: "tt0999999", "tt1000000",
// "tt10000000", ..., "tt10000009", "tt1000001", ... Each seven-digit id is followed by the
// eight-digit ids that start with its digits.
std::vector<qint64> textOrder(qint64 count)
{
    std::vector<qint64> ids;
    ids.reserve(size_t(count));
    for (qint64 id = 1; id <= std::min<qint64>(count, 9'999'999); ++id) {
        ids.push_back(id);
        for (qint64 longer = id * 10; longer < id * 10 + 10 && longer <= count; ++longer) {
            if (longer >= 10'000'000)
                ids.push_back(longer);
        }
    }
    return ids;
}

QByteArray titleText(QRandomGenerator &r)
{
    QByteArray t;
    const int words = 1 + int(r.bounded(4u));
    for (int i = 0; i < words; ++i) {
        QByteArray w = pick(r, Words);
        if (i == 0 || r.bounded(3u) == 0)
            w[0] = char(QChar::toUpper(uint(uchar(w[0]))));
        t += (i ? " " : "") + w;
    }
    if (r.bounded(10u) == 0)
        t += ": Part " + QByteArray::number(1 + r.bounded(4u));
    return t;
}

// Sizes of the published files (2026): titles, names, principals and about four alternative
// titles a title. Three titles in four are episodes of series, as in the real files.
int generate(const QString &dir, double scale, QTextStream &err)
{
    const qint64 titles = qint64(11'000'000 * scale);
    const qint64 names = qint64(14'000'000 * scale);
    const qint64 principals = qint64(90'000'000 * scale);
    QRandomGenerator r(20261213);
    std::vector<bool> episode(size_t(titles + 1));
    // Every file lists its rows in text order of the ids, as IMDb's do.
    const std::vector<qint64> titleOrder = textOrder(titles);
    {
        GzOut basics(dir + QStringLiteral("/title.basics.tsv.gz"));
        GzOut ratings(dir + QStringLiteral("/title.ratings.tsv.gz"));
        GzOut crew(dir + QStringLiteral("/title.crew.tsv.gz"));
        basics << "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\trun"
                  "timeMinutes\tgenres\n";
        ratings << "tconst\taverageRating\tnumVotes\n";
        crew << "tconst\tdirectors\twriters\n";
        for (const qint64 id : titleOrder) {
            const bool ep = r.bounded(4u) != 0;
            episode[size_t(id)] = ep;
            const QByteArray title = titleText(r);
            const QByteArray original = r.bounded(5u) == 0 ? titleText(r) : title;
            const qint64 year = 1900 + r.bounded(127u);
            basics << tconst(id) << '\t' << (ep ? "tvEpisode" : pick(r, Types)) << '\t' << title
                   << '\t' << original << '\t' << "0\t" << year << "\t\\N\t";
            if (r.bounded(3u) == 0)
                basics << "\\N";
            else
                basics << qint64(5 + r.bounded(180u));
            basics << '\t' << pick(r, Genres);
            if (r.bounded(2u))
                basics << ',' << pick(r, Genres);
            basics << '\n';
            if (r.bounded(7u) == 0) {
                ratings << tconst(id) << '\t' << qint64(1 + r.bounded(9u)) << '.'
                        << qint64(r.bounded(10u)) << '\t'
                        << qint64(5
                               + (r.bounded(1000u) == 0 ? r.bounded(2'000'000u) : r.bounded(5000u)))
                        << '\n';
            }
            crew << tconst(id) << '\t';
            if (r.bounded(5u) == 0)
                crew << "\\N";
            else
                crew << nconst(1 + r.bounded(quint32(names)));
            crew << '\t' << nconst(1 + r.bounded(quint32(names))) << '\n';
        }
    }
    err << "titles written\n";
    err.flush();
    {
        GzOut out(dir + QStringLiteral("/title.principals.tsv.gz"));
        out << "tconst\tordering\tnconst\tcategory\tjob\tcharacters\n";
        const double perTitle = double(principals) / double(titles);
        qint64 written = 0;
        for (const qint64 id : titleOrder) {
            if (written >= principals)
                break;
            const qint64 count = qint64(perTitle * 2 * r.generateDouble()) + 1;
            for (qint64 o = 1; o <= count && written < principals; ++o, ++written) {
                const char *category = pick(r, Categories);
                out << tconst(id) << '\t' << o << '\t' << nconst(1 + r.bounded(quint32(names)))
                    << '\t' << category << "\t\\N\t";
                if (QByteArrayView(category) == "actor" || QByteArrayView(category) == "actress"
                    || QByteArrayView(category) == "self") {
                    out << "[\"" << First[r.bounded(30u)];
                    if (r.bounded(4u) == 0)
                        out << " \\\"" << pick(r, Words) << "\\\"";
                    out << "\"]";
                } else {
                    out << "\\N";
                }
                out << '\n';
            }
        }
    }
    err << "principals written\n";
    err.flush();
    {
        GzOut out(dir + QStringLiteral("/name.basics.tsv.gz"));
        out << "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles\n";
        for (const qint64 id : textOrder(names)) {
            out << nconst(id) << '\t' << First[r.bounded(30u)] << ' ' << Last[r.bounded(30u)];
            if (r.bounded(3u) == 0)
                out << ' ' << Last[r.bounded(30u)];
            out << '\t';
            if (r.bounded(4u) == 0)
                out << qint64(1880 + r.bounded(130u));
            else
                out << "\\N";
            out << "\t\\N\tactor,miscellaneous\t";
            for (int k = 0; k < 4; ++k)
                out << (k ? "," : "") << tconst(1 + r.bounded(quint32(titles)));
            out << '\n';
        }
    }
    err << "names written\n";
    err.flush();
    {
        // Alternative titles: about four a title, episodes included, as in the real file.
        const char *const regions[] = { "US", "GB", "FR", "DE", "ES", "IT", "JP", "\\N" };
        const char *const languages[] = { "\\N", "\\N", "\\N", "en", "fr", "ja" };
        const char *const kinds[] = { "\\N", "imdbDisplay", "original", "working", "alternative" };
        GzOut out(dir + QStringLiteral("/title.akas.tsv.gz"));
        out << "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle\n";
        for (const qint64 id : titleOrder) {
            const qint64 count = qint64(r.bounded(9u));
            for (qint64 o = 1; o <= count; ++o) {
                out << tconst(id) << '\t' << o << '\t' << titleText(r) << '\t' << pick(r, regions)
                    << '\t' << pick(r, languages) << '\t' << pick(r, kinds) << "\t\\N\t"
                    << (o == 1 ? "1" : "0") << '\n';
            }
        }
    }
    err << "alternative titles written\n";
    return 0;
}

qint64 peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double percentile95(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[size_t(double(times.size() - 1) * 0.95)];
}

// The 95th percentile of 200 title and 200 name queries of one or two common words.
int timeQueries(const QString &indexPath, QTextStream &out)
{
    QElapsedTimer timer;
    MovieIndex index;
    if (Status s = index.open(indexPath); !s) {
        out << s.error() << '\n';
        return 1;
    }
    QRandomGenerator r(7);
    std::vector<double> titleTimes;
    std::vector<double> nameTimes;
    for (int i = 0; i < 200; ++i) {
        QString query = QString::fromUtf8(pick(r, Words));
        if (r.bounded(2u))
            query += u' ' + QString::fromUtf8(pick(r, Words));
        timer.restart();
        (void)index.findTitles(query);
        titleTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QString name = QString::fromUtf8(First[r.bounded(30u)]) + u' '
            + QString::fromUtf8(Last[r.bounded(30u)]);
        timer.restart();
        (void)index.findPeople(r.bounded(2u) ? name : name.section(u' ', 1));
        nameTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    out << QStringLiteral("| Title query, 95th percentile | %1 ms | | | 50 ms |\n")
               .arg(percentile95(titleTimes), 0, 'f', 1);
    out << QStringLiteral("| Name query, 95th percentile | %1 ms | | | 50 ms |\n")
               .arg(percentile95(nameTimes), 0, 'f', 1);
    return 0;
}

int run(const QString &dir, const QString &indexPath, QTextStream &out)
{
    // The floor: decompressing and counting the lines of the same files.
    QElapsedTimer timer;
    timer.start();
    QProcess zcat;
    zcat.setWorkingDirectory(dir);
    zcat.start(QStringLiteral("sh"),
        { QStringLiteral("-c"),
            QStringLiteral("zcat title.basics.tsv.gz title.crew.tsv.gz "
                           "title.principals.tsv.gz title.ratings.tsv.gz "
                           "name.basics.tsv.gz title.akas.tsv.gz | wc -l") });
    zcat.waitForFinished(-1);
    const double floor = double(timer.nsecsElapsed()) / 1e9;

    timer.restart();
    const Result<IndexBuildReport> report = BuildMovieIndex(dir, indexPath);
    const double build = double(timer.nsecsElapsed()) / 1e9;
    if (!report) {
        out << report.error() << '\n';
        return 1;
    }
    const double peakMiB = double(peakMemoryKiB()) / 1024.0;
    const double sizeMiB = double(QFileInfo(indexPath).size()) / 1048576.0;

    out << "| operation | Reeldex | baseline | ratio | target |\n| --- | --- | --- | --- | --- |\n";
    out << QStringLiteral("| Index build (%1 titles kept, %2 people, %3 credits) | %4 s | %5 s "
                          "(`zcat` into `wc -l`) | %6 | |\n")
               .arg(report->titles)
               .arg(report->people)
               .arg(report->castRows)
               .arg(build, 0, 'f', 0)
               .arg(floor, 0, 'f', 0)
               .arg(build / floor, 0, 'f', 1);
    out << QStringLiteral("| Peak memory of the build | %1 MiB | | | 1024 MiB |\n")
               .arg(peakMiB, 0, 'f', 0);
    out << QStringLiteral("| Index size | %1 MiB | | | |\n").arg(sizeMiB, 0, 'f', 0);
    return timeQueries(indexPath, out);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == u"generate") {
        const qsizetype s = args.indexOf(QStringLiteral("--scale"));
        const double scale = s >= 0 && s + 1 < args.size() ? args[s + 1].toDouble() : 1.0;
        return generate(args[1], scale > 0 ? scale : 1.0, err);
    }
    if (args.size() == 3 && args[0] == u"run")
        return run(args[1], args[2], out);
    if (args.size() == 2 && args[0] == u"query")
        return timeQueries(args[1], out);
    err << "usage: reeldex-index-bench generate DIR [--scale F] | run DIR INDEX | query INDEX\n";
    return 2;
}
