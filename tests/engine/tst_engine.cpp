/*
 * Exercises the catalogue engine and the code built on it against real files in a temporary
 * folder. A typical test writes raw bytes to a catalogue, calls Add, Delete or Search with a
 * record and a key description, then compares the file byte for byte and looks at the fields the
 * engine remembers from its last call. Further tests pass the engine and an AppState to the
 * list-building functions, or an AppState alone to the start-up backup, and check the entries, the
 * changed state and the files left on disk. The catalogue path and its folder are shared through
 * two members that are set up anew before every test run.
 */
#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Fields 0 and 1, support and title, together identify a record. "DVD|A" therefore finds
// "DVD|A|1", whatever follows the second separator.
const QString Key = QStringLiteral("0,1");

// Builds a line without its line end, so that callers can choose CRLF, LF or none.
QByteArray record(const char *support, const char *title, const char *rest = "x")
{
    // The first operand has to be a QByteArray: adding '|' to a plain char pointer would move the
    // pointer instead of joining text.
    return QByteArray(support) + '|' + title + '|' + rest;
}
} // namespace

// Qt Test runs the private slots as tests, except that init and cleanup run around every test
// function and every data row, and a slot ending in _data supplies the rows for its namesake. No
// test may rely on files left by another.
class TestEngine : public QObject
{
    Q_OBJECT

private:
    // Owned by this class: created in init and deleted in cleanup, which Qt Test also calls after
    // a failed check has left the test early.
    TempProgram *m_dir = nullptr;
    QString m_db;

private slots:
    void init()
    {
        m_dir = new TempProgram;
        m_db = m_dir->path(QStringLiteral("Movie_Data.db"));
    }
    void cleanup() { delete m_dir; }

    void addToEmptyWritesOneLine()
    {
        // The file must exist, even with no content, because Add reports a missing catalogue as an
        // error instead of creating it.
        writeFile(m_db, {});
        RecordingObserver observer;
        Class_myDB db(&observer);
        QVERIFY(db.Add(m_db, QStringLiteral("DVD|Night Train|a"), Key).ok());
        QCOMPARE(readFile(m_db), QByteArray("DVD|Night Train|a\r\n"));
        QCOMPARE(db.LastFoundFields(), QStringList({ "DVD", "Night Train", "a" }));
        // The closing empty status clears the message, and the busy flag must likewise go back to
        // false, or a user interface would stay in its waiting state.
        QCOMPARE(observer.statuses, QStringList({ " Please wait... updating db...", "" }));
        QCOMPARE(observer.busyChanges, QList<bool>({ true, false }));
        // The temporary file beside the catalogue holds the same content.
        QCOMPARE(readFile(m_dir->path(QStringLiteral("Movie_Data.db.tmp"))), readFile(m_db));
    }

    void addReplacesFirstMatchInPlaceOrAppends()
    {
        // Two records share the key VHS|B. The different third field of the second one shows which
        // of them was replaced.
        writeFile(m_db,
            record("DVD", "A") + "\r\n" + record("VHS", "B") + "\r\n" + record("VHS", "B", "second")
                + "\r\n");
        Class_myDB db;
        QVERIFY(db.Add(m_db, QStringLiteral("VHS|B|new"), Key).ok());
        QCOMPARE(readFile(m_db),
            record("DVD", "A") + "\r\n" + "VHS|B|new\r\n" + record("VHS", "B", "second") + "\r\n");
        // Keys are compared with case: "vhs" does not match the remaining "VHS|B" records, so this
        // record is appended at the end.
        QVERIFY(db.Add(m_db, QStringLiteral("vhs|B|other"), Key).ok());
        QVERIFY(readFile(m_db).endsWith("VHS|B|second\r\nvhs|B|other\r\n"));
        QCOMPARE(readFile(m_dir->path(QStringLiteral("Movie_Data.db.tmp"))), readFile(m_db));
    }

