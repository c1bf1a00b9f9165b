// The page-text cursor, the normal form of a page, query addresses and the result list.
#include "web/PageNormalForm.h"
#include "web/PageText.h"
#include "web/QueryAddress.h"
#include "web/QueryAnswer.h"

#include "engine/CodePage.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cursor's operations written the plain way: cut a copy of the text at every step.
struct NaivePage
{
    // What is left of the page; the random test replaces it with a shorter copy whenever the
    // cursor moves on.
    QString text;
    // Gives the index of the first match in text, or -1, and leaves text unchanged; the caller
    // does the cutting.
    qsizetype find(const QString &marker, Match match) const
    {
        // QString::indexOf finds an empty marker at 0, so without this line an empty marker would
        // count as found at the start.
        if (marker.isEmpty())
            return -1;
        if (match == Match::Exact)
            return text.indexOf(marker);
        // Both sides are folded the same way, and folding keeps the length, so an index into the
        // folded copy is also valid in text.
        return upperPerCharacter(text).indexOf(upperPerCharacter(marker));
    }
};

} // namespace

// Qt Test runs a slot with a _data partner once for each row the partner adds. The column names
// declared there must match, in name and type, what the test slot passes to QFETCH and QTEST.
class TestPageText : public QObject
{
    Q_OBJECT
private slots:
    void cursorOperations_data();
    void cursorOperations();
    void anyCaseKeepsPositions();
    void cursorAgreesWithPlainCutting();
    void spaceTrimmedTrimsSpacesOnly();

    void normalForm_data();
    void normalForm();
    void normalFormIsStableOnSerialisedPages();
    void normalFormOfHugeMarkup();
    void decodesByDeclaredCharacterSet_data();
    void decodesByDeclaredCharacterSet();
    void decodesSavedPages_data();
    void decodesSavedPages();
    void removesCrLfPairsOnly();

    void queryText_data();
    void queryText();
    void addresses();

    void resultList_data();
    void resultList();
    void directHits_data();
    void directHits();
};

// Each row: a text, operations applied in turn ("d:" DropThrough, "D:" DropThrough any case,
// "p:" remove through the whole marker), then the expected rest and TextBefore of a delimiter.
void TestPageText::cursorOperations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("delimiter");
    QTest::addColumn<QString>("before");

    // Dropping through a marker removes the text up to and including the marker's first character,
    // not the whole marker: "/YEARS" is found at 2, three characters go, and "Years/1999" stays.
    QTest::newRow("drop through any case") << u"ab/Years/1999"_s << QStringList { u"D:/YEARS"_s }
                                           << u"Years/1999"_s << u"/"_s << u"Years"_s;
    QTest::newRow("one-character marker")
        << u"x\">1999</A>"_s << QStringList { u"d:>"_s } << u"1999</A>"_s << u"<"_s << u"1999"_s;
    // A failed search must not move the cursor, in either match mode.
    QTest::newRow("missing marker leaves text")
        << u"abc"_s << QStringList { u"d:>"_s, u"D:Q"_s } << u"abc"_s << u"c"_s << u"ab"_s;
    QTest::newRow("exact misses other case")
        << u"a/years/b"_s << QStringList { u"d:/YEARS"_s } << u"a/years/b"_s << u"/"_s << u"a"_s;
    // Unlike a drop through, this removes all three characters of "<b>", so the rest starts at the
    // 7.
    QTest::newRow("whole marker") << u"<b>7.9/10"_s << QStringList { u"P:<B>"_s } << u"7.9/10"_s
                                  << u"/"_s << u"7.9"_s;
    // With no delimiter the answer is empty, not the whole remaining text.
    QTest::newRow("missing delimiter gives empty")
        << u"1999"_s << QStringList {} << u"1999"_s << u"<"_s << QString();
    QTest::newRow("marker as last character")
        << u"abc>"_s << QStringList { u"d:>"_s } << QString() << u"<"_s << QString();
    // The second drop searches from the new position: "b>c>d" after the first, "c>d" after the
    // second.
    QTest::newRow("drop repeated")
        << u"a>b>c>d"_s << QStringList { u"d:>"_s, u"d:>"_s } << u"c>d"_s << u">"_s << u"c"_s;
}

