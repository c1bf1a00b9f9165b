// Scanning folder trees: release names recognised against the index, parts, folders, samples,
// bad input, known files, storing, and the command line.
#include "ScanFixture.h"
#include "support/OrdinaryUser.h"
#include "support/ToolRun.h"

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "moviedata/MovieIndex.h"
#include "scan/FolderScan.h"
#include "scan/ScanStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the files of a row: "path", "path@size" or "path=content".
void makeTree(const QString &root, const QStringList &specs)
{
    // An '=' is looked for before an '@', so content after '=' may itself hold an '@', and only
    // the first '=' divides. Both must stand after the first character to count. A plain path gets
    // 64 filler bytes.
    for (const QString &spec : specs) {
        QString path = spec;
        QByteArray content(64, 'v');
        if (const qsizetype eq = spec.indexOf(u'='); eq > 0) {
            path = spec.left(eq);
            content = spec.mid(eq + 1).toUtf8();
        } else if (const qsizetype at = spec.indexOf(u'@'); at > 0) {
            path = spec.left(at);
            // "Heat.1995.preview.mkv@999" makes a file of 999 bytes. A size that is no number
            // reads as 0 and gives an empty file.
            content = QByteArray(spec.mid(at + 1).toInt(), 'v');
        }
        // A failing QVERIFY marks the running test as failed but returns only from this helper, so
        // the caller still goes on with an incomplete tree.
        QVERIFY(ScanFixture::writeFile(root + u'/' + path, content));
    }
}

// A file that cannot be opened reads as empty, so a check for empty content cannot tell it from a
// missing file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The tests share one index, built once before the first of them, while each makes its own folder
// tree. A test that changes the index's settings must put them back before it can return, or the
// tests after it run with them.
class TestFolderScan : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept beside the open index because the command line tool opens the index itself and needs
    // its path.
    QString m_indexPath;
    // Declared after m_dir, so it is destroyed first, before the temporary folder that holds its
    // file is removed.
    MovieIndex m_index;

    // Reading technical data is switched off because the trees hold filler bytes, not video.
    // Without an index the option is a null pointer. An empty catalogue path means no catalogue is
    // named to the scan.
    Result<ScanResult> scan(
        const QString &folder, bool withIndex = true, const QString &catalogue = {})
    {
        ScanOptions options;
        options.index = withIndex ? &m_index : nullptr;
        options.readTechnical = false;
        options.cataloguePath = catalogue;
        return ScanFolder(folder, options);
    }

