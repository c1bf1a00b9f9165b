/*
 * Checks how movie records become plain text, HTML, XML and CSV files, from the smallest step to
 * the whole file. The tests of single records fill an array of fields, by text or by stored bytes,
 * and pass it to ExportWriter, whose record() appends to the byte array it is given; header and
 * footer come from separate calls. Without an encoding argument a writer treats the bytes as
 * Windows-1252. The whole-file test goes through RunExport instead, with a catalogue path and a
 * list of entries, and compares the bytes with the fixtures.
 */
#include "export/ExportFormats.h"
#include "export/ExportRun.h"

#include "ExportTestData.h"
#include "engine/CodePage.h"

#include <QTest>
#include <QXmlStreamReader>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets the fields given by index and leaves the others empty, so a test names just the values it
// is about.
MovieFields movie(std::initializer_list<std::pair<int, QString>> values)
{
    MovieFields fields;
    for (const auto &[index, value] : values)
        fields[size_t(index)] = value;
    return fields;
}

// The writer's text for the record stored with these fields.
QString written(const MovieFields &fields, ExportKind kind, const QString &font = u"Font Size 3"_s)
{
    // Joins the fields into a line and splits it again, so the writer gets code page bytes cut
    // from a line and not the text itself. A value must not hold "|", which would be split into
    // two fields and shift those behind it.
    const QByteArray line
        = CodePage::fromUnicode(QStringList(fields.begin(), fields.end()).join(u'|'));
    QByteArray out;
    ExportWriter(kind, font).record(out, splitMovieLine(line));
    return CodePage::toUnicode(out);
}

