/*
 * Runs the export command of reeldex-tool and judges it from outside, by exit code, output streams
 * and the file it leaves. Each test passes a catalogue, a destination in a fresh TempProgram
 * folder and the options, then compares bytes with the expected files or picks titles out of them.
 * Refused runs start with a file already at the destination, so its unchanged bytes show that
 * nothing was written.
 */
#include "ExportTestData.h"
#include "support/ToolRun.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// reeldex-tool export with these arguments.
ToolRun tool(const QStringList &args)
{
    return runReeldexTool(QStringList { u"export"_s } + args);
}

} // namespace

class TestExportTool : public QObject
{
    Q_OBJECT

private slots:
    // The tool writes the same files as the window for the whole catalogue, in its encoding:
    // the movie tree of the UTF-8 catalogue lists its six records, a hand-edited line and the
    // second copy of a key among them.
    void exportsEachKind_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        // The flag selects both the catalogue and the record count in the tool's message, so it
        // must agree with the expected file of the row.
        QTest::newRow("text") << false << u"text"_s << u"expected.txt"_s;
        QTest::newRow("html") << false << u"html"_s << u"expected.html"_s;
        QTest::newRow("xml") << false << u"xml"_s << u"expected.xml"_s;
        QTest::newRow("utf-8 text") << true << u"text"_s << u"expected-utf8.txt"_s;
        QTest::newRow("utf-8 xml") << true << u"xml"_s << u"expected-utf8.xml"_s;
        QTest::newRow("utf-8 csv") << true << u"csv"_s << u"expected-utf8.csv"_s;
    }
    void exportsEachKind()
    {
        QFETCH(bool, utf8);
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        TempProgram dir;
        const ToolRun r
            = tool({ utf8 ? ExportTestData::utf8Catalogue() : ExportTestData::catalogue(),
                dir.path(u"out"_s), u"--kind"_s, kind });
        QCOMPARE(r.exitCode, 0);
        // The whole of standard output is compared, so any further line printed there would fail
        // the test.
        QCOMPARE(r.out,
            utf8 ? QByteArray("Data exported (6 record)\n")
                 : QByteArray("Data exported (8 record)\n"));
        QCOMPARE(dir.read(u"out"_s), ExportTestData::expected(expected));
    }

    // The filters list what the movie tree would list under them.
    void filters_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArrayList>("titles");
        // Zorro comes before alien because the list is sorted by character codes, Z being 0x5A and
        // a 0x61. The two equal titles are both expected.
        QTest::newRow("support, any case")
            << QStringList({ u"--support"_s, u"dvd"_s })
            << QByteArrayList({ "Zorro Returns", "Zorro Returns", "alien harvest" });
        // Case is ignored and part of the title is enough: "TOM &" finds Tom & Jerry Forever.
        QTest::newRow("title") << QStringList({ u"--title"_s, u"TOM &"_s })
                               << QByteArrayList({ "Tom & Jerry Forever" });
        QTest::newRow("lent") << QStringList({ u"--lent"_s })
                              << QByteArrayList({ "alien harvest" });
    }
    void filters()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArrayList, titles);
        TempProgram dir;
        const ToolRun r = tool(QStringList { ExportTestData::catalogue(), dir.path(u"out.txt"_s),
                                   u"--kind"_s, u"text"_s }
            + options);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "Data exported (" + QByteArray::number(titles.size()) + " record)\n");
        // The records follow the six header lines; the title column is characters 12 to 56.
        QByteArrayList got;
        const QByteArrayList lines = dir.read(u"out.txt"_s).split('\n');
        // The final line end makes split return an empty last piece, so 7 pieces are not records:
        // six header lines and that one. Three records give 10 pieces, of which mid(6, 3) takes
        // the right ones.
        for (const QByteArray &line : lines.mid(6, lines.size() - 7))
            got.append(line.mid(11, 45).trimmed());
        QCOMPARE(got, titles);
    }

    void htmlFontSize()
    {
        TempProgram dir;
        const ToolRun r = tool({ ExportTestData::catalogue(), dir.path(u"out.html"_s), u"--kind"_s,
            u"html"_s, u"--font"_s, u"1"_s });
        QCOMPARE(r.exitCode, 0);
        // 40 tags in all: five for each of the eight records that the whole catalogue lists.
        QCOMPARE(dir.read(u"out.html"_s).count("<font size=1>"), 8 * 5);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        // Exit code 2 stands for arguments the tool does not accept, 1 for a well-formed command
        // that cannot be carried out, such as a filter that matches nothing.
        QTest::newRow("no kind") << QStringList() << 2;
        QTest::newRow("unknown kind") << QStringList({ u"--kind"_s, u"pdf"_s }) << 2;
        QTest::newRow("font out of range")
            << QStringList({ u"--kind"_s, u"html"_s, u"--font"_s, u"6"_s }) << 2;
        // Each filter is accepted alone, as the filters test shows; it is the pair that is
        // refused.
        QTest::newRow("two filters")
            << QStringList({ u"--kind"_s, u"xml"_s, u"--lent"_s, u"--support"_s, u"DVD"_s }) << 2;
        QTest::newRow("nothing listed")
            << QStringList({ u"--kind"_s, u"xml"_s, u"--support"_s, u"LD"_s }) << 1;
    }
    void refusals()
    {
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        TempProgram dir;
        dir.write(u"out"_s, "kept\r\n");
        const ToolRun r
            = tool(QStringList { ExportTestData::catalogue(), dir.path(u"out"_s) } + options);
        QCOMPARE(r.exitCode, exitCode);
        // The reason for a refusal goes to standard error, leaving the exit code for scripts to
        // test.
        QVERIFY(!r.err.isEmpty());
        QCOMPARE(dir.read(u"out"_s), QByteArray("kept\r\n"));
    }

    // The export never replaces the catalogue it lists.
    void catalogueIsNeverTheDestination()
    {
        TempProgram dir;
        const QByteArray movies = readFile(ExportTestData::catalogue());
        dir.write(u"m.db"_s, movies);
        // The same path serves as source and destination, the plainest way to overwrite a
        // catalogue by mistake.
        const ToolRun r
            = tool({ dir.path(u"m.db"_s), dir.path(u"m.db"_s), u"--kind"_s, u"text"_s });
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("must not replace"), r.err.constData());
        QCOMPARE(dir.read(u"m.db"_s), movies);
    }

    void unwritableDestinationKeepsTheFile()
    {
        TempProgram dir;
        dir.write(u"out"_s, "kept\r\n");
        // The folder stays writable, so the refusal has to come from the mode of the file itself.
        QVERIFY(QFile::setPermissions(dir.path(u"out"_s), QFile::ReadOwner));
        const ToolRun r
            = tool({ ExportTestData::catalogue(), dir.path(u"out"_s), u"--kind"_s, u"text"_s });
        QCOMPARE(r.exitCode, 1);
        // The stream is captured as raw bytes, so the path is converted to the local encoding
        // before the search.
        QVERIFY(r.err.contains(dir.path(u"out"_s).toLocal8Bit()));
        QCOMPARE(dir.read(u"out"_s), QByteArray("kept\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestExportTool)
#include "tst_exporttool.moc"
