/*
 * Checks the export called in-process: SortRecords orders tree entries, RunExport turns an
 * ExportRequest into bytes in memory, and ExportToFile brings the same bytes to a destination
 * path. Requests use the shared fixture catalogue or a small one written into a TempProgram
 * folder, and each slot builds its own, so no state passes between tests. The failure tests look
 * at the error text, the old bytes and the folder listing together, since a failed export must
 * leave all of the destination as it was.
 */
#include "engine/Class_myDB.h"
#include "export/ExportRun.h"

#include "ExportTestData.h"
#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The HTML export of the fixture catalogue, or of a copy of it.
ExportRequest someExport(const QString &catalogue = ExportTestData::catalogue())
{
    // protectedFiles stays unset here; a test that needs more files guarded than the catalogue
    // itself adds them to the returned request.
    ExportRequest request;
    request.entries = ExportTestData::treeEntries();
    request.kind = ExportKind::Html;
    request.cataloguePath = catalogue;
    return request;
}

} // namespace

class TestExportRun : public QObject
{
    Q_OBJECT

private slots:
    void sortRecords_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("sorted");
        // DVD comes before DivX because the second characters decide: V is 0x56 and i is 0x69. An
        // order that ignored case would put DivX first.
        QTest::newRow("supports by character codes")
            << QStringList({ u"VHS  A"_s, u"DivX  A"_s, u"DVD  B"_s, u"DVD  A"_s })
            << QStringList({ u"DVD  A"_s, u"DVD  B"_s, u"DivX  A"_s, u"VHS  A"_s });
        // Z is 0x5A and a is 0x61, so Zorro precedes alien; a dictionary order would swap them.
        QTest::newRow("upper case before lower case")
            << QStringList({ u"DVD  alien"_s, u"DVD  Zorro"_s })
            << QStringList({ u"DVD  Zorro"_s, u"DVD  alien"_s });
        QTest::newRow("prefix first, duplicates kept")
            << QStringList({ u"DVD  Alien 2"_s, u"DVD  Alien"_s, u"DVD  Alien"_s })
            << QStringList({ u"DVD  Alien"_s, u"DVD  Alien"_s, u"DVD  Alien 2"_s });
        QTest::newRow("accented after ASCII")
            << QStringList({ u"DVD  \u00c9t\u00e9"_s, u"DVD  Zulu"_s })
            << QStringList({ u"DVD  Zulu"_s, u"DVD  \u00c9t\u00e9"_s });
        // By the characters' codes, not their UTF-16 code units: U+1F3AC after U+FF01.
        QTest::newRow("past U+FFFF after the rest")
            << QStringList({ u"DVD  \U0001F3AC"_s, u"DVD  \uFF01"_s, u"DVD  \u4e2d"_s })
            << QStringList({ u"DVD  \u4e2d"_s, u"DVD  \uFF01"_s, u"DVD  \U0001F3AC"_s });
        // UTF-16 stores U+1F3AC as the pair D83C DFAC, and D83C is below FF01, so comparing code
        // units would put it before U+FF01. Here such texts are mixed with plain ones, and the
        // repeated entry must survive the sort.
        QTest::newRow("texts with and without such characters")
            << QStringList({ u"DVD  B"_s, u"DVD  A\U0001F3AC"_s, u"DVD  A"_s, u"DVD  A\uFF01"_s,
                   u"DVD  A\u4e2d"_s, u"DVD  \U0001F3AC"_s, u"DVD  A\U0001F3AC"_s })
            << QStringList(
                   { u"DVD  A"_s, u"DVD  A\u4e2d"_s, u"DVD  A\uFF01"_s, u"DVD  A\U0001F3AC"_s,
                       u"DVD  A\U0001F3AC"_s, u"DVD  B"_s, u"DVD  \U0001F3AC"_s });
        QTest::newRow("empty") << QStringList() << QStringList();
    }
    void sortRecords()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, sorted);
        QCOMPARE(SortRecords(entries), sorted);
    }

    void progressAndStatus_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<double>>("values");
        // Before each record, then 100 once the export is done.
        QTest::newRow("one node") << 1 << QList<double>({ 1, 100 });
        // The value before record i of n is 100 * i / n to two decimals, except that the first is
        // 1 instead of 0. For three nodes that gives 1, 33.33, 66.67 and the closing 100.
        QTest::newRow("three nodes") << 3 << QList<double>({ 1, 33.33, 66.67, 100 });
        QTest::newRow("four nodes") << 4 << QList<double>({ 1, 25, 50, 75, 100 });
        QTest::newRow("six nodes")
            << 6 << QList<double>({ 1, 16.67, 33.33, 50, 66.67, 83.33, 100 });
    }
    void progressAndStatus()
    {
        QFETCH(int, count);
        QFETCH(QList<double>, values);
        ExportRequest request;
        request.entries = ExportTestData::treeEntries().mid(0, count);
        request.cataloguePath = ExportTestData::catalogue();
        QList<double> seen;
        QStringList statuses;
        ExportCallbacks callbacks;
        // Both callbacks write to locals by reference, which works because RunExport has made all
        // its calls by the time it returns.
        callbacks.progress = [&](double v) { seen.append(v); };
        callbacks.status = [&](const QString &s) { statuses.append(s); };
        const auto output = RunExport(request, callbacks);
        QVERIFY(output.ok());
        QCOMPARE(seen, values);
        // Exactly two messages pass through the callback. The closing text is not among them: the
        // caller gets it from ExportDoneStatus, where "record" stays singular for every count.
        QCOMPARE(statuses,
            QStringList({ u" Please wait... sorting data..."_s, u" Exporting data..."_s }));
        QCOMPARE(ExportDoneStatus(output->listed),
            u" Data exported ("_s + QString::number(count) + u" record)"_s);
    }

    // Each entry finds the first record with its support and title, as a search of the file
    // would; entries without a record are left out but still counted.
    void findsFirstRecordOfEachEntry()
    {
        TempProgram dir;
        // Near misses surround the wanted records: a second Alien, a support in other case, an
        // empty title, a support with a space inside and a line with no separator. The byte E9 is
        // é in a single-byte encoding.
        dir.write(u"m.db"_s,
            "DVD|Alien|first\r\n"
            "DVD|Alien|second\r\n"
            "DVD| Padded |kept\r\n"
            "dvd|Alien|other case\r\n"
            "DVD|\r\n"
            "Blu ray|Night|spaced support\r\n"
            "DVD|Caf\xe9|accent\r\n"
            "broken line without separator\r\n");
        ExportRequest request;
        request.kind = ExportKind::Xml;
        request.cataloguePath = dir.path(u"m.db"_s);
        // Two spaces part support from title in an entry, so "Blu ray  Night" keeps the single
        // space in its support, and "DVD  " asks for the record with an empty title.
        request.entries = { u"DVD  Alien"_s, u"DVD  Missing"_s, u"Blu ray  Night"_s,
            u"DVD  Caf\u00e9"_s, u"DVD  "_s, u"DVD  Alien"_s };
        const auto output = RunExport(request);
        QVERIFY2(output.ok(), qPrintable(output.error()));
        QCOMPARE(output->listed, 6);
        // Of six entries only "DVD  Missing" has no record. The repeated Alien counts twice, in
        // found as well as in listed.
        QCOMPARE(output->found, 5);
        const QByteArray &xml = output->bytes;
        // Both Alien entries give the first record again; a lookup that moved on after a match
        // would write "second" for the later one.
        QCOMPARE(xml.count("<original_title>first</original_title>"), 2);
        QVERIFY(!xml.contains("second"));
        QVERIFY(!xml.contains("other case"));
        QVERIFY(xml.contains("<support>Blu ray</support><movie>Night</movie>"));
        // The entry's U+00E9 matched the catalogue's byte E9, and the same single byte is written
        // out, not its UTF-8 form.
        QVERIFY(xml.contains("<movie>Caf\xe9</movie>"));
        QVERIFY(xml.contains("<support>DVD</support><movie></movie>"));

        // The same records as the engine's own search finds for those entries.
        Class_myDB db;
        QCOMPARE(db.Search(request.cataloguePath, u"DVD|Alien"_s, u"0,1"_s).value(), true);
        // Fields count from zero, so field 2 of DVD|Alien|first is "first", the value the XML
        // above holds.
        QCOMPARE(db.lastFoundField(2), u"first"_s);
    }

    void noRecordFoundWritesHeaderAndFooter()
    {
        ExportRequest request;
        request.kind = ExportKind::Xml;
        request.cataloguePath = ExportTestData::catalogue();
        request.entries = { u"LD  Nothing Here"_s };
        const auto output = RunExport(request);
        QVERIFY(output.ok());
        QCOMPARE(output->found, 0);
        const QByteArray xml = ExportTestData::expected(u"expected.xml"_s);
        // The marker </info> with its line end is 9 bytes, so headerEnd points just past it.
        // Everything up to there plus the closing tag is what an export with no records must hold.
        const qsizetype headerEnd = xml.indexOf("</info>\r\n") + 9;
        QCOMPARE(output->bytes, xml.left(headerEnd) + "</xml>\r\n");
    }

    void unreadableCatalogueIsAnError()
    {
        TempProgram dir;
        ExportRequest request;
        request.entries = { u"DVD  Alien"_s };
        // This file is never created, so opening the catalogue is what fails.
        request.cataloguePath = dir.path(u"gone.db"_s);
        const auto output = RunExport(request);
        QVERIFY(!output.ok());
        QVERIFY(output.error().contains(request.cataloguePath));

        // Written to a file, the failure comes before the destination is touched.
        dir.write(u"out.xml"_s, "old\r\n");
        const auto written = ExportToFile(request, dir.path(u"out.xml"_s));
        QVERIFY(!written.ok());
        QVERIFY(written.error().contains(request.cataloguePath));
        QCOMPARE(dir.read(u"out.xml"_s), QByteArray("old\r\n"));
        QCOMPARE(QDir(dir.folder()).entryList(QDir::Files), QStringList({ u"out.xml"_s }));
    }

    // A destination that cannot be written is reported with its path, and a file already
    // there keeps its bytes.
    void writeFailuresKeepTheExistingFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("missing folder") << u"missing"_s;
        QTest::newRow("read-only file") << u"readonly"_s;
        QTest::newRow("read-only folder") << u"readonly-folder"_s;
    }
    void writeFailuresKeepTheExistingFile()
    {
        QFETCH(QString, kind);
        TempProgram dir;
        QString path;
        // In the two folder rows old.txt is only a bystander, while in the two read-only rows it
        // is the destination itself. One check on its bytes therefore serves all four.
        QString keep = dir.path(u"old.txt"_s);
        dir.write(u"old.txt"_s, "old bytes\r\n");
        if (kind == u"folder") {
            QVERIFY(QDir(dir.folder()).mkdir(u"out"_s));
            path = dir.path(u"out"_s);
        } else if (kind == u"missing") {
            path = dir.path(u"no/such/folder/out.txt"_s);
        } else if (kind == u"readonly") {
            path = keep;
            // Only the file loses its write permission here, the folder does not. Replacing a file
            // by renaming another over it needs rights on the folder alone, so this row fails if
            // the export ignores the file's own mode.
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        } else {
            path = keep;
            // Read-only for every user, the export made as an ordinary user.
            shareWithEveryone(dir.folder());
            // Set after shareWithEveryone so that this mode is the one that counts: everyone may
            // list and enter the folder, nobody may create or rename files in it.
            QVERIFY(QFile::setPermissions(dir.folder(),
                QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                    | QFile::ReadOther | QFile::ExeOther));
        }
        // The ordinary user reads a copy of the catalogue: the checkout may be out of reach.
        const SharedFolder shared;
        const ExportRequest request = someExport(shared.copy(ExportTestData::catalogue()));
        // Root is not held back by permission bits, so under root the read-only rows would prove
        // nothing without the change of user.
        const QString error
            = runAsOrdinaryUser([&] { return ExportToFile(request, path).error(); });
        // Gives the owner write access back before the checks, because a failing QVERIFY2 leaves
        // the function at once and files in a read-only folder cannot be deleted.
        QFile::setPermissions(dir.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(readFile(keep), QByteArray("old bytes\r\n"));
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // show up.
        QCOMPARE(QDir(dir.folder()).entryList(QDir::Files | QDir::Hidden),
            QStringList({ u"old.txt"_s }));
    }

    // An export never replaces the catalogue it reads, the people catalogue or the settings
    // file, however the destination names them.
    void destinationIsNeverAProgramFile_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("the catalogue") << u"m.db"_s;
        QTest::newRow("the catalogue, written another way") << u"sub/../m.db"_s;
        QTest::newRow("a link to the catalogue") << u"link.db"_s;
        QTest::newRow("a hard link of the people catalogue") << u"people.txt"_s;
        QTest::newRow("the settings file") << u"Reeldex.cfg"_s;
    }
    void destinationIsNeverAProgramFile()
    {
        QFETCH(QString, destination);
        TempProgram dir;
        const QByteArray movies = readFile(ExportTestData::catalogue());
        dir.write(u"m.db"_s, movies);
        dir.write(u"Cast_Data.db"_s, "Ann Roe||||\r\n");
        dir.write(u"Reeldex.cfg"_s, "CD1:D:\r\n");
        // The folder must exist, as the system resolves "sub/../m.db" by going through sub.
        QVERIFY(QDir(dir.folder()).mkdir(u"sub"_s));
        QVERIFY(QFile::link(dir.path(u"m.db"_s), dir.path(u"link.db"_s)));
        // A hard link is a second name for the same file, with no link to follow and no likeness
        // in the path. Only comparing the identity of the files can tell that people.txt is
        // Cast_Data.db.
        QVERIFY(::link(QFile::encodeName(dir.path(u"Cast_Data.db"_s)).constData(),
                    QFile::encodeName(dir.path(u"people.txt"_s)).constData())
            == 0);
        ExportRequest request = someExport();
        request.cataloguePath = dir.path(u"m.db"_s);
        // The catalogue is not in this list: the first three rows must be refused on account of
        // cataloguePath alone.
        request.protectedFiles = { dir.path(u"Cast_Data.db"_s), dir.path(u"Reeldex.cfg"_s) };
        const auto written = ExportToFile(request, dir.path(destination));
        QVERIFY(!written.ok());
        // The message has to quote the destination as the caller gave it, so the link row expects
        // link.db and not m.db.
        QVERIFY2(written.error().contains(dir.path(destination))
                && written.error().contains(u"must not replace"_s),
            qPrintable(written.error()));
        QCOMPARE(dir.read(u"m.db"_s), movies);
        QCOMPARE(dir.read(u"Cast_Data.db"_s), QByteArray("Ann Roe||||\r\n"));
        QCOMPARE(dir.read(u"Reeldex.cfg"_s), QByteArray("CD1:D:\r\n"));
        // Renaming a new file over the link would leave m.db intact and pass the byte checks
        // above, yet turn link.db into an ordinary file.
        QVERIFY(QFileInfo(dir.path(u"link.db"_s)).isSymLink());
    }

    void writeReplacesAnExistingFile()
    {
        TempProgram dir;
        dir.write(u"out.txt"_s, "a much longer old content that must disappear\r\n");
        const auto written = ExportToFile(someExport(), dir.path(u"out.txt"_s));
        QVERIFY2(written.ok(), qPrintable(written.error()));
        QCOMPARE(written->found, 8);
        // The in-memory export is the reference, so any rest of the old content after the new
        // bytes would fail the comparison.
        QCOMPARE(dir.read(u"out.txt"_s), RunExport(someExport())->bytes);
        QCOMPARE(QDir(dir.folder()).entryList(QDir::Files | QDir::Hidden),
            QStringList({ u"out.txt"_s }));
    }
};

// Starts a QCoreApplication without a display. The moc output is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestExportRun)
#include "tst_exportrun.moc"
