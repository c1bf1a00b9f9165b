/*
 * Checks the text rules for records: cleaning a field, matching a record on key fields, converting
 * between Unicode and an 8-bit code page, naming a sibling file and finding an oversized field.
 * Most tests are table-driven: a slot ending in _data fills the rows, and the slot of the same
 * name fetches one row and compares. Where a rule has both a string form and a byte form, the same
 * row runs through both, so a change made to only one of them fails here.
 */
#include "engine/CodePage.h"
#include "engine/KeyMatcher.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Qt Test runs the private slots, filling the table from the matching _data slot and then calling
// the test once per row. A failed QCOMPARE returns from the slot, so the remaining checks for that
// row are skipped.
class TestRecordRules : public QObject
{
    Q_OBJECT

private slots:
    // Only spaces are trimmed from the ends, so the row with tabs comes back unchanged;
    // QString::trimmed() would fail it. Characters that structure a record are replaced one for
    // one, for example | by ! and ^ by *, so a cleaned value cannot split a record.
    void cleanField_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cleaned");
        QTest::newRow("spaces only") << QStringLiteral("    ") << QString();
        QTest::newRow("trimmed") << QStringLiteral("  Night Train  ")
                                 << QStringLiteral("Night Train");
        QTest::newRow("separators")
            << QStringLiteral("a\\b[c]d|e^f") << QStringLiteral("a/b(c)d!e*f");
        QTest::newRow("ampersand")
            << QStringLiteral("Tom &amp; Jerry") << QStringLiteral("Tom & Jerry");
        // The entity is decoded in a single pass: a doubly encoded ampersand comes out singly
        // encoded, not as a bare ampersand.
        QTest::newRow("one pass") << QStringLiteral("&amp;amp;") << QStringLiteral("&amp;");
        // A CR LF pair is one break. Replacing the two characters independently would give two
        // marks here, yet the next row needs each of them replaced when it stands alone.
        QTest::newRow("crlf") << QStringLiteral("one\r\ntwo") << QStringLiteral("one<BR>two");
        QTest::newRow("lone breaks") << QStringLiteral("a\nb\rc") << QStringLiteral("a<BR>b<BR>c");
        QTest::newRow("tabs kept") << QStringLiteral("\tx\t") << QStringLiteral("\tx\t");
    }
    void cleanField()
    {
        QFETCH(QString, value);
        QFETCH(QString, cleaned);
        QCOMPARE(CleanField(value), cleaned);
    }

    // The key lists zero-based field indexes, and the values in the search text pair with them by
    // position, not by field number. With key "1" the search "Night Train" is therefore value 0,
    // compared with field 1 of the line.
    void recordMatches_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("match");
        const QString line = QStringLiteral("DVD|Night Train|Nachtzug|Ann Director");
        QTest::newRow("support and title")
            << line << QStringLiteral("DVD|Night Train") << QStringLiteral("0,1") << true;
        QTest::newRow("case matters")
            << line << QStringLiteral("dvd|Night Train") << QStringLiteral("0,1") << false;
        QTest::newRow("nothing trimmed")
            << line << QStringLiteral("DVD|Night Train ") << QStringLiteral("0,1") << false;
        // Values beyond the number of key indexes are ignored, so a complete record can serve as
        // the search text.
        QTest::newRow("full line as search")
            << line << QStringLiteral("DVD|Night Train|other|values") << QStringLiteral("0,1")
            << true;
        QTest::newRow("single key on field 1")
            << line << QStringLiteral("Night Train") << QStringLiteral("1") << true;
        QTest::newRow("original title")
            << line << QStringLiteral("Nachtzug") << QStringLiteral("2") << true;
        // Field 0 of this line is empty as well, but an empty search text still matches nothing.
        // In the next row an empty first value does match, because the search text as a whole is
        // not empty.
        QTest::newRow("empty search")
            << QStringLiteral("|") << QString() << QStringLiteral("0") << false;
        QTest::newRow("empty key fields")
            << QStringLiteral("|x") << QStringLiteral("|x") << QStringLiteral("0,1") << true;
        QTest::newRow("too few values")
            << line << QStringLiteral("DVD") << QStringLiteral("0,1") << false;
        QTest::newRow("short line")
            << QStringLiteral("DVD") << QStringLiteral("DVD|x") << QStringLiteral("0,1") << false;
        QTest::newRow("empty line")
            << QString() << QStringLiteral("x") << QStringLiteral("1") << false;
        QTest::newRow("bad key") << line << QStringLiteral("DVD") << QStringLiteral("a") << false;
        QTest::newRow("unmappable char") << QStringLiteral("x|\u4e00") << QStringLiteral("x|\u4e00")
                                         << QStringLiteral("0,1") << true;
    }
    // The string rule and the byte matcher the engine uses must agree on every case.
    void recordMatches()
    {
        QFETCH(QString, line);
        QFETCH(QString, search);
        QFETCH(QString, key);
        QFETCH(bool, match);
        QCOMPARE(RecordMatches(line, search, key), match);
        QByteArray bytes;
        const bool representable = CodePage::fromUnicodeExact(line, bytes);
        // The last row has a character the code page lacks, so there the byte matcher must refuse
        // although the string rule accepts. Without the second condition that row would demand a
        // match the code page bytes cannot express.
        QCOMPARE(KeyMatcher(search, key).matches(bytes), match && representable);
        // UTF-8 holds every character.
        QCOMPARE(
            KeyMatcher(search, key, TextEncoding::Encoding::Utf8).matches(line.toUtf8()), match);
    }

    void codePageRoundTrip()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Each of the 256 byte values must become exactly one character, which is why the
        // positions below equal byte values. Byte 0x81 maps to the code point of the same number,
        // so converting back loses nothing.
        const QString text = CodePage::toUnicode(all);
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x81), QChar(0x81));
        QCOMPARE(CodePage::fromUnicode(text), all);
        QCOMPARE(CodePage::fromUnicode(QStringLiteral("a\u4e00b")), QByteArray("a?b"));

        // From UTF-8 straight to the code page: every character it has, and "?" for the rest.
        QByteArray bytes;
        QVERIFY(CodePage::fromUtf8Exact(text.toUtf8(), &bytes));
        QCOMPARE(bytes, all);
        const struct
        {
            QByteArray utf8;
            QByteArray expected;
            bool exact;
        } cases[] = {
            { "plain ASCII", "plain ASCII", true },
            { QStringLiteral("Caf\u00e9 \u2013 \u201cok\u201d \u20ac").toUtf8(),
                "Caf\xE9 \x96 \x93ok\x94 \x80", true },
            { QStringLiteral("a\u4e00b").toUtf8(), "a?b", false },
            { QStringLiteral("x\U0001F600y").toUtf8(), "x?y", false },
            { "cut \xC3", "cut ?", false },
            { "a\xF0\x9F\x98"
              "b",
                "a???b", false },
            { "\xE2\x82", "??", false },
            // Runs of accented letters longer than the decoder's buffer, cut between characters.
            { QString(41, QChar(0xE9)).toUtf8(), QByteArray(41, '\xE9'), true },
            { QString(30, QChar(0x4E2D)).toUtf8() + "!", QByteArray(30, '?') + "!", false },
            { "", "", true },
        };
        for (const auto &c : cases) {
            // The buffer still holds the previous result, so the call has to replace its content,
            // even for empty input. It is filled on an inexact conversion too; a null pointer asks
            // only for the verdict.
            QCOMPARE(CodePage::fromUtf8Exact(c.utf8, &bytes), c.exact);
            QCOMPARE(bytes, c.expected);
            QCOMPARE(CodePage::fromUtf8Exact(c.utf8, nullptr), c.exact);
        }
    }

    // Only a dot in the file name starts an extension, and only the last one counts: "a.b.db"
    // keeps "a.b", while the dot in "/My.Films" is left alone.
    void siblingNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("backup");
        QTest::newRow("extension")
            << QStringLiteral("/data/Films.db") << QStringLiteral("/data/Films.bak");
        QTest::newRow("no extension")
            << QStringLiteral("/data/Films") << QStringLiteral("/data/Films.bak");
        QTest::newRow("dot in folder")
            << QStringLiteral("/My.Films/catalogue") << QStringLiteral("/My.Films/catalogue.bak");
        QTest::newRow("two dots") << QStringLiteral("a.b.db") << QStringLiteral("a.b.bak");
    }
    void siblingNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, backup);
        QCOMPARE(Paths::sibling(path, QStringLiteral("bak")), backup);
    }

    // The field size limit counts the bytes a field takes as UTF-8, in a record as text and
    // as the UTF-8 bytes an import builds; the first field over it is named.
    void oversizedField_data()
    {
        // The expected value is the zero-based index of the first field over the limit, or -1 if
        // all fit. The rows at and just over the limit need MaxFieldBytes to be a multiple of 4;
        // otherwise the divisions round down and the extra character may still fit.
        QTest::addColumn<QString>("record");
        QTest::addColumn<int>("field");
        const qsizetype max = MaxFieldBytes;
        QTest::newRow("short") << QStringLiteral("DVD|Title|x") << -1;
        QTest::newRow("exactly the limit") << u"DVD|T|"_s + QString(max, u'p') << -1;
        QTest::newRow("one byte over") << u"DVD|T|"_s + QString(max + 1, u'p') << 2;
        QTest::newRow("last field without separator") << QString(max + 1, u'p') << 0;
        // "é" is two bytes: half the limit of them fits, one ASCII character more does not.
        QTest::newRow("two-byte characters at the limit")
            << u"DVD|T|"_s + QString(max / 2, u'\u00e9') << -1;
        QTest::newRow("two-byte characters over")
            << u"DVD|T|"_s + QString(max / 2, u'\u00e9') + u'x' << 2;
        // A character past U+FFFF is four bytes in two units: a count of units at a third of
        // the limit would let it through.
        QString pairs;
        for (qsizetype i = 0; i < max / 4; ++i)
            pairs += QStringLiteral("\U0001F3AC");
        QTest::newRow("four-byte characters at the limit") << u"DVD|"_s + pairs + u"|x"_s << -1;
        QTest::newRow("four-byte characters over") << u"DVD|"_s + pairs + u"é|x"_s << 1;
        QTest::newRow("three-byte characters over")
            << u"DVD|T|a|b|"_s + QString(max / 3 + 1, u'\u6771') << 4;
        QTest::newRow("the first of two")
            << u"DVD|"_s + QString(max + 1, u'a') + u'|' + QString(max + 1, u'b') << 1;
    }
    void oversizedField()
    {
        QFETCH(QString, record);
        QFETCH(int, field);
        // The leading :: is required, since the plain name would find this slot, which takes no
        // arguments.
        QCOMPARE(::oversizedField(QStringView(record)), field);
        QCOMPARE(::oversizedField(QByteArrayView(record.toUtf8())), field);
    }
};

// No GUI application is created, so the test runs without a display. The generated moc file is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordRules)
#include "tst_recordrules.moc"
