// Title and name page extraction: each step on the fragments it reads, whole fixture pages in
// both markups, and pages that are broken, truncated or huge.
#include "support/Fixtures.h"
#include "web/NamePage.h"
#include "web/PageNormalForm.h"
#include "web/TitlePage.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Loads a page from the web fixtures, turns its bytes into text and then passes the text through
// RemoveCrLfPairs(); the extraction functions get whole pages in this form. A missing file stops
// the program in readFixture().
QString fixturePage(const char *name)
{
    return RemoveCrLfPairs(PageTextFromFile(readFixture(u"web/"_s + QLatin1String(name))));
}

// Looks up a value by a short name, so that a data row can say which one it expects. The name must
// be a key of the table or "cast"; any other would give a null member pointer, which must not be
// dereferenced.
QString titleValue(const TitlePageValues &v, const QString &field)
{
    static const QHash<QString, QString TitlePageValues::*> fields {
        { u"year"_s, &TitlePageValues::year }, { u"director"_s, &TitlePageValues::director },
        { u"genre"_s, &TitlePageValues::genre }, { u"tagline"_s, &TitlePageValues::tagline },
        { u"plot"_s, &TitlePageValues::plotOutline }, { u"rating"_s, &TitlePageValues::rating },
        { u"mpaa"_s, &TitlePageValues::mpaa }, { u"length"_s, &TitlePageValues::length },
        { u"country"_s, &TitlePageValues::country }, { u"language"_s, &TitlePageValues::language },
        { u"color"_s, &TitlePageValues::color }, { u"sound"_s, &TitlePageValues::sound }
    };
    // The cast is a list and so has no entry in the table. A backslash can join it because one
    // inside a name is expected to have become "/", as in the row "cast separators cleaned".
    if (field == u"cast")
        return v.cast.join(u'\\');
    return v.*fields.value(field);
}

// What both title fixtures must give. The values stand in the order of the struct's members, with
// the cast between rating and mpaa, so a new or moved member must be matched here.
const TitlePageValues lanternKeeper { u"The Lantern Keeper"_s, u"1987"_s, u"Oskar Vantreul"_s,
    u"Drama, Mystery"_s, u"The light never sleeps — ever."_s,
    u"A keeper on a remote island finds letters that were never sent."_s, u"7.4"_s,
    { u"Ilse Brask [Marit Holm]"_s, u"Femi Oduya [Captain (Ret.) Abel ! Narrator]"_s },
    u"Rated PG-13 for thematic elements."_s, u"104"_s, u"Norway"_s, u"Norwegian"_s, u"Color"_s,
    u"Dolby, DTS"_s };

// An entry is %title, then \$year where one is known, then \=character. Night Train stands twice
// because its characters differ.
const QStringList quillfeatherFilms { u"%Night Train\\$1961\\=Eve"_s,
    u"%Salt Road\\$1964\\=Ruth / Older"_s, u"%The Lantern Keeper\\$1987\\=Marit Holm"_s,
    u"%Night Train\\$1961\\=Conductor"_s, u"%Dawn\\=Herself"_s, u"%Z*Q\\=Ghost"_s };

// Compares field by field, so that a failure shows the values that differ. A failing QCOMPARE
// returns only from this helper, so code after the call would still run in the calling test.
void compareTitle(const TitlePageValues &a, const TitlePageValues &b)
{
    QCOMPARE(a.originalTitle, b.originalTitle);
    for (const QString &field :
        { u"year"_s, u"director"_s, u"genre"_s, u"tagline"_s, u"plot"_s, u"rating"_s, u"mpaa"_s,
            u"length"_s, u"country"_s, u"language"_s, u"color"_s, u"sound"_s })
        QCOMPARE(titleValue(a, field), titleValue(b, field));
    QCOMPARE(a.cast, b.cast);
}

} // namespace

// Qt Test pairs a test slot with the slot of the same name ending in _data: the data slot fills a
// table, then the test slot runs once for each row. A slot without such a partner runs once.
class TestPageExtraction : public QObject
{
    Q_OBJECT
private slots:
    void titleSteps_data();
    void titleSteps();
    void originalTitleFromRow_data();
    void originalTitleFromRow();
    void titlePages_data();
    void titlePages();

    void nameSteps_data();
    void nameSteps();
    void filmEntry_data();
    void filmEntry();
    void namePages_data();
    void namePages();

