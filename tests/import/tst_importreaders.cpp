#include "import/ImportRun.h"
#include "import/XmlImport.h"
#include "support/Fixtures.h"
#include "support/TempProgram.h"
#include "support/ZipFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <tuple>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList records(const ImportData &data)
{
    QStringList lines;
    for (const ImportedMovie &m : data.movies)
        lines.append(m.text());
    return lines;
}

// A record line with these values at these indexes and every other field empty.
QString rec(const QList<std::pair<int, QString>> &values)
{
    QStringList fields(MovieField::Count);
    for (const auto &[index, value] : values)
        fields[index] = value;
    return fields.join(u'|');
}

QString dropped(const ImportData &data)
{
    QStringList parts;
    for (auto it = data.dropped.cbegin(); it != data.dropped.cend(); ++it)
        parts.append(it.key() + u' ' + QString::number(it.value()));
    return parts.join(u", "_s);
}

// What a reader counted beside the records: dropped values, values their field cannot hold,
// entries that are not movies, and the IMDb ids of the movies.
QString counts(const ImportData &data)
{
    const auto join = [](const QMap<QString, qsizetype> &map) {
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append(it.key() + u' ' + QString::number(it.value()));
        return parts.join(u", "_s);
    };
    QStringList ids;
    for (const ImportedMovie &m : data.movies)
        ids.append(QString::number(m.imdb));
    return u"dropped: "_s + join(data.dropped) + u"; unstored: "_s + join(data.unstored)
        + u"; other types: "_s + join(data.otherTypes) + u"; ids: "_s + ids.join(u' ');
}

// `inner` wrapped in `levels` elements named `name`, on one line.
QByteArray nested(const QByteArray &name, int levels, const QByteArray &inner = "x")
{
    return QByteArray("<" + name + ">").repeated(levels) + inner
        + QByteArray("</" + name + ">").repeated(levels);
}

// UTF-16LE with its mark; `units` may hold lone surrogates, which an encoder would not write.
QByteArray utf16le(const QList<char16_t> &units)
{
    QByteArray bytes("\xFF\xFE");
    for (const char16_t u : units) {
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    return bytes;
}

QList<char16_t> unitsOf(const QString &text)
{
    QList<char16_t> units;
    for (const QChar c : text)
        units.append(c.unicode());
    return units;
}

const QStringList TellicoRecords {
    u"DVD|The Quiet Harbour||Anne Lemaire||104||Drama, Mystery|French|1987||"
    "Paul Verdier [The Keeper]\\Lise Marchal||A keeper waits.<BR>He waits more.|France, Belgium"
    "||||PG (USA)||||||Marta Oller|2026-03-14"_s,
    u"Blu-ray|Rain & Steel||||95||||2004||Jon Brisk [Pilot (Red)]||||||||||||||"_s,
};

} // namespace

