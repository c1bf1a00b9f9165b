/*
 * Checks the path from imported records to a stored catalogue by comparing whole files and report
 * texts with literal expectations. Movies are written as pipe-separated lines of 26 fields; the
 * helpers turn one such list into catalogue bytes or into import data, so input and expected
 * output share a notation. Qt Test runs each private slot, and a slot with a _data partner runs
 * once per row of its table. The later tests go through real files in a temporary folder, ending
 * with an export to CSV that is read back and stored in an empty catalogue.
 */
#include "engine/Class_myDB.h"
#include "export/ExportFormats.h"
#include "export/ExportRun.h"
#include "import/ImportRun.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A record line with this support, title and genre, every other field empty.
QString rec(const QString &support, const QString &title, const QString &genre = {})
{
    // The list starts with 26 empty strings, so the join gives 25 separators whatever is filled
    // in. Expected files are compared byte for byte, so the count matters: one field fewer would
    // fail every row.
    QStringList fields(26);
    fields[0] = support;
    fields[1] = title;
    fields[7] = genre;
    return fields.join(u'|');
}

// Builds the bytes of a catalogue file, with CRLF after every line including the last. An empty
// list gives an empty file. Latin-1 agrees with Windows-1252 for the accents used here, such as É
// as 0xC9, but not for 0x80 to 0x9F, so a test with a euro sign could not use this helper.
QByteArray fileOf(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

ImportData importOf(const QStringList &lines)
{
    ImportData data;
    for (qsizetype i = 0; i < lines.size(); ++i)
        data.add(lines[i].toUtf8(), i + 2);
    return data;
}

} // namespace

class TestImportRun : public QObject
{
    Q_OBJECT

private slots:
    // One rewrite stores every movie: new ones appended in file order, existing ones skipped
    // or replaced in place, and the report says what became of each.
    void store_data()
    {
        QTest::addColumn<QStringList>("catalogue");
        QTest::addColumn<QStringList>("imported");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("details");
        QTest::newRow("empty catalogue")
            << QStringList() << QStringList { rec(u"DVD"_s, u"A"_s), rec(u"VHS"_s, u"B"_s) }
            << false << QStringList { rec(u"DVD"_s, u"A"_s), rec(u"VHS"_s, u"B"_s) }
            << u" Imported 2 movies, replaced 0, skipped 0"_s << QStringList();
        // The key is case-sensitive: "dvd" with title A is a new movie beside "DVD" with title A,
        // so one record is skipped and one is appended.
        QTest::newRow("skip existing")
            << QStringList { rec(u"DVD"_s, u"A"_s, u"old"_s), rec(u"DVD"_s, u"Z"_s) }
            << QStringList { rec(u"DVD"_s, u"A"_s, u"new"_s), rec(u"dvd"_s, u"A"_s) } << false
            << QStringList { rec(u"DVD"_s, u"A"_s, u"old"_s), rec(u"DVD"_s, u"Z"_s),
                   rec(u"dvd"_s, u"A"_s) }
            << u" Imported 1 movie, replaced 0, skipped 1"_s
            << QStringList { u"Skipped line 2: A: already in the catalogue"_s };
        // The catalogue itself holds the key DVD and A twice. The new genre goes to the first,
        // "second" keeps its text, and the unmatched VHS record lands at the end.
        QTest::newRow("replace existing in place, only the first of a key")
            << QStringList { rec(u"DVD"_s, u"A"_s, u"old"_s), rec(u"DVD"_s, u"Z"_s),
                   rec(u"DVD"_s, u"A"_s, u"second"_s) }
            << QStringList { rec(u"DVD"_s, u"A"_s, u"new"_s), rec(u"VHS"_s, u"B"_s) } << true
            << QStringList { rec(u"DVD"_s, u"A"_s, u"new"_s), rec(u"DVD"_s, u"Z"_s),
                   rec(u"DVD"_s, u"A"_s, u"second"_s), rec(u"VHS"_s, u"B"_s) }
            << u" Imported 1 movie, replaced 1, skipped 0"_s << QStringList();
        QTest::newRow("twice in the file, no title, no support")
            << QStringList()
            << QStringList { rec(u"DVD"_s, u"A"_s, u"first"_s), rec(u"DVD"_s, QString()),
                   rec(QString(), u"C"_s), rec(u"DVD"_s, u"A"_s, u"again"_s) }
            << true << QStringList { rec(u"DVD"_s, u"A"_s, u"first"_s) }
            << u" Imported 1 movie, replaced 0, skipped 3"_s
            << QStringList { u"Skipped line 3: (no title): no title"_s,
                   u"Skipped line 4: C: no support"_s,
                   u"Skipped line 5: A: the same support and title as the movie at line 2"_s };
        // Keys and records with accents are compared and written in the catalogue's code page.
        QTest::newRow("accents in a Windows-1252 catalogue")
            << QStringList { rec(u"DVD"_s, u"Été"_s, u"old"_s), rec(u"DVD"_s, u"Z"_s) }
            << QStringList { rec(u"DVD"_s, u"Été"_s, u"new"_s), rec(u"VHS"_s, u"Ça"_s),
                   rec(u"VHS"_s, u"Ça"_s, u"again"_s) }
            << true
            << QStringList { rec(u"DVD"_s, u"Été"_s, u"new"_s), rec(u"DVD"_s, u"Z"_s),
                   rec(u"VHS"_s, u"Ça"_s) }
            << u" Imported 1 movie, replaced 1, skipped 1"_s
            << QStringList {
                   u"Skipped line 4: Ça: the same support and title as the movie at line 3"_s
               };
    }
    void store()
    {
        // The names and types fetched here must match the columns declared in store_data, because
        // Qt Test looks them up at run time.
        QFETCH(QStringList, catalogue);
        QFETCH(QStringList, imported);
        QFETCH(bool, replace);
        QFETCH(QStringList, expected);
        QFETCH(QString, summary);
        QFETCH(QStringList, details);
        TempProgram dir;
        const QString path = dir.path(u"Movie_Data.db"_s);
        writeFile(path, fileOf(catalogue));
        Class_myDB db;
        QList<double> progress;
        const auto report = StoreImport(db, path, importOf(imported),
            replace ? DuplicateChoice::Replace : DuplicateChoice::Skip, false,
            [&](double p) { progress.append(p); });
        // Success is checked first, since the value read below exists only for a report that is
        // ok.
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(readFile(path), fileOf(expected));
        QCOMPARE(ImportSummary(report.value()), summary);
        QCOMPARE(ImportDetails(report.value()), details);
        // Only the final value is fixed, so the number of progress calls may change freely. The
        // guard keeps last() from being called on an empty list if a row with nothing to import is
        // added.
        if (!imported.isEmpty())
            QCOMPARE(progress.last(), 1.0);
    }

