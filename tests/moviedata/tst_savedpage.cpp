/*
 * Feeds web pages, from saved files or built in memory, to the page reader and compares the movie
 * or person values it finds with tables of expected text. Each test with a matching _data slot
 * runs once per row of that slot's table. File-based rows pass through ReadSavedPage, and lines()
 * flattens the result so that one list comparison covers every field. DurationMinutes and
 * ExtractSavedPage are called directly, without a file.
 */
#include "moviedata/SavedPage.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString page(const QString &name)
{
    // REELDEX_FIXTURES must expand to a string literal, because it is joined to the path at
    // compile time.
    return QStringLiteral(REELDEX_FIXTURES "/moviedata/pages/") + name;
}

// The values found, one "key=value" a line, keys sorted; cast items after "cast=".
QStringList lines(const SavedPageValues &v)
{
    // A value that was not found adds no line, so an expected list also proves which fields are
    // absent. The person branch returns early, which keeps movie values out of a person's list.
    QStringList out;
    if (v.isPerson) {
        if (v.person.realName)
            out.append(u"real_name="_s + *v.person.realName);
        if (v.person.birthDate)
            out.append(u"birth_date="_s + *v.person.birthDate);
        if (v.person.birthPlace)
            out.append(u"birth_place="_s + *v.person.birthPlace);
        if (v.person.films)
            out.append(u"films="_s + v.person.films->join(u" | "_s));
        return out;
    }
    // The cast is held outside the map, so its line follows "year=..." instead of sorting among
    // the keys.
    for (auto it = v.movie.values.cbegin(); it != v.movie.values.cend(); ++it)
        out.append(it.key() + u'=' + it.value());
    if (v.movie.cast)
        out.append(u"cast="_s + v.movie.cast->join(u" | "_s));
    return out;
}

} // namespace