void TestPageText::cursorOperations()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ops);
    PageText page(text);
    for (const QString &op : ops) {
        // Skips the two-character prefix. A prefix other than "d:" or "D:" ends in the last
        // branch, which is how "P:" reaches dropPast.
        const QString marker = op.mid(2);
        if (op.startsWith(u"d:"))
            page.dropThrough(marker);
        else if (op.startsWith(u"D:"))
            page.dropThrough(marker, Match::AnyCase);
        else
            page.dropPast(marker, Match::AnyCase);
    }
    QTEST(page.rest().toString(), "rest");
    QFETCH(QString, delimiter);
    QTEST(page.textBefore(delimiter), "before");
}

void TestPageText::anyCaseKeepsPositions()
{
    // "ß" and "ŉ" upper-case to two characters as whole-string upper-casing does it; the
    // page text upper-cases each character alone so the positions after them do not move.
    const QString text = u"Straße ŉ ﬁne <A href=x>Ünïcode</A>"_s;
    // Whole-string upper-casing would make this text three characters longer: one each for "ß",
    // "ŉ" and the ligature "ﬁ".
    QCOMPARE(upperPerCharacter(text).size(), text.size());
    PageText page(text);
    QVERIFY(page.contains(u"<A HREF", Match::AnyCase));
    // Leaves " href=x>Ünïcode</A>", since the A alone is removed; the next drop then cuts up to
    // the ">" that closes the tag.
    page.dropThrough(u"A HREF", Match::AnyCase);
    page.dropThrough(u">");
    QCOMPARE(page.textBefore(u"<"), u"Ünïcode"_s);
    // The page holds "Ünïcode</A>", so letters outside ASCII have to fold too, and the marker as
    // well as the page.
    QVERIFY(page.contains(u"ÜNÏCODE</a", Match::AnyCase));
}

void TestPageText::cursorAgreesWithPlainCutting()
{
    // Random texts and random operations: the cursor, with its remembered searches, must
    // give what cutting a copy of the text gives at every step.
    QRandomGenerator random(20261213);
    // Eight characters are few enough for markers to match often, and having both cases of a and b
    // makes the two match modes give different answers.
    const QString alphabet = u"aAbB<>\"."_s;
    // The mix covers one-character and longer markers, one that can overlap itself (".." in
    // "..."), and "X", which the alphabet lacks and which is therefore missing in both modes.
    const QStringList markers
        = { u"a"_s, u"AB"_s, u"<"_s, u">"_s, u"\""_s, u".."_s, u"bA<"_s, u"X"_s };
    for (int round = 0; round < 300; ++round) {
        QString text;
        // The upper bound is excluded, so lengths run from 0 to 39 and an empty page can come up.
        const int length = random.bounded(0, 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(alphabet.size())];
        PageText page(text);
        NaivePage naive { text };
        // All twelve steps use the same cursor, so a search remembered from an earlier step is
        // asked for again after the position has moved.
        for (int step = 0; step < 12; ++step) {
            const QString marker = markers[random.bounded(markers.size())];
            const Match match = random.bounded(2) ? Match::Exact : Match::AnyCase;
            // Taken before anything is cut: this one index gives the expected answers of both
            // queries and the place for the cut below.
            const qsizetype at = naive.find(marker, match);
            QCOMPARE(page.contains(marker, match), at >= 0);
            // A marker at position 0 and a missing marker both give an empty string here; the
            // contains check above tells them apart.
            QCOMPARE(page.textBefore(marker, match), at >= 0 ? naive.text.left(at) : QString());
            switch (random.bounded(3)) {
            case 0:
                page.dropThrough(marker, match);
                // One past the start of the match, whatever the marker's length: "xAB" dropped
                // through "AB" leaves "B".
                if (at >= 0)
                    naive.text = naive.text.mid(at + 1);
                break;
            case 1:
                page.dropPast(marker, match);
                if (at >= 0)
                    naive.text = naive.text.mid(at + marker.size());
                break;
            default:
                // mid(1) of an empty string is empty, so skipping at the end of the page must
                // leave the cursor at the end.
                page.skip(1);
                naive.text = naive.text.mid(1);
            }
            QCOMPARE(page.rest().toString(), naive.text);
        }
    }
}

