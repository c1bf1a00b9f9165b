#include "import/ImportRun.h"
#include "import/XmlImport.h"
#include "support/Fixtures.h"
#include "support/TempProgram.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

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
                          "c.\xC2\xA0" "1999,1h 52m\n"
                          "Bad\xFF,DVD,,,\n")
            << QString() << QStringList()
            << QStringList { rec({ { 0, u"SVCD"_s }, { 1, u"T\u014dky\u014d"_s }, { 5, u"112"_s },
                                 { 9, u"1999"_s },
                                 { 11, u"\u00c5sa [\u00c4rla]\\\u6771 [\u897f]"_s } }),
                   rec({ { 0, u"DVD"_s }, { 1, u"Bad\ufffd"_s } }) }
            << u", UTF-8 1 0 11 9 5"_s;
        QTest::newRow("own cast items with other white space")
            << QByteArray("support,movie,cast\nDVD,X,\xC2\xA0" "Ann [Bo]\\Cy\xE3\x80\x80\n")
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

    // Bad files are refused with a message that names the file and the place.
    void badInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // empty: `name` is a fixture
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("message"); // after the file's path
        QTest::newRow("truncated xml")
            << u"t.gcs"_s << QByteArray("<collection type=\"GCfilms\"><item title=\"A\">")
            << u"gcstar"_s
            << u": line 1, column 43: the file ends before the document is complete"_s;
        QTest::newRow("malformed xml")
            << u"m.xml"_s << QByteArray("<AntMovieCatalog>\n<Catalog><Movie a=1/>") << u"amc"_s
            << u": line 2, column 19: "_s;
        QTest::newRow("external entity")
            << u"e.xml"_s
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE tellico [\n<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">\n]>\n<tellico><collection type=\"3\"><entry>"
                          "<title>&x;</title></entry></collection></tellico>")
            << u"tellico"_s
            << u": line 4, column 2: the document declares entities, which are not read"_s;
        QTest::newRow("entity expansion")
            << u"b.gcs"_s
            << QByteArray("<!DOCTYPE c [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                          "<collection type=\"GCfilms\"><item title=\"&b;\"/></collection>")
            << u"gcstar"_s
            << u": line 1, column 65: the document declares entities, which are not read"_s;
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
            << u"tellico"_s << u": line 1, column 31: not a video collection"_s;
        QTest::newRow("other gcstar kind")
            << u"g.gcs"_s << QByteArray("<collection type=\"GCbooks\"/>") << u"gcstar"_s
            << u": line 1, column 28: not a GCstar films collection"_s;
        QTest::newRow("zip without a collection")
            << u"not_a_collection.tc"_s << QByteArray() << u"tellico"_s
            << u": not a Tellico collection (the zip holds no tellico.xml)"_s;
        QTest::newRow("zip bomb") << u"bomb.tc"_s << QByteArray() << u"tellico"_s
                                  << u": tellico.xml: compressed more than 100 times; not read"_s;
        QTest::newRow("broken zip") << u"cut.tc"_s << QByteArray("PK\x03\x04garbage")
                                    << u"tellico"_s << u": not a readable zip: Not a zip archive"_s;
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
            << u"z.csv"_s << QByteArray("\n\n") << u"csv"_s << u": the file is empty"_s;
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
        QVERIFY(!data.ok());
        QVERIFY2(data.error().startsWith(path + message), qPrintable(data.error()));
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
