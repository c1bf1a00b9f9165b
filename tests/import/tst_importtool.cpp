/*
 * Runs the command-line import tool as a child of each test and compares its exit code, output
 * streams and the catalogue bytes left on disk. Builders at the top make CSV, Tellico and zip
 * inputs in memory, so expected counts and values can be worked out from the code. A slot whose
 * name ends in _data fills a table, and Qt Test then calls the slot of the same name once per row,
 * which fetches the columns by name. The usual course is to write a catalogue and an input into a
 * temporary folder, run the tool, then read the catalogue back. Exit 0 stands for success, 1 for
 * an import that was refused or stored nothing, and 2 for wrong usage.
 */
#include "support/Fixtures.h"
#include "support/TempProgram.h"
#include "support/ToolRun.h"
#include "support/ZipFixture.h"

#include "../moviedata/DatasetFixture.h"
#include "moviedata/MovieIndexBuild.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A zip of stored (not compressed) entries, as a service's export may be.
QByteArray storedZip(const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // Local headers with their content collect in one buffer and the central directory in another,
    // because the directory has to follow the last entry. Both buffers are joined at the end.
    QByteArray zip;
    QByteArray directory;
    for (const auto &[name, content] : entries) {
        // The local header and the directory record share this run of fields in the same order, so
        // one lambda writes both and they cannot disagree. The compressed and uncompressed sizes
        // are equal because the content is stored as it is.
        auto fields = [&](QByteArray &out) {
            putLe(out, 0, 2); // stored
            putLe(out, 0, 4); // time and date
            putLe(out, crc32Of(content), 4);
            putLe(out, quint32(content.size()), 4);
            putLe(out, quint32(content.size()), 4);
            putLe(out, quint32(name.size()), 2);
            putLe(out, 0, 2); // extra field
        };
        // Taken before the local header is appended, since the directory must point at the start
        // of that header. The first entry gets 0; a first entry named a.txt with 6 bytes of
        // content puts the second at 30 + 5 + 6 = 41.
        const quint32 offset = quint32(zip.size());
        putLe(zip, 0x04034b50, 4);
        putLe(zip, 20, 2);
        putLe(zip, 0, 2);
        fields(zip);
        zip += name + content;
        putLe(directory, 0x02014b50, 4);
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, 0, 2);
        fields(directory);
        putLe(directory, 0, 2); // comment
        putLe(directory, 0, 2); // disk
        putLe(directory, 0, 2); // internal attributes
        putLe(directory, 0, 4); // external attributes
        putLe(directory, offset, 4);
        directory += name;
    }
    // The end record names the directory's position and size, so the position is read before the
    // directory is appended.
    const quint32 start = quint32(zip.size());
    zip += directory;
    putLe(zip, 0x06054b50, 4);
    putLe(zip, 0, 4);
    // The entry count is written twice: once for this disk and once for the whole archive, which
    // are the same in a single-file zip.
    putLe(zip, quint32(entries.size()), 2);
    putLe(zip, quint32(entries.size()), 2);
    putLe(zip, quint32(directory.size()), 4);
    putLe(zip, start, 4);
    putLe(zip, 0, 2);
    return zip;
}

// Column names in the order in which imdbRatings() writes its values. A column added here needs a
// value in each row there, because rows of a different width are refused.
const QByteArray ImdbHeader
    = "Const,Your Rating,Date Rated,Title,Original Title,URL,Title Type,IMDb Rating,"
      "Runtime (mins),Year,Genres,Num Votes,Release Date,Directors\r\n";