    void truncatedPagesGiveWholeValuesOrNone();
    void markerAsLastCharacter_data();
    void markerAsLastCharacter();
    void hugePagesEnd();
};

// Each row: the part of the page a step reads, the value it gives, and that value.
void TestPageExtraction::titleSteps_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");

    QTest::newRow("year") << u"<A href=/Years/1982>1982</A>"_s << u"year"_s << u"1982"_s;
    // Two directors are linked and the first is expected; the name comes from the link's text, not
    // from "Doe,+Jane" in its address.
    QTest::newRow("director, first name only")
        << u"Directed by</B><BR><A href=/Name?Doe,+Jane>Jane Doe</A><BR><A "
           u"href=/Name?Roe,+Rob>Rob Roe</A>"_s
        << u"director"_s << u"Jane Doe"_s;
    QTest::newRow("genres")
        << u"Genre:</B> <A href=/Genres/Drama/>Drama</A> / <A href=/Genres/War/>War</A> <BR>"_s
        << u"genre"_s << u"Drama, War"_s;
    // The tagline stands before the word Genre here. Cutting the page at that word without having
    // found a genre link would lose it.
    QTest::newRow("genre word without genre links leaves the page uncut")
        << u"Tagline:</B> Hi <BR>Genre: unknown"_s << u"tagline"_s << u"Hi"_s;
    // Without a break the list has no known end, so nothing is expected rather than a list that
    // might be cut short.
    QTest::newRow("genres without a line break tag")
        << u"Genre:</B> <A href=/Genres/Drama/>Drama</A>"_s << u"genre"_s << QString();
    // A self-closing or spaced break ends the genres as <BR> does.
    QTest::newRow("genres ended by a self-closing break")
        << u"Genre:</B> <A href=/Genres/Drama/>Drama</A> / <A href=/Genres/War/>War</A><BR />"_s
        << u"genre"_s << u"Drama, War"_s;
    // Noir lies between the two breaks: a step that knew only the plain break would read on and
    // give "War, Noir".
    QTest::newRow("genres ended by <br/>, later genre links left alone")
        << u"Genre:</B> <A href=/Genres/War/>War</A><br/>See <A href=/Genres/Noir/>Noir</A><BR>"_s
        << u"genre"_s << u"War"_s;
    QTest::newRow("genres ended by a spaced break")
        << u"Genre:</B> <A href=/Genres/War/>War</A><BR\t/ >x<A href=/Genres/Noir/>Noir</A><BR>"_s
        << u"genre"_s << u"War"_s;
    QTest::newRow("genre marker before the first GENRES")
        << u"Genre?x <P>Genres:</B> <A href=/Genres/War/>War</A><BR>"_s << u"genre"_s << u"War"_s;
    QTest::newRow("tagline trimmed of spaces")
        << u"Tagline:</B>  Who is it?  <A href=/Taglines?x>(more)</A>"_s << u"tagline"_s
        << u"Who is it?"_s;
    QTest::newRow("plot outline") << u"Plot Outline:</B> A tale. <A href=/Plot>more</A>"_s
                                  << u"plot"_s << u"A tale."_s;
    // Values taken from the page keep their entities, whereas the original title has them decoded
    // (see "cut part cleaned").
    QTest::newRow("entities stay")
        << u"Plot Outline:</B> Tom &amp; Jerry<BR>"_s << u"plot"_s << u"Tom &amp; Jerry"_s;
    QTest::newRow("rating") << u"User Rating:</B> <B>7.9/10</B>"_s << u"rating"_s << u"7.9"_s;
    QTest::newRow("rating without slash")
        << u"User Rating: <B>awaiting 5 votes"_s << u"rating"_s << QString();
    QTest::newRow("cast item")
        << u"<A href=/Name?Doe,+John>John Doe</A></TD><TD>....</TD><TD> Deckard </TD>"_s
        << u"cast"_s << u"John Doe [Deckard]"_s;
    // Square brackets mark the character in an item, so those found in the page turn into round
    // ones; "|" becomes "!" and "\" becomes "/".
    QTest::newRow("cast separators cleaned")
        << u"<A href=/Name?x>Jo|hn \\Doe</A></TD><TD>....</TD><TD> Dr. [X] | Y </TD>"_s << u"cast"_s
        << u"Jo!hn /Doe [Dr. (X) ! Y]"_s;
    // Ann has no dots of her own and gets the character behind Bo's. Reading goes on after Eve, so
    // Bo yields no item.
    QTest::newRow("cast takes the next dots further down")
        << u"<A href=/Name?a>Ann</A></TD></TR><A href=/Name?b>Bo</A>....</TD><TD> Eve </TD>"_s
        << u"cast"_s << u"Ann [Eve]"_s;
    // The cast link is matched with its capital N; "/name?" does not count.
    QTest::newRow("no cast link gives no item")
        << u"<A href=/name?a>Ann</A>"_s << u"cast"_s << QString();
    QTest::newRow("mpaa") << u"MPAA</A>:</B> Rated R for violence. <BR>"_s << u"mpaa"_s
                          << u"Rated R for violence."_s;
    QTest::newRow("runtime") << u"Runtime:</B> 117 min <BR>"_s << u"length"_s << u"117"_s;
    // Once the cast is read, the search continues behind it, so a runtime standing before the cast
    // is not found.
    QTest::newRow("runtime before the cast is passed")
        << u"Runtime:</B> 117 min <A href=/Name?x>X</A>....<TD>Y<"_s << u"length"_s << QString();
    QTest::newRow("runtime without min") << u"Runtime:</B> 117<BR>"_s << u"length"_s << QString();
    QTest::newRow("first country only")
        << u"Country:</B> <A href=/Countries/USA/>USA</A> / <A href=/Countries/UK/>UK</A>"_s
        << u"country"_s << u"USA"_s;
    QTest::newRow("language") << u"Language:</B> <A href=/Languages/Eng/>English</A>"_s
                              << u"language"_s << u"English"_s;
    QTest::newRow("color") << u"Color:</B> <A href=/List?color-info=BW>Black and White</A>"_s
                           << u"color"_s << u"Black and White"_s;
    QTest::newRow("sound mixes") << u"Sound Mix:</B> <A href=/List?sound-mix=Dolby>Dolby</A> / <A "
                                    u"href=/List?sound-mix=DTS>DTS</A>"_s
                                 << u"sound"_s << u"Dolby, DTS"_s;
    // The link without text must leave neither an empty part nor a leading ", ".
    QTest::newRow("empty sound mix left out")
        << u"<A href=/List?sound-mix=X></A> / <A href=/List?sound-mix=D>DTS</A>"_s << u"sound"_s
        << u"DTS"_s;
    // No dots follow, so the actor stands alone. In the next row the dots are there but the cell
    // is blank, which gives empty brackets instead.
    QTest::newRow("actor with no character left on the page")
        << u"<A href=/Name?Doe,+John>John Doe</A></TD><TD>"_s << u"cast"_s << u"John Doe"_s;
    QTest::newRow("actor with an empty character")
        << u"<A href=/Name?Doe,+John>John Doe</A></TD><TD>....</TD><TD> </TD>"_s << u"cast"_s
        << u"John Doe []"_s;
    QTest::newRow("empty page") << QString() << u"year"_s << QString();
}