void TestPageText::spaceTrimmedTrimsSpacesOnly()
{
    QCOMPARE(spaceTrimmed(u"  a b  "), u"a b"_s);
    // The outer spaces go, but trimming stops at the tabs, which QString::trimmed would have
    // removed as well.
    QCOMPARE(spaceTrimmed(u" \ta\t "), u"\ta\t"_s);
    QCOMPARE(spaceTrimmed(u"   "), QString());
}

void TestPageText::normalForm_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("normal");

    QTest::newRow("tag names upper, attributes quoted")
        << u"<a href=/Title?X+(1999) class='c'>X</a>"_s
        << u"<A href=\"/Title?X+(1999)\" class=\"c\">X</A>"_s;
    // A lone LF, a CR LF pair and a lone CR each become one CR LF; the pair must not turn into two
    // line ends.
    QTest::newRow("line ends") << u"a\nb\r\nc\rd"_s << u"a\r\nb\r\nc\r\nd"_s;
    // The break before an attribute becomes one space and the break before ">" disappears, yet the
    // space in the closing tag "</a >" stays.
    QTest::newRow("tag over lines")
        << u"<a\n  href=\"/x\"\n>y</a >"_s << u"<A href=\"/x\">y</A >"_s;
    // The value moves into double quotes, so the double quotes inside it must be escaped or they
    // would end it early.
    QTest::newRow("quote inside single quotes")
        << u"<img alt='say \"hi\"'>"_s << u"<IMG alt=\"say &quot;hi&quot;\">"_s;
    QTest::newRow("valueless attribute and self-closing")
        << u"<input checked><br/>"_s << u"<INPUT checked><BR />"_s;
    // An angle followed by a space opens no tag, and the existing &amp; is not escaped again.
    QTest::newRow("text, comments and entities kept")
        << u"<!-- <a href=x> -->a &amp; b < c"_s << u"<!-- <a href=x> -->a &amp; b < c"_s;
    // Inside the script neither "a<b" nor the quoted "<b>" is touched; upper-casing resumes with
    // the closing script tag.
    QTest::newRow("script is not markup")
        << u"<script>if (a<b) x='<b>';</script><b>"_s << u"<SCRIPT>if (a<b) x='<b>';</SCRIPT><B>"_s;
    QTest::newRow("doctype") << u"<!doctype html><p>"_s << u"<!doctype html><P>"_s;
    // The value is still quoted, but no ">" is added for the missing one.
    QTest::newRow("unterminated tag") << u"<a href=/x"_s << u"<A href=\"/x\""_s;
    // The open value runs to the end of the text and takes the ">" with it; a closing quote is
    // added after "y".
    QTest::newRow("unterminated quote") << u"<a href=\"/x>y"_s << u"<A href=\"/x>y\""_s;
    // The equals sign stands as an item of its own and "b" follows as an attribute without value,
    // a form the second pass leaves alone.
    QTest::newRow("stray equals") << u"<a =b>"_s << u"<A = b>"_s;
    QTest::newRow("lone angle at end") << u"x<"_s << u"x<"_s;
}

void TestPageText::normalForm()
{
    QFETCH(QString, raw);
    QFETCH(QString, normal);
    QCOMPARE(NormalizeMarkup(raw), normal);
    // Normalising twice must equal normalising once, so the expected text of a new row has to be
    // in normal form itself.
    QCOMPARE(NormalizeMarkup(normal), normal);
}

