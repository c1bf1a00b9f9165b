// reeldex-tool extract-title, extract-name and results on saved pages.
#include "support/Fixtures.h"
#include "support/ToolRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the command-line tool and judges it from outside: runTool passes an argument list, and the
// exit code, the output parsed as JSON and the error text come back in one Run. The extraction and
// results tests feed it pages that fixture finds under web/ and compare the JSON with literal
// values, while the error cases need only the exit code and some error text. The exit code starts
// at -1, which no test expects.
struct Run
{
    int exitCode = -1;
    QJsonObject json;
    QByteArray err;
};

// Output that is not a JSON object does not fail here: Qt's parser then yields an empty object, so
// the run fails later, when a test compares values.
Run runTool(const QStringList &args)
{
    const ToolRun tool = runReeldexTool(args);
    return { tool.exitCode, QJsonDocument::fromJson(tool.out).object(), tool.err };
}

QString fixture(const char *name)
{
    return fixturePath(u"web/"_s + QLatin1String(name));
}

} // namespace

// Qt Test pairs a slot with the one of the same name plus _data and runs it once per row;
// extractName has no such partner and runs once.
class TestWebTool : public QObject
{
    Q_OBJECT
private slots:
    void extractTitle_data();
    void extractTitle();
    void extractName();
    void results_data();
    void results();
    void errors_data();
    void errors();
};

void TestWebTool::extractTitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("serialised") << fixture("title_serialised.html");
    QTest::newRow("raw") << fixture("title_raw.html");
}

void TestWebTool::extractTitle()
{
    QFETCH(QString, file);
    const Run run
        = runTool({ u"extract-title"_s, file, u"--row"_s, u"The Lantern Keeper (1987)"_s });
    QCOMPARE(run.exitCode, 0);
    // One expected object serves both rows, so the serialised and the raw page must read alike.
    // The whole object is compared: an extra key fails as surely as a missing one, and a year or
    // rating given as a JSON number would not equal these strings.
    const QJsonObject expected { { u"original_title"_s, u"The Lantern Keeper"_s },
        { u"year"_s, u"1987"_s }, { u"director"_s, u"Oskar Vantreul"_s },
        { u"genre"_s, u"Drama, Mystery"_s }, { u"tagline"_s, u"The light never sleeps — ever."_s },
        { u"plot_outline"_s, u"A keeper on a remote island finds letters that were never sent."_s },
        { u"rating"_s, u"7.4"_s },
        { u"cast"_s,
            QJsonArray {
                u"Ilse Brask [Marit Holm]"_s, u"Femi Oduya [Captain (Ret.) Abel ! Narrator]"_s } },
        { u"MPAA_rating"_s, u"Rated PG-13 for thematic elements."_s }, { u"length"_s, u"104"_s },
        { u"country"_s, u"Norway"_s }, { u"original_language"_s, u"Norwegian"_s },
        { u"color"_s, u"Color"_s }, { u"original_sound"_s, u"Dolby, DTS"_s } };
    QCOMPARE(run.json, expected);
}

void TestWebTool::extractName()
{
    const Run run = runTool({ u"extract-name"_s, fixture("name_raw.html") });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.json.value(u"real_name"_s).toString(), u"Hedda Marit Quillfeather"_s);
    QCOMPARE(run.json.value(u"birth_date"_s).toString(), u"March 3, 1950"_s);
    QCOMPARE(run.json.value(u"birth_place"_s).toString(), u"Anytown, Norway"_s);
    const QJsonArray films = run.json.value(u"films"_s).toArray();
    QCOMPARE(films.size(), 6);
    // Without the C++ escapes the expected text is %Night Train\$1961\=Eve.
    QCOMPARE(films.first().toString(), u"%Night Train\\$1961\\=Eve"_s);
}

void TestWebTool::results_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("links");
    // The links carry the title with its leading article moved behind a comma and spaces as +:
    // "The Lantern Keeper (1987)" pairs with "Lantern+Keeper,+The+(1987)".
    QTest::newRow("title search") << fixture("search_title.html") << u"T"_s
                                  << QStringList { u"The Lantern Keeper (1987)"_s,
                                         u"The Lantern Keeper (1987) (TV)"_s }
                                  << QStringList { u"Lantern+Keeper,+The+(1987)"_s,
                                         u"Lantern+Keeper,+The+(1987)+(TV)"_s };
    QTest::newRow("title direct hit")
        << fixture("title_raw.html") << u"T"_s << QStringList { u"Tom & Jerry #2"_s }
        << QStringList { u"\\FOUND\\"_s };
    // Here the link is the query in encoded form, with space as +, & as %26 and # as %23, whereas
    // the title hit above expects a fixed marker.
    QTest::newRow("name direct hit")
        << fixture("name_serialised.html") << u"N"_s << QStringList { u"Tom & Jerry #2"_s }
        << QStringList { u"Tom+%26+Jerry+%232"_s };
}

void TestWebTool::results()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    // The query is the same for each row, which is why both direct hits expect its text as their
    // one row.
    const Run run
        = runTool({ u"results"_s, file, u"--type"_s, type, u"--query"_s, u"Tom & Jerry #2"_s });
    QCOMPARE(run.exitCode, 0);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, links);
    QCOMPARE(run.json.value(u"rows"_s).toArray(), QJsonArray::fromStringList(rows));
    QCOMPARE(run.json.value(u"links"_s).toArray(), QJsonArray::fromStringList(links));
}

void TestWebTool::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("missing page") << QStringList { u"extract-name"_s, u"/nonexistent/page.html"_s }
                                  << 1;
    // --row takes x as its value, so no page is left and the run must end as a usage error.
    QTest::newRow("no page") << QStringList { u"extract-title"_s, u"--row"_s, u"x"_s } << 2;
    QTest::newRow("bad type") << QStringList { u"results"_s, fixture("search_title.html"),
        u"--type"_s, u"X"_s, u"--query"_s, u"x"_s }
                              << 2;
}

void TestWebTool::errors()
{
    QFETCH(QStringList, args);
    const Run run = runTool(args);
    QTEST(run.exitCode, "exitCode");
    // Only the presence of a message is checked, so its wording can change without breaking the
    // test.
    QVERIFY(!run.err.isEmpty());
}

QTEST_GUILESS_MAIN(TestWebTool)
#include "tst_webtool.moc"
