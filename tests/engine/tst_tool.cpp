/*
 * Runs the tool with real argument lists and judges it by what a caller sees: exit code, output,
 * error text and the bytes left in the catalogue file. Each test makes its own temporary folder,
 * and its calls are linked through the files there, so the order of steps within a test matters: a
 * later call works on what an earlier one stored. In these tests 0 means done, 1 a request that
 * was refused, failed or turned up problems, and 2 a command line the tool could not use.
 */
#include "support/TempProgram.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace {
using Run = ToolRun;
ToolRun tool(const QStringList &args)
{
    return runReeldexTool(args);
}
} // namespace

class TestTool : public QObject
{
    Q_OBJECT

private slots:
    void addShowListDelete()
    {
        TempProgram dir;
        const QString db = dir.path(QStringLiteral("m.db"));
        dir.write(QStringLiteral("m.db"), {});
        // Input is changed so that it cannot break the stored format: outer spaces are cut and
        // "|", which separates fields, becomes "!", giving "Café ! Noir". In --cast the part
        // before "=" is the actor and the rest the character. The pair is kept as "actor
        // [character]", so brackets inside the character turn into parentheses, as the cast check
        // below shows.
        Run r = tool({ QStringLiteral("add"), db, QStringLiteral("--set"),
            QStringLiteral("support=DVD"), QStringLiteral("--set"),
            QStringLiteral("movie= Café | Noir "), QStringLiteral("--set"),
            QStringLiteral("lend_to=Bob"), QStringLiteral("--cast"),
            QStringLiteral("Ann=Eve [young]"), QStringLiteral("--cast"), QStringLiteral("Zed") });
        QCOMPARE(r.exitCode, 0);
        // The empty file has no UTF-8 mark, so é is stored as the single code page byte 0xE9.
        QVERIFY(dir.read(QStringLiteral("m.db")).startsWith("DVD|Caf\xe9 ! Noir|"));
        tool({ QStringLiteral("add"), db, QStringLiteral("--set"), QStringLiteral("support=VHS"),
            QStringLiteral("--set"), QStringLiteral("movie=Other") });

        r = tool({ QStringLiteral("show"), db, QStringLiteral("DVD"), QStringLiteral("Café ! Noir"),
            QStringLiteral("--json") });
        QCOMPARE(r.exitCode, 0);
        const QJsonObject movie = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(movie.value(QStringLiteral("movie")).toString(), QStringLiteral("Café ! Noir"));
        QCOMPARE(movie.value(QStringLiteral("cast")).toArray().size(), 2);
        QCOMPARE(movie.value(QStringLiteral("cast")).toArray().at(0).toString(),
            QStringLiteral("Ann [Eve (young)]"));
        QCOMPARE(movie.size(), 26);

        QCOMPARE(
            tool({ QStringLiteral("list"), db }).out, QByteArray("DVD  Café ! Noir\nVHS  Other\n"));
        QCOMPARE(tool({ QStringLiteral("list"), db, QStringLiteral("--lent") }).out,
            QByteArray("DVD  Café ! Noir\n"));
        // The title filter matches a part of the title without regard to case: "oth" finds
        // "Other".
        QCOMPARE(
            tool({ QStringLiteral("list"), db, QStringLiteral("--title"), QStringLiteral("oth") })
                .out,
            QByteArray("VHS  Other\n"));

        QCOMPARE(
            tool({ QStringLiteral("delete"), db, QStringLiteral("VHS"), QStringLiteral("Other") })
                .exitCode,
            0);
        QCOMPARE(
            tool({ QStringLiteral("show"), db, QStringLiteral("VHS"), QStringLiteral("Other") })
                .exitCode,
            1);
        // After two adds and a delete the remaining line must still be a complete record of 26
        // fields with a unique key, or check would return 1.
        QCOMPARE(tool({ QStringLiteral("check"), db }).exitCode, 0);
    }

