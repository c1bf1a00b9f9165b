#include "support/Fixtures.h"
#include "support/TempProgram.h"
#include "support/ToolRun.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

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