QStringList linesOf(const QString &text)
{
    // Text that ends in CRLF leaves an empty piece after the last one: "a\r\nb\r\n" gives "a", "b"
    // and "". Only that one piece is removed, so a blank line before the end still shows up in the
    // count.
    QStringList lines = text.split(u"\r\n"_s);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestExportFormats : public QObject
{
    Q_OBJECT

private slots:
    void escapeMarkup_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The _ba suffix matters: a plain literal would be put into the row as a QString, which
        // does not fit a QByteArray column. The 0xE9 bytes pass through unchanged.
        QTest::newRow("plain") << "Alien 2: \xe9t\xe9"_ba
                               << "Alien 2: \xe9t\xe9"_ba;
        QTest::newRow("ampersand") << "Tom & Jerry"_ba
                                   << "Tom &amp; Jerry"_ba;
        QTest::newRow("quote") << "The \"Quoted\" Film"_ba
                               << "The &quot;Quoted&quot; Film"_ba;
        QTest::newRow("angles") << "<b>x</b>"_ba
                                << "&lt;b&gt;x&lt;/b&gt;"_ba;
        // An entity already in the text is escaped once, and never twice.
        QTest::newRow("entity") << "&amp;&lt;"_ba
                                << "&amp;amp;&amp;lt;"_ba;
        QTest::newRow("apostrophe kept") << "director's cut"_ba
                                         << "director's cut"_ba;
        // Each of the four adjacent characters is replaced on its own; the ampersand in an entity
        // just written must not be escaped in turn.
        QTest::newRow("only specials") << "\"&<>"_ba
                                       << "&quot;&amp;&lt;&gt;"_ba;
    }
    void escapeMarkup()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, escaped);
        QCOMPARE(EscapeMarkup(text), escaped);
    }

    void splitMovieLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("firstFields");
        QTest::addColumn<QString>("lastField");
        QTest::newRow("short line padded")
            << "DVD|Alien"_ba << QStringList({ u"DVD"_s, u"Alien"_s, QString() }) << QString();
        QTest::newRow("empty line")
            << QByteArray() << QStringList({ QString(), QString() }) << QString();
        QTest::newRow("empty fields kept")
            << "|x||"_ba << QStringList({ QString(), u"x"_s, QString(), QString() }) << QString();
        // Builds "0|1|...|29|", where each value equals its index, so the last kept field shows
        // where the split ended: index 25 holds "25" and not the rest of the line.
        QByteArray full;
        for (int i = 0; i < 30; ++i)
            full += QByteArray::number(i) + '|';
        QTest::newRow("fields after the 26th ignored")
            << full << QStringList({ u"0"_s, u"1"_s }) << u"25"_s;
    }
    void splitMovieLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, firstFields);
        QFETCH(QString, lastField);
        // The :: is needed because the test slot has the same name as the function and would hide
        // it.
        const MovieFieldBytes fields = ::splitMovieLine(line);
        for (qsizetype i = 0; i < firstFields.size(); ++i)
            QCOMPARE(QString::fromLatin1(fields[size_t(i)]), firstFields[i]);
        QCOMPARE(QString::fromLatin1(fields[MovieField::Count - 1]), lastField);
    }

    void plainTextHeaderColumns()
    {
        const QStringList lines = linesOf(CodePage::toUnicode(PlainTextHeader()));
        QCOMPARE(lines.size(), 6);
        QCOMPARE(lines.mid(0, 4),
            QStringList(
                { QString(), u"Movie List - Generated with Reeldex - "_s + exportSiteAddress(),
                    QString(), QString() }));
        const QString heading = lines[4];
        const QString rule = lines[5];
        QCOMPARE(heading.size(), 92);
        QCOMPARE(rule.size(), 135);
        QCOMPARE(rule.count(u'-'), 131);
        // The rule's "+" stand under the heading's "-" separators, where the records put "|".
        for (int column : { 10, 58, 73, 86 }) {
            // Columns count from 1, hence the minus one. They follow from the widths of 7, 45, 12
            // and 10 with a space on either side: the first bar is at 1+7+1+1 = 10, the second 48
            // further at 58, then 15 more give 73 and 13 more give 86.
            QCOMPARE(rule[column - 1], u'+');
            QCOMPARE(heading[column - 1], u'-');
        }
        QVERIFY(heading.startsWith(u"SUPPORT  -  MOVIE "_s));
        QVERIFY(heading.endsWith(u"-    LENGTH    -  QUALITY   - GENRE"_s));
        QCOMPARE(PlainTextFooter(), QByteArray());
    }

    void plainTextRecord_data()
    {
        QTest::addColumn<MovieFields>("fields");
        QTest::addColumn<QString>("line");
        using namespace MovieField;
        // Values are padded to their column: "Alien" has 5 characters and gets 40 spaces to reach
        // 45. Genre comes last and is not padded.
        QTest::newRow("short values padded")
            << movie({ { Support, u"DVD"_s }, { Movie, u"Alien"_s }, { Length, u"117 min"_s },
                   { Quality, u"Good"_s }, { Genre, u"Horror"_s } })
            << u" DVD     | Alien"_s + QString(40, u' ')
                + u" | 117 min      | Good       | Horror"_s;
        QTest::newRow("50-character title cut to 45")
            << movie({ { Support, u"VHS"_s }, { Movie, QString(45, u'a') + u"bcdef"_s } })
            << u" VHS     | "_s + QString(45, u'a') + u" |              |            | "_s;
        // Support is cut to 7 characters and length to 12, and the twelfth of "240 minutes (cut)"
        // is a space, so two spaces stand before the bar.
        QTest::newRow("long support and length cut")
            << movie({ { Support, u"Blu-ray Disc"_s }, { Length, u"240 minutes (cut)"_s } })
            << u" Blu-ray | "_s + QString(45, u' ') + u" | 240 minutes  |            | "_s;
        QTest::newRow("quality of 10 characters")
            << movie({ { Quality, u"Sufficient"_s }, { Genre, u"G"_s } })
            << u"         | "_s + QString(45, u' ') + u" |              | Sufficient | G"_s;
        // Quality is padded to 11 characters, the last being the usual space before the bar; a
        // value of 11 takes that space and the bar keeps its place.
        QTest::newRow("quality of 11 characters")
            << movie({ { Quality, u"Outstanding"_s }, { Genre, u"G"_s } })
            << u"         | "_s + QString(45, u' ') + u" |              | Outstanding| G"_s;
        // Quality is not cut, so a value of 12 characters moves its bar one column to the right.
        QTest::newRow("quality of 12 characters not cut")
            << movie({ { Quality, u"Really Good!"_s }, { Genre, u"G"_s } })
            << u"         | "_s + QString(45, u' ') + u" |              | Really Good!| G"_s;
        QTest::newRow("values unchanged") << movie({ { Movie, u"Tom & Jerry \"x\""_s } })
                                          << u"         | Tom & Jerry \"x\""_s + QString(30, u' ')
                + u" |              |            | "_s;
    }
    void plainTextRecord()
    {
        QFETCH(MovieFields, fields);
        QFETCH(QString, line);
        QCOMPARE(written(fields, ExportKind::PlainText), line + u"\r\n"_s);
    }

    void htmlFontSizeAndValues()
    {
        QCOMPARE(HtmlFontTag(u"Font Size 5"_s), "<font size=5>"_ba);
        using namespace MovieField;
        // Director is set to show that a row has just five cells: support, movie, length, quality
        // and genre.
        const QString line = written(
            movie({ { Support, u"DVD"_s }, { Movie, u"Tom & Jerry <1>"_s }, { Length, u"9"_s },
                { Quality, u"Q"_s }, { Genre, u"G"_s }, { Director, u"not written"_s } }),
            ExportKind::Html, u"Font Size 5"_s);
        QCOMPARE(line,
            u"<tr><td>&nbsp;<font size=5>DVD</font></td><td>&nbsp;<font size=5>Tom &amp; Jerry "
            "&lt;1&gt;</font></td><td>&nbsp;<font size=5>9</font></td><td>&nbsp;<font size=5>Q"
            "</font></td><td>&nbsp;<font size=5>G</font></td></tr>\r\n"_s);
        QCOMPARE(ExportWriter(ExportKind::Html, u"Font Size 5"_s).footer(),
            "</table><br><br></body></html>\r\n"_ba);
    }

    // Every value of an HTML record line is escaped, so markup in a title never becomes live
    // in a published page; the XML writer escapes the same and also gives every character
    // that ISO-8859-1 lacks as a decimal reference. Other bytes stay as stored in both.
    void valuesEscaped_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<QByteArray>("xml");
        using namespace MovieField;
        QTest::newRow("bold title") << int(Movie) << "<b>Night</b>"_ba
                                    << "&lt;b&gt;Night&lt;/b&gt;"_ba
                                    << "&lt;b&gt;Night&lt;/b&gt;"_ba;
        QTest::newRow("angled word") << int(Movie) << "Night <Train>"_ba
                                     << "Night &lt;Train&gt;"_ba
                                     << "Night &lt;Train&gt;"_ba;
        QTest::newRow("ampersand support") << int(Support) << "R&B"_ba
                                           << "R&amp;B"_ba
                                           << "R&amp;B"_ba;
        QTest::newRow("quoted genre") << int(Genre) << "\"Noir\""_ba
                                      << "&quot;Noir&quot;"_ba
                                      << "&quot;Noir&quot;"_ba;
        QTest::newRow("length and quality") << int(Length) << "90 > 80"_ba
                                            << "90 &gt; 80"_ba
                                            << "90 &gt; 80"_ba;
        QTest::newRow("quality") << int(Quality) << "A&B"_ba
                                 << "A&amp;B"_ba
                                 << "A&amp;B"_ba;
        // Windows-1252 0x80, 0x92, 0x96, 0x93, 0x99, 0x9F.
        QTest::newRow("windows-1252 punctuation")
            << int(Movie) << "\x80 \x92\x96\x93 \x99\x9f"_ba
            << "\x80 \x92\x96\x93 \x99\x9f"_ba
            << "&#8364; &#8217;&#8211;&#8220; &#8482;&#376;"_ba;
        // Latin-1 letters and the five undefined bytes read the same in both code pages.
        QTest::newRow("latin-1 and undefined bytes")
            << int(Movie) << "\xe9t\xe9 \x81\x8d\x8f\x90\x9d \xa0\xff"_ba
            << "\xe9t\xe9 \x81\x8d\x8f\x90\x9d \xa0\xff"_ba
            << "\xe9t\xe9 \x81\x8d\x8f\x90\x9d \xa0\xff"_ba;
        // The XML output has to escape the stored "<" and "&" but leave alone the "&" of the
        // reference it writes itself for 0x80; HTML keeps that byte.
        QTest::newRow("reference and markup") << int(Genre) << "\x80<&"_ba
                                              << "\x80&lt;&amp;"_ba
                                              << "&#8364;&lt;&amp;"_ba;
    }
    void valuesEscaped()
    {
        QFETCH(int, field);
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, html);
        QFETCH(QByteArray, xml);
        MovieFieldBytes fields;
        fields[size_t(field)] = stored;
        QByteArray out;
        ExportWriter(ExportKind::Html, u"Font Size 3"_s).record(out, fields);
        QVERIFY2(out.contains(QByteArray("<font size=3>" + html + "</font>")), out.constData());
        // Adding up the size proves that nothing else was written: five empty cells of 35 bytes,
        // 11 bytes for the row's tags and line end, and the one value. For "R&B", written as 7
        // bytes, that is 193.
        QCOMPARE(out.size(),
            QByteArray("<tr>").size() + 5 * QByteArray("<td>&nbsp;<font size=3></font></td>").size()
                + html.size() + QByteArray("</tr>\r\n").size());

        out.clear();
        ExportWriter(ExportKind::Xml, QString()).record(out, fields);
        const QByteArray name = MovieField::names()[size_t(field)].toLatin1();
        QVERIFY2(
            out.contains(QByteArray('<' + name + '>' + xml + "</" + name + '>')), out.constData());
        // In ISO-8859-1 the bytes 0x80 to 0x9F are control characters, so the 27 that Windows-1252
        // uses for printable characters must have become references; the five it leaves undefined
        // may stay.
        for (int byte = 0x80; byte <= 0x9f; ++byte) {
            if (!QByteArray("\x81\x8d\x8f\x90\x9d").contains(char(byte)))
                QVERIFY(!out.contains(char(byte)));
        }
    }

    void xmlRecordGroups_data()
    {
        QTest::addColumn<QString>("cast");
        QTest::addColumn<QStringList>("castLines");
        // An empty cast gives no element at all, whereas a separator with nothing beside it gives
        // empty ones.
        QTest::newRow("empty cast") << QString() << QStringList();
        QTest::newRow("three items") << u"Ann Lee [Eve]\\Bob & Co\\Cy"_s
                                     << QStringList({ u"<cast>Ann Lee [Eve]</cast>"_s,
                                            u"<cast>Bob &amp; Co</cast>"_s, u"<cast>Cy</cast>"_s });
        QTest::newRow("empty item kept")
            << u"A\\\\B"_s
            << QStringList({ u"<cast>A</cast>"_s, u"<cast></cast>"_s, u"<cast>B</cast>"_s });
        QTest::newRow("trailing separator")
            << u"A\\"_s << QStringList({ u"<cast>A</cast>"_s, u"<cast></cast>"_s });
    }
    void xmlRecordGroups()
    {
        QFETCH(QString, cast);
        QFETCH(QStringList, castLines);
        using namespace MovieField;
        const QStringList lines
            = linesOf(written(movie({ { Support, u"DVD"_s }, { Movie, u"M"_s }, { Cast, cast },
                                  { PlotOutline, u"One<BR>Two<br>Three"_s },
                                  { FileName, u"hidden.avi"_s }, { LendDate, u"1/2"_s } }),
                ExportKind::Xml));
        // Each cast item has a line of its own between two others: the first runs from the support
        // to the rating, the last ends with the lend date. Three items thus give 5 lines and an
        // empty cast gives 2.
        QCOMPARE(lines.size(), castLines.size() + 2);
        QVERIFY(lines.first().startsWith(u"<data><support>DVD</support><movie>M</movie>"_s));
        QVERIFY(lines.first().endsWith(u"<rating></rating>"_s));
        QCOMPARE(lines.mid(1, castLines.size()), castLines);
        // "<BR>" becomes a space before escaping; any other spelling is escaped as text.
        QVERIFY(lines.last().contains(u"<plot_outline>One Two&lt;br&gt;Three</plot_outline>"_s));
        QVERIFY(lines.last().endsWith(u"<lend_to></lend_to><lend_date>1/2</lend_date></data>"_s));
        QVERIFY(!lines.join(QString()).contains(u"hidden.avi"_s));
    }

    // XML allows no control character but tab, LF and CR, not even as a reference: the XML
    // writer leaves the others out of every element (in both encodings), so any reader opens
    // the file; the plain text export keeps them as stored.
    void xmlLeavesOutControlCharacters_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::newRow("iso-8859-1") << false;
        QTest::newRow("utf-8") << true;
    }
    void xmlLeavesOutControlCharacters()
    {
        QFETCH(bool, utf8);
        const auto encoding
            = utf8 ? TextEncoding::Encoding::Utf8 : TextEncoding::Encoding::Windows1252;
        using namespace MovieField;
        MovieFieldBytes fields;
        // "Night" and "Train" must end up joined, since a dropped character leaves no space
        // behind; the tab and the BR tag in the plot do leave something, a tab and a space.
        const QByteArray title = "Night\x01Train\x08\x0b\x0c End\x0e\x1f"_ba;
        fields[Movie] = title;
        fields[Cast] = "Ann\x07 Lee [Eve\x1b]\\Bob"_ba;
        fields[PlotOutline] = "One\tpast<BR>two\x02 & \x10three"_ba;
        fields[Genre] = "\x01\x02\x03"_ba;
        const ExportWriter xml(ExportKind::Xml, QString(), encoding);
        QByteArray out = xml.header();
        xml.record(out, fields);
        out += xml.footer();

        for (char c = 0x01; c < 0x20; ++c) {
            if (c != '\t' && c != '\n' && c != '\r')
                QVERIFY2(!out.contains(c), qPrintable(QString::number(int(c), 16)));
        }
        // A real parser judges the result as well, as it reports an error for a character that XML
        // forbids.
        QXmlStreamReader reader(out);
        QStringList texts;
        const QStringList wanted { u"movie"_s, u"cast"_s, u"plot_outline"_s, u"genre"_s };
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = reader.name().toString();
            if (wanted.contains(name))
                texts.append(name + u'=' + reader.readElementText());
        }
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        // The texts come in document order, not in that of the wanted list. Genre held nothing but
        // control characters, and its element is still written, empty.
        QCOMPARE(texts,
            QStringList({ u"movie=NightTrain End"_s, u"genre="_s, u"cast=Ann Lee [Eve]"_s,
                u"cast=Bob"_s, u"plot_outline=One\tpast two & three"_s }));

        QByteArray text;
        // The title's 20 characters are below the 45 of its column, so it is not cut and can be
        // looked for whole.
        ExportWriter(ExportKind::PlainText, QString(), encoding).record(text, fields);
        QVERIFY(text.contains(title));
    }

    // Records made only of what grows most when written: every byte an entity or a character
    // reference, a cast of empty items. Each kind writes the whole record and nothing else.
    void worstCaseRecords_data()
    {
        QTest::addColumn<char>("byte");
        QTest::addColumn<QByteArray>("entity");
        // The entity is 6 bytes long and the reference below 7, so 300 characters grow to 1800 and
        // 2100 bytes.
        QTest::newRow("quotes") << '"' << "&quot;"_ba;
        QTest::newRow("euro signs") << '\x80' << "&#8364;"_ba;
    }
    void worstCaseRecords()
    {
        QFETCH(char, byte);
        QFETCH(QByteArray, entity);
        const QByteArray value(300, byte);
        MovieFieldBytes fields;
        fields.fill(value);
        // 200 separators with nothing between them make 201 empty items.
        const QByteArray cast(200, '\\');
        fields[MovieField::Cast] = cast;
        const QByteArray entities = entity.repeated(300);
        for (ExportKind kind : { ExportKind::PlainText, ExportKind::Html, ExportKind::Xml }) {
            // Starting with text in the array shows that record() appends and does not clear what
            // is there.
            QByteArray out("kept");
            ExportWriter(kind, u"Font Size 4"_s).record(out, fields);
            QVERIFY(out.startsWith("kept"));
            QVERIFY(out.endsWith("\r\n"));
            if (kind == ExportKind::Xml) {
                QCOMPARE(out.count("<cast></cast>\r\n"), 201);
                QCOMPARE(out.count(entities), 20); // the 20 fields the XML writes
                QVERIFY(!out.contains(byte));
            } else if (kind == ExportKind::Html) {
                // HTML has five cells; the quote is escaped, while 0x80 is kept as the stored
                // byte, so the run to count differs.
                QCOMPARE(out.count(byte == '"' ? entities : value), 5);
            } else {
                // Support, title and length are cut, but quality and genre are not, so the full
                // value still occurs.
                QVERIFY(out.contains(value));
            }
        }
    }

    // The whole file of each kind for the fixture catalogues, byte for byte: a Windows-1252
    // catalogue gives Windows-1252 files, a UTF-8 one UTF-8 files that say so.
    void goldenFiles_data()
    {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text") << false << int(ExportKind::PlainText) << u"expected.txt"_s;
        QTest::newRow("html") << false << int(ExportKind::Html) << u"expected.html"_s;
        QTest::newRow("xml") << false << int(ExportKind::Xml) << u"expected.xml"_s;
        QTest::newRow("utf-8 plain text")
            << true << int(ExportKind::PlainText) << u"expected-utf8.txt"_s;
        QTest::newRow("utf-8 html") << true << int(ExportKind::Html) << u"expected-utf8.html"_s;
        QTest::newRow("utf-8 xml") << true << int(ExportKind::Xml) << u"expected-utf8.xml"_s;
        QTest::newRow("utf-8 csv") << true << int(ExportKind::Csv) << u"expected-utf8.csv"_s;
    }
    void goldenFiles()
    {
        QFETCH(bool, utf8);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        ExportRequest request;
        request.entries = utf8 ? ExportTestData::utf8TreeEntries() : ExportTestData::treeEntries();
        request.kind = ExportKind(kind);
        request.cataloguePath
            = utf8 ? ExportTestData::utf8Catalogue() : ExportTestData::catalogue();
        const auto output = RunExport(request);
        // Checked first, so a failed run stops here with its message before the arrow below reads
        // a result.
        QVERIFY2(output.ok(), qPrintable(output.error()));
        // expected() puts the configured site address into the fixture first; its qualified name
        // is needed next to the local variable expected.
        QCOMPARE(output->bytes, ExportTestData::expected(expected));
        // Listed counts the entries given, found those with a record in the catalogue: each list
        // ends with one entry that has none, hence 9 and 8, 7 and 6. An entry given twice counts
        // twice.
        QCOMPARE(output->listed, utf8 ? 7 : 9);
        QCOMPARE(output->found, utf8 ? 6 : 8);
    }
};

QTEST_GUILESS_MAIN(TestExportFormats)
#include "tst_exportformats.moc"
