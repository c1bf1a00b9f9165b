/*
 * Drives the command line tool with argument lists and checks its exit code, output and error
 * text. The invented dataset is written as gzip files and built once into an index that the later
 * queries share, so the build has to come first and the other tests must leave the index intact.
 * The checks rest on three exit codes: 0 for success, 1 when the work fails or finds nothing, 2
 * for a wrongly formed command. Bad calls come from a table of rows, while one test holds the
 * index's lock to make a second build give up.
 */
#include "DatasetFixture.h"
#include "support/ToolRun.h"

#include "moviedata/MovieIndexBuild.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestIndexTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Empty until initTestCase() sets it; tool() adds it to every call it makes.
    QString m_index;

    ToolRun tool(QStringList args) { return runReeldexTool(args << u"--index"_s << m_index); }

private slots:
    void initTestCase()
    {
        DatasetFixture::writeAll(m_dir.path());
        m_index = m_dir.filePath(u"movies.sqlite"_s);
        const ToolRun run = tool({ u"index"_s, u"build"_s, m_dir.path() });
        QCOMPARE(run.exitCode, 0);
        // The counts belong to the fixture rows, so adding a row there means changing them here
        // and in the window test.
        QVERIFY(run.err.contains("11 titles, 9 people, 9 credits, 0 lines skipped"));
    }

    void listsRows()
    {
        ToolRun run = tool({ u"index"_s, u"titles"_s, u"Night Train"_s });
        QCOMPARE(run.exitCode, 0);
        // The ids 8, 1, 5 show the order: exact titles first, the newer year before the older,
        // then the longer title that merely begins with the searched words.
        QCOMPARE(run.out,
            QByteArray("tt0000008\tNight Train (1999)\ntt0000001\tNight Train (1961)\n"
                       "tt0000005\tNight Train to Paris (1964)\n"));
        run = tool({ u"index"_s, u"names"_s, u"josé"_s });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, "nm0000002\tJosé Ramírez\n");
        run = tool({ u"index"_s, u"titles"_s, u"no such title"_s });
        // Finding nothing is told by the exit code alone, with no output, so a script need not
        // read any text.
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
    }

    void printsEditorValues()
    {
        ToolRun run = tool({ u"index"_s, u"title"_s, u"tt0000005"_s, u"--json"_s });
        QCOMPARE(run.exitCode, 0);
        // The whole object is compared, so a value the index lacks must be left out and not given
        // as an empty text.
        QCOMPARE(QJsonDocument::fromJson(run.out).object(),
            (QJsonObject { { u"original_title"_s, u"Night Train to Paris"_s },
                { u"year"_s, u"1964"_s }, { u"rating"_s, u"6.0"_s } }));
        run = tool({ u"index"_s, u"title"_s, u"tt0000002"_s, u"--json"_s });
        QCOMPARE(QJsonDocument::fromJson(run.out).object().value(u"cast"_s).toArray(),
            (QJsonArray {
                u"Ann Example [Amélie]"_s, u"Pat Player [Lord (Acting) ! King/Queen]"_s }));
        run = tool({ u"index"_s, u"name"_s, u"nm0000005"_s, u"--json"_s });
        QCOMPARE(run.exitCode, 0);
        // The doubled backslashes are C++ escapes: the first entry reads %Night
        // Train\$1999\=Conductor, with title, year and role in turn.
        QCOMPARE(QJsonDocument::fromJson(run.out).object(),
            (QJsonObject { { u"birth_date"_s, u"1931"_s },
                { u"films"_s,
                    QJsonArray { u"%Night Train\\$1999\\=Conductor"_s,
                        u"%Night Train\\$1961\\=Deckard"_s } } }));
    }

    void extractsSavedPages()
    {
        // Called without tool(), because reading a saved page needs no index.
        const ToolRun run = runReeldexTool({ u"extract-saved"_s,
            QStringLiteral(REELDEX_FIXTURES "/moviedata/pages/person.html"), u"--json"_s });
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.out).object(),
            (QJsonObject { { u"kind"_s, u"person"_s }, { u"birth_date"_s, u"March 3, 1950"_s },
                { u"birth_place"_s, u"Anytown, Utopia"_s } }));
    }

    // A build while another one writes the same index stops at once with exit code 1 and
    // leaves the index as it was.
    void buildStopsWhileAnotherRuns()
    {
        // A flock() lock belongs to the opened file, so this descriptor conflicts with the one the
        // tool opens. Closing it releases the lock.
        const int other = ::open(QFile::encodeName(MovieIndexLockPath(m_index)).constData(),
            O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
        const ToolRun run = tool({ u"index"_s, u"build"_s, m_dir.path() });
        ::close(other);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(": the movie index is being built by another program; try "
                                  "again when it has finished."),
            run.err.constData());
        QCOMPARE(tool({ u"index"_s, u"titles"_s, u"Night Train"_s }).exitCode, 0);
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("no subcommand") << QStringList { u"index"_s } << 2 << QByteArray("usage");
        QTest::newRow("unknown subcommand")
            << QStringList { u"index"_s, u"drop"_s } << 2 << QByteArray("unknown index command");
        QTest::newRow("title without --json")
            << QStringList { u"index"_s, u"title"_s, u"tt0000001"_s } << 2 << QByteArray("--json");
        // Brings its own index path, which failures() must leave alone.
        QTest::newRow("missing index") << QStringList {
            u"index"_s, u"titles"_s, u"night"_s, u"--index"_s, u"/nonexistent/x.sqlite"_s
        } << 1 << QByteArray("/nonexistent/x.sqlite: no movie index has been built");
        QTest::newRow("missing folder") << QStringList { u"index"_s, u"build"_s, u"/nonexistent"_s }
                                        << 1 << QByteArray("the file is missing");
        QTest::newRow("unknown title") << QStringList { u"index"_s, u"title"_s, u"tt0000004"_s,
            u"--json"_s } << 1 << QByteArray("no title tt0000004");
        QTest::newRow("saved page missing")
            << QStringList { u"extract-saved"_s, u"/nonexistent/page.html"_s, u"--json"_s } << 1
            << QByteArray("/nonexistent/page.html");
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, message);
        // Adds the shared index just to index commands that name none. The "missing index" row
        // keeps its own path, and the saved page row gets no index at all.
        if (!args.contains(u"--index"_s) && args.first() == u"index")
            args << u"--index"_s << m_index;
        const ToolRun run = runReeldexTool(args);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message), run.err.constData());
    }
};

// The tool's tests show no windows, so a plain QCoreApplication is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestIndexTool)
#include "tst_indextool.moc"