void TestPageExtraction::titleSteps()
{
    QFETCH(QString, page);
    QFETCH(QString, field);
    // QTEST compares with the row's "value" column. The second argument, the title row, is empty
    // here because originalTitleFromRow() covers that part.
    QTEST(titleValue(ExtractTitlePage(page, QString()), field), "value");
}

void TestPageExtraction::originalTitleFromRow_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("title");
    // The year in brackets takes the last six characters, "(1982)", and the space before it goes
    // too.
    QTest::newRow("year cut") << u"Blade Runner (1982)"_s << u"Blade Runner"_s;
    QTest::newRow("note keeps row whole")
        << u"Blade Runner (1982) (TV)"_s << u"Blade Runner (1982) (TV)"_s;
    QTest::newRow("cut part cleaned") << u"Tom &amp; Jerry | 2 (1990)"_s << u"Tom & Jerry ! 2"_s;
    // Five characters cannot hold a bracketed year, so the text stays. With six, in the next row,
    // the whole text is the year and an empty title is left.
    QTest::newRow("short row") << u"(199)"_s << u"(199)"_s;
    QTest::newRow("six characters") << u"(1999)"_s << QString();
    QTest::newRow("no year") << u"Dawn"_s << u"Dawn"_s;
}

void TestPageExtraction::originalTitleFromRow()
{
    QFETCH(QString, row);
    QTEST(OriginalTitleFromRow(row), "title");
}

