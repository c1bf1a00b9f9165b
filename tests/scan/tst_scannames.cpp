// Reading film titles, years, ids and parts from the names release groups and people give files.
#include "scan/ReleaseName.h"

#include <QDate>
#include <QTest>

// Feeds sample names to the name-reading functions and compares what comes back with the expected
// values, without touching a file on disk. Three of the tests are table driven: Qt Test runs the
// slot with the `_data` suffix first, then calls the slot of the same name once for each row. The
// columns are matched by name and type, so a change to a column has to be made in both slots. A
// failed check ends only the current row, and the rows after it still run. The last test has no
// table and stops at its first failure.
class TestScanNames : public QObject
{
    Q_OBJECT

private slots:
    // Values in a row follow the order of the columns. A year of 0 and an empty id mean that none
    // was found.
    void releaseNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("id");

        // Next year is the latest one accepted as a film's year. Taking it from the clock keeps
        // the two limit rows below valid whenever the test runs.
        const int next = QDate::currentDate().year() + 1;
        QTest::newRow("scene dots") << "The.Matrix.1999.1080p.BluRay.x264-SPARKS.mkv"
                                    << "The Matrix" << 1999 << "";
        QTest::newRow("year in parentheses") << "Heat (1995).mkv"
                                             << "Heat" << 1995 << "";
        // Both 2001 and 1968 could be years; the later position decides, and the earlier number
        // stays in the title.
        QTest::newRow("last year wins") << "2001 A Space Odyssey 1968.avi"
                                        << "2001 A Space Odyssey" << 1968 << "";
        // Taking 1917 as the year would leave no title, so it becomes the title and the year stays
        // 0.
        QTest::newRow("year-like title alone") << "1917.2160p.UHD.BluRay.x265.mkv"
                                               << "1917" << 0 << "";
        QTest::newRow("title number above next year")
            << "Blade.Runner.2049.2017.2160p.WEB-DL.DDP5.1.Atmos.HEVC-GRP.mkv"
            << "Blade Runner 2049" << 2017 << "";
        // Run in 2030, `next` is 2031, so 2032 is over the limit and stays in the title with year
        // 0.
        QTest::newRow("year after next is no year")
            << QStringLiteral("Future.Film.%1.720p.mkv").arg(next + 1)
            << QStringLiteral("Future Film %1").arg(next + 1) << 0 << "";
        QTest::newRow("next year is a year")
            << QStringLiteral("Future.Film.%1.720p.mkv").arg(next) << "Future Film" << next << "";
        // A language word is dropped only where no more title follows; here the 1 after it keeps
        // ENGLISH in the title, unlike the next row.
        QTest::newRow("underscores") << "Die_Hard_ENGLISH_1.avi"
                                     << "Die Hard ENGLISH 1" << 0 << "";
        QTest::newRow("language at the end") << "Die_Hard_ENGLISH.avi"
                                             << "Die Hard" << 0 << "";
        QTest::newRow("language inside the title kept") << "The.French.Connection.1971.DVDRip.avi"
                                                        << "The French Connection" << 1971 << "";
        QTest::newRow("edition after the year") << "Aliens.1986.Directors.Cut.REMASTERED.720p.mkv"
                                                << "Aliens" << 1986 << "";
        QTest::newRow("edition before the year") << "Aliens Director's Cut (1986) [1080p].mkv"
                                                 << "Aliens" << 1986 << "";
        QTest::newRow("edition without a year") << "Blade Runner Final Cut.mkv"
                                                << "Blade Runner" << 0 << "";
        QTest::newRow("source without a year") << "Heat.DVDRip.XviD-FLAiR.avi"
                                               << "Heat" << 0 << "";
        QTest::newRow("codec written with a dot") << "Heat H.264 AAC.mkv"
                                                  << "Heat" << 0 << "";
        QTest::newRow("audio channels") << "Heat DD5.1.mkv"
                                        << "Heat" << 0 << "";
        QTest::newRow("bare channels") << "Heat 5.1.mkv"
                                       << "Heat" << 0 << "";
        // The group suffix does not count as title text, so FRENCH still stands at the end and is
        // dropped.
        QTest::newRow("group after language") << "Amelie.FRENCH-GRP.avi"
                                              << "Amelie" << 0 << "";
        // A hyphen alone must not start a release group, or the title would be cut to "Spider".
        QTest::newRow("hyphen in the title") << "Spider-Man.2002.BRRip.mkv"
                                             << "Spider-Man" << 2002 << "";
        // Bracketed text is left out of the title, yet the id inside the brackets is still read.
        QTest::newRow("square and curly brackets")
            << "[YTS] Heat {edition-Remastered} (1995) [tt0113277].mp4"
            << "Heat" << 1995 << "tt0113277";
        QTest::newRow("id in the dotted name") << "The.Matrix.tt0133093.mkv"
                                               << "The Matrix" << 0 << "tt0133093";
        QTest::newRow("id of eight digits") << "Some Film (2021) tt10872600.mkv"
                                            << "Some Film" << 2021 << "tt10872600";
        // Seven and eight digits make an id, as in the two rows above; nine do not, and the whole
        // word stays in the title.
        QTest::newRow("longer digits are no id") << "Film tt123456789.mkv"
                                                 << "Film tt123456789" << 0 << "";
        QTest::newRow("accents kept") << "Amélie.2001.1080p.mkv"
                                      << "Amélie" << 2001 << "";
        QTest::newRow("resolution 4K") << "Dune Part Two 2024 4K HDR.mkv"
                                       << "Dune Part Two" << 2024 << "";
        QTest::newRow("remux and truehd") << "Psycho.1960.BluRay.Remux.TrueHD.mkv"
                                          << "Psycho" << 1960 << "";
        QTest::newRow("web-dl without year") << "Solaris WEB-DL.mkv"
                                             << "Solaris" << 0 << "";
        QTest::newRow("folder name") << "Heat (1995)"
                                     << "Heat" << 1995 << "";
        // When tags are all there is, the name without its extension serves as the title.
        QTest::newRow("nothing but tags") << "1080p.mkv"
                                          << "1080p" << 0 << "";
        QTest::newRow("empty") << ""
                               << "" << 0 << "";
        // Unlike a lone tag, bracketed text does not come back as the title, so callers can get an
        // empty one.
        QTest::newRow("only brackets") << "[abc].mkv"
                                       << "" << 0 << "";
        // Everything from the unclosed bracket on is dropped, and the year goes with it.
        QTest::newRow("unclosed bracket") << "Heat [1995.mkv"
                                          << "Heat" << 0 << "";
    }

    void releaseNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(int, year);
        QFETCH(QString, id);
        const ReleaseName read = ParseReleaseName(name);
        QCOMPARE(read.title, title);
        QCOMPARE(read.year, year);
        QCOMPARE(read.imdbId, id);
        // Each row above is a film, so numbers such as 5.1 or 2049 must not be read as an episode
        // mark.
        QVERIFY(!read.episode);
    }

    void episodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("episode");
        QTest::newRow("S01E02") << "Night.Desk.S01E02.720p.HDTV.x264.mkv" << true;
        QTest::newRow("s01 e02 spaced") << "Night Desk s01 e02.mkv" << true;
        QTest::newRow("s1e2 lower") << "night.desk.s1e02.mkv" << true;
        QTest::newRow("1x02") << "Night Desk 1x02.avi" << true;
        QTest::newRow("film") << "Se7en.1995.mkv" << false;
        // 1920x1080 has the same shape as 1x02, so the digits around the x have to be told apart.
        QTest::newRow("resolution is no episode") << "Heat.1995.1920x1080.mkv" << false;
    }

    void episodes()
    {
        QFETCH(QString, name);
        QFETCH(bool, episode);
        QCOMPARE(ParseReleaseName(name).episode, episode);
    }

    // Number 0 means no part mark, and `rest` is then the name without its extension. `letter` is
    // true only for marks such as "-a", where the letter gives the number: a is 1, B is 2.
    void partMarks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("rest");
        QTest::addColumn<bool>("letter");
        QTest::newRow("CD1") << "Heat.1995.CD1.avi" << 1 << "Heat.1995" << false;
        QTest::newRow("cd 2") << "Heat 1995 cd 2.avi" << 2 << "Heat 1995" << false;
        QTest::newRow("part1") << "Heat.part1.avi" << 1 << "Heat" << false;
        QTest::newRow("pt2") << "Heat_pt2.avi" << 2 << "Heat" << false;
        QTest::newRow("disc 1") << "Heat - disc 1.mkv" << 1 << "Heat" << false;
        QTest::newRow("Disk2") << "Heat Disk2.mkv" << 2 << "Heat" << false;
        // The text on both sides of the mark is joined with a space. The separator before CD2 goes
        // and the dot after it stays, which gives "Heat.1995 .XviD-GRP".
        QTest::newRow("in the middle")
            << "Heat.1995.CD2.XviD-GRP.avi" << 2 << "Heat.1995 .XviD-GRP" << false;
        QTest::newRow("bracketed") << "Heat [CD1].avi" << 1 << "Heat" << false;
        QTest::newRow("-a") << "Heat-a.avi" << 1 << "Heat" << true;
        QTest::newRow("-B") << "Heat-B.avi" << 2 << "Heat" << true;
        // The mark has to start a word; otherwise this name would lose "cd1" and become "Ab".
        QTest::newRow("word ending in cd") << "Abcd1.avi" << 0 << "Abcd1" << false;
        QTest::newRow("part 0 is none") << "Heat cd0.avi" << 0 << "Heat cd0" << false;
        QTest::newRow("no mark") << "Heat.avi" << 0 << "Heat" << false;
    }

    void partMarks()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QFETCH(QString, rest);
        QFETCH(bool, letter);
        const PartMark mark = FindPartMark(name);
        QCOMPARE(mark.number, number);
        QCOMPARE(mark.rest, rest);
        QCOMPARE(mark.letter, letter);
    }

    void samplesExtrasAndExtensions()
    {
        QVERIFY(IsSampleName(u"sample.mkv"));
        QVERIFY(IsSampleName(u"heat-sample.mkv"));
        QVERIFY(IsSampleName(u"Heat.1995.SAMPLE.mkv"));
        // Only the whole word marks a sample, so a title with "Samples" in it remains a film.
        QVERIFY(!IsSampleName(u"Samples of Life.mkv"));
        QVERIFY(IsExtraName(u"Heat-trailer.mkv"));
        QVERIFY(IsExtraName(u"Heat.featurette.mkv"));
        QVERIFY(IsExtraName(u"Heat Official Trailer.mp4"));
        QVERIFY(!IsExtraName(u"Heat.mkv"));
        QVERIFY(!IsExtraName(u"The Other Side of the Wind.mkv"));
        QVERIFY(IsSampleFolder(u"Sample"));
        QVERIFY(IsExtrasFolder(u"Behind The Scenes"));
        QVERIFY(IsExtrasFolder(u"Featurettes"));
        QVERIFY(!IsExtrasFolder(u"Heat (1995)"));
        // The extension doubles as the failure message, which shows which one of the loop was
        // refused. Mixed case is deliberate, as case must not matter.
        for (const char *ext : { "avi", "MKV", "Mp4", "m4v", "mov", "wmv", "mpg", "mpeg", "ts",
                 "m2ts", "VOB", "ogm", "webm", "divx", "flv" })
            QVERIFY2(HasVideoExtension(QString(QStringLiteral("a.") + QLatin1String(ext))), ext);
        QVERIFY(!HasVideoExtension(u"a.nfo"));
        // Without a dot, "mkv" is a bare name and not an extension.
        QVERIFY(!HasVideoExtension(u"mkv"));
        // The last suffix decides, so an unfinished download is not taken for a video.
        QVERIFY(!HasVideoExtension(u"a.mkv.part"));
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestScanNames)
#include "tst_scannames.moc"
