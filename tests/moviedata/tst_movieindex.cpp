#include "DatasetFixture.h"

#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"
#include "moviedata/SearchText.h"
#include "moviedata/SqliteDb.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QStringList rows(const Result<QList<SourceEntry>> &entries)
{
    QStringList out;
    for (const SourceEntry &e : entries.value())
        out.append(e.id + u'\t' + e.row);
    return out;
}

QFile::OpenMode writeMode()
{
    return QIODevice::WriteOnly | QIODevice::Truncate;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(writeMode()));
    f.write(data);
}

} // namespace

class TestMovieIndex : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_data;
    QString m_index;
    MovieIndex m_movies;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_data = m_dir.filePath(u"data"_s);
        QVERIFY(QDir().mkpath(m_data));
        DatasetFixture::writeAll(m_data);
        m_index = m_dir.filePath(u"index/movies.sqlite"_s);
        QStringList seen;
        IndexBuildControl control;
        control.progress = [&](double done, const QString &file) {
            QVERIFY(done >= 0 && done <= 1);
            seen.append(file);
        };
        const Result<IndexBuildReport> report = BuildMovieIndex(m_data, m_index, control);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report->titles, 11); // twelve lines, one of them an episode
        QCOMPARE(report->people, 9);
        QCOMPARE(report->castRows, 9); // cast and directors of kept titles only
        QCOMPARE(report->skippedLines, 0);
        QVERIFY(!seen.isEmpty());
        QVERIFY(!QFile::exists(m_index + u".tmp"_s));
        QVERIFY(m_movies.open(m_index).ok());
    }

    void foldsForSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("accents") << u"Amélie Söderberg"_s << u"amelie soderberg"_s;
        QTest::newRow("punctuation")
            << u"  Schindler's List: Part-2!"_s << u"schindler s list part 2"_s;
        QTest::newRow("upper case") << u"NIGHT   Train"_s << u"night train"_s;
        QTest::newRow("nothing") << u" -- "_s << QString();
    }
    void foldsForSearch()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(FoldForSearch(text), folded);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(FoldForSearch(utf8.constData(), utf8.size()), folded.toUtf8());
    }

    void listsTitles_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList nightTrain { u"tt0000008\tNight Train (1999)"_s,
            u"tt0000001\tNight Train (1961)"_s, u"tt0000005\tNight Train to Paris (1964)"_s };
        // Exact titles first (most votes first among them), then the other matches by votes.
        QTest::newRow("exact first") << u"night train"_s << nightTrain;
        QTest::newRow("any case") << u"NIGHT Train"_s << nightTrain;
        QTest::newRow("any order")
            << u"train night"_s
            << QStringList { u"tt0000005\tNight Train to Paris (1964)"_s,
                   u"tt0000008\tNight Train (1999)"_s, u"tt0000001\tNight Train (1961)"_s };
        QTest::newRow("accents ignored")
            << u"AMELIE"_s << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s };
        QTest::newRow("original title")
            << u"destin fabuleux"_s << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s };
        QTest::newRow("alternative title")
            << u"Le Verger silencieux"_s
            << QStringList { u"tt0000007\tThe Quiet Orchard (1975)"_s };
        QTest::newRow("types, episodes left out")
            << u"harbour"_s
            << QStringList { u"tt0000002\tAmélie of the Harbour (2001)"_s,
                   u"tt0000003\tHarbour Lights (1998) (TV Series)"_s };
        QTest::newRow("no year") << u"dawn"_s << QStringList { u"tt0000006\tDawn (Short)"_s };
        QTest::newRow("mini series")
            << u"soderberg"_s
            << QStringList { u"tt0000011\tSöderberg Station (2010) (TV Mini Series)"_s };
        QTest::newRow("punctuation")
            << u"paper moon revisited"_s
            << QStringList { u"tt0000009\tPaper Moon, Revisited (1983)"_s };
        QTest::newRow("episode title") << u"pilot"_s << QStringList {};
        QTest::newRow("episode's alternative title") << u"pilote"_s << QStringList {};
        QTest::newRow("search syntax is text") << u"night\" OR \"dawn"_s << QStringList {};
        QTest::newRow("no words") << u" ?! "_s << QStringList {};
    }
    void listsTitles()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const Result<QList<SourceEntry>> entries = m_movies.findTitles(query);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(rows(entries), expected);
    }

    void fillsTitle_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("cast");
        QTest::addColumn<bool>("hasCast");
        QTest::newRow("full") << u"tt0000001"_s
                              << QStringList { u"director=Jane Doe, José Ramírez"_s,
                                     u"genre=Drama, War"_s, u"length=117"_s,
                                     u"original_title=Night Train"_s, u"rating=7.4"_s,
                                     u"year=1961"_s }
                              << QStringList { u"John Example [Deckard]"_s,
                                     u"Ann Example [Eve \"The Spy\", Laurent / Narrator]"_s,
                                     u"Sam Host [Himself]"_s, u"John Example []"_s }
                              << true;
        QTest::newRow("original title, cleaned characters")
            << u"tt0000002"_s
            << QStringList { u"director=Chloé Marchand"_s, u"genre=Comedy, Romance"_s,
                   u"length=122"_s, u"original_title=Le Fabuleux Destin du Port"_s, u"rating=8.1"_s,
                   u"year=2001"_s }
            << QStringList { u"Ann Example [Amélie]"_s,
                   u"Pat Player [Lord (Acting) ! King/Queen]"_s }
            << true;
        QTest::newRow("values missing") << u"tt0000005"_s
                                        << QStringList { u"original_title=Night Train to Paris"_s,
                                               u"rating=6.0"_s, u"year=1964"_s }
                                        << QStringList {} << false;
        QTest::newRow("unknown director left out")
            << u"tt0000007"_s
            << QStringList { u"director=Jane Doe"_s, u"genre=Drama"_s, u"length=98"_s,
                   u"original_title=Der stille Obstgarten"_s, u"year=1975"_s }
            << QStringList {} << false;
        QTest::newRow("nothing known")
            << u"tt0000012"_s << QStringList {} << QStringList {} << false;
    }
    void fillsTitle()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, values);
        QFETCH(QStringList, cast);
        QFETCH(bool, hasCast);
        const Result<MovieDataValues> fields = m_movies.title(id);
        QVERIFY2(fields.ok(), qPrintable(fields.error()));
        QStringList got;
        for (auto it = fields->values.cbegin(); it != fields->values.cend(); ++it)
            got.append(it.key() + u'=' + it.value());
        QCOMPARE(got, values);
        QCOMPARE(fields->cast.has_value(), hasCast);
        if (hasCast)
            QCOMPARE(*fields->cast, cast);
    }

    void refusesUnknownTitles()
    {
        for (const QString &id : { u"tt0000004"_s, u"tt9999999"_s, u"nm0000001"_s, u"tt"_s }) {
            const Result<MovieDataValues> fields = m_movies.title(id);
            QVERIFY(!fields.ok());
            QVERIFY(fields.error().contains(id));
        }
    }

    void listsPeople_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("namesakes told apart")
            << u"john example"_s
            << QStringList {
                   u"nm0000005\tJohn Example (1931) - Night Train (1961), Night Train (1999)"_s,
                   u"nm0000008\tJohn Example (1975) - Night Train to Paris (1964)"_s
               };
        QTest::newRow("one word")
            << u"EXAMPLE"_s
            << QStringList {
                   u"nm0000005\tJohn Example (1931) - Night Train (1961), Night Train (1999)"_s,
                   u"nm0000006\tAnn Example (1950) - Amélie of the Harbour (2001), Night Train (1961)"_s,
                   u"nm0000008\tJohn Example (1975) - Night Train to Paris (1964)"_s
               };
        QTest::newRow("accents, no year")
            << u"jose RAMIREZ"_s << QStringList { u"nm0000002\tJosé Ramírez"_s };
        QTest::newRow("nobody") << u"nobody here"_s << QStringList {};
    }
    void listsPeople()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const Result<QList<SourceEntry>> entries = m_movies.findPeople(query);
        QVERIFY2(entries.ok(), qPrintable(entries.error()));
        QCOMPARE(rows(entries), expected);
    }

    void fillsPerson_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QStringList>("films");
        QTest::newRow("actor, newest first") << u"nm0000005"_s << u"1931"_s
                                             << QStringList { u"%Night Train\\$1999\\=Conductor"_s,
                                                    u"%Night Train\\$1961\\=Deckard"_s };
        QTest::newRow("several characters")
            << u"nm0000006"_s << u"1950"_s
            << QStringList { u"%Amélie of the Harbour\\$2001\\=Amélie"_s,
                   u"%Night Train\\$1999\\=Eve"_s,
                   u"%Night Train\\$1961\\=Eve \"The Spy\", Laurent / Narrator"_s };
        QTest::newRow("director") << u"nm0000001"_s << u"1920"_s
                                  << QStringList { u"%Night Train\\$1961"_s };
        QTest::newRow("no birth year")
            << u"nm0000007"_s << QString() << QStringList { u"%Night Train\\$1961\\=Himself"_s };
        QTest::newRow("no credits") << u"nm0000002"_s << QString() << QStringList {};
    }
    void fillsPerson()
    {
        QFETCH(QString, id);
        QFETCH(QString, birth);
        QFETCH(QStringList, films);
        const Result<PersonDataValues> fields = m_movies.person(id);
        QVERIFY2(fields.ok(), qPrintable(fields.error()));
        QCOMPARE(fields->birthDate.value_or(QString()), birth);
        QCOMPARE(fields->birthDate.has_value(), !birth.isEmpty());
        QCOMPARE(fields->films.value_or(QStringList()), films);
        QVERIFY(!fields->realName && !fields->birthPlace);
    }

    void badInputKeepsThePreviousIndex_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        enum { Remove, Truncate, Corrupt, Header };
        QTest::newRow("missing file")
            << u"title.crew.tsv.gz"_s << int(Remove) << u"title.crew.tsv.gz: the file is missing"_s;
        QTest::newRow("truncated gzip")
            << u"title.principals.tsv.gz"_s << int(Truncate) << u"title.principals.tsv.gz, line "_s;
        QTest::newRow("corrupt gzip")
            << u"title.basics.tsv.gz"_s << int(Corrupt) << u"title.basics.tsv.gz, line "_s;
        QTest::newRow("wrong header") << u"name.basics.tsv.gz"_s << int(Header)
                                      << u"name.basics.tsv.gz, line 1: not the expected header"_s;
        QTest::newRow("not gzip at all")
            << u"title.ratings.tsv.gz"_s << int(Header + 1) << u"title.ratings.tsv.gz, line 1"_s;
    }
    void badInputKeepsThePreviousIndex()
    {
        QFETCH(QString, file);
        QFETCH(int, damage);
        QFETCH(QString, message);
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        const QString path = dir.filePath(file);
        QByteArray bytes = readFile(path);
        switch (damage) {
        case 0:
            QVERIFY(QFile::remove(path));
            break;
        case 1:
            writeFile(path, bytes.left(bytes.size() / 2));
            break;
        case 2:
            for (qsizetype i = 20; i < bytes.size() - 12; i += 7)
                bytes[i] = char(bytes[i] ^ 0x5A);
            writeFile(path, bytes);
            break;
        case 3: {
            QByteArray text = DatasetFixture::plain(file.chopped(3));
            text.replace("primaryName", "name");
            QVERIFY(DatasetFixture::writeGzip(path, text));
            break;
        }
        default:
            writeFile(path, "\x1f\x8b\x08 this is not compressed data at all");
            break;
        }
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), m_index);
        QVERIFY(!report.ok());
        QVERIFY2(report.error().contains(message), qPrintable(report.error()));
        QVERIFY(!QFile::exists(m_index + u".tmp"_s));
        MovieIndex again;
        QVERIFY(again.open(m_index).ok());
        QCOMPARE(again.findTitles(u"night train"_s)->size(), 3);
    }

    void wrongColumnCountIsSkippedAndCounted()
    {
        QTemporaryDir dir;
        DatasetFixture::writeAll(dir.path());
        QByteArray basics = DatasetFixture::plain(u"title.basics.tsv"_s);
        const qsizetype second = basics.indexOf('\n') + 1;
        basics.insert(second, "tt0000099\tmovie\tBroken Line\t0\t1999\n");
        QVERIFY(DatasetFixture::writeGzip(dir.filePath(u"title.basics.tsv.gz"_s), basics));
        const QString index = dir.filePath(u"index.sqlite"_s);
        const Result<IndexBuildReport> report = BuildMovieIndex(dir.path(), index);
        QVERIFY2(report.ok(), qPrintable(report.error()));
        QCOMPARE(report->skippedLines, 1);
        QCOMPARE(report->titles, 11);
        QCOMPARE(report->warnings,
            QStringList {
                u"title.basics.tsv.gz, line 2: expected 9 columns, found 5 (line skipped)"_s });
        MovieIndex movies;
        QVERIFY(movies.open(index).ok());
        QCOMPARE(movies.findTitles(u"broken line"_s)->size(), 0);
        QCOMPARE(movies.findTitles(u"night train"_s)->size(), 3);
    }

    void cancelKeepsThePreviousIndex()
    {
        std::atomic<bool> cancel { true };
        IndexBuildControl control;
        control.cancel = &cancel;
        const Result<IndexBuildReport> report = BuildMovieIndex(m_data, m_index, control);
        QVERIFY(!report.ok());
        QVERIFY(report.error().contains(u"cancelled"_s));
        MovieIndex again;
        QVERIFY(again.open(m_index).ok());
        QCOMPARE(again.findTitles(u"dawn"_s)->size(), 1);
    }

    void refusesFilesThatAreNoIndex()
    {
        QTemporaryDir dir;
        MovieIndex movies;
        const QString missing = dir.filePath(u"none.sqlite"_s);
        QVERIFY(movies.open(missing).error().contains(missing));
        const QString other = dir.filePath(u"other.sqlite"_s);
        writeFile(other, "not a database, just text");
        QVERIFY(!movies.open(other).ok());
        QVERIFY(!movies.findTitles(u"night"_s).ok());
        QVERIFY(!movies.findPeople(u"example"_s).ok());
        // An index of an older layout asks for a new build instead of failing its searches.
        const QString older = dir.filePath(u"older.sqlite"_s);
        QVERIFY(QFile::copy(m_index, older));
        {
            SqliteDb db;
            QVERIFY(db.open(older, false).ok());
            QVERIFY(db.exec("PRAGMA user_version = 1").ok());
        }
        QCOMPARE(movies.open(older).error(),
            older
                + u": the movie index was built by another version of the program; build it "
                  "again"_s);
        QVERIFY(!movies.findTitles(u"night"_s).ok());
    }
};

QTEST_GUILESS_MAIN(TestMovieIndex)
#include "tst_movieindex.moc"