    void deleteRemovesOnlyFirstMatch()
    {
        const QByteArray content = record("DVD", "A") + "\r\n" + record("DVD", "A", "2") + "\r\n";
        writeFile(m_db, content);
        Class_myDB db;
        QVERIFY(db.Delete(m_db, QStringLiteral("DVD|A"), Key).ok());
        QCOMPARE(readFile(m_db), record("DVD", "A", "2") + "\r\n");
        // "Nothing found" is a list holding one empty string, not an empty list. Code that tests
        // the list for emptiness would miss it.
        QCOMPARE(db.LastFoundFields(), QStringList { QString() });
        // A missing key rewrites the file unchanged.
        QFile::remove(Class_myDB::temporaryPath(m_db));
        // The temporary file was removed just before, so its presence afterwards proves that a
        // delete without a match still goes through the whole rewrite.
        QVERIFY(db.Delete(m_db, QStringLiteral("DVD|Z"), Key).ok());
        QCOMPARE(readFile(m_db), record("DVD", "A", "2") + "\r\n");
        QVERIFY(QFile::exists(Class_myDB::temporaryPath(m_db)));
    }

    void searchFindsFirstAndResetsOnFailure()
    {
        // The search has to pass a line with too few fields and an empty line, and accept a record
        // ending in a bare LF. The third field tells the two equal keys apart.
        writeFile(m_db,
            "short\r\n\r\n" + record("DVD", "A", "1") + "\n" + record("DVD", "A", "2") + "\r\n");
        Class_myDB db;
        auto found = db.Search(m_db, QStringLiteral("DVD|A"), Key);
        QVERIFY(found.ok() && found.value());
        QCOMPARE(db.LastFoundFields(), QStringList({ "DVD", "A", "1" }));
        QCOMPARE(db.lastFoundField(1), QStringLiteral("A"));
        // An index past the last field gives an empty string, so callers need no range check for
        // records with few fields.
        QCOMPARE(db.lastFoundField(30), QString());
        // The previous search succeeded, so this one also shows that a miss discards the old
        // fields instead of leaving them to be taken for a result.
        found = db.Search(m_db, QStringLiteral("DVD|B"), Key);
        QVERIFY(found.ok() && !found.value());
        QCOMPARE(db.LastFoundFields(), QStringList { QString() });
    }

    // Every byte but the line and field separators survives a change of another record.
    void everyByteSurvivesARewrite()
    {
        // The third field collects the 253 byte values other than LF, CR and the separator. It
        // includes zero and sequences that are not valid UTF-8, so a rewrite that decoded and
        // re-encoded untouched lines could change it.
        QByteArray odd = "DVD|odd|";
        for (int b = 0; b < 256; ++b) {
            if (b != '\n' && b != '|')
                odd.append(char(b));
        }
        odd.replace("\r", "");
        const QByteArray content = odd + "\r\n" + "LF only|line\n" + record("DVD", "A") + "\r\n";
        writeFile(m_db, content);
        Class_myDB db;
        QVERIFY(db.Add(m_db, QStringLiteral("DVD|A|changed"), Key).ok());
        // Line ends are the exception to byte-for-byte copying: the record that ended in LF comes
        // back with CRLF.
        QCOMPARE(readFile(m_db), odd + "\r\n" + "LF only|line\r\n" + "DVD|A|changed\r\n");
        // The unusual record is found again by its key.
        auto found = db.Search(m_db, QStringLiteral("DVD|odd"), Key);
        QVERIFY(found.ok() && found.value());
    }

    // Lines longer than the read buffer and lines across its block boundaries are kept whole.
    void longLinesAcrossBlocks()
    {
        QByteArray content;
        // With its prefix and line end this line takes 1,500,011 bytes, leaving about 700,000 for
        // short lines before the loop below stops.
        const QByteArray longLine = "DVD|long|" + QByteArray(1'500'000, 'x');
        content += longLine + "\r\n";
        int i = 0;
        // The short lines grow from 106 to 109 bytes as the counter gains digits, so block
        // boundaries fall at varying places within them.
        while (content.size() < 2'200'000)
            content += "VHS|t" + QByteArray::number(i++) + "|" + QByteArray(97, 'y') + "\r\n";
        content += "LD|last"; // no final line end
        writeFile(m_db, content);
        Class_myDB db;
        auto found = db.Search(m_db, QStringLiteral("LD|last"), Key);
        QVERIFY(found.ok() && found.value());
        // Looks up a record from the middle of the short lines, which is lost if a line is cut or
        // joined at a block boundary.
        found = db.Search(m_db, QStringLiteral("VHS|t") + QString::number(i / 2), Key);
        QVERIFY(found.ok() && found.value());
        QVERIFY(db.Add(m_db, QStringLiteral("LD|last|new"), Key).ok());
        // The 7 bytes taken off are "LD|last". The last line is matched without a line end and
        // gains one when written back.
        QCOMPARE(readFile(m_db), content.left(content.size() - 7) + "LD|last|new\r\n");
    }