    void refusalsAndUsage()
    {
        TempProgram dir;
        const QString db = dir.path(QStringLiteral("m.db"));
        dir.write(QStringLiteral("m.db"), {});
        Run r = tool(
            { QStringLiteral("add"), db, QStringLiteral("--set"), QStringLiteral("support=DVD") });
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, QByteArray("Insert the Movie Title!\n"));
        r = tool({ QStringLiteral("add"), db, QStringLiteral("--set"), QStringLiteral("movie=A") });
        QCOMPARE(r.err, QByteArray("Insert the Support!\n"));
        // " =x" gives an actor of one space, which counts as empty once trimmed.
        r = tool({ QStringLiteral("add"), db, QStringLiteral("--set"), QStringLiteral("movie=A"),
            QStringLiteral("--set"), QStringLiteral("support=DVD"), QStringLiteral("--cast"),
            QStringLiteral(" =x") });
        QCOMPARE(r.err, QByteArray("Insert the actor!\n"));
        QCOMPARE(dir.read(QStringLiteral("m.db")), QByteArray());

        // An unknown field name is a fault of the command line and gives 2, unlike the refused
        // values above, which give 1.
        QCOMPARE(tool({ QStringLiteral("add"), db, QStringLiteral("--set"),
                          QStringLiteral("nofield=1") })
                     .exitCode,
            2);
        QCOMPARE(tool({ QStringLiteral("list") }).exitCode, 2);
        QCOMPARE(tool({ QStringLiteral("frobnicate") }).exitCode, 2);
        r = tool({ QStringLiteral("list"), dir.path(QStringLiteral("missing.db")) });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("missing.db"));
    }

    // A support or title holding "|" names no stored record: delete refuses it instead of
    // deleting the record its first part names. A movie that is not there is refused too.
    void deleteRefusesTheFieldSeparator_data()
    {
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("title");
        QTest::newRow("no such movie") << QStringLiteral("DVD") << QStringLiteral("Z");
        // B exists, but under VHS: a record is found by support and title together.
        QTest::newRow("title of another support") << QStringLiteral("DVD") << QStringLiteral("B");
        QTest::newRow("title") << QStringLiteral("DVD") << QStringLiteral("A|zzz");
        // Joined with "|", the arguments give "DVD|A|", exactly how the first stored line begins,
        // so a search by line start would find it.
        QTest::newRow("title ending in it") << QStringLiteral("DVD") << QStringLiteral("A|");
        // The joined text "DVD|A|A" also begins the first line, this time with the cut between
        // support and title in another place.
        QTest::newRow("support") << QStringLiteral("DVD|A") << QStringLiteral("A");
    }
    void deleteRefusesTheFieldSeparator()
    {
        QFETCH(QString, support);
        QFETCH(QString, title);
        TempProgram dir;
        const QString db = dir.path(QStringLiteral("m.db"));
        // The third field repeats the title so that the joined text of the "support" row matches
        // the start of a line; had it matched nothing, the refusal would prove little.
        const QByteArray content = "DVD|A|A|Ann Roe\r\nVHS|B|B|Ivo Brandt\r\n";
        dir.write(QStringLiteral("m.db"), content);
        const Run r = tool({ QStringLiteral("delete"), db, support, title });
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "Movie not found: " + support.toUtf8() + "  " + title.toUtf8() + '\n');
        QCOMPARE(dir.read(QStringLiteral("m.db")), content);
    }

    void checkReportsProblems()
    {
        TempProgram dir;
        QByteArray good = "DVD|A";
        // "DVD|A" already holds two fields, and the loop adds 24 separators for i from 2 to 25,
        // which makes 26 fields.
        for (int i = 2; i < 26; ++i)
            good += '|';
        dir.write(QStringLiteral("m.db"), good + "\r\n" + good + "\r\nDVD|short\r\n");
        const Run r = tool({ QStringLiteral("check"), dir.path(QStringLiteral("m.db")) });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.contains("line 2: the key DVD  A occurs twice"));
        QVERIFY(r.out.contains("line 3: 2 fields instead of 26"));
    }

    void people()
    {
        TempProgram dir;
        // Zed stands first in the file so that the sorted list below differs from the file order.
        // In the film entry "\=" comes before the character, and "^" parts the two films; Blue
        // carries a title alone.
        dir.write(QStringLiteral("c.db"),
            "Zed||||\r\nAnn Example||3 March 1950|Anytown|%Night Train\\$1961\\=Eve^%Blue\r\n");
        const QString db = dir.path(QStringLiteral("c.db"));
        QCOMPARE(tool({ QStringLiteral("people"), QStringLiteral("list"), db }).out,
            QByteArray("Ann Example\nZed\n"));
        const Run r = tool({ QStringLiteral("people"), QStringLiteral("show"), db,
            QStringLiteral("Ann Example"), QStringLiteral("--json") });
        QCOMPARE(r.exitCode, 0);
        const QJsonObject person = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(person.value(QStringLiteral("birth_place")).toString(), QStringLiteral("Anytown"));
        QCOMPARE(person.value(QStringLiteral("films"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("character"))
                     .toString(),
            QStringLiteral("Eve"));
        // Unlike the title filter of list, a person's name must match in case.
        QCOMPARE(tool({ QStringLiteral("people"), QStringLiteral("show"), db,
                          QStringLiteral("ann example") })
                     .exitCode,
            1);
    }

    // Both encodings through the tool: a Windows-1252 catalogue refuses what its code page
    // cannot hold unless --convert is given; a UTF-8 one takes it; both print the characters.
    void bothEncodings_data()
    {
        QTest::addColumn<QByteArray>("movies");
        QTest::addColumn<QByteArray>("people");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("encoding");
        QTest::newRow("Windows-1252")
            << QByteArray("DVD|Caf\xE9\r\n") << QByteArray("Ann||||\r\n") << true << "Windows-1252";
        // The three bytes at the start are the UTF-8 mark that selects the encoding. The literals
        // are split after it because a hex escape takes in every hex digit that follows, and the D
        // of DVD and the A of Ann are such digits.
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF"
                                             "DVD|Caf\xC3\xA9\r\n")
                               << QByteArray("\xEF\xBB\xBF"
                                             "Ann||||\r\n")
                               << false << "UTF-8";
    }
    void bothEncodings()
    {
        QFETCH(QByteArray, movies);
        QFETCH(QByteArray, people);
        QFETCH(bool, refused);
        QFETCH(QString, encoding);
        TempProgram dir;
        const QString db = dir.path(QStringLiteral("m.db"));
        const QString cast = dir.path(QStringLiteral("c.db"));
        dir.write(QStringLiteral("m.db"), movies);
        dir.write(QStringLiteral("c.db"), people);
        const QStringList add { QStringLiteral("add"), db, QStringLiteral("--set"),
            QStringLiteral("support=DVD"), QStringLiteral("--set"),
            QStringLiteral("movie=東京物語") };
        const QStringList addPerson { QStringLiteral("people"), QStringLiteral("add"), cast,
            QStringLiteral("Ωmega Ann"), QStringLiteral("--film"), QStringLiteral("日本=1953=Ω") };

        Run r = tool(add);
        QCOMPARE(r.exitCode, refused ? 1 : 0);
        r = tool(addPerson);
        QCOMPARE(r.exitCode, refused ? 1 : 0);
        // The Windows-1252 row first has to leave both files untouched, then the same commands
        // with --convert succeed; from there both rows hold the same content and share the checks
        // that follow.
        if (refused) {
            // r is still the run that added the person. Each character is named once in order of
            // appearance: Ω from the name, 日 and 本 from the film, and the second Ω, at the end of
            // the film, is not repeated.
            QCOMPARE(QString::fromUtf8(r.err),
                QStringLiteral("This person holds characters that the catalogue's code page "
                               "cannot store (Ω, 日, 本). Add --convert to convert the catalogue "
                               "to UTF-8.\n"));
            QCOMPARE(dir.read(QStringLiteral("m.db")), movies);
            QCOMPARE(dir.read(QStringLiteral("c.db")), people);
            QCOMPARE(tool(add + QStringList { QStringLiteral("--convert") }).exitCode, 0);
            QCOMPARE(tool(addPerson + QStringList { QStringLiteral("--convert") }).exitCode, 0);
        }
        // Converting rewrites the old 0xE9 as C3 A9 and puts the mark in front once. The old line
        // keeps its two fields, while the new record is written with its full set of separators.
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            QByteArray("\xEF\xBB\xBF"
                       "DVD|Caf\xC3\xA9\r\nDVD|\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9\xE8\xAA\x9E"
                       "||||||||||||||||||||||||\r\n"));
        QCOMPARE(tool({ QStringLiteral("list"), db }).out,
            QString("DVD  Café\nDVD  東京物語\n").toUtf8());
        r = tool({ QStringLiteral("show"), db, QStringLiteral("DVD"), QStringLiteral("東京物語"),
            QStringLiteral("--json") });
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("movie")).toString(),
            QStringLiteral("東京物語"));
        r = tool({ QStringLiteral("people"), QStringLiteral("show"), cast,
            QStringLiteral("Ωmega Ann"), QStringLiteral("--json") });
        QCOMPARE(QJsonDocument::fromJson(r.out)
                     .object()
                     .value(QStringLiteral("films"))
                     .toArray()
                     .at(0)
                     .toObject()
                     .value(QStringLiteral("title"))
                     .toString(),
            QStringLiteral("日本"));
        QCOMPARE(tool({ QStringLiteral("people"), QStringLiteral("list"), cast }).out,
            QString("Ann\nΩmega Ann\n").toUtf8());

        // check names the encoding the file had before the change and now.
        dir.write(QStringLiteral("x.db"), movies);
        r = tool({ QStringLiteral("check"), dir.path(QStringLiteral("x.db")),
            QStringLiteral("--json") });
        QCOMPARE(
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("encoding")).toString(),
            encoding);
        r = tool({ QStringLiteral("check"), db, QStringLiteral("--json") });
        QCOMPARE(
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("encoding")).toString(),
            QStringLiteral("UTF-8"));
    }

    // check reports every line of a UTF-8 catalogue holding bytes that are not UTF-8.
    void checkFindsInvalidUtf8()
    {
        TempProgram dir;
        QByteArray good = "DVD|A";
        for (int i = 2; i < 26; ++i)
            good += '|';
        // 0xE9 opens a three-byte sequence in UTF-8, but a separator follows it, so the line is
        // invalid.
        QByteArray bad = "DVD|B\xE9";
        for (int i = 2; i < 26; ++i)
            bad += '|';
        // Only the first two bytes of a three-byte character are there. The copy of good is needed
        // because replace works in place.
        const QByteArray cut = QByteArray(good).replace("|A|", "|C\xE6\x97|");
        dir.write(
            QStringLiteral("m.db"), "\xEF\xBB\xBF" + good + "\r\n" + bad + "\r\n" + cut + "\r\n");
        const QString db = dir.path(QStringLiteral("m.db"));
        Run r = tool({ QStringLiteral("check"), db });
        QCOMPARE(r.exitCode, 1);
        // The output is compared whole: the titles A, B and C keep the keys apart and each line
        // has 26 fields, so nothing else may be reported.
        QCOMPARE(r.out,
            QByteArray("encoding: UTF-8\n"
                       "line 2: a byte sequence that is not valid UTF-8\n"
                       "line 3: a byte sequence that is not valid UTF-8\n"));
        r = tool({ QStringLiteral("check"), db, QStringLiteral("--json") });
        QCOMPARE(r.exitCode, 1);
        const QJsonObject report = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(
            report.value(QStringLiteral("invalid_utf8_lines")).toArray(), QJsonArray({ 2, 3 }));
        QCOMPARE(report.value(QStringLiteral("lines")).toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
