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
        Run r = tool({ QStringLiteral("add"), db, QStringLiteral("--set"),
            QStringLiteral("support=DVD"), QStringLiteral("--set"),
            QStringLiteral("movie= Café | Noir "), QStringLiteral("--set"),
            QStringLiteral("lend_to=Bob"), QStringLiteral("--cast"),
            QStringLiteral("Ann=Eve [young]"), QStringLiteral("--cast"), QStringLiteral("Zed") });
        QCOMPARE(r.exitCode, 0);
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
        r = tool({ QStringLiteral("add"), db, QStringLiteral("--set"), QStringLiteral("movie=A"),
            QStringLiteral("--set"), QStringLiteral("support=DVD"), QStringLiteral("--cast"),
            QStringLiteral(" =x") });
        QCOMPARE(r.err, QByteArray("Insert the actor!\n"));
        QCOMPARE(dir.read(QStringLiteral("m.db")), QByteArray());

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
    // deleting the record its first part names.
    void deleteRefusesTheFieldSeparator_data()
    {
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("title");
        QTest::newRow("title") << QStringLiteral("DVD") << QStringLiteral("A|zzz");
        QTest::newRow("title ending in it") << QStringLiteral("DVD") << QStringLiteral("A|");
        QTest::newRow("support") << QStringLiteral("DVD|A") << QStringLiteral("A");
    }
    void deleteRefusesTheFieldSeparator()
    {
        QFETCH(QString, support);
        QFETCH(QString, title);
        TempProgram dir;
        const QString db = dir.path(QStringLiteral("m.db"));
        const QByteArray content = "DVD|A|A|Ann Roe\r\nVHS|B|B|Ivo Brandt\r\n";
        dir.write(QStringLiteral("m.db"), content);
        const Run r = tool({ QStringLiteral("delete"), db, support, title });
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(dir.read(QStringLiteral("m.db")), content);
    }

    void checkReportsProblems()
    {
        TempProgram dir;
        QByteArray good = "DVD|A";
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
        QCOMPARE(tool({ QStringLiteral("people"), QStringLiteral("show"), db,
                          QStringLiteral("ann example") })
                     .exitCode,
            1);
    }
};

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