void TestPageExtraction::titlePages_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("serialised, windows-1252") << u"title_serialised.html"_s;
    QTest::newRow("raw lower case, utf-8") << u"title_raw.html"_s;
}

void TestPageExtraction::titlePages()
{
    QFETCH(QString, file);
    // The original title comes from the second argument and the other values from the page. Both
    // fixtures must lead to the same values despite their different markup and encoding.
    const TitlePageValues v = ExtractTitlePage(
        fixturePage(file.toLatin1().constData()), u"The Lantern Keeper (1987)"_s);
    compareTitle(v, lanternKeeper);
}

void TestPageExtraction::nameSteps_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("realName");
    QTest::addColumn<QString>("birthDate");
    QTest::addColumn<QString>("birthPlace");
    QTest::addColumn<QStringList>("films");

    QTest::newRow("real name") << u"<B>Birth name</B><BR>Ann Marie Example<BR>"_s
                               << u"Ann Marie Example"_s << QString() << QString()
                               << QStringList {};
    QTest::newRow("birth date")
        << u"<A href=\"/OnThisDay?day=3&month=March\">x</A> <A href=\"/BornInYear?1950\">"_s
        << QString() << u"March 3, 1950"_s << QString() << QStringList {};
    // Without a year the comma must go as well: "March 3", not "March 3, ".
    QTest::newRow("birth date without year link")
        << u"<A href=\"/OnThisDay?day=3&month=March\">x</A> <A href=/BornWhere?Oslo>Oslo</A>"_s
        << QString() << u"March 3"_s << u"Oslo"_s << QStringList {};
    QTest::newRow("day link without delimiters")
        << u"/OnThisDay?day"_s << QString() << QString() << QString() << QStringList {};
    QTest::newRow("birth place") << u"<A href=/BornWhere?Anytown>Anytown, USA</A>"_s << QString()
                                 << QString() << u"Anytown, USA"_s << QStringList {};
    QTest::newRow("film with character")
        << u"<A href=/Title?Night+Train+(1961)>Night Train (1961)</A> .... Eve<BR>"_s << QString()
        << QString() << QString() << QStringList { u"%Night Train\\$1961\\=Eve"_s };
    QTest::newRow("character in a tag")
        << u"<A href=/Title?N>Night Train (1961)</A> .... <I>Eve</I>"_s << QString() << QString()
        << QString() << QStringList { u"%Night Train\\$1961\\=Eve"_s };
    QTest::newRow("character cleaned")
        << u"<A href=/Title?N>Dawn</A> .... Eve | Ann^B<BR>"_s << QString() << QString()
        << QString() << QStringList { u"%Dawn\\=Eve ! Ann*B"_s };
    // The second entry equals the first in title and character and is dropped. In the row after
    // this the character differs, so both stay.
    QTest::newRow("repeated film once, also as the last")
        << u"<A href=/Title?N>Dawn</A> .... Eve<BR><A href=/Title?N>Dawn</A> .... Eve<BR>"_s
        << QString() << QString() << QString() << QStringList { u"%Dawn\\=Eve"_s };
    QTest::newRow("same film, other character")
        << u"<A href=/Title?N>Dawn</A> .... Eve<BR><A href=/Title?N>Dawn</A> .... Ann<BR>"_s
        << QString() << QString() << QString()
        << QStringList { u"%Dawn\\=Eve"_s, u"%Dawn\\=Ann"_s };
    // Alpha takes the dots behind Beta, and Beta is passed over, as happens with the cast. Gamma
    // has no dots after it and is listed without a character.
    QTest::newRow("film without dots passes the next film over")
        << u"<A href=/Title?A>Alpha</A><BR><A href=/Title?B>Beta</A> .... Eve<BR>"
           u"<A href=/Title?C>Gamma</A>"_s
        << QString() << QString() << QString() << QStringList { u"%Alpha\\=Eve"_s, u"%Gamma"_s };
    QTest::newRow("no film link") << u"<A href=/Name?x>x</A> .... y"_s << QString() << QString()
                                  << QString() << QStringList {};
}

