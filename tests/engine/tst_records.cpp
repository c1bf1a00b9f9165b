/*
 * Exercises the text formats of movie and person records in both directions: values are joined
 * into a record, split again and turned into display text. Separators are nested, with | between
 * record fields, ^ between film entries, and a backslash between cast items or the parts of a film
 * entry. Values are cleaned of these characters before joining, so the splitters can cut on them
 * without escaping. Many expected strings are written out in full, so changing a separator fails
 * even when joining and splitting still agree.
 */
#include "catalogue/MovieRecord.h"
#include "people/PersonRecord.h"

#include <QTest>

class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void assembleAndSplitMovie()
    {
        MovieFields texts;
        texts[MovieField::Support] = QStringLiteral(" DVD ");
        texts[MovieField::Movie] = QStringLiteral("  Night | Train  ");
        texts[MovieField::PlotOutline] = QStringLiteral("one\ntwo\nthree");
        // This text must not reach the record: the cast field is built from the list passed beside
        // the fields, as the split below confirms.
        texts[MovieField::Cast] = QStringLiteral("ignored");
        texts[MovieField::LendDate] = QStringLiteral("1 May");
        // Brackets typed in a character name become parentheses, leaving the square pair free to
        // mark where the character starts. A character of only spaces counts as none, so Bob gets
        // no brackets.
        const QStringList cast { MakeCastItem(
                                     QStringLiteral("Ann Example"), QStringLiteral("Eve [young]")),
            MakeCastItem(QStringLiteral("  Bob  "), QStringLiteral("   ")) };
        QCOMPARE(cast, QStringList({ "Ann Example [Eve (young)]", "Bob" }));
        const QString line = AssembleMovieRecord(texts, cast);
        // A movie record has 26 fields and thus 25 separators, even when every field is empty, as
        // checked again below.
        QCOMPARE(line.count(u'|'), 25);
        QVERIFY(line.startsWith(QStringLiteral("DVD|Night ! Train|")));
        QVERIFY(line.endsWith(QStringLiteral("|1 May")));

        const MovieFields back = SplitMovieRecord(line);
        QCOMPARE(SplitCast(back[MovieField::Cast]), cast);
        // Splitting leaves the stored break marks in place; only plotForDisplay turns them into
        // newlines.
        QCOMPARE(back[MovieField::PlotOutline], QStringLiteral("one<BR>two<BR>three"));
        QCOMPARE(plotForDisplay(back[MovieField::PlotOutline]), QStringLiteral("one\ntwo\nthree"));

        QCOMPARE(AssembleMovieRecord(MovieFields {}, {}).count(u'|'), 25);
        QCOMPARE(SplitCast(QString()), QStringList());
        // The literal holds two backslashes, so an empty item lies between them and is kept. An
        // empty text, by contrast, gives no items at all.
        QCOMPARE(SplitCast(QStringLiteral("a\\\\b")), QStringList({ "a", "", "b" }));
        // A record that ends early is accepted, and its absent fields read as empty.
        QCOMPARE(SplitMovieRecord(QStringLiteral("DVD|A"))[MovieField::LendDate], QString());
        QCOMPARE(MovieField::indexOf(QStringLiteral("MPAA_rating")), int(MovieField::MPAARating));
    }

    // The opening bracket alone decides the split; the closing one may be missing. A "]" before it
    // stays part of the actor, and the space in front of "[" is dropped.
    void castItemSplit_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("character");
        QTest::newRow("with character") << "Ann Example [Eve]"
                                        << "Ann Example"
                                        << "Eve";
        QTest::newRow("actor only") << "Ann Example"
                                    << "Ann Example"
                                    << "";
        QTest::newRow("no closing bracket") << "Ann [Eve"
                                            << "Ann"
                                            << "Eve";
        QTest::newRow("closing before opening") << "A]nn [Eve"
                                                << "A]nn"
                                                << "Eve";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void castItemSplit()
    {
        QFETCH(QString, item);
        QFETCH(QString, actor);
        QFETCH(QString, character);
        const CastItem split = SplitCastItem(item);
        QCOMPARE(split.actor, actor);
        QCOMPARE(split.character, character);
    }

    void personRecord()
    {
        QCOMPARE(BuildPersonRecord(QStringLiteral("Ann Example"), {},
                     QStringLiteral("3 March 1950"), QStringLiteral("Anytown"), {}),
            QStringLiteral("Ann Example||3 March 1950|Anytown|"));
        const QStringList films { EncodeFilmEntry(QStringLiteral(" Night Train "),
                                      QStringLiteral("1961"), QStringLiteral("Eve")),
            EncodeFilmEntry(QStringLiteral("Blue ^ Harbour"), {}, {}) };
        // The name is cleaned here, but the joined films must pass through as they are. Cleaning
        // them again would turn ^ into * and the backslashes into slashes, destroying the list
        // structure.
        QCOMPARE(BuildPersonRecord(QStringLiteral("Ann | Example [Jr]"), {}, {}, {}, films),
            QStringLiteral("Ann ! Example (Jr)||||%Night Train\\$1961\\=Eve^%Blue * Harbour"));
        QCOMPARE(SplitFilmList(JoinFilmList(films)), films);
        QCOMPARE(FilmListRows(JoinFilmList(films)),
            QStringList({ "Night Train [1961] .. [Eve]", "Blue * Harbour" }));
        QCOMPARE(SplitFilmList(QString()), QStringList());
        // A short list is padded to the five fields of a person record.
        QCOMPARE(personFieldsFromList({ QStringLiteral("Only") }).size(), 5);
    }

    // An entry is a series of parts split at backslashes, each led by a tag: % for title, $ for
    // year, = for character. Decoding and the display row treat odd input differently, so each row
    // states both results.
    void filmEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("character");
        QTest::addColumn<QString>("row");
        QTest::newRow("all parts") << "%Night Train\\$1961\\=Eve"
                                   << "Night Train"
                                   << "1961"
                                   << "Eve"
                                   << "Night Train [1961] .. [Eve]";
        QTest::newRow("character only") << "%Night Train\\=Eve"
                                        << "Night Train"
                                        << ""
                                        << "Eve"
                                        << "Night Train .. [Eve]";
        // The year decodes as empty, just as when it is absent, yet the display row shows brackets
        // because the part itself exists.
        QTest::newRow("empty year part") << "%Night Train\\$"
                                         << "Night Train"
                                         << ""
                                         << ""
                                         << "Night Train []";
        // The doubled backslash makes an empty part and # is no known tag; both are skipped.
        QTest::newRow("unknown tag and empty part") << "%A\\\\#x\\$2"
                                                    << "A"
                                                    << "2"
                                                    << ""
                                                    << "A [2]";
        // Decoding overwrites the title with the later part, whereas the display row appends each
        // part in turn and gives "AB".
        QTest::newRow("later tag wins") << "%A\\%B"
                                        << "B"
                                        << ""
                                        << ""
                                        << "AB";
        QTest::newRow("no title") << "$1999"
                                  << ""
                                  << "1999"
                                  << ""
                                  << " [1999]";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << ""
                               << "";
    }
    void filmEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QString, character);
        QFETCH(QString, row);
        // FilmEntryTitle is not interchangeable with the decoded title: for the entry with two
        // title parts it gives "A", while decoding gives "B". For an entry that does not start
        // with % it gives an empty text.
        const FilmEntry film = DecodeFilmEntry(entry);
        QCOMPARE(film.title, title);
        QCOMPARE(film.year, year);
        QCOMPARE(film.character, character);
        QCOMPARE(FilmDisplayRow(entry), row);
        // The title of an entry is its first "%" part.
        QCOMPARE(FilmEntryTitle(entry),
            entry.startsWith(u'%') ? entry.mid(1).section(u'\\', 0, 0) : QString());
    }
};

// As no widgets are involved, a main without a GUI application is enough.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