class TestSavedPage : public QObject
{
    Q_OBJECT

private slots:
    void readsSavedPages_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("person");
        QTest::addColumn<bool>("jsonLd");
        QTest::addColumn<QStringList>("expected");
        // Keys compare by character code, which puts the capitals of MPAA_rating before
        // "director".
        QTest::newRow("movie") << u"movie.html"_s << u"T"_s << false << true
                               << QStringList { u"MPAA_rating=PG-13"_s,
                                      u"director=Jane Doe, José Ramírez"_s, u"genre=Drama, War"_s,
                                      u"length=117"_s, u"original_title=Night Train"_s,
                                      u"plot_outline=A conductor finds a letter that was never "
                                      "meant for him & keeps it."_s,
                                      u"rating=7.4"_s, u"year=1961"_s,
                                      u"cast=John Example | Ann (Eve) Example"_s };
        // A person's page asked for from the movie editor still gives the person.
        QTest::newRow("person") << u"person.html"_s << u"T"_s << true << true
                                << QStringList { u"birth_date=March 3, 1950"_s,
                                       u"birth_place=Anytown, Utopia"_s };
        QTest::newRow("two blocks, graph")
            << u"two_blocks.html"_s << u"T"_s << false << true
            << QStringList { u"director=Chloé Marchand"_s, u"genre=Short"_s, u"length=12"_s,
                   u"original_title=Dawn"_s, u"year=2004"_s, u"cast=Pat Player"_s };
        // With no usable JSON-LD the values come from the page itself. The list has no
        // original_title and no cast, so finding either would fail the row.
        QTest::newRow("malformed block, page reading")
            << u"malformed.html"_s << u"T"_s << false << false
            << QStringList { u"director=Jane Doe"_s, u"genre=Comedy"_s, u"length=90"_s,
                   u"year=1983"_s };
        // The two "../" steps climb out of moviedata/pages, so the file is read from web/ under
        // the fixtures folder. A film played in two roles stays two entries, as Night Train does
        // here, and a film without a year goes straight from its title to "\=".
        QTest::newRow("name page without JSON-LD")
            << u"../../web/name_serialised.html"_s << u"N"_s << true << false
            << QStringList { u"real_name=Hedda Marit Quillfeather"_s, u"birth_date=March 3, 1950"_s,
                   u"birth_place=Anytown, Norway"_s,
                   u"films=%Night Train\\$1961\\=Eve | %Salt Road\\$1964\\=Ruth / Older | "
                   "%The Lantern Keeper\\$1987\\=Marit Holm | %Night Train\\$1961\\=Conductor | "
                   "%Dawn\\=Herself | %Z*Q\\=Ghost"_s };
    }
    void readsSavedPages()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, person);
        QFETCH(bool, jsonLd);
        QFETCH(QStringList, expected);
        const Result<SavedPageValues> values = ReadSavedPage(page(file), kind);
        // A failed check returns from the test, so the dereferences below only happen on a result
        // that holds values.
        QVERIFY2(values.ok(), qPrintable(values.error()));
        // Compared before the list, because lines() chooses its branch by this flag.
        QCOMPARE(values->isPerson, person);
        QCOMPARE(values->fromJsonLd, jsonLd);
        QCOMPARE(lines(*values), expected);
    }

    void durations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes");
        // One hour and 57 minutes give 60 + 57 = 117.
        QTest::newRow("hours and minutes") << u"PT1H57M"_s << 117;
        QTest::newRow("minutes") << u"PT95M"_s << 95;
        QTest::newRow("hours") << u"PT2H"_s << 120;
        // A day counts 24 hours: 1440 + 120 = 1560 minutes.
        QTest::newRow("days and hours") << u"P1DT2H"_s << 1560;
        QTest::newRow("days only") << u"P2D"_s << 2880;
        // The result is -1, not 0, when the text holds no days, hours or minutes, and seconds
        // alone do not count.
        QTest::newRow("nothing counted") << u"PT"_s << -1;
        QTest::newRow("seconds only") << u"PT30S"_s << -1;
        QTest::newRow("not a duration") << u"117 min"_s << -1;
        QTest::newRow("empty") << QString() << -1;
    }
    void durations()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        QCOMPARE(DurationMinutes(text), minutes);
    }

    // A reference is decoded once: text that shows a reference ("&amp;lt;") keeps showing it.
    void decodesEntitiesOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // One pass turns "&amp;lt;" into "&lt;"; a second pass would turn that into "<" and fail
        // the row.
        QTest::newRow("escaped reference") << u"Tom &amp;lt;3 Jerry"_s << u"Tom &lt;3 Jerry"_s;
        QTest::newRow("escaped ampersand") << u"Salt &amp;amp; Pepper"_s << u"Salt &amp; Pepper"_s;
        QTest::newRow("escaped quote") << u"&amp;quot;Dawn&amp;quot;"_s << u"&quot;Dawn&quot;"_s;
        // The quotes must be decoded after the JSON is parsed; decoded earlier, they would end the
        // JSON string too soon.
        QTest::newRow("plain references")
            << u"&lt;Night&gt; &quot;Train&quot; &amp; Co&#39;s"_s << u"<Night> \"Train\" & Co's"_s;
    }
    void decodesEntitiesOnce()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        // The same text is placed in the top-level name and in a nested description object, so
        // both routes to a value are checked for double decoding. The local variable hides the
        // page() helper within this test.
        const QString page = u"<html><script type=\"application/ld+json\">"
                             "{\"@type\": \"Movie\", \"name\": \""_s
            + name + u"\", \"description\": {\"name\": \""_s + name + u"\"}}</script></html>"_s;
        const SavedPageValues values = ExtractSavedPage(page, u"T");
        QVERIFY(values.fromJsonLd);
        QCOMPARE(values.movie.values.value(u"original_title"_s), title);
        QCOMPARE(values.movie.values.value(u"plot_outline"_s), title);
    }

    void missingFileNamesIt()
    {
        const Result<SavedPageValues> values = ReadSavedPage(page(u"none.html"_s), u"T");
        QVERIFY(!values.ok());
        QVERIFY(values.error().contains(u"none.html"_s));
    }
};

// Needs no GUI application, since nothing here creates a widget. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSavedPage)
#include "tst_savedpage.moc"