    void recordValueNeverSplitsItsLine()
    {
        writeFile(m_db, {});
        Class_myDB db;
        // LF and CRLF each become a single <BR>. Left as they were, they would turn one record
        // into three lines.
        QVERIFY(db.Add(m_db, QStringLiteral("DVD|A|one\ntwo\r\nthree"), Key).ok());
        QCOMPARE(readFile(m_db), QByteArray("DVD|A|one<BR>two<BR>three\r\n"));
    }

    void failuresChangeNothing()
    {
        Class_myDB db;
        // The error must name the path, and the failed Add must not leave a new file behind.
        const QString missing = m_dir->path(QStringLiteral("gone.db"));
        const Status addMissing = db.Add(missing, QStringLiteral("DVD|A"), Key);
        QVERIFY(!addMissing.ok());
        QVERIFY(addMissing.error().contains(missing));
        QVERIFY(!QFile::exists(missing));
        auto search = db.Search(missing, QStringLiteral("DVD|A"), Key);
        QVERIFY(!search.ok());

        writeFile(m_db, record("DVD", "A") + "\r\n");
        // Only the file is made read-only. Its folder still accepts new files, so replacing it by
        // a rename could succeed; the engine has to respect the file's own permissions.
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::ReadGroup);
        const Status readOnly = db.Delete(m_db, QStringLiteral("DVD|A"), Key);
        QVERIFY(!readOnly.ok());
        QVERIFY(readOnly.error().contains(m_db));
        QCOMPARE(readFile(m_db), record("DVD", "A") + "\r\n");