private slots:
    // Qt Test calls this before the first test and runs none of them if a check here fails, so the
    // tests may take m_index as open.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_indexPath = ScanFixture::buildIndex(m_dir.path());
        QVERIFY(m_index.open(m_indexPath));
    }

    // The values of a row must follow the order of the columns. The title is the one expected from
    // the file or folder name, in its own spelling, not the index's. Year 0 means the name gives
    // none, and an empty id means no film is chosen.
    void releaseNames_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("confidence");
        QTest::addColumn<int>("totalCd");
        QTest::addColumn<QString>("firstFile");

        QTest::newRow("scene release in its folder")
            << QStringList { "The.Matrix.1999.1080p.BluRay.x264-SPARKS/"
                             "The.Matrix.1999.1080p.BluRay.x264-SPARKS.mkv" }
            << "The Matrix" << 1999 << "tt0133093"
            << "high" << 1 << "The.Matrix.1999.1080p.BluRay.x264-SPARKS.mkv";
        QTest::newRow("remake by year, the first")
            << QStringList { "Psycho.1960.DVDRip.XviD.avi" } << "Psycho" << 1960 << "tt9000003"
            << "high" << 1 << "Psycho.1960.DVDRip.XviD.avi";
        QTest::newRow("remake by year, the second")
            << QStringList { "Psycho (1998).avi" } << "Psycho" << 1998 << "tt9000004"
            << "high" << 1 << "Psycho (1998).avi";
        // The index has Psycho for 1960 and 1998. 1999 is one year from the second and 39 from the
        // first, so the match still counts as high.
        QTest::newRow("year one off")
            << QStringList { "Psycho.1999.mkv" } << "Psycho" << 1999 << "tt9000004"
            << "high" << 1 << "Psycho.1999.mkv";
        // The film has 40 votes, the short of the same year 90, and the 70 other films 5000 or
        // more. Ordering by votes alone would therefore pick a wrong one, so year and type have to
        // count before votes.
        QTest::newRow("one of many namesakes, by its year")
            << QStringList { "Home.2009.720p.WEB-DL.mkv" } << "Home" << 2009 << "tt9000300"
            << "high" << 1 << "Home.2009.720p.WEB-DL.mkv";
        // The fixture numbers these films from 1930, so 1950 is number 20, tt9000220. The film of
        // 1951 has one vote more, 5021 against 5020, and must still lose to the exact year.
        QTest::newRow("many namesakes: the year before a year beside it")
            << QStringList { "Home (1950).avi" } << "Home" << 1950 << "tt9000220"
            << "medium" << 1 << "Home (1950).avi";
        // The film has 25 votes and its 24 namesakes 3000 to 3023, so a list cut off by votes
        // would lose it. It must be found all the same, though only with medium confidence.
        QTest::newRow("more namesakes within a year than are listed")
            << QStringList { "Harbour.Lights.2004.DVDRip.XviD-GRP.avi" } << "Harbour Lights" << 2004
            << "tt9000430"
            << "medium" << 1 << "Harbour.Lights.2004.DVDRip.XviD-GRP.avi";
        // The most voted is the last of the 70, number 69, with 5069 votes.
        QTest::newRow("many namesakes, no year: most voted")
            << QStringList { "Home.DVDRip.avi" } << "Home" << 0 << "tt9000269"
            << "medium" << 1 << "Home.DVDRip.avi";
        QTest::newRow("no year: most voted, medium")
            << QStringList { "Psycho.DVDRip.avi" } << "Psycho" << 0 << "tt9000003"
            << "medium" << 1 << "Psycho.DVDRip.avi";
        // Neither film has a row in the ratings, so votes cannot part them. The first is expected,
        // and the doubt shows as medium.
        QTest::newRow("two films of one title and year")
            << QStringList { "Twin Falls 2000.mkv" } << "Twin Falls" << 2000 << "tt9000010"
            << "medium" << 1 << "Twin Falls 2000.mkv";
        // Here the same title and year do not lower the confidence, as they do for two films: the
        // other title is a short, with 12 votes against 700000.
        QTest::newRow("a film and a short of one year")
            << QStringList { "Heat.1995.720p.mkv" } << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.720p.mkv";
        // The file name has neither the year nor the capital letter, so both expected values can
        // come only from the folder.
        QTest::newRow("folder names the film")
            << QStringList { "Heat (1995)/heat.mkv" } << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "heat.mkv";
        QTest::newRow("folder that is no film")
            << QStringList { "Crime/Heat.1995.mkv" } << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.mkv";
        // The parts are created in the wrong order on purpose: the first file of the copy must be
        // CD1 whatever order the files were made in.
        QTest::newRow("parts CD1 CD2")
            << QStringList { "Heat.1995.CD2.XviD.avi", "Heat.1995.CD1.XviD.avi" } << "Heat" << 1995
            << "tt9000001"
            << "high" << 2 << "Heat.1995.CD1.XviD.avi";
        QTest::newRow("parts -a -b") << QStringList { "Psycho.1960-a.avi", "Psycho.1960-b.avi" }
                                     << "Psycho" << 1960 << "tt9000003"
                                     << "high" << 2 << "Psycho.1960-a.avi";
        // With no -b beside it the suffix stays in the title, and that title matches no film in
        // the index.
        QTest::newRow("a lone -a is no part")
            << QStringList { "Spider-Man-a.avi" } << "Spider-Man-a" << 0 << ""
            << "" << 1 << "Spider-Man-a.avi";
        // The file names hold nothing but part numbers, so title and year have to come from the
        // folder.
        QTest::newRow("parts named by the folder") << QStringList { "Solaris (1972)/cd 1.avi",
            "Solaris (1972)/cd 2.avi", "Solaris (1972)/cd 3.avi" }
                                                   << "Solaris" << 1972 << "tt9000008"
                                                   << "high" << 3 << "cd 1.avi";
        // The id is taken out of the title and decides the film with high confidence, although no
        // film in the index is called "My Copy".
        QTest::newRow("id in the name")
            << QStringList { "My.Copy.tt0133093.mkv" } << "My Copy" << 0 << "tt0133093"
            << "high" << 1 << "My.Copy.tt0133093.mkv";
        // By votes a Solaris without a year would be tt9000008, 90000 against 80000, so tt9000009
        // can come only from the nfo. Its id element holds no usable id, which makes the scan find
        // the one in the address.
        QTest::newRow("id in the nfo beside it") << QStringList { "Solaris.mkv",
            "Solaris.nfo=<movie><id>x</id><url>https://www.imdb.com/title/tt9000009/</url>" }
                                                 << "Solaris" << 0 << "tt9000009"
                                                 << "high" << 1 << "Solaris.mkv";
        // The id is that of the short with 12 votes, which a look-up by title would not put first,
        // so the result proves that the nfo was read.
        QTest::newRow("id in movie.nfo")
            << QStringList { "Heat/Heat.mkv", "Heat/movie.nfo=imdb tt9000002" } << "Heat" << 0
            << "tt9000002"
            << "high" << 1 << "Heat.mkv";
        QTest::newRow("the only nfo of a lone copy")
            << QStringList { "Heat/Heat.mkv", "Heat/info.nfo=imdb tt9000002" } << "Heat" << 0
            << "tt9000002"
            << "high" << 1 << "Heat.mkv";
        // The nfo has the name of the parts without their -a and -b. Its id belongs to another
        // title on purpose: it overrides the match by title and year, while the copy keeps its
        // title from the file name.
        QTest::newRow("the film's nfo beside its parts") << QStringList { "Psycho.1960-a.avi",
            "Psycho.1960-b.avi", "Psycho.1960.nfo=imdb tt9000002" }
                                                         << "Psycho" << 1960 << "tt9000002"
                                                         << "high" << 2 << "Psycho.1960-a.avi";
        // The title is in the index only as an alternative one, with an accent and in mixed case.
        // The language words after the year must not get into the title.
        QTest::newRow("alternative title, accents and case ignored")
            << QStringList { "DIE.FABELHAFTE.WELT.DER.AMELIE.2001.GERMAN.DL.mkv" }
            << "DIE FABELHAFTE WELT DER AMELIE" << 2001 << "tt9000007"
            << "high" << 1 << "DIE.FABELHAFTE.WELT.DER.AMELIE.2001.GERMAN.DL.mkv";
        QTest::newRow("original title")
            << QStringList { "Solyaris.1972.mkv" } << "Solyaris" << 1972 << "tt9000008"
            << "high" << 1 << "Solyaris.1972.mkv";
        // Two numbers look like years. The first belongs to the title and the last is the year,
        // and the colon of the index's title is missing from the name.
        QTest::newRow("title punctuation ignored")
            << QStringList { "2001.A.Space.Odyssey.1968.mkv" } << "2001 A Space Odyssey" << 1968
            << "tt9000005"
            << "high" << 1 << "2001.A.Space.Odyssey.1968.mkv";
        // Both words occur in "The Long Night Harbour" but the titles differ, so the year's
        // agreement does not raise the match above low.
        QTest::newRow("words only: low")
            << QStringList { "Night.Harbour.1987.mkv" } << "Night Harbour" << 1987 << "tt9000013"
            << "low" << 1 << "Night.Harbour.1987.mkv";
        // Night Desk is in the index as a series, and still no film may be chosen for a file named
        // as an episode.
        QTest::newRow("episode never offered")
            << QStringList { "Night.Desk.S01E02.HDTV.mkv" } << "Night Desk" << 0 << ""
            << "" << 1 << "Night.Desk.S01E02.HDTV.mkv";
        // The index also has an episode called Heat of 1995. The loop at the end of releaseNames
        // checks that it is not even among the candidates.
        QTest::newRow("an episode of the index is no film")
            << QStringList { "Heat.1995.mkv" } << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.mkv";
        QTest::newRow("sample by name")
            << QStringList { "Heat.1995.mkv", "Heat.1995.sample.mkv", "sample-heat.mkv" } << "Heat"
            << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.mkv";
        QTest::newRow("sample folder and extras")
            << QStringList { "Heat.1995/Heat.1995.mkv", "Heat.1995/Sample/heat.mkv",
                   "Heat.1995/Featurettes/Making Of.mkv", "Heat.1995/Heat.1995-trailer.mkv" }
            << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.mkv";
        // 999 bytes is just under a tenth of the 10000 of the film beside it.
        QTest::newRow("sample by size")
            << QStringList { "Heat.1995.1080p.mkv@10000", "Heat.1995.preview.mkv@999" } << "Heat"
            << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.1080p.mkv";
        QTest::newRow("hidden files and folders")
            << QStringList { "Heat.1995.mkv", ".cache/Psycho.1960.mkv", ".Psycho.1998.mkv" }
            << "Heat" << 1995 << "tt9000001"
            << "high" << 1 << "Heat.1995.mkv";
        QTest::newRow("extension in any case, other files ignored")
            << QStringList { "HEAT.1995.MKV", "Heat.1995.srt", "Heat.1995.jpg" } << "HEAT" << 1995
            << "tt9000001"
            << "high" << 1 << "HEAT.1995.MKV";
    }

    // Runs once for each row above. Every row expects exactly one copy and no problems, so a
    // sample, a hidden file or a second part taken for a copy of its own fails the test.
    void releaseNames()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, title);
        QFETCH(int, year);
        QFETCH(QString, id);
        QFETCH(QString, confidence);
        QFETCH(int, totalCd);
        QFETCH(QString, firstFile);
        QTemporaryDir root;
        makeTree(root.path(), files);
        const auto result = scan(root.path());
        QVERIFY2(result, qPrintable(result.error()));
        QCOMPARE(result->problems.size(), 0);
        QCOMPARE(result->copies.size(), 1);
        const ScannedCopy &copy = result->copies.front();
        QCOMPARE(copy.title, title);
        QCOMPARE(copy.year, year);
        // Null when no film was chosen. The empty strings used in that case equal the empty
        // columns of the row.
        const FilmCandidate *film = copy.chosenFilm();
        QCOMPARE(film ? film->id : QString(), id);
        QCOMPARE(film ? confidenceName(film->confidence) : QString(), confidence);
        QCOMPARE(copy.totalCd(), totalCd);
        QCOMPARE(copy.files.front().name(), firstFile);
        for (const FilmCandidate &c : copy.candidates)
            QVERIFY2(c.type != u"tvEpisode", qPrintable(c.id));
    }

    // A look-up stopped at the index's time limit stops the scan with the reason, and the
    // look-ups it kept prepared run afresh in the next scan.
    void lookUpStoppedAtTheTimeLimit()
    {
        QTemporaryDir root;
        makeTree(root.path(), { "Home.DVDRip.avi" });
        // With a limit of 0 the look-up is stopped at once, so the test does not depend on the
        // speed of the machine.
        m_index.setTimeLimit(0);
        const auto stopped = scan(root.path());
        // Put back before the first check, because a failing check leaves the function and would
        // leave the shared index with a limit of 0 for the tests that follow.
        m_index.setTimeLimit(10000);
        QVERIFY(!stopped);
        QVERIFY2(stopped.error().contains("took longer than"), qPrintable(stopped.error()));
        const auto again = scan(root.path());
        QVERIFY2(again, qPrintable(again.error()));
        QCOMPARE(again->copies.size(), 1);
        const FilmCandidate *film = again->copies.front().chosenFilm();
        QCOMPARE(film ? film->id : QString(), "tt9000269");
    }

    // Names, years and parts are read without an index, but with nothing to match them against a
    // copy has no candidates and is not ticked.
    void withoutIndex()
    {
        QTemporaryDir root;
        makeTree(root.path(),
            { "Heat (1995)/Heat.CD1.avi", "Heat (1995)/Heat.CD2.avi", "Some.Film.tt0133093.mkv" });
        const auto result = scan(root.path(), false);
        QVERIFY(result);
        QCOMPARE(result->copies.size(), 2);
        const ScannedCopy &heat = result->copies[0];
        QCOMPARE(heat.title, "Heat");
        QCOMPARE(heat.year, 1995);
        QCOMPARE(heat.totalCd(), 2);
        QVERIFY(heat.candidates.isEmpty());
        QVERIFY(!heat.tickedByDefault());
        // The id in the name still decides the film.
        const ScannedCopy &film = result->copies[1];
        QVERIFY(film.chosenFilm());
        QCOMPARE(film.chosenFilm()->id, "tt0133093");
        // The film's title is the one from the file name, as there is no index to look the id up
        // in.
        QCOMPARE(film.chosenFilm()->title, "Some Film");
    }

    void badInput()
    {
        QTemporaryDir root;
        const QString r = root.path();
        makeTree(r, { "Films/Heat.1995.mkv", "Films/Inner/Psycho.1960.mkv" });
        // A link back to a folder above, a link to itself, a broken link, a FIFO, a name
        // that is not UTF-8.
        QVERIFY(::symlink("..", QFile::encodeName(r + "/Films/Inner/up").constData()) == 0);
        // The target is relative to the link's own folder, so the link names itself and resolving
        // it never ends.
        QVERIFY(::symlink("self.mkv", QFile::encodeName(r + "/Films/self.mkv").constData()) == 0);
        QVERIFY(
            ::symlink("nothing.mkv", QFile::encodeName(r + "/Films/gone.mkv").constData()) == 0);
        // Opening a FIFO for reading waits until someone writes to it, so a scan that opened this
        // one would hang here.
        QVERIFY(::mkfifo(QFile::encodeName(r + "/Films/pipe.mkv").constData(), 0644) == 0);
        // The byte E9 is "é" in Latin-1 but not valid UTF-8 before a dot. The path is put together
        // as bytes because a QString would not keep it.
        const QByteArray latin1Name = QFile::encodeName(r) + "/Films/Caf\xe9.Noir.1995.mkv";
        // Made with the system's own call, since QFile would encode the name again.
        const int fd = ::open(latin1Name.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "vvvvvvvv", 8) == 8);
        ::close(fd);

        const auto result = scan(r);
        QVERIFY(result);
        QStringList reasons;
        // Cuts off the temporary folder and the slash after it, which differ in each run.
        for (const ScanProblem &p : result->problems)
            reasons.append(p.path.mid(r.size() + 1) + QStringLiteral(": ") + p.reason);
        // Sorted so that the order in which the scan meets the files does not matter. Capitals
        // come before small letters, which puts "Films/Inner" before "Films/gone.mkv".
        reasons.sort();
        QCOMPARE(reasons,
            QStringList(
                { "Films/Inner/up: symbolic link loop", "Films/gone.mkv: broken symbolic link",
                    "Films/pipe.mkv: not a regular file (a FIFO)",
                    "Films/self.mkv: symbolic link loop" }));
        QStringList titles;
        QByteArray odd;
        for (const ScannedCopy &copy : result->copies) {
            titles.append(copy.title);
            if (copy.title.startsWith(u"Caf"))
                odd = copy.files.front().path;
        }
        // The title shows the replacement character for the byte that cannot be decoded. This list
        // is not sorted here, so the order of the copies is checked too.
        QCOMPARE(titles, QStringList({ "Caf\uFFFD Noir", "Heat", "Psycho" }));
        // The file's own bytes are kept, so it can be read and named in a record.
        QCOMPARE(odd, latin1Name);
        // unlink removes the links themselves and never what they point to.
        for (const char *special :
            { "/Films/Inner/up", "/Films/self.mkv", "/Films/gone.mkv", "/Films/pipe.mkv" })
            ::unlink(QFile::encodeName(r + QLatin1String(special)).constData());
        ::unlink(latin1Name.constData()); // a name Qt's own removal cannot spell
    }

    void unreadableFolder()
    {
        QTemporaryDir root;
        makeTree(root.path(), { "Open/Heat.1995.mkv", "Closed/Psycho.1960.mkv" });
        QVERIFY(::chmod(QFile::encodeName(root.path() + "/Closed").constData(), 0) == 0);
        shareWithEveryone(root.path());
        // Closed again so that the folder is unreadable whatever modes shareWithEveryone has left.
        QVERIFY(::chmod(QFile::encodeName(root.path() + "/Closed").constData(), 0) == 0);
        // Root may read a folder of any mode, so the scan has to run as an ordinary user. The
        // function returns its findings as one string, which is compared outside it; a scan that
        // fails returns its error the same way.
        const QString outcome = runAsOrdinaryUser([&] {
            const auto result = scan(root.path(), false);
            if (!result)
                return result.error();
            QStringList lines;
            for (const ScanProblem &p : result->problems)
                lines.append(p.path.mid(root.path().size() + 1) + u':' + p.reason);
            for (const ScannedCopy &c : result->copies)
                lines.append(c.title);
            return lines.join(u'|');
        });
        ::chmod(QFile::encodeName(root.path() + "/Closed").constData(), 0755);
        // The folder is opened again before this check, because a failure returns at once and the
        // temporary tree must still be removable. One closed folder is reported as a problem and
        // does not stop the scan of the others.
        QCOMPARE(outcome, "Closed:permission denied|Heat");

        // The folder asked for itself fails with its name and the reason.
        const auto missing = scan(root.path() + "/nothing");
        QVERIFY(!missing);
        QVERIFY(missing.error().contains(u"nothing: no such file or directory"));
    }

    void knownFilesNotOfferedAgain()
    {
        QTemporaryDir root;
        makeTree(root.path(),
            { "Heat.1995.mkv", "Psycho.1960.CD1.avi", "Psycho.1960.CD2.avi", "Solaris.1972.mkv" });
        const QString catalogue = root.path() + "/Films.db";
        // Reused for both records: the second changes only title and file name and keeps the
        // support of the first.
        MovieFields fields;
        fields[MovieField::Support] = "DivX";
        fields[MovieField::Movie] = "Heat";
        fields[MovieField::FileName] = "Heat.1995.mkv";
        QByteArray lines = AssembleMovieRecord(fields, {}).toUtf8() + "\r\n";
        fields[MovieField::Movie] = "Psycho";
        // The '#' stands where the part number is, so this one record covers both CD1 and CD2.
        fields[MovieField::FileName] = "Psycho.1960.CD#.avi";
        lines += AssembleMovieRecord(fields, {}).toUtf8() + "\r\n";
        QVERIFY(ScanFixture::writeFile(catalogue, lines));
        const auto result = scan(root.path(), true, catalogue);
        QVERIFY(result);
        QCOMPARE(result->copies.size(), 1);
        QCOMPARE(result->copies.front().title, "Solaris");
        // Known files are counted by copy: the two parts of Psycho make one, and Heat the other.
        QCOMPARE(result->known.size(), 2);
    }

    void store()
    {
        QTemporaryDir root;
        makeTree(root.path(),
            { "Heat (1995)/Heat.CD1.avi", "Heat (1995)/Heat.CD2.avi", "Psycho.DVDRip.avi" });
        const auto result = scan(root.path());
        QVERIFY(result);
        QList<ScannedCopy> copies = result->copies;
        QCOMPARE(copies.size(), 2);
        // Set by hand, as scan() reads no technical data. The values differ from the index's, 99
        // minutes against 170, so the record shows which source was used.
        copies[0].technical = TechnicalData { 5940, 99, "576p XviD", 1200,
            "AC-3 5.1 eng, MP3 2.0 fra", "16:9", 2000 };
        const QString catalogue = root.path() + "/Films.db";
        // A record of the same title is already there. The Heat copy must be added beside it, not
        // counted as a duplicate.
        const QByteArray before = "DVD|Heat|||||||||||||||||||||||||\r\n";
        QVERIFY(ScanFixture::writeFile(catalogue, before));
        Class_myDB db;
        ScanStoreOptions options;
        options.index = &m_index;

        // A cancel leaves the catalogue as it was.
        int calls = 0;
        // The first call returns true and the second false, so the cancel comes after the work has
        // begun.
        auto cancelled = StoreScannedCopies(
            db, catalogue, copies, options, [&](double) { return ++calls < 2; });
        // A cancel is not an error: the result is valid and only its cancelled flag tells.
        QVERIFY(cancelled);
        QVERIFY(cancelled->cancelled);
        QCOMPARE(readAll(catalogue), before);

        QList<double> shares;
        auto stored = StoreScannedCopies(db, catalogue, copies, options, [&](double s) {
            shares.append(s);
            return true;
        });
        QVERIFY2(stored, qPrintable(stored.error()));
        QCOMPARE(stored->report.imported, 2);
        QVERIFY(!shares.isEmpty() && shares.last() == 1.0);
        const QList<QByteArray> lines = readAll(catalogue).split('\n');
        // Three records, each ended by a line break, and the empty piece after the last.
        QCOMPARE(lines.size(), 4);
        // Splitting at the line feed leaves the carriage return at the end, and chopped(1) takes
        // it off before the record is split into fields.
        const MovieFields heat = SplitMovieRecord(QString::fromUtf8(lines[1].chopped(1)));
        QCOMPARE(heat[MovieField::Support], "DivX");
        QCOMPARE(heat[MovieField::Movie], "Heat");
        QCOMPARE(heat[MovieField::Year], "1995");
        QCOMPARE(heat[MovieField::Director], "Mara Quill");
        QCOMPARE(heat[MovieField::Genre], "Crime, Drama");
        QCOMPARE(heat[MovieField::Rating], "8.3");
        // One entry per actor, with the part in brackets and a single backslash between entries.
        QCOMPARE(heat[MovieField::Cast], "Piet Varga [Vincent Hanna]\\Rob Deneau [Neil McCauley]");
        // The file's own data wins over the index's running time.
        QCOMPARE(heat[MovieField::Length], "99");
        QCOMPARE(heat[MovieField::Quality], "576p XviD");
        QCOMPARE(heat[MovieField::AspectRatio], "16:9");
        QCOMPARE(heat[MovieField::Bitrate], "1200");
        QCOMPARE(heat[MovieField::Audio], "AC-3 5.1 eng, MP3 2.0 fra");
        // The record names only the first part, and TotalCd tells how many there are.
        QCOMPARE(heat[MovieField::FileName], "Heat.CD1.avi");
        QCOMPARE(heat[MovieField::TotalCd], "2");
        const MovieFields psycho = SplitMovieRecord(QString::fromUtf8(lines[2].chopped(1)));
        QCOMPARE(psycho[MovieField::Movie], "Psycho");
        // The file name has no year and the copy no technical data, so the year and the length
        // below come from the film chosen in the index.
        QCOMPARE(psycho[MovieField::Year], "1960");
        QCOMPARE(psycho[MovieField::Length], "109");

        // Stored again: skipped as an import skips, or replaced when asked.
        auto again = StoreScannedCopies(db, catalogue, copies.mid(0, 1), options);
        QVERIFY(again);
        QCOMPARE(again->report.imported, 0);
        QCOMPARE(again->report.skipped.size(), 1);
        QCOMPARE(again->report.skipped.front().place, copies[0].files.front().displayPath);
        options.duplicates = DuplicateChoice::Replace;
        options.support = "Blu-ray";
        copies[0].storeTitle = "Heat (Director's copy)";
        auto other = StoreScannedCopies(db, catalogue, copies.mid(0, 1), options);
        QVERIFY(other);
        QCOMPARE(other->report.imported, 1);
        // The line break before the support shows that the record begins there, and the bar after
        // the title that the title ends there.
        QVERIFY(readAll(catalogue).contains("\nBlu-ray|Heat (Director's copy)|"));
    }

    // A cancel while copies are stored: before the rewrite the catalogue stays as it was;
    // once the rewrite has begun it runs to its end, so the catalogue holds every copy.
    // Never a part of them.
    void cancelledStore_data()
    {
        // The progress share from which the callback asks to cancel. The outcome turns between 0.5
        // and 0.6: a refusal first given at 0.5 still cancels, one given at 0.6 comes too late.
        QTest::addColumn<double>("cancelAt");
        QTest::addColumn<bool>("cancelled");
        QTest::newRow("at the start") << 0.0 << true;
        QTest::newRow("while the records are made") << 0.25 << true;
        QTest::newRow("before the rewrite") << 0.5 << true;
        QTest::newRow("during the rewrite") << 0.6 << false;
        QTest::newRow("at the end") << 1.0 << false;
    }

    void cancelledStore()
    {
        QFETCH(double, cancelAt);
        QFETCH(bool, cancelled);
        QTemporaryDir root;
        QStringList files;
        // Gives Night.Train.1.1951 to Night.Train.40.1990. The running numbers belong to the
        // titles and must not be taken for parts, or there would be fewer than 40 copies.
        for (int i = 1; i <= 40; ++i)
            files.append(QStringLiteral("Films/Night.Train.%1.%2.mkv").arg(i).arg(1950 + i));
        makeTree(root.path(), files);
        const auto result = scan(root.path() + "/Films", false);
        QVERIFY(result);
        QCOMPARE(result->copies.size(), 40);
        const QString catalogue = root.path() + "/Films.db";
        const QByteArray before = "DVD|Heat|||||||||||||||||||||||||\r\n";
        QVERIFY(ScanFixture::writeFile(catalogue, before));

        Class_myDB db;
        int asked = 0; // the calls since the first that asked to cancel
        const auto stored
            = StoreScannedCopies(db, catalogue, result->copies, {}, [&](double share) {
                  // Once a call has refused, all later ones refuse too, and each is counted. That
                  // shows whether the store went on calling after the cancel.
                  if (share < cancelAt && asked == 0)
                      return true;
                  ++asked;
                  return false;
              });
        QVERIFY2(stored, qPrintable(stored.error()));
        // Makes sure that the cancel was really asked for. In the last row this needs a call with
        // the full share of 1.0.
        QVERIFY(asked > 0);
        QCOMPARE(stored->cancelled, cancelled);
        const QByteArray after = readAll(catalogue);
        if (cancelled) {
            // Stopped at once, nothing written.
            QCOMPARE(asked, 1);
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(stored->report.imported, 40);
        const QList<QByteArray> lines = after.split('\n');
        // The old record, the 40 new ones and the empty piece after the last line break.
        QCOMPARE(lines.size(), 42);
        QCOMPARE(lines.front() + '\n', before);
        // The bar after the number keeps "Night Train 1" from being found in "Night Train 10".
        for (int i = 1; i <= 40; ++i)
            QVERIFY(
                after.contains(QByteArray("\nDivX|Night Train " + QByteArray::number(i) + "|")));
    }

    void storeKeepsFileNameBytes_data()
    {
        // What the catalogue file holds before the store. The byte order mark makes it a UTF-8
        // catalogue; the other row expects names in the code page.
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("UTF-8 catalogue") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("Windows-1252 catalogue") << QByteArray();
    }

    void storeKeepsFileNameBytes()
    {
        QFETCH(QByteArray, start);
        ScannedCopy copy;
        // Plain ASCII, so only the file name brings in bytes that depend on the encoding.
        copy.title = "Cafe";
        copy.files.append({ "/films/Caf\xe9 [1995] | x.mkv", "", 10 });
        const QString catalogue = m_dir.path() + "/bytes.db";
        // Both rows use the same path. Writing truncates the file, so the second row does not see
        // the records of the first.
        QVERIFY(ScanFixture::writeFile(catalogue, start));
        Class_myDB db;
        auto stored = StoreScannedCopies(db, catalogue, { copy }, ScanStoreOptions());
        QVERIFY2(stored, qPrintable(stored.error()));
        QCOMPARE(stored->report.imported, 1);
        // Brackets become parentheses and the bar an exclamation mark. The byte E9 is expected
        // unchanged in both catalogues, even in the UTF-8 one, where it is not valid text.
        const QByteArray bytes = readAll(catalogue);
        // The name's bytes as they are, only the separators a field cannot hold replaced.
        QVERIFY2(bytes.contains("|Caf\xe9 (1995) ! x.mkv||1|"), bytes.constData());
        // A UTF-8 name in a Windows-1252 catalogue is held in the code page.
        copy.title = "Cafe 2";
        copy.files = { ScannedFile { "/films/Caf\xc3\xa9.mkv", "", 10 } };
        QVERIFY(StoreScannedCopies(db, catalogue, { copy }, ScanStoreOptions()));
        // "é" is C3 A9 in UTF-8 and the single byte E9 in Windows-1252. The dot right after it
        // keeps the first record, which has a space there, from matching.
        QVERIFY(
            readAll(catalogue).contains(start.isEmpty() ? "|Caf\xe9.mkv|" : "|Caf\xc3\xa9.mkv|"));
    }

    void tool()
    {
        QTemporaryDir root;
        makeTree(root.path(),
            { "Heat (1995)/Heat.CD1.avi", "Heat (1995)/Heat.CD2.avi", "Psycho.DVDRip.avi",
                "Heat (1995)/Sample/s.avi" });
        const ToolRun run
            = runReeldexTool({ "scan", root.path(), "--index", m_indexPath, "--json" });
        QCOMPARE(run.exitCode, 0);
        const QJsonArray copies = QJsonDocument::fromJson(run.out).array();
        // Four files make two copies: the two parts are joined and the sample is left out.
        QCOMPARE(copies.size(), 2);
        const QJsonObject heat = copies[0].toObject();
        QStringList keys = heat.keys();
        keys.sort();
        // The whole set of keys is fixed here, so a key added, renamed or dropped fails the test.
        // The checks below rely on it, because a missing key would read as an empty string or 0.
        QCOMPARE(keys,
            QStringList({ "aspect_ratio", "audio", "bitrate", "candidates", "confidence", "error",
                "files", "id", "length", "quality", "title", "total_cd", "year" }));
        QCOMPARE(heat["title"].toString(), "Heat");
        QCOMPARE(heat["year"].toInt(), 1995);
        QCOMPARE(heat["id"].toString(), "tt9000001");
        QCOMPARE(heat["confidence"].toString(), "high");
        QCOMPARE(heat["total_cd"].toInt(), 2);
        QCOMPARE(heat["files"].toArray().size(), 2);
        // The tiny files are no videos: each copy says why, and is listed all the same.
        QVERIFY(heat["error"].toString().contains(u"Heat.CD1.avi"));
        QVERIFY(heat["quality"].isNull());
        const QJsonObject psycho = copies[1].toObject();
        QCOMPARE(psycho["confidence"].toString(), "medium");
        // An unknown year is null in the output. Reading it as a number would give 0 and hide the
        // difference.
        QVERIFY(psycho["year"].isNull());
        QVERIFY(psycho["candidates"].toArray().size() >= 2);

        // --store stores the sure ones only.
        const QString catalogue = root.path() + "/Films.db";
        QVERIFY(ScanFixture::writeFile(catalogue, QByteArray()));
        const ToolRun store = runReeldexTool({ "scan", root.path(), "--index", m_indexPath,
            "--store", catalogue, "--support", "4K UHD" });
        QCOMPARE(store.exitCode, 0);
        const QByteArray stored = readAll(catalogue);
        // One line only: Heat is stored with its high confidence, and Psycho, at medium, is left
        // out.
        QCOMPARE(stored.count('\n'), 1);
        QVERIFY(stored.startsWith("4K UHD|Heat|"));

        // Exit code 1 is for a run that fails, here on an index or a folder that does not exist,
        // and 2 for a call without the folder argument.
        QCOMPARE(
            runReeldexTool({ "scan", root.path(), "--index", root.path() + "/no.sqlite" }).exitCode,
            1);
        QCOMPARE(runReeldexTool({ "scan" }).exitCode, 2);
        QCOMPARE(runReeldexTool({ "scan", root.path() + "/nothing" }).exitCode, 1);
    }
};

// Makes a main function with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestFolderScan)
#include "tst_folderscan.moc"