// An IMDb ratings export of `rows` films, each title once.
QByteArray imdbRatings(int rows)
{
    QByteArray csv = ImdbHeader;
    for (int i = 1; i <= rows; ++i) {
        // Pads the number to seven digits, so film 1 becomes tt0000001.
        const QByteArray id = "tt" + QByteArray::number(i).rightJustified(7, '0');
        // Runtime and year follow from the row number: film 1 runs 80 + 1 = 81 minutes and is from
        // 1951, values that servicesExports() looks for. Genres and directors are quoted because
        // they contain commas.
        csv += id + ",7,2024-01-01,Film " + QByteArray::number(i) + ",Film " + QByteArray::number(i)
            + ",https://www.imdb.com/title/" + id + "/,movie,6.5," + QByteArray::number(80 + i % 60)
            + "," + QByteArray::number(1950 + i % 70)
            + ",\"Drama, War\",1200,1990-01-01,\"Ann Lee, Bo Roe\"\r\n";
    }
    return csv;
}

// A Tellico document of `entries` movies.
QByteArray tellicoOf(int entries)
{
    QByteArray xml = "<tellico><collection type=\"3\">";
    // The number in the title keeps the movies distinct, so none is skipped as a duplicate and the
    // imported count equals `entries`. Each entry has its medium, so the import needs no
    // --support.
    for (int i = 0; i < entries; ++i)
        xml += "<entry id=\"" + QByteArray::number(i) + "\"><title>Movie " + QByteArray::number(i)
            + "</title><medium>DVD</medium></entry>";
    return xml + "</collection></tellico>";
}

} // namespace