void TestPageExtraction::nameSteps()
{
    QFETCH(QString, page);
    const NamePageValues v = ExtractNamePage(page);
    QTEST(v.realName, "realName");
    QTEST(v.birthDate, "birthDate");
    QTEST(v.birthPlace, "birthPlace");
    QTEST(v.films, "films");
}

void TestPageExtraction::filmEntry_data()
{
    QTest::addColumn<QString>("linkText");
    QTest::addColumn<QString>("entry");
    QTest::newRow("year") << u"Night Train (1961)"_s << u"%Night Train\\$1961"_s;
    QTest::newRow("note cut first") << u"Night Train (1961) (TV)"_s << u"%Night Train\\$1961"_s;
    // "(1961/I)" is removed from the title but gives no year, unlike the plain "(1961)" above.
    QTest::newRow("numbered year lost") << u"Night Train (1961/I)"_s << u"%Night Train"_s;
    QTest::newRow("no year") << u"Night Train"_s << u"%Night Train"_s;
    QTest::newRow("short") << u"Dawn"_s << u"%Dawn"_s;
    QTest::newRow("short cleaned") << u"A\\^B"_s << u"%A/*B"_s;
    QTest::newRow("separators cleaned") << u"Up\\Down ^ [X] (2001)"_s << u"%Up/Down * (X)\\$2001"_s;
    // The characters after the bracket are taken as the year without having to be digits, so four
    // brackets end up there.
    QTest::newRow("bracket at the year's place") << u"((((((((("_s << u"%(((\\$(((("_s;
    QTest::newRow("empty") << QString() << u"%"_s;
}

void TestPageExtraction::filmEntry()
{
    QFETCH(QString, linkText);
    QTEST(FilmEntryFromLinkText(linkText), "entry");
}

void TestPageExtraction::namePages_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("serialised, windows-1252") << u"name_serialised.html"_s;
    QTest::newRow("raw lower case, utf-8") << u"name_raw.html"_s;
}

void TestPageExtraction::namePages()
{
    QFETCH(QString, file);
    const NamePageValues v = ExtractNamePage(fixturePage(file.toLatin1().constData()));
    QCOMPARE(v.realName, u"Hedda Marit Quillfeather"_s);
    QCOMPARE(v.birthDate, u"March 3, 1950"_s);
    QCOMPARE(v.birthPlace, u"Anytown, Norway"_s);
    QCOMPARE(v.films, quillfeatherFilms);
}

void TestPageExtraction::truncatedPagesGiveWholeValuesOrNone()
{
    // A page cut anywhere (and delivered as if complete) gives, for every value, either
    // nothing or what the whole page gives: a value is never taken from an unterminated tail.
    // Lists give a front part of the whole page's list: the sound mix without a trailing
    // ", ", each actor whole (alone while the page holds no character yet, never "Name []"),
    // the birth date with or without its year (never "March 3, ").
    const QString title = fixturePage("title_serialised.html");
    const QStringList soundSeen { QString(), u"Dolby"_s, u"Dolby, DTS"_s };
    // Two forms for each actor, without and with the character, in page order. Actor i owns
    // entries 2i and 2i + 1, which mid(2 * i, 2) picks below: for i = 1 these are the two of Femi
    // Oduya.
    const QStringList castSeen { u"Ilse Brask"_s, u"Ilse Brask [Marit Holm]"_s, u"Femi Oduya"_s,
        u"Femi Oduya [Captain (Ret.) Abel ! Narrator]"_s };
    // Starts with the empty page and includes n = size, the uncut page, so the full values are
    // held to the same rules.
    for (qsizetype n = 0; n <= title.size(); ++n) {
        const TitlePageValues v = ExtractTitlePage(title.left(n), QString());
        // The sound mix is missing from this list because it may be partly there; it has its own
        // check after this loop.
        for (const QString &field : { u"year"_s, u"director"_s, u"genre"_s, u"tagline"_s, u"plot"_s,
                 u"rating"_s, u"mpaa"_s, u"length"_s, u"country"_s, u"language"_s, u"color"_s }) {
            const QString value = titleValue(v, field);
            if (!value.isEmpty() && value != titleValue(lanternKeeper, field))
                QFAIL(qPrintable(u"cut at %1: %2 = %3"_s.arg(n).arg(field, value)));
        }
        QVERIFY2(soundSeen.contains(v.sound), qPrintable(u"cut at %1: %2"_s.arg(n).arg(v.sound)));
        QVERIFY(v.cast.size() <= 2);
        for (qsizetype i = 0; i < v.cast.size(); ++i)
            QVERIFY2(castSeen.mid(2 * i, 2).contains(v.cast[i]),
                qPrintable(u"cut at %1: %2"_s.arg(n).arg(v.cast[i])));
    }
    const QString name = fixturePage("name_serialised.html");
    const QStringList dateSeen { QString(), u"March 3"_s, u"March 3, 1950"_s };
    for (qsizetype n = 0; n <= name.size(); ++n) {
        const NamePageValues v = ExtractNamePage(name.left(n));
        QVERIFY(v.birthPlace.isEmpty() || v.birthPlace == u"Anytown, Norway"_s);
        QVERIFY(v.realName.isEmpty() || v.realName == u"Hedda Marit Quillfeather"_s);
        QVERIFY2(
            dateSeen.contains(v.birthDate), qPrintable(u"cut at %1: %2"_s.arg(n).arg(v.birthDate)));
        // Only the film the cut runs through can differ from the whole page's films.
        for (qsizetype i = 0; i + 1 < v.films.size(); ++i)
            QVERIFY2(quillfeatherFilms.contains(v.films[i]), qPrintable(v.films[i]));
    }
}

