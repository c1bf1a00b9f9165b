#pragma once

#include "moviedata/DatasetFixture.h"
#include "moviedata/MovieIndexBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// A small invented movie index for the scan: remakes of one title, two films of one title and
// year, a film and a short of one title and year, alternative titles with accents, a series,
// and a name with many namesakes (below).
namespace ScanFixture {

inline const char *TitleBasics
    = "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\truntimeMinutes"
      "\tgenres\n"
      "tt9000001\tmovie\tHeat\tHeat\t0\t1995\t\\N\t170\tCrime,Drama\n"
      "tt9000002\tshort\tHeat\tHeat\t0\t1995\t\\N\t9\tShort\n"
      "tt9000003\tmovie\tPsycho\tPsycho\t0\t1960\t\\N\t109\tHorror\n"
      "tt9000004\tmovie\tPsycho\tPsycho\t0\t1998\t\\N\t105\tHorror\n"
      "tt9000005\tmovie\t2001: A Space Odyssey\t2001: A Space Odyssey\t0\t1968\t\\N\t149\tSci-Fi\n"
      "tt0133093\tmovie\tThe Matrix\tThe Matrix\t0\t1999\t\\N\t136\tAction,Sci-Fi\n"
      "tt9000007\tmovie\tAmélie\tLe Fabuleux Destin d'Amélie Poulain\t0\t2001\t\\N\t122\tComedy\n"
      "tt9000008\tmovie\tSolaris\tSolyaris\t0\t1972\t\\N\t167\tDrama\n"
      "tt9000009\tmovie\tSolaris\tSolaris\t0\t2002\t\\N\t99\tDrama\n"
      "tt9000010\tmovie\tTwin Falls\tTwin Falls\t0\t2000\t\\N\t90\tDrama\n"
      "tt9000011\tmovie\tTwin Falls\tTwin Falls\t0\t2000\t\\N\t95\tThriller\n"
      "tt9000012\ttvSeries\tNight Desk\tNight Desk\t0\t2010\t2012\t45\tDrama\n"
      "tt9000013\tmovie\tThe Long Night Harbour\tThe Long Night Harbour\t0\t1987\t\\N\t101\tDrama\n"
      "tt9000014\tmovie\tSpider-Man\tSpider-Man\t0\t2002\t\\N\t121\tAction\n"
      "tt9000015\tmovie\tBlade Runner 2049\tBlade Runner 2049\t0\t2017\t\\N\t164\tSci-Fi\n"
      "tt9000016\tmovie\t1917\t1917\t0\t2019\t\\N\t119\tWar\n"
      "tt9000017\ttvEpisode\tHeat\tHeat\t0\t1995\t\\N\t44\tDrama\n";
inline const char *TitleAkas
    = "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle\n"
      "tt9000007\t1\tDie fabelhafte Welt der Amélie\tDE\t\\N\timdbDisplay\t\\N\t0\n"
      "tt9000003\t1\tPsicosis\tES\t\\N\timdbDisplay\t\\N\t0\n";
inline const char *TitleCrew = "tconst\tdirectors\twriters\n"
                               "tt9000001\tnm9000001\t\\N\n"
                               "tt0133093\tnm9000002,nm9000003\t\\N\n";
inline const char *TitlePrincipals = "tconst\tordering\tnconst\tcategory\tjob\tcharacters\n"
                                     "tt9000001\t1\tnm9000004\tactor\t\\N\t[\"Vincent Hanna\"]\n"
                                     "tt9000001\t2\tnm9000005\tactor\t\\N\t[\"Neil McCauley\"]\n";
inline const char *TitleRatings = "tconst\taverageRating\tnumVotes\n"
                                  "tt9000001\t8.3\t700000\n"
                                  "tt9000002\t6.0\t12\n"
                                  "tt9000003\t8.5\t600000\n"
                                  "tt9000004\t4.6\t40000\n"
                                  "tt0133093\t8.7\t2000000\n"
                                  "tt9000008\t7.9\t90000\n"
                                  "tt9000009\t6.2\t80000\n";
inline const char *NameBasics
    = "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles\n"
      "nm9000001\tMara Quill\t1943\t\\N\tdirector\ttt9000001\n"
      "nm9000002\tLena Ostrow\t1965\t\\N\tdirector\ttt0133093\n"
      "nm9000003\tLars Ostrow\t1967\t\\N\tdirector\ttt0133093\n"
      "nm9000004\tPiet Varga\t1940\t\\N\tactor\ttt9000001\n"
      "nm9000005\tRob Deneau\t1943\t\\N\tactor\ttt9000001\n";

// "Home" is the name of 70 films, one a year from 1930 to 1999 (the later the more voted), each
// more voted than the little-known "Home" of 2009 (tt9000300) and the short of that year
// (tt9000301), which is more voted than the film: a common one-word name, as real titles have.
// "Harbour Lights" is a film of 2004 (tt9000430) among more namesakes within a year of it
// than a scan lists, each more voted: twelve shorts of 2004 and twelve films of 2003.
inline std::pair<QByteArray, QByteArray> namesakeRows()
{
    QByteArray basics;
    QByteArray ratings;
    for (int i = 0; i < 70; ++i) {
        const QByteArray id = "tt90002" + QByteArray::number(i).rightJustified(2, '0');
        basics += id + "\tmovie\tHome\tHome\t0\t" + QByteArray::number(1930 + i)
            + "\t\\N\t90\tDrama\n";
        ratings += id + "\t6.0\t" + QByteArray::number(5000 + i) + '\n';
    }
    for (int i = 0; i < 24; ++i) {
        const QByteArray id = "tt90004" + QByteArray::number(i).rightJustified(2, '0');
        basics += id
            + (i < 12 ? "\tshort\tHarbour Lights\tHarbour Lights\t0\t2004"
                      : "\tmovie\tHarbour Lights\tHarbour Lights\t0\t2003")
            + "\t\\N\t20\tDrama\n";
        ratings += id + "\t6.0\t" + QByteArray::number(3000 + i) + '\n';
    }
    basics += "tt9000430\tmovie\tHarbour Lights\tHarbour Lights\t0\t2004\t\\N\t97\tDrama\n";
    ratings += "tt9000430\t6.8\t25\n";
    basics += "tt9000300\tmovie\tHome\tHome\t0\t2009\t\\N\t88\tDrama\n";
    basics += "tt9000301\tshort\tHome\tHome\t0\t2009\t\\N\t12\tShort\n";
    ratings += "tt9000300\t7.1\t40\n"
               "tt9000301\t6.5\t90\n";
    return { basics, ratings };
}

// Builds the index into `folder`/index.sqlite and returns its path.
inline QString buildIndex(const QString &folder)
{
    const QString data = folder + QStringLiteral("/data");
    QDir().mkpath(data);
    const auto [namesakes, namesakeRatings] = namesakeRows();
    const std::pair<const char *, QByteArray> files[] = {
        { DatasetNames::TitleBasics, TitleBasics + namesakes },
        { DatasetNames::TitleAkas, TitleAkas },
        { DatasetNames::TitleCrew, TitleCrew },
        { DatasetNames::TitlePrincipals, TitlePrincipals },
        { DatasetNames::TitleRatings, TitleRatings + namesakeRatings },
        { DatasetNames::NameBasics, NameBasics },
    };
    for (const auto &[name, rows] : files) {
        if (!DatasetFixture::writeGzip(data + u'/' + QLatin1String(name), rows))
            qFatal("cannot write %s", name);
    }
    const QString index = folder + QStringLiteral("/index.sqlite");
    const auto built = BuildMovieIndex(data, index);
    if (!built)
        qFatal("index build failed: %s", qPrintable(built.error()));
    return index;
}

// Writes `bytes` to `path` (its folders made first).
inline bool writeFile(const QString &path, const QByteArray &bytes = QByteArray(16, 'x'))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Runs a program to its end; its standard output, or a null array when it failed.
inline QByteArray run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return QByteArray();
    }
    const QByteArray out = p.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// Makes a short clip with ffmpeg: `input` arguments (lavfi sources) and `output` arguments
// (codecs), written to `path`.
inline bool makeClip(const QString &path, const QStringList &input, const QStringList &output)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QStringList args { QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y") };
    args << input << output << path;
    return !run(QStringLiteral("ffmpeg"), args).isNull();
}

} // namespace ScanFixture