// Each test function creates its own TempProgram, so no row sees a catalogue that another row has
// written.
class TestImportTool : public QObject
{
    Q_OBJECT

private slots:
    // reeldex-tool import: the report on standard output, the catalogue written or left alone.
    void import_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("catalogue"); // afterwards
        QTest::addColumn<QByteArray>("err"); // after the file's path, for a refusal
        // The record that import() puts into the catalogue before the run. A row that must leave
        // the catalogue alone expects exactly these bytes. A record has 26 fields and so 25
        // separators, empty fields included.
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        // Columns named like the catalogue's fields need no --map. After the title at index 1, 23
        // separators lead to lend_to at index 24, and lend_date is the last field at index 25.
        QTest::newRow("own field names, no map")
            << QByteArray("support,movie,lend_to,lend_date\nVHS,New,Al,2026-02-03\n")
            << QStringList() << 0 << QByteArray("Imported 1 movie, replaced 0, skipped 0\n")
            << before + "VHS|New" + QByteArray(23, '|') + "Al|2026-02-03\r\n"
            << QByteArray();
        QTest::newRow("map overrides the guess, skip reported")
            << QByteArray("Title,Media,Box\nOld,DVD,7\nNext,Blu-ray,8\n")
            << QStringList { u"--map"_s, u"Box=cd_label"_s } << 0
            << QByteArray("Imported 1 movie, replaced 0, skipped 1\n"
                          "Skipped line 2: Old: already in the catalogue\n")
            << before + "Blu-ray|Next" + QByteArray(19, '|') + "8|||||\r\n"
            << QByteArray();
        // The row carries a year that the stored record lacks, so a replacement that was really
        // written would show in the catalogue comparison.
        QTest::newRow("replace, dry run")
            << QByteArray("Title,Media,Year\nOld,DVD,1999\n")
            << QStringList { u"--duplicates"_s, u"replace"_s, u"--dry-run"_s } << 0
            << QByteArray("Dry run (nothing stored): Imported 0 movies, replaced 1, skipped 0\n")
            << before << QByteArray();
        QTest::newRow("ragged rows refused")
            << QByteArray("Title,Media\nA,DVD,x\n") << QStringList() << 1 << QByteArray() << before
            << QByteArray(": line 2: 3 fields where the first row names 2\n");
        // In --map the column stands left of the equals sign and the movie field right of it. Here
        // the column exists and the field does not; the next row has it the other way round.
        QTest::newRow("unknown field")
            << QByteArray("Title\nA\n") << QStringList { u"--map"_s, u"Title=name"_s } << 1
            << QByteArray() << before << QByteArray(": no movie field is named name\n");
        // The first mapping is valid, so the refusal can only come from Box, which the header
        // lacks.
        QTest::newRow("unknown column")
            << QByteArray("Title,Media\nA,DVD\n")
            << QStringList { u"--map"_s, u"Media=support"_s, u"--map"_s, u"Box=cd_label"_s } << 1
            << QByteArray() << before << QByteArray(": no column is named Box\n");
        // Wrong usage ends with 2 rather than 1. The text on standard error is not compared for
        // this code, so the last column stays empty.
        QTest::newRow("usage") << QByteArray("Title\nA\n")
                               << QStringList { u"--format"_s, u"dbase"_s } << 2 << QByteArray()
                               << before << QByteArray();
    }
    void import()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, catalogue);
        QFETCH(QByteArray, err);
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, "DVD|Old||||||||||||||||||||||||\r\n");
        dir.write(u"in.csv"_s, csv);
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(u"in.csv"_s) }
            + options);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        // Only a refusal with code 1 starts its message with the input's path. The path differs in
        // each run because the folder is temporary, so it is put in front here and not in the
        // table.
        if (exitCode == 1)
            QCOMPARE(r.err, dir.path(u"in.csv"_s).toUtf8() + err);
        QCOMPARE(dir.read(u"Movie_Data.db"_s), catalogue);
    }

    // A title the Windows-1252 catalogue cannot hold: refused with the characters named unless
    // --convert is given, which stores the collection in a UTF-8 rewrite of the catalogue.
    void unstorableTitle_data()
    {
        // The message speaks of the collection as a whole and has no file path in front, so unlike
        // in import() the column holds the complete standard error text.
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QByteArray>("catalogue"); // afterwards
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        QTest::newRow("refused") << QStringList() << 1
                                 << QByteArray("This collection holds characters that the "
                                               "catalogue's code page cannot store (\xCE\xA9). Add "
                                               "--convert to convert the catalogue to UTF-8.\n")
                                 << before;
        // The rewritten catalogue starts with the UTF-8 byte order mark, keeps the old record and
        // appends the new one. The title takes two bytes for its first letter, and 24 separators
        // after index 1 fill the record up to index 25.
        QTest::newRow("converted")
            << QStringList { u"--convert"_s } << 0 << QByteArray()
            << "\xEF\xBB\xBF" + before + "VHS|\xCE\xA9mega" + QByteArray(24, '|') + "\r\n";
    }
    void unstorableTitle()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, catalogue);
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, "DVD|Old||||||||||||||||||||||||\r\n");
        // The bytes CE A9 are a capital omega in UTF-8, a letter that Windows-1252 does not have.
        dir.write(u"in.csv"_s, "support,movie\nVHS,\xCE\xA9mega\n");
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(u"in.csv"_s) }
            + options);
        QCOMPARE(r.exitCode, exitCode);
        // Compared for both rows, so a successful conversion must also print nothing on standard
        // error.
        QCOMPARE(r.err, err);
        QCOMPARE(dir.read(u"Movie_Data.db"_s), catalogue);
    }

    // export --kind csv writes a file that imports back to the same catalogue (records in
    // export order: sorted by support and title).
    void csvExportImportsBack()
    {
        TempProgram dir;
        // The fields hold what CSV or the catalogue could trip over: quotes, commas, a semicolon
        // alone in a field, a backslash, <BR> and an accented letter as one Windows-1252 byte. DVD
        // stands before DivX because capital V sorts below small i; a sort that ignores case would
        // swap them and break the final comparison.
        const QByteArray catalogue
            = "DVD|Tom & \"Jerry\", again|||Good|90 min||||1990||A [B]\\C, Jr.||x<BR>y||||||"
              "f#.avi|L|2|800|mp3|Al|today\r\n"
              "DivX|Caf\xE9|||||||||||||||||||||||;|\r\n"
              "VHS|Plain||||||||||||||||||||||||\r\n";
        dir.write(u"Movie_Data.db"_s, catalogue);
        const QString csv = dir.path(u"out.csv"_s);
        QCOMPARE(runReeldexTool(
                     { u"export"_s, dir.path(u"Movie_Data.db"_s), csv, u"--kind"_s, u"csv"_s })
                     .exitCode,
            0);
        // The second catalogue starts as an empty file, so whatever it holds afterwards came
        // through the CSV file.
        dir.write(u"New.db"_s, QByteArray());
        const ToolRun imported = runReeldexTool({ u"import"_s, dir.path(u"New.db"_s), csv });
        QCOMPARE(imported.out, QByteArray("Imported 3 movies, replaced 0, skipped 0\n"));
        QCOMPARE(dir.read(u"New.db"_s), catalogue);
    }

    // Zip bombs and forged zip headers are refused before or while the entry is read, with
    // the catalogue left alone.
    void zipLimits_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QByteArray>("message"); // after the file's path
        // 200 entries of at least 64 bytes each make more than 12,800 bytes, well above the 4096
        // that two rows below state as the size.
        const QByteArray doc = tellicoOf(200);
        QTest::newRow("honest zip imports")
            << zipOf(doc, true, quint32(doc.size())) << QByteArray();
        // The header claims 3 GiB while the real data is small, so the stated size alone must lead
        // to the refusal.
        QTest::newRow("over 1 GiB once decompressed")
            << zipOf(doc, true, 0xC0000000u)
            << QByteArray(": tellico.xml: larger than 1 GiB once decompressed; not read\n");
        // 4 << 20 appends 4 MiB of spaces, which deflate to almost nothing. The stated size is the
        // true one and far below 1 GiB, so only the ratio can be the reason to refuse.
        QTest::newRow("compressed more than 100 times")
            << zipOf(doc + QByteArray(4 << 20, ' '), true, quint32(doc.size() + (4 << 20)))
            << QByteArray(": tellico.xml: compressed more than 100 times; not read\n");
        // Here the header understates the size, so the excess shows only while the entry is being
        // read. The next row checks the same for data that is not compressed.
        QTest::newRow("deflated, more data than the header says") << zipOf(doc, true,
            4096) << QByteArray(": tellico.xml: holds more than its stated size; not read\n");
        QTest::newRow("stored, more data than the header says") << zipOf(doc, false,
            4096) << QByteArray(": tellico.xml: holds more than its stated size; not read\n");
        // Deflate data broken in its middle: the entry cannot be read, and no movie of it is
        // stored.
        QByteArray corrupt = zipOf(doc, true, quint32(doc.size()));
        // Skips the fixed 30 bytes of the local header and the 11 of the name, then 40 bytes of
        // deflate data: 30 + 11 + 40 = 81. The header and its sizes stay intact, so the error has
        // to come from decompression and not from a size check.
        const qsizetype middle = 30 + qsizetype(qstrlen("tellico.xml")) + 40;
        for (qsizetype i = middle; i < middle + 16; ++i)
            corrupt[i] = char(0xFF);
        QTest::newRow("corrupt deflate data")
            << corrupt << QByteArray(": tellico.xml: Zlib error: data error\n");
    }
    void zipLimits()
    {
        QFETCH(QByteArray, zip);
        QFETCH(QByteArray, message);
        TempProgram dir;
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        dir.write(u"Movie_Data.db"_s, before);
        dir.write(u"movies.tc"_s, zip);
        const ToolRun r = runReeldexTool(
            { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(u"movies.tc"_s) });
        // An empty message marks the one row that must succeed. It returns early because the
        // checks below expect a refusal and an unchanged catalogue.
        if (message.isEmpty()) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, QByteArray("Imported 200 movies, replaced 0, skipped 0\n"));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, dir.path(u"movies.tc"_s).toUtf8() + message);
        QCOMPARE(dir.read(u"Movie_Data.db"_s), before);
    }

    // Exports without a support import completely once --support gives one; without it the
    // report names every movie and the exit code says that nothing was stored.
    void servicesExports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // Only the beginning of standard output is compared, since a report may go on after the
        // lines given here.
        QTest::addColumn<QByteArray>("firstLines");
        QTest::addColumn<int>("records");
        QTest::newRow("imdb ratings, 3,000 rows")
            << u"ratings.csv"_s << imdbRatings(3000) << QStringList { u"--support"_s, u"DVD"_s }
            << 0 << QByteArray("Imported 3000 movies, replaced 0, skipped 0\n") << 3000;
        // Nothing is stored, which makes the exit code 1, yet the report still goes to standard
        // output and not to standard error.
        QTest::newRow("imdb ratings without a support")
            << u"ratings.csv"_s << imdbRatings(2) << QStringList() << 1
            << QByteArray("Imported 0 movies, replaced 0, skipped 2\n"
                          "Skipped line 2: Film 1: no support\n"
                          "Skipped line 3: Film 2: no support\n")
            << 0;
        // Two films share a title and differ by year, and one title has a comma inside quotes.
        const QByteArray watched = "Date,Name,Year,Letterboxd URI\n"
                                   "2023-05-01,Solaris,1972,https://boxd.it/2b0k\n"
                                   "2023-05-02,Solaris,2002,https://boxd.it/2b0m\n"
                                   "2023-05-03,\"Paris, Texas\",1984,https://boxd.it/28Ve\n";
        const QByteArray diary = "Date,Name,Year,Letterboxd URI,Rating,Rewatch,Tags,Watched Date\n"
                                 "2023-05-01,Solaris,1972,https://boxd.it/a,4,,,2023-05-01\n";
        // The diary comes before watched.csv in the archive and repeats one of its films. Three
        // imports with no skip therefore show that watched.csv was chosen by name, not by
        // position, and that the diary was not read as well.
        QTest::newRow("letterboxd export zip: watched.csv")
            << u"letterboxd-user-2024-01-01-10-00-utc.zip"_s
            << storedZip({ { "profile.csv", "Date Joined,Username\n2020-01-01,me\n" },
                   { "diary.csv", diary }, { "watched.csv", watched },
                   { "lists/favourites.csv", "Letterboxd list export v7\n" } })
            << QStringList { u"--support"_s, u"Blu-ray"_s, u"--duplicates"_s, u"keep-both"_s } << 0
            << QByteArray("Imported 3 movies, replaced 0, skipped 0\n"
                          "Stored line 3 as Solaris (2002): another movie of that title is from "
                          "1972\n")
            << 3;
        QTest::newRow("letterboxd zip without watched.csv: the diary")
            << u"export.zip"_s << storedZip({ { "diary.csv", diary } })
            << QStringList { u"--support"_s, u"DVD"_s } << 0
            << QByteArray("Imported 1 movie, replaced 0, skipped 0\n") << 1;
    }
    void servicesExports()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, firstLines);
        QFETCH(int, records);
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, QByteArray());
        dir.write(name, bytes);
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(name) } + options);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.startsWith(firstLines), r.out.constData());
        const QByteArray catalogue = dir.read(u"Movie_Data.db"_s);
        // Each record ends in CR LF, so counting the pairs counts the records: 3000 for the large
        // export and 0 where each movie was skipped.
        QCOMPARE(catalogue.count("\r\n"), records);
        // Checks the mapping of columns on the first film. The 6.5 comes from the IMDb Rating
        // column and not from the user's own rating of 7. The row that stores nothing has no first
        // film to look at.
        if (name == u"ratings.csv" && records > 0) {
            QVERIFY(catalogue.startsWith("DVD|Film 1|Film 1|Ann Lee, Bo Roe||81||Drama, War||"
                                         "1951|6.5|"));
        }
    }

    // --fill-from-index completes empty fields from the local movie index: by the IMDb id of
    // the row, else by an exact title and year that a single title has.
    void fillFromIndex()
    {
        TempProgram dir;
        const QString data = dir.path(u"data"_s);
        QVERIFY(QDir().mkpath(data));
        DatasetFixture::writeAll(data);
        const QString index = dir.path(u"movies.sqlite"_s);
        // The index is built from the fixture data first, because the import below reads it
        // through --index.
        QVERIFY(BuildMovieIndex(data, index).ok());
        dir.write(u"Movie_Data.db"_s, QByteArray());
        // Three rows with one title take three paths: the first is found by its id, the second by
        // title and year because the index lacks its id, and the third has neither a known id nor
        // a year. Each row has 18 fields like the header, so the trailing commas matter.
        dir.write(u"watchlist.csv"_s,
            "Position,Const,Created,Modified,Description,Title,Original Title,URL,Title Type,"
            "IMDb Rating,Runtime (mins),Year,Genres,Num Votes,Release Date,Directors,Your Rating,"
            "Date Rated\n"
            "1,tt0000001,2024-01-01,2024-01-01,,Night Train,,https://www.imdb.com/title/tt0000001/,"
            "movie,,,1961,,,,,,\n"
            "2,tt0000099,2024-01-01,2024-01-01,,Night Train,,https://www.imdb.com/title/tt0000099/,"
            "movie,,,1999,,,,Own Director,,\n"
            "3,tt0000098,2024-01-01,2024-01-01,,Night Train,,https://www.imdb.com/title/tt0000098/,"
            "movie,,,,,,,,,\n");
        const ToolRun r = runReeldexTool({ u"import"_s, dir.path(u"Movie_Data.db"_s),
            dir.path(u"watchlist.csv"_s), u"--support"_s, u"DVD"_s, u"--fill-from-index"_s,
            u"--index"_s, index, u"--duplicates"_s, u"keep-both"_s });
        QCOMPARE(r.exitCode, 0);
        // No year and two titles of that name: not found (and then a repeat of the first).
        QVERIFY2(
            r.out.contains("Completed from the movie index: 2, not found: 1\n"), r.out.constData());
        // Without a year the third row counts as a repeat even under keep-both, while the second,
        // from 1999, is stored with its year in the title.
        QVERIFY2(r.out.contains("Skipped line 4: Night Train: the same support and title"),
            r.out.constData());
        // Splitting at the line feed leaves the carriage return on each record and an empty piece
        // after the last one.
        const QList<QByteArray> lines = dir.read(u"Movie_Data.db"_s).split('\n');
        // Two records and the end: the third movie, not found, is the first one's repeat.
        QCOMPARE(lines.size(), 3);
        // By its id: every empty field filled, the cast as the index gives it (the new
        // catalogue is Windows-1252).
        QVERIFY2(
            lines[0].startsWith("DVD|Night Train|Night Train|Jane Doe, Jos\xE9 Ram\xEDrez||117||"
                                "Drama, War||1961|7.4|John Example [Deckard]\\"),
            lines[0].constData());
        // An id the index lacks: the one title of that name and year; a value of the file stays.
        QVERIFY2(lines[1].startsWith("DVD|Night Train (1999)|Night Train|Own Director||101||"
                                     "Thriller||1999|"),
            lines[1].constData());
    }

    // Files that are none of the formats, and cut ones, are refused with exit 1 and the
    // catalogue left as it was; a dry run refuses what the real import refuses.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        // A message that begins with a space or a colon is meant to follow the file's path; any
        // other is compared as it stands.
        QTest::addColumn<QByteArray>("err"); // the start of the message after the file's path
        QTest::newRow("empty file") << u"movies.csv"_s << QByteArray() << QStringList()
                                    << QByteArray(" is not a collection this program reads");
        // QByteArrayLiteral keeps the zero bytes inside the data. A QByteArray made from a plain
        // string would end at the first of them. The same holds for the next row.
        QTest::newRow("image") << u"cover.png"_s
                               << QByteArrayLiteral("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10")
                               << QStringList()
                               << QByteArray(" is not a collection this program reads");
        QTest::newRow("ant movie catalog database")
            << u"films.amc"_s
            << QByteArrayLiteral(" AMC_4.2 Ant Movie Catalog 4.2.2.0  www.buypin.com\0\0\0\x02\0")
            << QStringList() << QByteArray(" is not a collection this program reads");
        // The text breaks off inside a closing tag on its fourth line, which is the line the
        // message must name. The column number is left out of the comparison.
        QTest::newRow("truncated tellico document")
            << u"shelf.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<tellico syntaxVersion=\"11\">\n"
                          "<collection type=\"3\">\n<entry id=\"1\"><title>Solaris</ti")
            << QStringList() << QByteArray(": line 4, column ");
        QTest::newRow("zip of something else")
            << u"photos.zip"_s << storedZip({ { "a.txt", "hello\n" } }) << QStringList()
            << QByteArray(" is not a collection this program reads");
        // The dry run stops with the same message as the real import in unstorableTitle(), and
        // refusals() also requires that it prints no report.
        QTest::newRow("dry run: the code page cannot hold the title")
            << u"in.csv"_s << QByteArray("support,movie\nVHS,\xCE\xA9mega\n")
            << QStringList { u"--dry-run"_s }
            << QByteArray("This collection holds characters that the catalogue's code page "
                          "cannot store (\xCE\xA9). Add --convert");
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QByteArray, err);
        TempProgram dir;
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        dir.write(u"Movie_Data.db"_s, before);
        dir.write(name, bytes);
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(name) } + options);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        // The conditional applies to both startsWith() tests together: the path goes in front if
        // either is true.
        const QByteArray expected
            = err.startsWith(' ') || err.startsWith(':') ? dir.path(name).toUtf8() + err : err;
        QVERIFY2(r.err.startsWith(expected), r.err.constData());
        QCOMPARE(dir.read(u"Movie_Data.db"_s), before);
    }

    // keep-both stores a remake beside the movie of another year as "Title (Year)"; a movie of
    // the same year is skipped as before.
    void keepBoth()
    {
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, "DVD|Solaris||||||||1972||||||||||||||||\r\n");
        dir.write(u"in.csv"_s,
            "Title,Media,Year\nSolaris,DVD,2002\nSolaris,DVD,1972\n"
            "Solaris,DVD,2002\n");
        const ToolRun r = runReeldexTool({ u"import"_s, dir.path(u"Movie_Data.db"_s),
            dir.path(u"in.csv"_s), u"--duplicates"_s, u"keep-both"_s });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
            QByteArray("Imported 1 movie, replaced 0, skipped 2\n"
                       "Skipped line 3: Solaris: already in the catalogue\n"
                       "Skipped line 4: Solaris: the same support and title as the movie at "
                       "line 2\n"
                       "Stored line 2 as Solaris (2002): another movie of that title is from "
                       "1972\n"));
        QCOMPARE(dir.read(u"Movie_Data.db"_s),
            QByteArray("DVD|Solaris||||||||1972||||||||||||||||\r\n"
                       "DVD|Solaris (2002)||||||||2002||||||||||||||||\r\n"));
    }

    // Each sample format is recognised by its name or content.
    void formats_data()
    {
        QTest::addColumn<QString>("file");
        // No --format is passed in these rows, so the tool has to find the format itself.
        QTest::newRow("tellico") << u"tellico.tc"_s;
        QTest::newRow("gcstar") << u"gcstar.gcs"_s;
        QTest::newRow("amc") << u"amc.xml"_s;
    }
    void formats()
    {
        QFETCH(QString, file);
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, QByteArray());
        const ToolRun r = runReeldexTool(
            { u"import"_s, dir.path(u"Movie_Data.db"_s), fixturePath(u"import/"_s + file) });
        QCOMPARE(r.exitCode, 0);
        // The samples also hold data that the catalogue does not take, so the report goes on with
        // a line that starts with "Not imported".
        QVERIFY2(r.out.startsWith("Imported 2 movies, replaced 0, skipped 0\nNot imported"),
            r.out.constData());
        QCOMPARE(dir.read(u"Movie_Data.db"_s).count("\r\n"), 2);
    }
};

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc output
// is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestImportTool)
#include "tst_importtool.moc"