void TestPageText::normalFormIsStableOnSerialisedPages()
{
    // These fixtures must already be in normal form. An edit that adds a bare LF or an unquoted
    // attribute value makes this test fail.
    for (const char *name :
        { "title_serialised.html", "name_serialised.html", "search_title.html" }) {
        QFile file(QStringLiteral(REELDEX_FIXTURES "/web/") + QLatin1String(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString page = CodePage::toUnicode(file.readAll());
        QCOMPARE(NormalizeMarkup(page), page);
    }
}

void TestPageText::normalFormOfHugeMarkup()
{
    // Builds about 4.2 million characters, 42 in each of 100000 lines. Work that grows with the
    // square of the length would show as a very long run.
    QString raw;
    for (int i = 0; i < 100000; ++i)
        raw += u"<td class=c><a href=/Name?x>Name</a></td>\n"_s;
    const QString normal = NormalizeMarkup(raw);
    QCOMPARE(normal.count(u"<A href=\"/Name?x\">Name</A>"_s), 100000);
    // The last line end is the last thing converted, so this shows that the whole input was
    // processed.
    QVERIFY(normal.endsWith(u"</TD>\r\n"_s));
}

void TestPageText::decodesByDeclaredCharacterSet_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("text");

    // C3 A9 is "é" in UTF-8. A hex escape takes in all hex digits after it, so a letter from a to
    // f directly behind one would need a split literal.
    QTest::newRow("header utf-8") << QByteArray("Am\xC3\xA9lie")
                                  << QByteArray("text/html; charset=UTF-8") << u"Amélie"_s;
    QTest::newRow("header quoted")
        << QByteArray("Am\xC3\xA9lie") << QByteArray("text/html; charset=\"utf-8\"") << u"Amélie"_s;
    QTest::newRow("meta charset") << QByteArray("<meta charset=utf-8>Am\xC3\xA9lie") << QByteArray()
                                  << u"<meta charset=utf-8>Amélie"_s;
    QTest::newRow("meta http-equiv")
        << QByteArray(
               "<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">\xE2\x80\x94")
        << QByteArray()
        << u"<META http-equiv=Content-Type content=\"text/html; charset=utf-8\">—"_s;
    QTest::newRow("none is windows-1252")
        << QByteArray("\x97 \xE9") << QByteArray("text/html") << u"— é"_s;
    // In ISO-8859-1 the byte 97 is a control character; windows-1252 has the dash there.
    QTest::newRow("latin-1 read as windows-1252")
        << QByteArray("\x97") << QByteArray("text/html; charset=ISO-8859-1") << u"—"_s;
    QTest::newRow("unknown charset")
        << QByteArray("\xE9") << QByteArray("text/html; charset=x-nothing") << u"é"_s;
    // E9 opens a three-byte sequence in UTF-8 and "t" cannot continue it, so the declared set is
    // given up for the whole body.
    QTest::newRow("broken utf-8 falls back")
        << QByteArray("\xE9t\xE9") << QByteArray("text/html; charset=utf-8") << u"été"_s;
    // The mark decides the character set without any header and is itself missing from the decoded
    // text.
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF\xC3\xA9") << QByteArray() << u"é"_s;
    // A title in any script keeps its characters, four-byte ones too.
    QTest::newRow("header utf-8, several scripts")
        << QByteArray("<TITLE>\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9 \xF0\x9F\x8E\xAC</TITLE>")
        << QByteArray("text/html;charset=utf-8") << u"<TITLE>東京 Ω \U0001F3AC</TITLE>"_s;
    QTest::newRow("header windows-1252")
        << QByteArray("\x80 \xC3\xA9") << QByteArray("text/html; charset=windows-1252")
        << u"€ Ã©"_s;
    QTest::newRow("header wins over meta")
        << QByteArray("<meta charset=\"windows-1252\">\xCE\xA9")
        << QByteArray("text/html; charset=UTF-8") << u"<meta charset=\"windows-1252\">Ω"_s;
    // The bytes are valid UTF-8 for "é", but the declaration counts and not how the bytes look.
    QTest::newRow("meta windows-1252 over utf-8 bytes")
        << QByteArray("<meta charset=\"windows-1252\">\xC3\xA9") << QByteArray()
        << u"<meta charset=\"windows-1252\">Ã©"_s;
    // Without a declaration DecodePage does not try UTF-8. DecodeSavedPage reads the same two
    // bytes as "é", so the two functions are not interchangeable.
    QTest::newRow("none, utf-8 bytes read as windows-1252")
        << QByteArray("\xC3\xA9") << QByteArray() << u"Ã©"_s;
}

void TestPageText::decodesByDeclaredCharacterSet()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QTEST(DecodePage(body, contentType), "text");
}

// A saved page has no header: its declaration decides, and one that declares nothing is UTF-8
// when its bytes are.
void TestPageText::decodesSavedPages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("undeclared utf-8") << QByteArray("\xE6\x97\xA5 \xC3\xA9") << u"日 é"_s;
    // E9 followed by "t" is not valid UTF-8, so the page is read as windows-1252, where 80 is the
    // euro sign.
    QTest::newRow("undeclared windows-1252") << QByteArray("\xE9t\xE9 \x80") << u"été €"_s;
    QTest::newRow("meta windows-1252")
        << QByteArray("<meta charset=windows-1252>\xC3\xA9") << u"<meta charset=windows-1252>Ã©"_s;
    QTest::newRow("meta utf-8") << QByteArray("<meta charset=utf-8>\xCE\xA9")
                                << u"<meta charset=utf-8>Ω"_s;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF\xCE\xA9") << u"Ω"_s;
}