        // A folder standing where the catalogue should be must also give an error.
        const QString inFolder = m_dir->path(QStringLiteral("folder.db"));
        QVERIFY(QDir().mkdir(inFolder));
        QVERIFY(!db.Add(inFolder, QStringLiteral("DVD|A"), Key).ok());
    }

    void refreshMovieTree_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("field");
        QTest::addColumn<QStringList>("texts");
        // Entries keep the file's order and read as support, two spaces, title. The empty line and
        // the line with one field written by the test do not appear.
        const QStringList all { "DVD  Night Train", "VHS  Blue Harbour", "dvd  Small Town",
            "LD  Ant", "DIVX  night owl" };
        QTest::newRow("all") << QString() << 0 << all;
        QTest::newRow("DVD any case")
            << QStringLiteral("DVD") << 0 << QStringList { "DVD  Night Train", "dvd  Small Town" };
        QTest::newRow("DivX matches DIVX")
            << QStringLiteral("DivX") << 0 << QStringList { "DIVX  night owl" };
        // The title filter matches anywhere in the field and ignores case, so "nIGht" finds both
        // "Night Train" and "night owl".
        QTest::newRow("title search") << QStringLiteral("nIGht") << 1
                                      << QStringList { "DVD  Night Train", "DIVX  night owl" };
        // With field 24 the filter "*" selects records where that field is filled in, not titles
        // containing an asterisk.
        QTest::newRow("lent") << QStringLiteral("*") << 24 << QStringList { "VHS  Blue Harbour" };
    }
    void refreshMovieTree()
    {
        QFETCH(QString, filter);
        QFETCH(int, field);
        QFETCH(QStringList, texts);
        QByteArray content;
        // Puts lendTo in field 24: one separator after the support, 22 from the loop and one more
        // before the value make 24. The final separator adds an empty field 25, for 26 fields in
        // total.
        auto line = [](const QByteArray &support, const QByteArray &title,
                        const QByteArray &lendTo) -> QByteArray {
            QByteArray l = support + '|' + title;
            for (int i = 2; i < 24; ++i)
                l += '|';
            return l + '|' + lendTo + "|\r\n";
        };
        content += line("DVD", "Night Train", "");
        content += line("VHS", "Blue Harbour", "Ann");
        content += "\r\nonly one field\r\n";
        content += line("dvd", "Small Town", "");
        content += line("LD", "Ant", "");
        content += "DIVX|night owl\r\n"; // too short for the lent filter, listed otherwise
        writeFile(m_db, content);

        AppState state = m_dir->startState();
        state.MovieCataloguePath = m_db;
        state.MovieFilterText = filter;
        state.MovieFilterField = field;
        RecordingObserver observer;
        Class_myDB db(&observer);
        auto entries = RefreshMovieTree(db, state);
        QVERIFY(entries.ok());
        QStringList got;
        for (const ListEntry &e : entries.value())
            got.append(e.text);
        QCOMPARE(got, texts);
        QCOMPARE(observer.statuses, QStringList({ " Please wait... refreshing list...", "" }));
        // The positions below hold only for the unfiltered list; other rows return fewer entries.
        if (filter.isEmpty()) {
            QCOMPARE(entries->at(0).imageKey, QStringLiteral("DVD"));
            QCOMPARE(entries->at(2).imageKey, QString()); // "dvd" is not an icon key
            QCOMPARE(entries->at(3).imageKey, QStringLiteral("LD"));
        }
    }

    // The title search ignores accents and case in every script, in a Windows-1252 and in a
    // UTF-8 catalogue alike; punctuation still counts.
    void titleSearchFoldsAccentsAndCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("found");
        QTest::newRow("accent left out") << u"amelie"_s << u"Le Fabuleux Destin d'Amélie"_s << true;
        QTest::newRow("accent typed, none stored") << u"AMÉLIE"_s << u"amelie"_s << true;
        QTest::newRow("other letter") << u"amelie"_s << u"Amália"_s << false;
        // Folding turns the stored title into "d amelie", where a space stands in place of the
        // typed apostrophe, so there is no match.
        QTest::newRow("punctuation counts") << u"d'am"_s << u"D Amélie"_s << false;
        QTest::newRow("greek tonos and final sigma") << u"ΟΔΥΣΣΕΙΑΣ"_s << u"Οδύσσειας"_s << true;
        QTest::newRow("cyrillic") << u"ёлки"_s << u"ЕЛКИ 2"_s << true;
        // Case folding expands the sharp s to "ss", so the compared text can be longer than the
        // stored one.
        QTest::newRow("sharp s") << u"STRASSE"_s << u"Die Straße"_s << true;
        // These two letters are a case pair stored as surrogate pairs in UTF-16, so folding one
        // 16-bit unit at a time would miss the match.
        QTest::newRow("beyond U+FFFF") << u"\U00010428"_s << u"x\U00010400y"_s << true;
        // The stored ligature is one character that has to be broken up into "ffi" before "office"
        // can be found.
        QTest::newRow("ligature") << u"office"_s << u"The O\uFB03ce"_s << true;
    }
    void titleSearchFoldsAccentsAndCase()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, found);
        for (const bool utf8 : { false, true }) {
            const QByteArray title = utf8 ? stored.toUtf8() : CodePage::fromUnicode(stored);
            // A title Windows-1252 cannot hold is tried in the UTF-8 catalogue only.
            if (!utf8 && CodePage::toUnicode(title) != stored)
                continue;
            // The UTF-8 variant begins with a byte order mark. The second record matches none of
            // the typed texts, so a count of 1 also shows that the filter left something out.
            writeFile(m_db,
                (utf8 ? "\xef\xbb\xbf"_ba : QByteArray()) + "DVD|" + title + "\r\nDVD|Other\r\n");
            AppState state = m_dir->startState();
            state.MovieCataloguePath = m_db;
            state.MovieFilterText = typed;
            state.MovieFilterField = 1;
            Class_myDB db;
            const auto entries = RefreshMovieTree(db, state);
            QVERIFY(entries.ok());
            QCOMPARE(entries->size(), found ? 1 : 0);
        }
    }

    void nameListAndTreeSplit()
    {
        AppState state = m_dir->startState();
        writeFile(state.CastCataloguePath, "Zed Example||||\r\nAnn Example|x\r\nshort\r\n");
        Class_myDB db;
        auto names = RefreshNameList(db, state);
        QVERIFY(names.ok());
        // Unlike the movie tree, the name list keeps a line that has a single field.
        QCOMPARE(names->size(), 3);
        QCOMPARE(names->at(2).text, QStringLiteral("short"));
        // The title keeps its inner single space but loses the trailing one, so the split is made
        // at the double space.
        QCOMPARE(splitTreeEntry(QStringLiteral("DVD  Night Train ")).title,
            QStringLiteral("Night Train"));
        QCOMPARE(splitTreeEntry(QStringLiteral("DVD  Night Train")).support, QStringLiteral("DVD"));
    }

    void backupCatalogue()
    {
        // No files: both are created empty, no backup is made.
        AppState state = m_dir->startState();
        QVERIFY(QFile::exists(m_dir->path(QStringLiteral("Movie_Data.db"))));
        QVERIFY(QFile::exists(m_dir->path(QStringLiteral("Cast_Data.db"))));
        QVERIFY(!QFile::exists(m_dir->path(QStringLiteral("Movie_Data.db.bak"))));
        // Every key, the last included, is followed by a separator.
        QCOMPARE(
            state.SupportImageKeys, QStringLiteral("VHS|DVD|DivX|VCD|SVCD|LD|Blu-ray|4K UHD|"));

        writeFile(state.MovieCataloguePath, "DVD|A\r\n");
        // Filters left over from earlier use are set here to show that taking a catalogue into use
        // resets them, to an empty text and to "0".
        state.MovieFilterText = QStringLiteral("x");
        state.NameFilterField = QStringLiteral("3");
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(state.MovieFilterText, QString());
        QCOMPARE(state.NameFilterField, QStringLiteral("0"));
        QCOMPARE(m_dir->read(QStringLiteral("Movie_Data.db.bak")), QByteArray("DVD|A\r\n"));

        // An emptied catalogue keeps the last good backup.
        writeFile(state.MovieCataloguePath, {});
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(m_dir->read(QStringLiteral("Movie_Data.db.bak")), QByteArray("DVD|A\r\n"));

        // A catalogue inside a folder with a dot is backed up beside itself.
        QVERIFY(QDir().mkdir(m_dir->path(QStringLiteral("My.Films"))));
        // The dot is in the folder name and the file has no extension. Cutting the path at its
        // last dot would give "My.bak" in the parent folder, which the check further down rules
        // out.
        state.MovieCataloguePath = m_dir->path(QStringLiteral("My.Films/catalogue"));
        writeFile(state.MovieCataloguePath, "x|y\r\n");
        QVERIFY(BackupCatalogue(state).ok());
        QCOMPARE(m_dir->read(QStringLiteral("My.Films/catalogue.bak")), QByteArray("x|y\r\n"));
        QVERIFY(!QFile::exists(m_dir->path(QStringLiteral("My.bak"))));

        // A catalogue that cannot be created is reported with its path.
        state.MovieCataloguePath = m_dir->path(QStringLiteral("no/such/folder.db"));
        // Neither parent folder exists, so the catalogue cannot be created and the backup must
        // fail.
        const Status failed = BackupCatalogue(state);
        QVERIFY(!failed.ok());
        QVERIFY(failed.error().contains(state.MovieCataloguePath));
    }

    void snapshotCountsLines()
    {
        // Both records have the same key, yet the count is 2: lines are counted, not distinct
        // keys.
        writeFile(m_db, record("DVD", "A", "1") + "\r\n" + record("DVD", "A", "2") + "\r\n");
        auto snapshot = CatalogueSnapshot::load(m_db);
        QVERIFY(snapshot.ok());
        QCOMPARE(snapshot->lineCount(), 2);
    }
};

// Runs the tests with a core application and no display. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