    // Records kept by the data stay whole and apart, across the ends of its storage blocks
    // and for a record longer than a block; copies of the data share them.
    void recordsKeptWhole()
    {
        QList<QByteArray> originals;
        // Neighbours differ in both length and letter, so a record that is shifted, cut or run
        // into the next one shows up. For example, record 14 is 701 bytes of 'o' and record 15 is
        // 702 bytes of 'p'.
        for (int i = 0; i < 3000; ++i)
            originals.append(QByteArray(700 + i % 13, char('a' + i % 26)));
        // One record of 5 MiB sits among the small ones, so ordinary records are added both before
        // and after it. The empty record at the end must still be kept as an entry.
        originals.insert(1500, QByteArray(5 << 20, 'Z'));
        originals.append(QByteArray());
        ImportData data;
        for (qsizetype i = 0; i < originals.size(); ++i)
            data.add(originals[i], i + 2);
        const ImportData copy = data;
        // Dropping the original before comparing proves that the copy keeps the record bytes alive
        // by itself.
        data = ImportData();
        QCOMPARE(copy.movies.size(), originals.size());
        for (qsizetype i = 0; i < originals.size(); ++i) {
            QCOMPARE(copy.movies[i].record, QByteArrayView(originals[i]));
            QCOMPARE(copy.movies[i].place(), u"line "_s + QString::number(i + 2));
        }
    }