class TestImportReaders : public QObject
{
    Q_OBJECT

private slots:
    // Each sample file (written here from the formats' documentation) gives exactly these
    // records, and counts the values that have no field.
    void samples_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("tellico xml") << u"tellico.xml"_s << TellicoRecords << u"studios 1"_s;
        QTest::newRow("tellico zip") << u"tellico.tc"_s << TellicoRecords << u"studios 1"_s;
        QTest::newRow("gcstar")
            << u"gcstar.gcs"_s
            << QStringList {
                   u"VHS|Northern Lights Over Tarn|Nordlys over Tarn|Kari Holm||125||"
                   "Drama, Adventure||1999||Ingrid Sol [Elin]\\Maja Fjell [Tove]||"
                   "Two sisters cross a frozen lake.|Norway|||||||||||"_s,
                   u"LD|Copper Street||Sam Ortiz||88||||2011||Ray Dunn|||||||||||||"
                   "Tom Reyes|05/01/2026"_s,
               }
            << u"age 1, comment 1, rating 1, seen 1"_s;
        QTest::newRow("ant movie catalog")
            << u"amc.xml"_s
            << QStringList {
                   u"DivX|The Slow Road|La Voie Lente|Lou Pernet||97||Comedy, Road movie|French|"
                   "1993|8|Jean Tallis [Marc]\\Odile Fer [Sophie, the aunt]\\Bert Lomme||"
                   "Marc drives<BR>south to S\u00e8te.|France||||||Box 3|1|1200|MP3||"_s,
                   u"DVD|Glass Orchard|Glass Orchard|||110||||2002|||||||||||||||Nina Park|"_s,
               }
            << u"AudioBitrate 1, Framerate 1, Producer 1, Resolution 1, Size 1, Subtitles 1, "
               "VideoFormat 1"_s;
    }
    void samples()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QFETCH(QString, dropped);
        const QString path = fixturePath(u"import/"_s + file);
        const auto data = ReadCollection(path, DetectImportFormat(path));
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()), expected);
        QCOMPARE(::dropped(data.value()), dropped);
    }

    // CSV: quoting, separators, encodings and the column guesses.
    void csv_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separator"); // forced; "" detects
        QTest::addColumn<QStringList>("mapping"); // COLUMN=FIELD
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("layout"); // separator, encoding, fields of the columns
        QTest::newRow("utf-8 mark, quotes, commas, line breaks, guessed names")
            << QByteArray("\xEF\xBB\xBFTitle,Year,Format,Actors,Notes\r\n"
                          "\"Tea, Then Rain\",\"1999-02-01\",dvd,\"Al Ward (Tom), Bo Lee\",x\r\n"
                          "\"Say \"\"When\"\"\",2001,Blu-ray,,\r\n"
                          "\"Two\r\nLines\",,VHS,Cy Marr [Host],\r\n")
            << QString() << QStringList()
            << QStringList { rec({ { 0, u"DVD"_s }, { 1, u"Tea, Then Rain"_s }, { 9, u"1999"_s },
                                 { 11, u"Al Ward [Tom]\\Bo Lee"_s } }),
                   rec({ { 0, u"Blu-ray"_s }, { 1, u"Say \"When\""_s }, { 9, u"2001"_s } }),
                   rec({ { 0, u"VHS"_s }, { 1, u"Two<BR>Lines"_s }, { 11, u"Cy Marr [Host]"_s } }) }
            << u", UTF-8 1 9 0 11 -1"_s;
        QTest::newRow("windows-1252, semicolons, a column skipped")
            << QByteArray("Movie;Support;Director;Runtime\n"
                          "Caf\xE9 Noir;DivX;\"Lamb; Rey\";1:40\n")
            << QString() << QStringList { u"Director="_s }
            << QStringList { rec(
                   { { 0, u"DivX"_s }, { 1, u"Caf\u00e9 Noir"_s }, { 5, u"100"_s } }) }
            << u"; Windows-1252 1 0 -1 5"_s;
        QTest::newRow("tabs, own field names taken as written, mapping")
            << QByteArray("support\tmovie\tyear\tcast\tShelf\n"
                          "dvd\tNo, Really\tabout 1990\tSmith, Jo [Ann]\\Kay\tB4\n")
            << QString() << QStringList { u"Shelf=cd_label"_s }
            << QStringList { rec({ { 0, u"dvd"_s }, { 1, u"No, Really"_s }, { 9, u"about 1990"_s },
                   { 11, u"Smith, Jo [Ann]\\Kay"_s }, { 20, u"B4"_s } }) }
            << u"\t UTF-8 0 1 9 11 20"_s;
        QTest::newRow("cleaning: separators replaced, entities read except in own columns")
            << QByteArray(
                   "Title,cd_label,Actors,Format\n"
                   "\" A\\B [c] | d^e &amp;amp; f \",C &amp; D,\"E &amp; F (G &amp; H); I\",DVD\n")
            << QString() << QStringList()
            << QStringList { rec({ { 0, u"DVD"_s }, { 1, u"A/B (c) ! d*e &amp; f"_s },
                   { 11, u"E & F [G & H]\\I"_s }, { 20, u"C &amp; D"_s } }) }
            << u", UTF-8 1 20 11 0"_s;
        // White space of any script is trimmed as text is; a medium that folds to a support's
        // name is that support; a file with the mark keeps an undecodable byte as U+FFFD.
        QTest::newRow("other white space, folded medium, a broken byte")
            << QByteArray("\xEF\xBB\xBFTitle,Format,Actors,Year,Runtime\n"
                          "\xE3\x80\x80T\xC5\x8Dky\xC5\x8D\xC2\xA0,\xE2\x80\x83\xC5\xBFvcd,"
                          "\"\xC3\x85sa (\xC3\x84rla)\xC2\xA0, \xE6\x9D\xB1 (\xE8\xA5\xBF)\","
                          "c.\xC2\xA0"
                          "1999,1h 52m\n"
                          "Bad\xFF,DVD,,,\n")
            << QString() << QStringList()
            << QStringList { rec({ { 0, u"SVCD"_s }, { 1, u"T\u014dky\u014d"_s }, { 5, u"112"_s },
                                 { 9, u"1999"_s },
                                 { 11, u"\u00c5sa [\u00c4rla]\\\u6771 [\u897f]"_s } }),
                   rec({ { 0, u"DVD"_s }, { 1, u"Bad\ufffd"_s } }) }
            << u", UTF-8 1 0 11 9 5"_s;
        QTest::newRow("own cast items with other white space")
            << QByteArray("support,movie,cast\nDVD,X,\xC2\xA0"
                          "Ann [Bo]\\Cy\xE3\x80\x80\n")
            << QString() << QStringList()
            << QStringList { rec({ { 0, u"DVD"_s }, { 1, u"X"_s }, { 11, u"Ann [Bo]\\Cy"_s } }) }
            << u", UTF-8 0 1 11"_s;
        // The file is read in blocks of 1 MiB: the two bytes of "\u00e9" stand on both sides of
        // the first block's end and still count as UTF-8.
        const qsizetype pad = (1 << 20) - 7;
        QTest::newRow("utf-8 sequence across blocks")
            << QByteArray("Title\n" + QByteArray(pad, 'a') + "\xC3\xA9\n") << QString()
            << QStringList() << QStringList { rec({ { 1, QString(pad, u'a') + u"\u00e9"_s } }) }
            << u", UTF-8 1"_s;
        // Without the mark the encoding is decided over the whole file: characters of three
        // and four bytes cut by the end of the first block still make it UTF-8.
        for (const auto &[name, character, cut] :
            { std::tuple { "three bytes cut after two", u"\u4e03"_s, 2 },
                std::tuple { "four bytes cut after one", u"\U0001F3AC"_s, 1 },
                std::tuple { "four bytes cut after three", u"\U0001F3AC"_s, 3 } }) {
            const qsizetype before = (1 << 20) - 6 - cut;
            QTest::newRow(name) << QByteArray(
                "Title\n" + QByteArray(before, 'a') + character.toUtf8() + "\n")
                                << QString() << QStringList()
                                << QStringList { rec({ { 1, QString(before, u'a') + character } }) }
                                << u", UTF-8 1"_s;
        }
        QTest::newRow("cr line ends, a quoted field holding one")
            << QByteArray("Title,Format\r\"A\rB\",DVD\rC,VHS\r\rD,LD") << QString() << QStringList()
            << QStringList { rec({ { 0, u"DVD"_s }, { 1, u"A<BR>B"_s } }),
                   rec({ { 0, u"VHS"_s }, { 1, u"C"_s } }), rec({ { 0, u"LD"_s }, { 1, u"D"_s } }) }
            << u", UTF-8 1 0"_s;
        QTest::newRow("line ends mixed")
            << QByteArray("Title,Format\r\nA,DVD\rB,VHS\nC,LD\r\n") << QString() << QStringList()
            << QStringList { rec({ { 0, u"DVD"_s }, { 1, u"A"_s } }),
                   rec({ { 0, u"VHS"_s }, { 1, u"B"_s } }), rec({ { 0, u"LD"_s }, { 1, u"C"_s } }) }
            << u", UTF-8 1 0"_s;
        QTest::newRow("separator chosen over the detected one")
            << QByteArray("Title;Notes, more, words\nA;x, y, z\n") << u";"_s << QStringList()
            << QStringList { rec({ { 1, u"A"_s } }) } << u"; UTF-8 1 -1"_s;
    }
    void csv()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        QFETCH(QStringList, mapping);
        QFETCH(QStringList, expected);
        QFETCH(QString, layout);
        CsvOptions options;
        if (!separator.isEmpty())
            options.separator = separator[0];
        for (const QString &m : mapping)
            options.mapping.insert(m.section(u'=', 0, 0), m.section(u'=', 1));
        TempProgram dir;
        writeFile(dir.path(u"in.csv"_s), bytes);
        CsvLayout used;
        const auto data = ReadCsv(dir.path(u"in.csv"_s), options, &used);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()), expected);
        QString seen = QString(used.separator) + u' ' + used.encoding;
        for (int f : used.fields)
            seen += u' ' + QString::number(f);
        QCOMPARE(seen, layout);
    }

    // Files as the services and programs write them, recognised by their columns or root and
    // read to exactly these records.
    void realShapes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("counts");
        namespace F = MovieField;
        QTest::newRow("imdb ratings, dataset title types")
            << u"ratings.csv"_s
            << QByteArray("Const,Your Rating,Date Rated,Title,Original Title,URL,Title Type,"
                          "IMDb Rating,Runtime (mins),Year,Genres,Num Votes,Release Date,"
                          "Directors\r\n"
                          "tt0069293,9,2024-01-05,Solaris,Solyaris,"
                          "https://www.imdb.com/title/tt0069293/,movie,8.0,167,1972,"
                          "\"Drama, Mystery, Sci-Fi\",98231,1972-03-20,Andrei Tarkovsky\r\n"
                          "tt0903747,10,2024-01-06,Breaking Bad,Breaking Bad,"
                          "https://www.imdb.com/title/tt0903747/,tvSeries,9.5,45,2008,"
                          "\"Crime, Drama\",2100000,2008-01-20,\r\n"
                          "tt0307479,7,2024-02-01,Solaris,Solaris,"
                          "https://www.imdb.com/title/tt0307479/,movie,6.2,99,2002,"
                          "\"Drama, Romance\",92000,2002-11-27,Steven Soderbergh\r\n"
                          "tt1234567,6,2024-02-02,Pilot,Pilot,"
                          "https://www.imdb.com/title/tt1234567/,tvEpisode,7.0,50,2010,,"
                          "100,2010-01-01,\r\n")
            << QStringList { rec({ { F::Movie, u"Solaris"_s }, { F::OriginalTitle, u"Solyaris"_s },
                                 { F::Director, u"Andrei Tarkovsky"_s }, { F::Length, u"167"_s },
                                 { F::Genre, u"Drama, Mystery, Sci-Fi"_s }, { F::Year, u"1972"_s },
                                 { F::Rating, u"8.0"_s } }),
                   rec({ { F::Movie, u"Solaris"_s }, { F::OriginalTitle, u"Solaris"_s },
                       { F::Director, u"Steven Soderbergh"_s }, { F::Length, u"99"_s },
                       { F::Genre, u"Drama, Romance"_s }, { F::Year, u"2002"_s },
                       { F::Rating, u"6.2"_s } }) }
            << u"dropped: Date Rated 2, Num Votes 2, Release Date 2, Your Rating 2; unstored: ; "
               "other types: tvEpisode 1, tvSeries 1; ids: 69293 307479"_s;
        QTest::newRow("older imdb list, windows-1252, spelled-out types, no original title")
            << u"list.csv"_s
            << QByteArray("Position,Const,Created,Modified,Description,Title,URL,Title Type,"
                          "IMDb Rating,Runtime (mins),Year,Genres,Num Votes,Release Date,"
                          "Directors\n"
                          "1,tt0211915,2015-03-01,2015-03-01,Paris!,Am\xE9lie,"
                          "http://www.imdb.com/title/tt0211915/,Movie,8.3,122,2001,"
                          "\"Comedy, Romance\",700000,2001-04-25,Jean-Pierre Jeunet\n"
                          "2,tt0108778,2015-03-01,2015-03-01,,Friends,"
                          "http://www.imdb.com/title/tt0108778/,TV Series,8.9,22,1994,Comedy,"
                          "900000,1994-09-22,\n"
                          "3,tt0120338,2015-03-02,2015-03-02,,TV Special Night,"
                          "http://www.imdb.com/title/tt0120338/,TV Movie,6.0,90,1998,,10,,\n")
            << QStringList { rec({ { F::Movie, u"Am\u00e9lie"_s },
                                 { F::Director, u"Jean-Pierre Jeunet"_s }, { F::Length, u"122"_s },
                                 { F::Genre, u"Comedy, Romance"_s }, { F::Year, u"2001"_s },
                                 { F::Rating, u"8.3"_s } }),
                   rec({ { F::Movie, u"TV Special Night"_s }, { F::Length, u"90"_s },
                       { F::Year, u"1998"_s }, { F::Rating, u"6.0"_s } }) }
            << u"dropped: Created 2, Description 1, Modified 2, Num Votes 2, Position 2, "
               "Release Date 1; unstored: ; other types: TV Series 1; ids: 211915 120338"_s;
        QTest::newRow("letterboxd diary, a rewatch is one film")
            << u"diary.csv"_s
            << QByteArray("Date,Name,Year,Letterboxd URI,Rating,Rewatch,Tags,Watched Date\n"
                          "2024-01-02,\"Paris, Texas\",1984,https://boxd.it/1a,4.5,,,2024-01-01\n"
                          "2024-03-02,\"Paris, Texas\",1984,https://boxd.it/1b,5,Yes,"
                          "\"cinema, 35mm\",2024-03-01\n"
                          "2024-03-05,Solaris,1972,https://boxd.it/1c,,,,2024-03-04\n")
            << QStringList { rec({ { F::Movie, u"Paris, Texas"_s }, { F::Year, u"1984"_s } }),
                   rec({ { F::Movie, u"Solaris"_s }, { F::Year, u"1972"_s } }) }
            << u"dropped: Date 2, Letterboxd URI 2, Rating 1, Watched Date 2; "
               "unstored: ; other types: ; ids: 0 0"_s;
        QTest::newRow("tellico csv export")
            << u"tellico.csv"_s
            << QByteArray("Title,Medium,Format,Production Year,Running Time,Plot Summary,"
                          "Color Mode,Cast,Genre\n"
                          "The Quiet Harbour,DVD,PAL,1987,104,\"A keeper waits; then more.\","
                          "Color,\"Paul Verdier::The Keeper; Lise Marchal\",\"Drama; Mystery\"\n"
                          "Rain,,NTSC,2004,95,,Black & White,Jon Brisk:Pilot|Ann Lee:,\n")
            << QStringList { rec({ { F::Support, u"DVD"_s }, { F::Movie, u"The Quiet Harbour"_s },
                                 { F::Year, u"1987"_s }, { F::Length, u"104"_s },
                                 { F::PlotOutline, u"A keeper waits; then more."_s },
                                 { F::Color, u"Color"_s }, { F::Genre, u"Drama, Mystery"_s },
                                 { F::Cast, u"Paul Verdier [The Keeper]\\Lise Marchal"_s } }),
                   rec({ { F::Movie, u"Rain"_s }, { F::Year, u"2004"_s }, { F::Length, u"95"_s },
                       { F::Color, u"Black & White"_s },
                       { F::Cast, u"Jon Brisk [Pilot]\\Ann Lee"_s } }) }
            << u"dropped: Format 2; unstored: ; other types: ; ids: 0 0"_s;
        QTest::newRow("plain csv: several items in one cast value, a two-digit year")
            << u"movies.csv"_s
            << QByteArray("Title,Media,Year,Actors\n"
                          "Two Roles,DVD,95,Ann Lee [Role one] Bob Roe [Role two]\n"
                          "Parens,VHS,1990,Cy Doe (The Cook) Di Fox (The Maid) (voice)\n")
            << QStringList { rec({ { F::Support, u"DVD"_s }, { F::Movie, u"Two Roles"_s },
                                 { F::Cast, u"Ann Lee [Role one]\\Bob Roe [Role two]"_s } }),
                   rec({ { F::Support, u"VHS"_s }, { F::Movie, u"Parens"_s },
                       { F::Year, u"1990"_s },
                       { F::Cast, u"Cy Doe [The Cook]\\Di Fox (The Maid) [voice]"_s } }) }
            << u"dropped: ; unstored: year 1; other types: ; ids: 0 0"_s;
        QTest::newRow("tellico 3.4 plural containers, line breaks, imdb link")
            << u"shelf.xml"_s
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<!DOCTYPE tellico PUBLIC \"-//Robby Stephenson/DTD Tellico V11.0//EN\" "
                   "\"http://periapsis.org/tellico/dtd/v11/tellico.dtd\">\n"
                   "<tellico xmlns=\"http://periapsis.org/tellico/\" syntaxVersion=\"11\">\n"
                   " <collection title=\"My Videos\" type=\"3\">\n"
                   "  <fields><field name=\"_default\"/></fields>\n"
                   "  <entry id=\"7\">\n"
                   "   <title>Solaris</title>\n"
                   "   <medium>DVD</medium>\n"
                   "   <years><year>1972</year></years>\n"
                   "   <aspect-ratios><aspect-ratio>2.35:1</aspect-ratio></aspect-ratios>\n"
                   "   <plot>Kelvin arrives.&lt;br/&gt;The ocean waits.&lt;BR&gt;End.</plot>\n"
                   "   <imdb>https://www.imdb.com/title/tt0069293/</imdb>\n"
                   "   <shelfs><shelf>A1</shelf><shelf>B2</shelf></shelfs>\n"
                   "   <format>PAL</format>\n"
                   "  </entry>\n"
                   "  <entry id=\"8\">\n"
                   "   <title>Stalker</title>\n"
                   "   <year>79</year>\n"
                   "   <aspect-ratio>1.37:1</aspect-ratio>\n"
                   "  </entry>\n"
                   " </collection>\n"
                   "</tellico>\n")
            << QStringList { rec({ { F::Support, u"DVD"_s }, { F::Movie, u"Solaris"_s },
                                 { F::Year, u"1972"_s }, { F::AspectRatio, u"2.35:1"_s },
                                 { F::PlotOutline,
                                     u"Kelvin arrives.<BR>The ocean waits.<BR>End."_s } }),
                   rec({ { F::Movie, u"Stalker"_s }, { F::AspectRatio, u"1.37:1"_s } }) }
            << u"dropped: format 1, shelfs 2; unstored: year 1; other types: ; ids: 69293 0"_s;
        QTest::newRow("gcstar item on a hard drive has no support")
            << u"films.gcs"_s
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<collection type=\"GCfilms\" items=\"2\" version=\"1.7.0\">\n"
                   " <information><maxId>2</maxId></information>\n"
                   " <item id=\"1\" title=\"Solaris\" date=\"1972\" format=\"On Hard Drive\"/>\n"
                   " <item id=\"2\" title=\"Stalker\" date=\"1979\" format=\"DVD\"/>\n"
                   "</collection>\n")
            << QStringList { rec({ { F::Movie, u"Solaris"_s }, { F::Year, u"1972"_s } }),
                   rec({ { F::Support, u"DVD"_s }, { F::Movie, u"Stalker"_s },
                       { F::Year, u"1979"_s } }) }
            << u"dropped: ; unstored: ; other types: ; ids: 0 0"_s;
        QTest::newRow("ant movie catalog as its writer produces it")
            << u"catalog.xml"_s
            << QByteArray(
                   "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                   "<AntMovieCatalog Format=\"43\" Version=\"4.2.2.0\" Date=\"05/01/2024\">\n"
                   "  <Catalog>\n"
                   "    <Properties Owner=\"\" Mail=\"\" Site=\"\" Description=\"\"/>\n"
                   "    <CustomFieldsProperties>\n"
                   "      <CustomFieldProperties Tag=\"Seen\" Type=\"Boolean\"/>\n"
                   "    </CustomFieldsProperties>\n"
                   "    <Contents>\n"
                   "      <Movie Number=\"1\" Checked=\"True\" ColorTag=\"0\" Added=\"\" "
                   "MediaLabel=\"\" MediaType=\"DVD\" Rating=\"8.5\" "
                   "OriginalTitle=\"Solyaris\" TranslatedTitle=\"Solaris\" "
                   "Director=\"Andrei Tarkovsky\" Country=\"USSR\" Year=\"1972\" "
                   "Length=\"167\" Actors=\"Natalya Bondarchuk ... Hari|Donatas Banionis "
                   "(Kelvin)|Yuri Jarvet\" URL=\"http://www.imdb.com/title/tt0069293/\" "
                   "Description=\"Kelvin arrives.|The ocean waits.\" Comments=\"Box set\" "
                   "Certification=\"PG\" FilePath=\"D:\\Films\\solaris.mkv\">\n"
                   "        <CustomFields Seen=\"True\" Shelf=\"\"/>\n"
                   "        <Extras/>\n"
                   "      </Movie>\n"
                   "      <Movie Number=\"2\" OriginalTitle=\"Stalker\" Year=\"1979\"/>\n"
                   "    </Contents>\n"
                   "  </Catalog>\n"
                   "</AntMovieCatalog>\n")
            << QStringList { rec({ { F::Support, u"DVD"_s }, { F::Movie, u"Solaris"_s },
                                 { F::OriginalTitle, u"Solyaris"_s },
                                 { F::Director, u"Andrei Tarkovsky"_s }, { F::Length, u"167"_s },
                                 { F::Year, u"1972"_s }, { F::Rating, u"8.5"_s },
                                 { F::Cast,
                                     u"Natalya Bondarchuk [Hari]\\Donatas Banionis [Kelvin]\\"
                                     "Yuri Jarvet"_s },
                                 { F::PlotOutline, u"Kelvin arrives.<BR>The ocean waits."_s },
                                 { F::Country, u"USSR"_s }, { F::MPAARating, u"PG"_s },
                                 { F::FileName, u"D:/Films/solaris.mkv"_s } }),
                   rec({ { F::Movie, u"Stalker"_s }, { F::OriginalTitle, u"Stalker"_s },
                       { F::Year, u"1979"_s } }) }
            << u"dropped: Comments 1, Seen 1; unstored: ; other types: ; ids: 69293 0"_s;
    }
    void realShapes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        QFETCH(QString, counts);
        TempProgram dir;
        const QString path = dir.path(name);
        writeFile(path, bytes);
        const auto data = ReadAnyCollection(path, DetectImportFormat(path));
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()), expected);
        QCOMPARE(::counts(data.value()), counts);
    }

    // Bad files are refused with a message that names the file and the place.
    // Each movie's place is the line its row starts on, also after rows holding line breaks
    // (LF, CR LF and CR each one line); the values without a field are counted by column.
    void csvPlacesAndDropped()
    {
        const QByteArray bytes = "Title,Format,Shelf,Notes\n"
                                 "\"One\nTwo\r\nThree\rFour\",DVD,B1,\n"
                                 "Five,VHS,B2,\"seen\ntwice\"\r\n"
                                 "Six,LD,,\n";
        const auto data = ReadCsvBytes(bytes, u"in.csv"_s);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QList<qsizetype> lines;
        for (const ImportedMovie &m : data->movies)
            lines.append(m.line);
        QCOMPARE(lines, QList<qsizetype>({ 2, 6, 8 }));
        QCOMPARE(::dropped(data.value()), u"Notes 1, Shelf 2"_s);
    }

    // Bad files are refused with a message that names the file, the place and the reason.
    void badInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: `name` is a fixture
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message"); // after the file's path
        QTest::newRow("truncated xml")
            << u"t.gcs"_s << QByteArray("<collection type=\"GCfilms\"><item title=\"A\">")
            << u"gcstar"_s
            << u": line 1, column 44: the file ends before the document is complete"_s;
        QTest::newRow("malformed xml")
            << u"m.xml"_s << QByteArray("<AntMovieCatalog>\n<Catalog><Movie a=1/>") << u"amc"_s
            << u": line 2, column 19: not well-formed (invalid token)"_s;
        QTest::newRow("external entity")
            << u"e.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">\n]>\n<tellico><collection type=\"3\"><entry>"
                          "<title>&x;</title></entry></collection></tellico>")
            << u"tellico"_s
            << u": line 3, column 39: the document declares entities, which are not read"_s;
        QTest::newRow("entity expansion")
            << u"b.gcs"_s
            << QByteArray("<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                          "<collection type=\"GCfilms\"><item title=\"&b;\"/></collection>")
            << u"gcstar"_s
            << u": line 1, column 25: the document declares entities, which are not read"_s;
        QTest::newRow("amc entity declared")
            << u"d.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE AntMovieCatalog [<!ENTITY x \"y\">]>"
                          "\n<AntMovieCatalog/>")
            << u"amc"_s
            << u": line 2, column 39: the document declares entities, which are not read"_s;
        QTest::newRow("amc external dtd")
            << u"x.xml"_s
            << QByteArray("<!DOCTYPE AntMovieCatalog SYSTEM \"http://example.com/amc.dtd\">\n"
                          "<AntMovieCatalog><Catalog><Contents><Movie OriginalTitle=\"A&x;\"/>"
                          "</Contents></Catalog></AntMovieCatalog>")
            << u"amc"_s
            << u": line 1, column 34: the document depends on an external DTD, which is not read"_s;
        QTest::newRow("amc undeclared entity")
            << u"n.xml"_s
            << QByteArray("<AntMovieCatalog><Catalog><Contents><Movie OriginalTitle=\"A&x;\"/>"
                          "</Contents></Catalog></AntMovieCatalog>")
            << u"amc"_s << u": line 1, column 37: undefined entity"_s;
        QTest::newRow("amc truncated")
            << u"t.xml"_s
            << QByteArray("<AntMovieCatalog><Catalog><Contents><Movie OriginalTitle=\"A\"/>")
            << u"amc"_s << u": line 1, column 63: the file ends before the document is complete"_s;
        QTest::newRow("amc other root")
            << u"o.xml"_s << QByteArray("<tellico><collection/></tellico>") << u"amc"_s
            << u": line 1, column 10: not an Ant Movie Catalog export"_s;
        QTest::newRow("amc unknown encoding")
            << u"u.xml"_s
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><AntMovieCatalog/>")
            << u"amc"_s
            << u": line 1, column 31: the document's encoding \"x-no-such\" is not known"_s;
        QTest::newRow("other collection")
            << u"books.xml"_s << QByteArray("<tellico><collection type=\"2\"/></tellico>")
            << u"tellico"_s << u": line 1, column 32: not a video collection"_s;
        QTest::newRow("other gcstar kind")
            << u"g.gcs"_s << QByteArray("<collection type=\"GCbooks\"/>") << u"gcstar"_s
            << u": line 1, column 29: not a GCstar films collection"_s;
        QTest::newRow("zip without a collection")
            << u"not_a_collection.tc"_s << QByteArray() << u"tellico"_s
            << u": not a Tellico collection (the zip holds no tellico.xml)"_s;
        QTest::newRow("zip bomb") << u"bomb.tc"_s << QByteArray() << u"tellico"_s
                                  << u": tellico.xml: compressed more than 100 times; not read"_s;
        QTest::newRow("broken zip") << u"cut.tc"_s << QByteArray("PK\x03\x04garbage")
                                    << u"tellico"_s << u": not a readable zip: Not a zip archive"_s;
        // Nested elements are read without recursion and refused past 64 levels: a small file
        // of tens of thousands of levels in a cast column neither crashes nor is read.
        const QByteArray deep = nested("column", 80000);
        QTest::newRow("tellico nested too deep")
            << u"deep.xml"_s
            << "<tellico>\n<collection type=\"3\">\n<entry><title>A</title>\n<casts><cast>" + deep
                + "</cast></casts></entry></collection></tellico>"
            << u"tellico"_s
            << u": line 4, column 494: the elements are nested more than 64 levels deep"_s;
        QTest::newRow("tellico nested too deep where it is skipped")
            << u"skipped.xml"_s
            << "<tellico><collection type=\"3\">\n<fields>" + nested("f", 70)
                + "</fields></collection></tellico>"
            << u"tellico"_s
            << u": line 2, column 195: the elements are nested more than 64 levels deep"_s;
        QTest::newRow("gcstar nested too deep")
            << u"deep.gcs"_s
            << "<collection type=\"GCfilms\">\n<item title=\"A\">\n<actors><line>"
                + nested("col", 80000) + "</line></actors></item></collection>"
            << u"gcstar"_s
            << u": line 3, column 320: the elements are nested more than 64 levels deep"_s;
        QTest::newRow("gcstar 64 levels read")
            << u"ok.gcs"_s
            << "<collection type=\"GCfilms\"><item title=\"A\"><actors><line>" + nested("col", 60)
                + "</line></actors></item></collection>"
            << u"gcstar"_s << QString();
        QTest::newRow("amc nested too deep")
            << u"deep.xml"_s
            << "<AntMovieCatalog><Catalog><Contents>\n<Movie OriginalTitle=\"A\">"
                + nested("Extra", 80000) + "</Movie></Contents></Catalog></AntMovieCatalog>"
            << u"amc"_s
            << u": line 2, column 453: the elements are nested more than 64 levels deep"_s;
        // An entity a document does not declare is refused in a cast column as anywhere
        // else, never left out of the name.
        QTest::newRow("tellico entity in a cast column")
            << u"nbsp.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico PUBLIC \"-//Robby Stephenson/"
                          "DTD Tellico V11.0//EN\" \"http://periapsis.org/tellico/dtd/v11/"
                          "tellico.dtd\">\n<tellico><collection type=\"3\"><entry><casts><cast>"
                          "\n<column>Bob&nbsp;Smith</column></cast></casts></entry></collection>"
                          "</tellico>")
            << u"tellico"_s
            << u": line 4, column 18: the document refers to the entity \"nbsp\", which is not read"_s;
        QTest::newRow("gcstar entity in a cast column")
            << u"nbsp.gcs"_s
            << QByteArray("<collection type=\"GCfilms\"><item title=\"A\">\n<actors><line><col>"
                          "Bob&nbsp;Smith</col></line></actors></item></collection>")
            << u"gcstar"_s << u": line 2, column 23: undefined entity"_s;
        QTest::newRow("tellico entity in an attribute")
            << u"attr.xml"_s
            << QByteArray("<!DOCTYPE tellico SYSTEM \"tellico.dtd\">\n<tellico><collection "
                          "type=\"3\"><entry><title>A</title></entry><borrowers>\n<borrower "
                          "name=\"Bob&nbsp;Smith\"/></borrowers></collection></tellico>")
            << u"tellico"_s
            << u": line 3, column 34: the document refers to the entity \"nbsp\", which is not "
               "read"_s;
        // A file cut inside a tag says so, not what expat or Qt call the token.
        QTest::newRow("tellico cut inside a tag")
            << u"cut.xml"_s << QByteArray("<tellico><collection type=\"3\">\n<entry><title>A</ti")
            << u"tellico"_s
            << u": line 2, column 16: the file ends before the document is complete"_s;
        QTest::newRow("gcstar cut inside an attribute")
            << u"cut.gcs"_s << QByteArray("<collection type=\"GCfilms\">\n<item title=\"Lo")
            << u"gcstar"_s
            << u": line 2, column 1: the file ends before the document is complete"_s;
        QTest::newRow("tellico cut inside a CDATA section")
            << u"cut.xml"_s
            << QByteArray("<tellico><collection type=\"3\">\n<entry><title><![CDATA[A")
            << u"tellico"_s
            << u": line 2, column 25: the file ends before the document is complete"_s;
        QTest::newRow("amc cut inside a tag")
            << u"cut.xml"_s
            << QByteArray("<AntMovieCatalog><Catalog><Contents>\n<Movie OriginalTitle=\"Lo")
            << u"amc"_s << u": line 2, column 1: the file ends before the document is complete"_s;
        QTest::newRow("ragged csv")
            << u"r.csv"_s << QByteArray("Title,Format\nA,DVD\nB,VHS,x\n") << u"csv"_s
            << u": line 3: 3 fields where the first row names 2"_s;
        QTest::newRow("unclosed quote")
            << u"q.csv"_s << QByteArray("Title,Format\nA,DVD\n\"B,VHS\nC,DVD\n") << u"csv"_s
            << u": line 3: a quoted field is never closed"_s;
        QTest::newRow("text after a quote")
            << u"a.csv"_s << QByteArray("Title\n\"A\"B\n") << u"csv"_s
            << u": line 2: text after the closing quote of a field"_s;
        QTest::newRow("empty csv")
            << u"z.csv"_s << QByteArray("\n\n") << u"csv"_s
            << u" is not a collection this program reads (the file is empty)"_s;
        QTest::newRow("ragged csv after line breaks in quotes")
            << u"l.csv"_s << QByteArray("Title,Format\n\"A\nB\r\nC\rD\",DVD\nE,VHS,x\n") << u"csv"_s
            << u": line 6: 3 fields where the first row names 2"_s;
        // A file of thousands of columns is no collection; 1000 are still read.
        QByteArray wide = QByteArray("Title,Format").append(QByteArray(",x").repeated(998));
        QTest::newRow("csv of 1000 columns")
            << u"w.csv"_s << wide + "\nA,DVD" + QByteArray(998, ',') << u"csv"_s << QString();
        QTest::newRow("csv of 1001 columns")
            << u"w.csv"_s << wide + ",x\nA,DVD" << u"csv"_s
            << u": line 1: more than 1000 columns, more than any collection has; the file is not "
               "read"_s;
        QTest::newRow("csv row of 100000 columns")
            << u"w.csv"_s << "Title\nA\n" + QByteArray(",").repeated(100000) << u"csv"_s
            << u": line 3: more than 1000 columns, more than any collection has; the file is not "
               "read"_s;
    }
    void badInput()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        QFETCH(QString, message);
        TempProgram dir;
        QString path = fixturePath(u"import/"_s + name);
        if (!bytes.isEmpty()) {
            path = dir.path(name);
            writeFile(path, bytes);
        }
        const auto data = ReadCollection(path, *importFormatNamed(format));
        if (message.isEmpty()) {
            QVERIFY2(data.ok(), qPrintable(data.error()));
            QCOMPARE(data->movies.size(), 1);
            return;
        }
        QVERIFY(!data.ok());
        QCOMPARE(data.error(), path + message);
    }

    // What the catalogue readers refuse to read, the importers refuse too: a device never
    // ends, a pipe may never deliver anything, a folder is no file.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("device") << u"device"_s << u"It is a device, not a file."_s;
        QTest::newRow("pipe") << u"pipe"_s << u"It is a pipe, not a file."_s;
        QTest::newRow("folder") << u"folder"_s << u"It is a folder, not a file."_s;
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TempProgram dir;
        QString path = u"/dev/zero"_s;
        if (kind == u"pipe") {
            path = dir.path(u"fifo.csv"_s);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder") {
            path = dir.path(u"folder"_s);
            QVERIFY(QDir().mkpath(path));
        }
        QCOMPARE(DetectImportFormat(path), ImportFormat::Csv);
        for (const QString &format : { u"csv"_s, u"tellico"_s, u"gcstar"_s, u"amc"_s }) {
            const auto data = ReadCollection(path, *importFormatNamed(format));
            QVERIFY2(!data.ok(), qPrintable(format));
            QVERIFY2(data.error().contains(path) && data.error().endsWith(reason),
                qPrintable(format + u": "_s + data.error()));
        }
    }

    // A reader stops when asked, at any format, and says the import was cancelled; until then
    // it reports how far it has come.
    void cancelStopsReading_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QByteArray csv = "Title,Format\n";
        QByteArray gcstar = "<collection type=\"GCfilms\">";
        QByteArray amc = "<AntMovieCatalog><Catalog><Contents>";
        QByteArray tellico = "<tellico><collection type=\"3\">";
        for (int i = 0; i < 60000; ++i) {
            const QByteArray title = "Movie number " + QByteArray::number(i);
            csv += title + ",DVD\n";
            gcstar += "<item title=\"" + title + "\" format=\"DVD\"/>";
            amc += "<Movie OriginalTitle=\"" + title + "\" MediaType=\"DVD\"/>";
            tellico += "<entry><title>" + title + "</title><medium>DVD</medium></entry>";
        }
        tellico += "</collection></tellico>";
        QTest::newRow("csv") << u"csv"_s << csv << u"csv"_s;
        QTest::newRow("gcstar") << u"gcstar"_s << gcstar + "</collection>" << u"gcs"_s;
        QTest::newRow("amc") << u"amc"_s << amc + "</Contents></Catalog></AntMovieCatalog>"
                             << u"xml"_s;
        QTest::newRow("tellico") << u"tellico"_s << tellico << u"xml"_s;
        QTest::newRow("tellico zip")
            << u"tellico"_s << zipOf(tellico, true, quint32(tellico.size())) << u"tc"_s;
    }
    void cancelStopsReading()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        TempProgram dir;
        const QString path = dir.path(u"movies."_s + extension);
        writeFile(path, bytes);
        const ImportFormat kind = *importFormatNamed(format);
        std::atomic<bool> cancel { false };
        QList<double> shares;
        ImportControl control;
        control.cancel = &cancel;
        control.progress = [&](double share) { shares.append(share); };
        const auto whole = ReadCollection(path, kind, {}, nullptr, control);
        QVERIFY2(whole.ok(), qPrintable(whole.error()));
        QCOMPARE(whole->movies.size(), 60000);
        QVERIFY(shares.size() > 1);
        QVERIFY(std::is_sorted(shares.cbegin(), shares.cend()));
        QCOMPARE(shares.last(), 1.0);

        // Stopped at the first report: the next read ends the reading, so nothing more is
        // read (and reported) after it.
        cancel = false;
        qsizetype reports = 0;
        control.progress = [&](double) {
            ++reports;
            cancel = true;
        };
        const auto stopped = ReadCollection(path, kind, {}, nullptr, control);
        QVERIFY(!stopped.ok());
        QCOMPARE(stopped.error(), ImportCancelled());
        QCOMPARE(reports, qsizetype(1));
    }

    // An Ant Movie Catalog export in the encoding it declares, read to the same record:
    // encodings the parser knows, single-byte and multibyte ones converted on the way in,
    // and a text longer than one read so that characters are cut between reads.
    void amcEncodings_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("plot");
        QTest::newRow("utf-8") << u"UTF-8"_s << u"S\u00e8te \u4e03\U0001F3AC"_s << u"p"_s;
        QTest::newRow("utf-16 with a mark") << u"UTF-16"_s << u"\u4e03\u4eba"_s << u"p"_s;
        QTest::newRow("iso-8859-1") << u"ISO-8859-1"_s << u"Caf\u00e9"_s << u"p"_s;
        QTest::newRow("windows-1251")
            << u"windows-1251"_s << u"\u0411\u0440\u0430\u0442"_s << u"\u0436"_s;
        QTest::newRow("shift_jis")
            << u"Shift_JIS"_s << u"\u4e03\u4eba\u306e\u4f8d"_s << u"\u4f8d"_s;
        QTest::newRow("shift_jis across reads")
            << u"Shift_JIS"_s << u"\u4f8d"_s << QString(300001, QChar(0x4e03));
    }
    void amcEncodings()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, title);
        QFETCH(QString, plot);
        const QString document = u"<?xml version=\"1.0\" encoding=\""_s + encoding
            + u"\"?>\n<AntMovieCatalog><Catalog><Contents>\n<Movie MediaType=\"dvd\" "
              "OriginalTitle=\""_s
            + title + u"\" Description=\""_s + plot
            + u"\"/>\n</Contents></Catalog></AntMovieCatalog>\n"_s;
        QStringEncoder encoder(encoding.toLatin1().constData(),
            encoding == u"UTF-16" ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        QVERIFY(encoder.isValid());
        QByteArray bytes = encoder.encode(document);
        QVERIFY(!encoder.hasError());
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const auto data = ReadAntMovieCatalog(buffer, u"amc.xml"_s);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()),
            QStringList { rec({ { MovieField::Support, u"DVD"_s }, { MovieField::Movie, title },
                { MovieField::OriginalTitle, title }, { MovieField::PlotOutline, plot } }) });
        QCOMPARE(data.value().movies.first().line, 3);
    }

    // A UTF-16 export with a lone surrogate: it becomes U+FFFD and the character after it is
    // kept; a pair that the end of a read cuts in two stays one character.
    void amcUtf16Surrogates_data()
    {
        QTest::addColumn<QList<char16_t>>("title");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("padding"); // units of plot before the title
        QTest::newRow("lone leading surrogate")
            << QList<char16_t> { u'A', 0xD800, u'B', u'C' } << u"A\ufffdBC"_s << 0;
        QTest::newRow("lone trailing surrogate")
            << QList<char16_t> { u'A', 0xDC00, u'B' } << u"A\ufffdB"_s << 0;
        QTest::newRow("leading surrogate last")
            << QList<char16_t> { u'A', 0xDBFF } << u"A\ufffd"_s << 0;
        // The document is read 256 KiB at a time: the title's pair stands across the first
        // read's end.
        const QString before = u"<AntMovieCatalog><Catalog><Contents>\n<Movie Description=\""_s;
        QTest::newRow("pair across reads")
            << QList<char16_t> { u'A', 0xD83C, 0xDFAC, u'B' } << u"A\U0001F3ACB"_s
            << int((1 << 17) - 1 - before.size() - 2 - int(qstrlen("\" OriginalTitle=\"")));
    }
    void amcUtf16Surrogates()
    {
        QFETCH(QList<char16_t>, title);
        QFETCH(QString, expected);
        QFETCH(int, padding);
        const QString plot(padding, u'p');
        QByteArray bytes
            = utf16le(unitsOf(u"<AntMovieCatalog><Catalog><Contents>\n<Movie Description=\""_s
                  + plot + u"\" OriginalTitle=\""_s))
            + utf16le(title).sliced(2)
            + utf16le(
                unitsOf(u"\" MediaType=\"DVD\"/>\n</Contents></Catalog></AntMovieCatalog>\n"_s))
                  .sliced(2);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const auto data = ReadAntMovieCatalog(buffer, u"amc.xml"_s);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()),
            QStringList { rec({ { MovieField::Support, u"DVD"_s }, { MovieField::Movie, expected },
                { MovieField::OriginalTitle, expected }, { MovieField::PlotOutline, plot } }) });
    }

    // Tellico loans are listed by borrower after the entries: every borrower's loans are kept.
    void tellicoBorrowers()
    {
        QByteArray xml = "<tellico><collection type=\"3\">"
                         "<entry id=\"1\"><title>A</title><medium>DVD</medium></entry>"
                         "<entry id=\"2\"><title>B</title><medium>DVD</medium></entry>"
                         "<entry id=\"3\"><title>C</title><medium>DVD</medium></entry>"
                         "<borrowers>"
                         "<borrower name=\"Ann Lee\"><loan entryRef=\"3\" loanDate=\"2026-01-02\"/>"
                         "</borrower>"
                         "<borrower name=\"Bo Ray\"><loan entryRef=\"1\" loanDate=\"2026-02-03\"/>"
                         "</borrower>"
                         "</borrowers></collection></tellico>";
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const auto data = ReadTellicoXml(buffer, u"tellico.xml"_s);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()),
            QStringList({ rec({ { 0, u"DVD"_s }, { 1, u"A"_s }, { 24, u"Bo Ray"_s },
                              { 25, u"2026-02-03"_s } }),
                rec({ { 0, u"DVD"_s }, { 1, u"B"_s } }),
                rec({ { 0, u"DVD"_s }, { 1, u"C"_s }, { 24, u"Ann Lee"_s },
                    { 25, u"2026-01-02"_s } }) }));
    }

    // Cast values as the XML formats write them: GCstar's table of actor and role, its older
    // one-column text, and foreign texts with a bracket or parenthesis that does not close.
    void castForms_data()
    {
        QTest::addColumn<QByteArray>("actors"); // inside <item>, or its attribute (actors="...")
        QTest::addColumn<QString>("cast");
        QTest::newRow("table") << QByteArray("<actors><line><col>Ann Lee</col><col>Jo</col></line>"
                                             "<line><col>Bo Ray</col></line></actors>")
                               << u"Ann Lee [Jo]\\Bo Ray"_s;
        QTest::newRow("older one-column attribute")
            << QByteArray("actors=\"Ann Lee (Jo), Bo Ray (The (Old) Man), Cy\"")
            << u"Ann Lee [Jo]\\Bo Ray [The (Old) Man]\\Cy"_s;
        QTest::newRow("older one-column text")
            << QByteArray("<actors>Ann Lee (Jo), Bo Ray (The (Old) Man), Cy</actors>")
            << u"Ann Lee [Jo]\\Bo Ray [The (Old) Man]\\Cy"_s;
        QTest::newRow("older one-column lines")
            << QByteArray("<actors><line><col>Ann Lee (Jo), Bo Ray</col></line></actors>")
            << u"Ann Lee [Jo]\\Bo Ray"_s;
        QTest::newRow("bracket never closed")
            << QByteArray("<actors>Ann Lee [Jo, Bo Ray</actors>") << u"Ann Lee [Jo, Bo Ray]"_s;
        QTest::newRow("stray parenthesis")
            << QByteArray("<actors>Ann Lee) (Jo), Bo Ray)</actors>") << u"Ann Lee) [Jo]\\Bo Ray)"_s;
    }
    void castForms()
    {
        QFETCH(QByteArray, actors);
        QFETCH(QString, cast);
        const bool attribute = actors.startsWith("actors=");
        QByteArray xml = "<collection type=\"GCfilms\"><item title=\"A\" format=\"DVD\""
            + (attribute ? QByteArray(" " + actors + ">") : QByteArray(">" + actors))
            + "</item></collection>";
        QBuffer buffer(&xml);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const auto data = ReadGcstar(buffer, u"a.gcs"_s);
        QVERIFY2(data.ok(), qPrintable(data.error()));
        QCOMPARE(records(data.value()),
            QStringList { rec({ { 0, u"DVD"_s }, { 1, u"A"_s }, { 11, cast } }) });
    }

    // Foreign values brought to this program's forms.
    void valueForms_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("support any case") << u"support"_s << u"divx"_s << u"DivX"_s;
        QTest::newRow("laserdisc") << u"support"_s << u" LaserDisc "_s << u"LD"_s;
        QTest::newRow("other medium kept") << u"support"_s << u"Blu-ray"_s << u"Blu-ray"_s;
        QTest::newRow("plain minutes") << u"length"_s << u" 0112 "_s << u"112"_s;
        QTest::newRow("minutes") << u"length"_s << u"112 min"_s << u"112"_s;
        QTest::newRow("hours and minutes") << u"length"_s << u"1h 52m"_s << u"112"_s;
        QTest::newRow("clock") << u"length"_s << u"2:05"_s << u"125"_s;
        QTest::newRow("hours") << u"length"_s << u"2 hours"_s << u"120"_s;
        QTest::newRow("unreadable length kept") << u"length"_s << u"long"_s << u"long"_s;
        QTest::newRow("year of a date") << u"year"_s << u"16/06/1999"_s << u"1999"_s;
        QTest::newRow("iso date") << u"year"_s << u"1999-06-16"_s << u"1999"_s;
        QTest::newRow("no year") << u"year"_s << u"199"_s << QString();
        QTest::newRow("five digits") << u"year"_s << u"19990"_s << QString();
    }
    void valueForms()
    {
        QFETCH(QString, kind);
        QFETCH(QString, input);
        QFETCH(QString, expected);
        const int field = kind == u"support" ? MovieField::Support
            : kind == u"length"              ? MovieField::Length
                                             : MovieField::Year;
        MovieBuilder m;
        m.add(field, input);
        const QString got = QString::fromUtf8(m.record()).split(u'|').value(field);
        QCOMPARE(got, expected);
    }
};

QTEST_GUILESS_MAIN(TestImportReaders)
#include "tst_importreaders.moc"