void TestPageText::decodesSavedPages()
{
    QFETCH(QByteArray, bytes);
    QTEST(DecodeSavedPage(bytes), "text");
}

void TestPageText::removesCrLfPairsOnly()
{
    // Pairs are deleted with nothing put in their place, so "a" and "b" join; the lone CR and the
    // lone LF stay.
    QCOMPARE(RemoveCrLfPairs(u"a\r\nb\rc\nd\r\n\r\n"_s), u"ab\rc\nd"_s);
}

void TestPageText::queryText_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("spaces") << u"Blade Runner"_s << u"Blade+Runner"_s;
    QTest::newRow("leading space") << u" Blade"_s << u"+Blade"_s;
    // Left bare, "#" would start the fragment of the address and cut the query short.
    QTest::newRow("query breakers") << u"Tom & Jerry #2"_s << u"Tom+%26+Jerry+%232"_s;
    // A plus stands for a space here, so a real plus must become %2B, and a real percent sign %25.
    QTest::newRow("percent and plus") << u"50% + 1"_s << u"50%25+%2B+1"_s;
    QTest::newRow("outside ascii") << u"Amélie"_s << u"Am%C3%A9lie"_s;
    QTest::newRow("brackets and comma kept") << u"Doe, Jane (I)"_s << u"Doe,+Jane+(I)"_s;
    QTest::newRow("line break") << u"a\r\nb"_s << u"a%0D%0Ab"_s;
}

void TestPageText::queryText()
{
    QFETCH(QString, query);
    QTEST(EncodeQueryText(query), "encoded");
}

void TestPageText::addresses()
{
    const QString base = u"http://127.0.0.1:8080/"_s;
    // The kind letter goes in front of "search", while an entry address uses the word Title or
    // Name. toEncoded gives the bytes as they are sent.
    QCOMPARE(SearchAddress(base, u"T", u"Blade Runner").toEncoded(),
        QByteArray("http://127.0.0.1:8080/Tsearch?Blade+Runner"));
    QCOMPARE(SearchAddress(base, u"N", u"Tom & Jerry #2").toEncoded(),
        QByteArray("http://127.0.0.1:8080/Nsearch?Tom+%26+Jerry+%232"));
    // The link is already encoded, so its plus signs must stay; encoding again would make them
    // %2B.
    QCOMPARE(EntryAddress(base, u"T", u"Blade+Runner+(1982)"_s).toEncoded(),
        QByteArray("http://127.0.0.1:8080/Title?Blade+Runner+(1982)"));
    QCOMPARE(EntryAddress(base, u"N", u"Doe,+Jane"_s).toEncoded(),
        QByteArray("http://127.0.0.1:8080/Name?Doe,+Jane"));
    // A name query's direct hit: the link is the encoded query and goes out as it is.
    QCOMPARE(EntryAddress(base, u"N", EncodeQueryText(u"Tom & Jerry #2")).toEncoded(),
        QByteArray("http://127.0.0.1:8080/Name?Tom+%26+Jerry+%232"));
}