void TestPageExtraction::markerAsLastCharacter_data()
{
    QTest::addColumn<QString>("page");
    // Each page ends exactly with the marker, so a step that finds it has nothing left to read and
    // must neither run past the end nor invent a value.
    for (const QString &marker : { u"/YEARS"_s, u"DIRECTED BY"_s, u"GENRES"_s, u"Genres<A"_s,
             u"TAGLINE"_s, u"PLOT OUTLINE"_s, u"USER RATING"_s, u"/Name?"_s, u"/Name?x>...."_s,
             u"MPAA"_s, u"RUNTIME"_s, u"COUNTRY"_s, u"LANGUAGE"_s, u"COLOR"_s, u"SOUND-MIX"_s,
             u">BIRTH NAME<"_s, u"/ONTHISDAY?"_s, u"/ONTHISDAY?="_s, u"/BORNWHERE?"_s, u"/TITLE?"_s,
             u"/Title?x>y...."_s, u"/Title?x>y.... "_s, u"\""_s, u">"_s })
        QTest::newRow(qPrintable(marker)) << u"<HTML>x"_s + marker;
}

void TestPageExtraction::markerAsLastCharacter()
{
    QFETCH(QString, page);
    // The page also serves as the title row, so the code that reads the row meets the marker at
    // its end too.
    const TitlePageValues t = ExtractTitlePage(page, page);
    QCOMPARE(t.year + t.director + t.genre + t.tagline + t.plotOutline + t.rating + t.mpaa
            + t.length + t.country + t.language + t.color + t.sound,
        QString());
    const NamePageValues n = ExtractNamePage(page);
    QCOMPARE(n.birthPlace, QString());
    QVERIFY(n.films.size() <= 1);
}

void TestPageExtraction::hugePagesEnd()
{
    // Tens of thousands of links with no "...." after them: every link searches for the dots
    // again, which must not read the rest of the page again each time.
    QString cast;
    QString films;
    // The number in each link keeps the entries distinct; equal films would be listed once and
    // spoil the count.
    for (int i = 0; i < 40000; ++i) {
        cast += u"<TR><TD><A href=\"/Name?p%1\">P%1</A></TD></TR>"_s.arg(i);
        films += u"<A href=\"/Title?f%1\">Film %1 (1999)</A><BR>"_s.arg(i);
    }
    // The runtime stands after the cast, where the search can still find it (see "runtime before
    // the cast is passed").
    const TitlePageValues t = ExtractTitlePage(cast + u"Runtime:</B> 90 min"_s, QString());
    QCOMPARE(t.cast.size(), 40000);
    // No "...." anywhere after the links: each actor is listed alone.
    QCOMPARE(t.cast.last(), u"P39999"_s);
    QCOMPARE(t.length, u"90"_s);

    const NamePageValues n = ExtractNamePage(films);
    QCOMPARE(n.films.size(), 40000);
    QCOMPARE(n.films.last(), u"%Film 39999\\$1999"_s);
}

// The tests need no window, so this main() creates only a QCoreApplication. The moc file is
// included after it because the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestPageExtraction)
#include "tst_pageextraction.moc"