    // A dry run and a refused write leave the catalogue byte for byte as it was.
    void catalogueUnchanged()
    {
        TempProgram dir;
        const QString path = dir.path(u"Movie_Data.db"_s);
        const QByteArray before = fileOf({ rec(u"DVD"_s, u"A"_s, u"old"_s) });
        writeFile(path, before);
        Class_myDB db;
        const ImportData data
            = importOf({ rec(u"DVD"_s, u"A"_s, u"new"_s), rec(u"VHS"_s, u"B"_s) });
        // The last argument asks for a dry run. Its report still carries the counts of a real
        // import: A replaced, B imported.
        const auto dry = StoreImport(db, path, data, DuplicateChoice::Replace, true);
        QVERIFY(dry.ok());
        QCOMPARE(ImportSummary(dry.value()), u" Imported 1 movie, replaced 1, skipped 0"_s);
        QCOMPARE(readFile(path), before);

        // Without the owner's write permission the real import has to fail, and its error must
        // name the catalogue path. Write permission is given back once the error has been checked.
        QFile::setPermissions(path, QFile::ReadOwner);
        const auto refused = StoreImport(db, path, data, DuplicateChoice::Replace);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error().contains(path), qPrintable(refused.error()));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readFile(path), before);
    }

    // The CSV export's rows: RFC 4180 quoting, every field, UTF-8.
    void csvRows_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("plain") << QByteArray("DVD|Alien")
                               << QByteArray("DVD,Alien" + QByteArray(24, ',') + "\r\n");
        // Each field shows one rule: a comma or quote forces quoting and inner quotes are doubled,
        // a leading space also forces quoting, and byte E9 becomes C3 A9. The pipes add up to 25,
        // which puts f.avi in field 19 counting from 0.
        QTest::newRow("comma, quote, outer space, code page")
            << QByteArray("DivX|A, \"B\"| x|Caf\xE9" + QByteArray(16, '|') + "f.avi|CD|||||")
            << QByteArray("DivX,\"A, \"\"B\"\"\",\" x\",Caf\xC3\xA9" + QByteArray(16, ',')
                   + "f.avi,CD,,,,,\r\n");
    }
    void csvRows()
    {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, row);
        QByteArray out;
        // The record is appended to the buffer, which starts empty here so that it holds just this
        // row.
        CsvRecord(out, splitMovieLine(line));
        QCOMPARE(out, row);
        QCOMPARE(CsvFooter(), QByteArray());
        QVERIFY(CsvHeader().startsWith("\xEF\xBB\xBFsupport,movie,"));
        QVERIFY(CsvHeader().endsWith(",lend_to,lend_date\r\n"));
    }

    // A CSV export imports back to the same catalogue, every field included.
    void csvRoundTrip()
    {
        TempProgram dir;
        const QString source = dir.path(u"Movie_Data.db"_s);
        // Holds text that a round trip could easily alter: commas and quotes, a <BR> tag, nested
        // brackets and backslashes between names, literal entities, and a field that is a single
        // quote mark.
        const QByteArray catalogue
            = "DVD|Caf\xE9, \"Noir\"|Orig|Dir One, Dir Two|Good|2h|16:9|Drama|French|circa 1990|7|"
              "Smith, Jo [Ann (young)]\\Kay\\Lee [Sam]|Tag, line|Line one<BR>Line two|France|Color|"
              "Stereo|Mono|PG|movie#.avi|CD A|2|900|mp3|Bo|2026-01-02\r\n"
              // A stored "&amp;" is text of its own, not an entity to read.
              "VHS|Tom &amp; Jerry &amp;amp;||||||||||Al &amp; Bo [Cy &amp; Di]\\&amp;||"
              "x &amp; y||||||||||||\r\n"
              "dvd|a, b|||||||||||||||||||||||\"|\r\n";
        writeFile(source, catalogue);
        ExportRequest request;
        // An entry is the support, two spaces and the title. The order here differs from the
        // catalogue, yet the final comparison expects catalogue order, so the export must not
        // follow the order of the selection.
        request.entries = QStringList { u"DVD  Caf\u00e9, \"Noir\""_s, u"dvd  a, b"_s,
            u"VHS  Tom &amp; Jerry &amp;amp;"_s };
        request.kind = ExportKind::Csv;
        request.cataloguePath = source;
        const QString csv = dir.path(u"out.csv"_s);
        QVERIFY(ExportToFile(request, csv).ok());
        QVERIFY(readFile(csv).startsWith("\xEF\xBB\xBFsupport,movie,original_title,director,"));

        const auto data = ReadCsv(csv);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        const QString target = dir.path(u"New.db"_s);
        // The target starts as an empty file, so nothing can match and all three movies are
        // appended in CSV order.
        writeFile(target, QByteArray());
        Class_myDB db;
        const auto report = StoreImport(db, target, data.value(), DuplicateChoice::Skip);
        QVERIFY(report.ok());
        QCOMPARE(ImportSummary(report.value()), u" Imported 3 movies, replaced 0, skipped 0"_s);
        // Equality in bytes also covers the code page: E9 leaves as UTF-8 in the CSV and must come
        // back as the single byte E9.
        QCOMPARE(readFile(target), catalogue);
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The class with Q_OBJECT is defined in a
// source file, so its generated moc code has to be included after it.
QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