void TestPageText::resultList_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("links");

    const QString a = u"<A href=\"/Title?A+(1999)\">A (1999)</A>"_s;
    const QString b = u"<A href=\"/Title?B+(2001)\">B (2001)</A>"_s;
    const QString c = u"<A href=\"/Title?C\">C</A>"_s;
    // The last link on the page is not listed: three links give two rows, and one gives none. rows
    // and links run in parallel, so index i in both is the same entry.
    QTest::newRow("three links list two")
        << a + b + c << QStringList { u"A (1999)"_s, u"B (2001)"_s }
        << QStringList { u"A+(1999)"_s, u"B+(2001)"_s };
    QTest::newRow("one link lists none") << a << QStringList {} << QStringList {};
    QTest::newRow("no link") << u"<P>nothing</P>"_s << QStringList {} << QStringList {};
    // The bare marker counts as the last link, which lets the real link before it be listed.
    QTest::newRow("marker at the very end")
        << a + u"/Title?"_s << QStringList { u"A (1999)"_s } << QStringList { u"A+(1999)"_s };
    QTest::newRow("quote as last character")
        << u"/Title?x\">X</A>/Title?y\""_s << QStringList { u"X"_s } << QStringList { u"x"_s };
    // Two markers still make one entry, with an empty row and an empty link, so the two lists keep
    // equal length.
    QTest::newRow("missing quotes")
        << u"/Title?x /Title?y"_s << QStringList { QString() } << QStringList { QString() };
}

void TestPageText::resultList()
{
    QFETCH(QString, page);
    const QueryResults found = ReadResultList(page, u"/Title?");
    QTEST(found.rows, "rows");
    QTEST(found.links, "links");
}

void TestPageText::directHits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("links");

    // Two links of each kind, alternating: as the last of a kind is left out, a search page lists
    // "A" for T and "N" for N.
    const QString links = u"<A href=\"/Title?A\">A</A><A href=\"/Name?N\">N</A>"
                          u"<A href=\"/Title?B\">B</A><A href=\"/Name?M\">M</A>"_s;
    QTest::newRow("title search page") << u"<TITLE>IMDb Title Search</TITLE>"_s + links << u"T"_s
                                       << QStringList { u"A"_s } << QStringList { u"A"_s };
    QTest::newRow("search title in any case")
        << u"<title>imdb title search</title>"_s + links << u"T"_s << QStringList { u"A"_s }
        << QStringList { u"A"_s };
    // Without the search title the links on the page are ignored: the row is the query as typed
    // and the link a fixed mark, where a name hit carries the encoded query.
    QTest::newRow("title direct hit")
        << u"<TITLE>A (1999)</TITLE>"_s + links << u"T"_s << QStringList { u"Tom & Jerry"_s }
        << QStringList { u"\\FOUND\\"_s };
    QTest::newRow("name search page") << u"<TITLE>Name Search</TITLE>"_s + links << u"N"_s
                                      << QStringList { u"N"_s } << QStringList { u"N"_s };
    // The search title must fit the kind: "Title Search" on a name query still counts as a direct
    // hit.
    QTest::newRow("name direct hit")
        << u"<TITLE>Title Search</TITLE>"_s << u"N"_s << QStringList { u"Tom & Jerry"_s }
        << QStringList { u"Tom+%26+Jerry"_s };
    QTest::newRow("other kind is a name query")
        << u""_s << u"X"_s << QStringList { u"Tom & Jerry"_s }
        << QStringList { u"Tom+%26+Jerry"_s };
}

void TestPageText::directHits()
{
    QFETCH(QString, page);
    QFETCH(QString, kind);
    const QueryResults found = ReadQueryAnswer(page, kind, u"Tom & Jerry"_s);
    QTEST(found.rows, "rows");
    QTEST(found.links, "links");
}

// Runs with a QCoreApplication, so the tests here must not create widgets.
QTEST_GUILESS_MAIN(TestPageText)
#include "tst_pagetext.moc"
