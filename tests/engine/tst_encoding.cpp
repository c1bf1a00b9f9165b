// Catalogues in both encodings: Windows-1252 files kept byte for byte, UTF-8 files (with the
// mark) holding any character, conversion on request, and lines that cannot be decoded.
#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "export/ExportRun.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "support/TempProgram.h"

#include <QDir>
#include <QTest>

namespace {

const QString Key = QStringLiteral("0,1");
const QByteArray Mark("\xEF\xBB\xBF");

QStringList treeTexts(Class_myDB &db, const QString &path, const QString &filter = {})
{
    ListSpec spec;
    spec.fields = QStringLiteral("0,1");
    spec.separator = QStringLiteral("  ");
    spec.imageKeyPos = 0;
    spec.filter = filter;
    spec.filterField = 1;
    spec.supportImageKeys = QStringLiteral("DVD|VHS|");
    auto entries = db.Refresh(path, spec);
    if (!entries)
        return { entries.error() };
    QStringList texts;
    for (const ListEntry &entry : entries.value())
        texts.append(entry.text + u'/' + entry.imageKey);
    return texts;
}

} // namespace

class TestEncoding : public QObject
{
    Q_OBJECT

private slots:
    // The same text in either encoding behaves the same; the mark is no part of the first
    // record, and every unchanged line keeps its bytes.
    void sameTextInBothEncodings_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("afterAdd");
        QTest::addColumn<QByteArray>("afterDelete");
        QTest::newRow("Windows-1252")
            << QByteArray("DVD|Caf\xE9 Noir|a\r\nVHS|\xC9lan|b\r\nDVD|Other|c\r\n")
            << QByteArray("DVD|Caf\xE9 Noir|new\r\nVHS|\xC9lan|b\r\nDVD|Other|c\r\n")
            << QByteArray("DVD|Caf\xE9 Noir|new\r\nDVD|Other|c\r\n");
        QTest::newRow("UTF-8")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|a\r\nVHS|\xC3\x89lan|b\r\nDVD|Other|c\r\n")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|new\r\nVHS|\xC3\x89lan|b\r\nDVD|Other|c\r\n")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|new\r\nDVD|Other|c\r\n");
        QTest::newRow("UTF-8 with LF only")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|a\nVHS|\xC3\x89lan|b\nDVD|Other|c")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|new\r\nVHS|\xC3\x89lan|b\r\nDVD|Other|c\r\n")
            << QByteArray("\xEF\xBB\xBF"
                          "DVD|Caf\xC3\xA9 Noir|new\r\nDVD|Other|c\r\n");
    }
    void sameTextInBothEncodings()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, afterAdd);
        QFETCH(QByteArray, afterDelete);
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        dir.write(QStringLiteral("m.db"), file);
        Class_myDB db;

        QCOMPARE(treeTexts(db, path),
            QStringList({ "DVD  Café Noir/DVD", "VHS  Élan/VHS", "DVD  Other/DVD" }));
        // The title filter ignores case and accents: "é" finds "É", "é" and a plain "e".
        QCOMPARE(treeTexts(db, path, QStringLiteral("é")),
            QStringList({ "DVD  Café Noir/DVD", "VHS  Élan/VHS", "DVD  Other/DVD" }));
        QCOMPARE(treeTexts(db, path, QStringLiteral("ÉLAN")), QStringList({ "VHS  Élan/VHS" }));

        // The first record is found by its support: the mark is not part of it.
        QCOMPARE(db.Search(path, QStringLiteral("DVD|Café Noir"), Key).value(), true);
        QCOMPARE(db.LastFoundFields(), QStringList({ "DVD", "Café Noir", "a" }));
        QCOMPARE(db.Search(path, QStringLiteral("VHS|élan"), Key).value(), false);

        QVERIFY(db.Add(path, QStringLiteral("DVD|Café Noir|new"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")), afterAdd);
        QCOMPARE(dir.read(QStringLiteral("m.db.tmp")), afterAdd);
        QVERIFY(db.Delete(path, QStringLiteral("VHS|Élan"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")), afterDelete);

        QCOMPARE(db.Search(path, QStringLiteral("DVD|Café Noir"), Key).value(), true);
        QCOMPARE(db.LastFoundFields(), QStringList({ "DVD", "Café Noir", "new" }));
        auto snapshot = CatalogueSnapshot::load(path);
        QVERIFY(snapshot.ok());
        QCOMPARE(snapshot->lineCount(), 2);
    }

    // Texts outside the code page in a UTF-8 catalogue keep their own keys.
    void anyCharacterInUtf8()
    {
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        dir.write(QStringLiteral("m.db"), Mark);
        Class_myDB db;
        QVERIFY(db.Add(path, QStringLiteral("DVD|日本|1"), Key).ok());
        QVERIFY(db.Add(path, QStringLiteral("DVD|中文|2"), Key).ok());
        QVERIFY(db.Add(path, QStringLiteral("DVD|Ωmega|3"), Key).ok());
        QVERIFY(db.Add(path, QStringLiteral("DVD|Ωmega|4"), Key).ok());
        QVERIFY(db.Add(path, QStringLiteral("DVD|😀 Smile|5"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            QByteArray("\xEF\xBB\xBF"
                       "DVD|\xE6\x97\xA5\xE6\x9C\xAC|1\r\n"
                       "DVD|\xE4\xB8\xAD\xE6\x96\x87|2\r\n"
                       "DVD|\xCE\xA9mega|4\r\n"
                       "DVD|\xF0\x9F\x98\x80 Smile|5\r\n"));
        QCOMPARE(db.Search(path, QStringLiteral("DVD|中文"), Key).value(), true);
        QCOMPARE(db.lastFoundField(2), QStringLiteral("2"));
        QCOMPARE(treeTexts(db, path, QStringLiteral("ω")), QStringList({ "DVD  Ωmega/DVD" }));
        QVERIFY(db.Delete(path, QStringLiteral("DVD|日本"), Key).ok());
        QCOMPARE(treeTexts(db, path).size(), 3);
    }

    // A record a Windows-1252 catalogue cannot hold is refused, naming the characters, and
    // nothing changes; asked to convert, the whole file becomes UTF-8 with the record.
    void conversionOfAWindows1252Catalogue()
    {
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        const QByteArray old("DVD|Caf\xE9|\x80 5\r\nVHS|Old|x\r\n");
        dir.write(QStringLiteral("m.db"), old);
        Class_myDB db;
        const QString record = QStringLiteral("VHS|Old|東京物語 東京");
        const Status refused = db.Add(path, record, Key);
        QVERIFY(refused.isUnstorable());
        QCOMPARE(refused.unstorableCharacters(), QStringLiteral("東, 京, 物, 語"));
        QCOMPARE(conversionQuestion(QStringLiteral("movie"), refused),
            QStringLiteral("This movie holds characters that the catalogue's code page cannot "
                           "store (東, 京, 物, 語). Convert the catalogue to UTF-8?"));
        QCOMPARE(dir.read(QStringLiteral("m.db")), old);
        QVERIFY(!QFile::exists(dir.path(QStringLiteral("m.db.tmp"))));

        // Code-page records still go in as before.
        QVERIFY(db.Add(path, QStringLiteral("DVD|Café|€ 6"), Key).ok());
        QCOMPARE(
            dir.read(QStringLiteral("m.db")), QByteArray("DVD|Caf\xE9|\x80 6\r\nVHS|Old|x\r\n"));

        QVERIFY(db.Add(path, record, Key, Class_myDB::Conversion::ToUtf8).ok());
        const QByteArray converted("\xEF\xBB\xBF"
                                   "DVD|Caf\xC3\xA9|\xE2\x82\xAC 6\r\n"
                                   "VHS|Old|\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9\xE8\xAA\x9E "
                                   "\xE6\x9D\xB1\xE4\xBA\xAC\r\n");
        QCOMPARE(dir.read(QStringLiteral("m.db")), converted);
        QCOMPARE(dir.read(QStringLiteral("m.db.tmp")), converted);
        // Now UTF-8, it takes such records without asking.
        QVERIFY(db.Add(path, QStringLiteral("DVD|Ωmega"), Key).ok());
    }

    // Lines of a UTF-8 catalogue that cannot be decoded are shown with U+FFFD, found again by
    // that text, and copied through unchanged by every change of another record.
    void undecodableLinesAreCopiedThrough()
    {
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        const QByteArray good("DVD|\xCE\xA9mega|1");
        const QByteArray invalid("DVD|Bad\xFF|2");
        const QByteArray codePage("VHS|Caf\xE9|3");
        const QByteArray cut("DVD|Cut\xE6\x97");
        const QByteArray file = Mark + good + "\r\n" + invalid + "\r\n" + codePage + "\r\n" + cut;
        dir.write(QStringLiteral("m.db"), file);
        Class_myDB db;
        QCOMPARE(treeTexts(db, path),
            QStringList({ "DVD  Ωmega/DVD", "DVD  Bad\uFFFD/DVD", "VHS  Caf\uFFFD/VHS",
                "DVD  Cut\uFFFD\uFFFD/DVD" }));

        QVERIFY(db.Add(path, QStringLiteral("DVD|New|4"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            Mark + good + "\r\n" + invalid + "\r\n" + codePage + "\r\n" + cut
                + "\r\nDVD|New|4\r\n");
        QVERIFY(db.Delete(path, QStringLiteral("DVD|Ωmega"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            Mark + invalid + "\r\n" + codePage + "\r\n" + cut + "\r\nDVD|New|4\r\n");

        // The shown text finds the line; storing the record changes that line only.
        QCOMPARE(db.Search(path, QStringLiteral("VHS|Caf\uFFFD"), Key).value(), true);
        QCOMPARE(db.lastFoundField(2), QStringLiteral("3"));
        QVERIFY(db.Add(path, QStringLiteral("VHS|Caf\uFFFD|three"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            Mark + invalid + "\r\nVHS|Caf\xEF\xBF\xBD|three\r\n" + cut + "\r\nDVD|New|4\r\n");
        QVERIFY(db.Delete(path, QStringLiteral("DVD|Bad\uFFFD"), Key).ok());
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            Mark + "VHS|Caf\xEF\xBF\xBD|three\r\n" + cut + "\r\nDVD|New|4\r\n");
    }

    // Two UTF-8 catalogues joined with `cat` leave the second one's mark at the start of a
    // record line. It is part of that record: the list shows it, the text the list shows finds
    // the record for the editor, the export writes it, and delete removes that record only.
    void markAtTheStartOfARecord_data()
    {
        QTest::addColumn<QByteArray>("marks");
        QTest::addColumn<QByteArray>("support"); // as the file holds it
        QTest::addColumn<QString>("shown"); // as it is decoded
        QTest::newRow("one mark") << Mark << QByteArray("VHS") << QStringLiteral("VHS");
        QTest::newRow("two marks") << Mark + Mark << QByteArray("VHS") << QStringLiteral("VHS");
        // The key field is matched by its decoded text when its bytes are no valid UTF-8.
        QTest::newRow("a mark before a broken byte")
            << Mark << QByteArray("VH\xFFS") << QStringLiteral("VH\uFFFDS");
    }
    void markAtTheStartOfARecord()
    {
        QFETCH(QByteArray, marks);
        QFETCH(QByteArray, support);
        QFETCH(QString, shown);
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        const QByteArray first("DVD|Alpha|1");
        const QByteArray joined = marks + support + "|Beta|2";
        dir.write(QStringLiteral("m.db"), Mark + first + "\r\n" + joined + "\r\n");
        const QString mark = QString(marks.size() / 3, QChar(0xFEFF));
        Class_myDB db;
        const QStringList texts = treeTexts(db, path);
        QCOMPARE(texts,
            QStringList(
                { QStringLiteral("DVD  Alpha/DVD"), mark + shown + QStringLiteral("  Beta/") }));
        const QString entry = texts[1].chopped(1);
        const QStringList parts = entry.split(QStringLiteral("  "));

        const auto found = db.Search(path, parts[0] + u'|' + parts[1], Key);
        QVERIFY(found.ok() && found.value());
        QCOMPARE(db.lastFoundField(0), mark + shown);
        QCOMPARE(db.lastFoundField(2), QStringLiteral("2"));

        ExportRequest request;
        request.entries = { QStringLiteral("DVD  Alpha"), entry };
        request.cataloguePath = path;
        const auto exported = RunExport(request);
        QVERIFY2(exported.ok(), qPrintable(exported.error()));
        QCOMPARE(exported->found, qsizetype(2));
        QVERIFY(exported->bytes.contains(QByteArray(marks + shown.toUtf8())));

        QVERIFY(db.Delete(path, parts[0] + u'|' + parts[1], Key).ok());
        QVERIFY(db.lastChangeFound());
        QCOMPARE(dir.read(QStringLiteral("m.db")), Mark + first + "\r\n");
    }

    // A batch is refused or converted as one record is; keys match across the conversion.
    void batchConversion()
    {
        TempProgram dir;
        const QString path = dir.path(QStringLiteral("m.db"));
        const QByteArray old("DVD|Caf\xE9|1\r\n");
        dir.write(QStringLiteral("m.db"), old);
        Class_myDB db;
        const QByteArray first = QStringLiteral("DVD|Café|中").toUtf8();
        const QByteArray second = QStringLiteral("DVD|日本|x").toUtf8();
        const QList<QByteArrayView> batch { first, second };
        auto refused = db.AddMany(path, batch, Key, true);
        QVERIFY(refused.status().isUnstorable());
        QCOMPARE(refused.status().unstorableCharacters(), QStringLiteral("中, 日, 本"));
        QCOMPARE(dir.read(QStringLiteral("m.db")), old);

        using O = Class_myDB::BatchOutcome;
        auto dry = db.AddMany(path, batch, Key, true, false);
        QCOMPARE(dry.value(), QList<O>({ O::Replaced, O::Appended }));
        auto done = db.AddMany(path, batch, Key, true, true, {}, Class_myDB::Conversion::ToUtf8);
        QCOMPARE(done.value(), QList<O>({ O::Replaced, O::Appended }));
        QCOMPARE(dir.read(QStringLiteral("m.db")),
            QByteArray("\xEF\xBB\xBF"
                       "DVD|Caf\xC3\xA9|\xE4\xB8\xAD\r\nDVD|\xE6\x97\xA5\xE6\x9C\xAC|x\r\n"));
        // A batch in a UTF-8 catalogue keeps its mark and its lines.
        const QByteArray third = QStringLiteral("DVD|日本|y").toUtf8();
        auto again = db.AddMany(path, { third }, Key, false);
        QCOMPARE(again.value(), QList<O>({ O::KeptExisting }));
        QVERIFY(dir.read(QStringLiteral("m.db")).startsWith(QByteArray(Mark + "DVD|Caf\xC3\xA9|")));
    }

    // The settings file turns UTF-8 by itself when a path needs it, and stays Windows-1252
    // when everything fits.
    void settingsKeepAnyPath()
    {
        TempProgram dir;
        QVERIFY(QDir(dir.folder()).mkpath(QStringLiteral("Фильмы")));
        const QString catalogue = dir.path(QStringLiteral("Фильмы/Films.db"));
        dir.write(QStringLiteral("Фильмы/Films.db"), {});
        AppState state = dir.startState();
        state.MovieCataloguePath = catalogue;
        state.DVDCoversDir = QStringLiteral("/covers/Café/");
        QVERIFY(SaveSettings(state).ok());
        const QByteArray saved = dir.read(QStringLiteral("Reeldex.cfg"));
        QVERIFY(saved.startsWith(QByteArray(Mark + "DVD:/covers/Caf\xC3\xA9/\r\n")));
        QVERIFY(saved.contains(QByteArray("LASTDB:" + catalogue.toUtf8() + "\r\n")));

        AppState next;
        next.programFolder = dir.folder();
        QVERIFY(LoadSettings(next).ok());
        QCOMPARE(next.MovieCataloguePath, catalogue);
        QCOMPARE(next.DVDCoversDir, QStringLiteral("/covers/Café/"));

        // A UTF-8 file stays UTF-8; a Windows-1252 one holding only code-page text stays so.
        next.MovieCataloguePath = dir.path(QStringLiteral("Films.db"));
        QVERIFY(SaveSettings(next).ok());
        QVERIFY(dir.read(QStringLiteral("Reeldex.cfg"))
                    .startsWith(QByteArray(Mark + "DVD:/covers/Caf\xC3\xA9/")));
        dir.write(QStringLiteral("Reeldex.cfg"), "DVD:/old/\r\n");
        QVERIFY(SaveSettings(next).ok());
        QVERIFY(dir.read(QStringLiteral("Reeldex.cfg")).startsWith("DVD:/covers/Caf\xE9/\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestEncoding)
#include "tst_encoding.moc"
