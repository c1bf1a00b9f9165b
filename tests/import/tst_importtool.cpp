#include "support/Fixtures.h"
#include "support/TempProgram.h"
#include "support/ToolRun.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

void putLe(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

quint32 crc32Of(const QByteArray &data)
{
    quint32 crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= uchar(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A zip holding one entry "tellico.xml" with `content`, stored or deflated, whose headers give
// `declaredSize` as its size once decompressed (a forged size when it is not the content's).
QByteArray zipOf(const QByteArray &content, bool deflate, quint32 declaredSize)
{
    // qCompress gives a 4-byte length, a zlib header of 2 bytes, the deflate stream and a
    // 4-byte checksum: the stream alone is what a zip holds.
    const QByteArray packed = deflate ? qCompress(content, 9).chopped(4).sliced(6) : content;
    const QByteArray name = "tellico.xml";
    auto fields = [&](QByteArray &out) {
        putLe(out, deflate ? 8 : 0, 2); // method
        putLe(out, 0, 4); // time and date
        putLe(out, crc32Of(content), 4);
        putLe(out, quint32(packed.size()), 4);
        putLe(out, declaredSize, 4);
        putLe(out, quint32(name.size()), 2);
        putLe(out, 0, 2); // extra field
    };
    QByteArray zip;
    putLe(zip, 0x04034b50, 4);
    putLe(zip, 20, 2); // version needed
    putLe(zip, 0, 2); // flags
    fields(zip);
    zip += name + packed;
    const quint32 directory = quint32(zip.size());
    putLe(zip, 0x02014b50, 4);
    putLe(zip, 20, 2); // made by
    putLe(zip, 20, 2); // version needed
    putLe(zip, 0, 2); // flags
    fields(zip);
    putLe(zip, 0, 2); // comment
    putLe(zip, 0, 2); // disk
    putLe(zip, 0, 2); // internal attributes
    putLe(zip, 0, 4); // external attributes
    putLe(zip, 0, 4); // offset of the local header
    zip += name;
    const quint32 directorySize = quint32(zip.size()) - directory;
    putLe(zip, 0x06054b50, 4);
    putLe(zip, 0, 4); // disks
    putLe(zip, 1, 2);
    putLe(zip, 1, 2);
    putLe(zip, directorySize, 4);
    putLe(zip, directory, 4);
    putLe(zip, 0, 2); // comment
    return zip;
}

// A Tellico document of `entries` movies.
QByteArray tellicoOf(int entries)
{
    QByteArray xml = "<tellico><collection type=\"3\">";
    for (int i = 0; i < entries; ++i)
        xml += "<entry id=\"" + QByteArray::number(i) + "\"><title>Movie " + QByteArray::number(i)
            + "</title><medium>DVD</medium></entry>";
    return xml + "</collection></tellico>";
}

} // namespace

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
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        QTest::newRow("own field names, no map")
            << QByteArray("support,movie,lend_to,lend_date\nVHS,New,Al,2026-02-03\n")
            << QStringList() << 0 << QByteArray("Imported 1 movie, replaced 0, skipped 0\n")
            << before + "VHS|New" + QByteArray(23, '|') + "Al|2026-02-03\r\n";
        QTest::newRow("map overrides the guess, skip reported")
            << QByteArray("Title,Media,Box\nOld,DVD,7\nNext,Blu-ray,8\n")
            << QStringList { u"--map"_s, u"Box=cd_label"_s } << 0
            << QByteArray("Imported 1 movie, replaced 0, skipped 1\n"
                          "Skipped line 2: Old: already in the catalogue\n")
            << before + "Blu-ray|Next" + QByteArray(19, '|') + "8|||||\r\n";
        QTest::newRow("replace, dry run")
            << QByteArray("Title,Media,Year\nOld,DVD,1999\n")
            << QStringList { u"--duplicates"_s, u"replace"_s, u"--dry-run"_s } << 0
            << QByteArray("Dry run (nothing stored): Imported 0 movies, replaced 1, skipped 0\n")
            << before;
        QTest::newRow("ragged rows refused")
            << QByteArray("Title,Media\nA,DVD,x\n") << QStringList() << 1 << QByteArray() << before;
        QTest::newRow("unknown field")
            << QByteArray("Title\nA\n") << QStringList { u"--map"_s, u"Title=name"_s } << 1
            << QByteArray() << before;
        QTest::newRow("usage") << QByteArray("Title\nA\n")
                               << QStringList { u"--format"_s, u"dbase"_s } << 2 << QByteArray()
                               << before;
    }
    void import()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, catalogue);
        TempProgram dir;
        dir.write(u"Movie_Data.db"_s, "DVD|Old||||||||||||||||||||||||\r\n");
        dir.write(u"in.csv"_s, csv);
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(u"in.csv"_s) }
            + options);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        if (exitCode == 1)
            QVERIFY2(r.err.startsWith(QByteArray(dir.path(u"in.csv"_s).toUtf8() + ": ")),
                r.err.constData());
        QCOMPARE(dir.read(u"Movie_Data.db"_s), catalogue);
    }

    // A title the Windows-1252 catalogue cannot hold: refused with the characters named unless
    // --convert is given, which stores the collection in a UTF-8 rewrite of the catalogue.
    void unstorableTitle_data()
    {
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
        dir.write(u"in.csv"_s, "support,movie\nVHS,\xCE\xA9mega\n");
        const ToolRun r = runReeldexTool(
            QStringList { u"import"_s, dir.path(u"Movie_Data.db"_s), dir.path(u"in.csv"_s) }
            + options);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.err, err);
        QCOMPARE(dir.read(u"Movie_Data.db"_s), catalogue);
    }

    // export --kind csv writes a file that imports back to the same catalogue (records in
    // export order: sorted by support and title).
    void csvExportImportsBack()
    {
        TempProgram dir;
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
        const QByteArray doc = tellicoOf(200);
        QTest::newRow("honest zip imports")
            << zipOf(doc, true, quint32(doc.size())) << QByteArray();
        QTest::newRow("over 1 GiB once decompressed")
            << zipOf(doc, true, 0xC0000000u)
            << QByteArray(": tellico.xml: larger than 1 GiB once decompressed; not read\n");
        QTest::newRow("compressed more than 100 times")
            << zipOf(doc + QByteArray(4 << 20, ' '), true, quint32(doc.size() + (4 << 20)))
            << QByteArray(": tellico.xml: compressed more than 100 times; not read\n");
        QTest::newRow("deflated, more data than the header says") << zipOf(doc, true,
            4096) << QByteArray(": tellico.xml: holds more than its stated size; not read\n");
        QTest::newRow("stored, more data than the header says") << zipOf(doc, false,
            4096) << QByteArray(": tellico.xml: holds more than its stated size; not read\n");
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
        if (message.isEmpty()) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.out, QByteArray("Imported 200 movies, replaced 0, skipped 0\n"));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, dir.path(u"movies.tc"_s).toUtf8() + message);
        QCOMPARE(dir.read(u"Movie_Data.db"_s), before);
    }

    // Each sample format is recognised by its name or content.
    void formats_data()
    {
        QTest::addColumn<QString>("file");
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
        QVERIFY2(r.out.startsWith("Imported 2 movies, replaced 0, skipped 0\nNot imported"),
            r.out.constData());
        QCOMPARE(dir.read(u"Movie_Data.db"_s).count("\r\n"), 2);
    }
};

QTEST_GUILESS_MAIN(TestImportTool)
#include "tst_importtool.moc"
