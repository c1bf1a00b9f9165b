// Input from outside the program that it must survive: hand-edited catalogues, broken settings
// files, strange web pages, and destinations that cannot be written (a full device, a folder
// or file that is read-only).
#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "divx/MicroDvdIni.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "export/ExportRun.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "support/OrdinaryUser.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "web/NamePage.h"
#include "web/PageNormalForm.h"
#include "web/QueryAnswer.h"
#include "web/TitlePage.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A complete catalogue line without its line end. The catalogue tests look for these exact bytes
// among the split lines of a file, and find the records by their first two fields, here DVD and
// Alpha.
const QByteArray Alpha = "DVD|Alpha|Alpha|Ann Roe|Good|90 min";
const QByteArray Beta = "VHS|Beta|Beta|Ivo Brandt|Poor|80 min";

// Builds a line of exactly count fields. The start already holds two, so the loop adds fields from
// number 2 on: a count of 4 gives "DivX|Field count 4|2|3". A count of 1 cannot hold the title and
// gives "DivX" alone.
QByteArray fieldsLine(int count)
{
    QByteArray line = "DivX|Field count " + QByteArray::number(count);
    for (int i = 2; i < count; ++i)
        line += '|' + QByteArray::number(i);
    return count == 1 ? QByteArray("DivX") : line;
}

QByteArray page(const QString &name)
{
    return readFile(QStringLiteral(REELDEX_FIXTURES "/web/") + name);
}

// True when the text holds none of the separator characters.
bool storable(const QString &text, QStringView separators)
{
    for (QChar c : separators) {
        if (text.contains(c))
            return false;
    }
    return true;
}

// Takes the bytes of a saved page through the same two steps before each reader, so that whole,
// cut and padded pages are compared in the same form.
QString readerText(const QByteArray &bytes)
{
    return RemoveCrLfPairs(PageTextFromFile(bytes));
}

} // namespace

// Qt Test calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once for each row.
class HostileInput : public QObject
{
    Q_OBJECT
private slots:
    void handEditedCatalogue_data();
    void handEditedCatalogue();
    void backupKeepsItsCopy_data();
    void backupKeepsItsCopy();
    void brokenSettings_data();
    void brokenSettings();
    void writeOnlySettingsAreKept();
    void truncatedPages_data();
    void truncatedPages();
    void markersAtTheEnd();
    void hugePage();
    void otherCharacterSets_data();
    void otherCharacterSets();
    void normalFormIsStable_data();
    void normalFormIsStable();
    void fullDevice();
    void readOnlyDestinations_data();
    void readOnlyDestinations();
};

// Every block of odd lines ends in LF. The test puts Alpha and Beta straight after a block, so
// without that last LF they would join the odd line before them and no longer be found as whole
// lines.
void HostileInput::handEditedCatalogue_data()
{
    QTest::addColumn<QByteArray>("odd"); // lines the editor left between well-formed records

    QByteArray fieldCounts;
    for (int n = 1; n <= 40; ++n)
        fieldCounts += fieldsLine(n) + "\r\n";
    QByteArray highBytes = "DVD|";
    // The counter is an int because an eight-bit one could never pass 0xff, and the loop would not
    // end. It adds 128 bytes, one for each value from 0x80 to 0xff.
    for (int b = 0x80; b <= 0xff; ++b)
        highBytes += char(b);
    highBytes += "|x\r\n";

    QTest::newRow("empty lines") << QByteArray("\r\n\r\n\n\r\n");
    QTest::newRow("1 to 40 fields") << fieldCounts;
    QTest::newRow("1 MB line") << "DVD|Huge|" + QByteArray(1 << 20, 'h') + "\r\n";
    // The length is given because the constructor would otherwise stop at the first NUL and keep
    // only "DVD|Nul". The 24 bytes are a 19-byte record with its CR LF, three NULs, and another CR
    // LF.
    QTest::newRow("NUL bytes") << QByteArray("DVD|Nul\0Title|a\0b\r\n\0\0\0\r\n", 24);
    QTest::newRow("LF-only line ends") << QByteArray("DVD|Unix|one\nVHS|Unix|two\n");
    QTest::newRow("mixed line ends") << QByteArray("DVD|Mac\rVHS|Mac\r\n\r\r\nDVD|Lf\n");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfVHS|Bom|x\r\n");
    QTest::newRow("0x80-0xFF bytes") << highBytes;
    QTest::newRow("separators only") << QByteArray("||||\r\n|\r\n\\\\^^%$=\r\n");
}

void HostileInput::handEditedCatalogue()
{
    QFETCH(QByteArray, odd);
    TempProgram program;
    // The odd lines open the file, sit between the records and end it without a line end.
    const QByteArray content = odd + Alpha + "\r\n" + odd + Beta + "\r\n" + odd + "DVD|Last|no end";
    program.write(QStringLiteral("Movie_Data.db"), content);

    AppState state = program.startState();
    // Starting the program has already backed the catalogue up, and the copy must hold the odd
    // lines byte for byte.
    QCOMPARE(program.read(QStringLiteral("Movie_Data.db.bak")), content);
    Class_myDB db;
    auto entries = RefreshMovieTree(db, state);
    QVERIFY2(entries.ok(), qPrintable(entries.error()));
    QStringList texts;
    for (const ListEntry &entry : entries.value())
        texts.append(entry.text);
    QVERIFY(texts.contains(QStringLiteral("DVD  Alpha")));
    QVERIFY(texts.contains(QStringLiteral("VHS  Beta")));

    // The key is compared on fields 0 and 1, the type and the title. Fields count from 0, so field
    // 3 of Beta is Ivo Brandt. The result tells two things apart: ok() that the file could be
    // searched, value() that a record was found.
    auto found
        = db.Search(state.MovieCataloguePath, QStringLiteral("VHS|Beta"), QStringLiteral("0,1"));
    QVERIFY(found.ok() && found.value());
    QCOMPARE(db.lastFoundField(3), QStringLiteral("Ivo Brandt"));

    // Saving one record changes its line only; every other line comes back byte for byte.
    const QString changed = QStringLiteral("DVD|Alpha|Alpha|Ann Roe|Outstanding|91 min");
    // The new record has the same fields 0 and 1 as Alpha, so Add replaces that line where it
    // stands instead of adding one.
    QVERIFY(db.Add(state.MovieCataloguePath, changed, QStringLiteral("0,1")).ok());
    // The list holds views, which own no bytes: content must stay alive and unchanged for as long
    // as expected is used.
    QList<QByteArrayView> expected = FileIO::splitLines(content);
    const qsizetype at = expected.indexOf(QByteArrayView(Alpha));
    // Kept in a variable of its own because expected stores only a view of it. A temporary would
    // be gone before the comparisons below read it.
    const QByteArray changedBytes = changed.toLatin1();
    expected[at] = changedBytes;
    const QByteArray saved = program.read(QStringLiteral("Movie_Data.db"));
    QCOMPARE(FileIO::splitLines(saved), expected);

    // The export lists the well-formed records whatever surrounds them.
    ExportRequest request;
    // These texts were gathered before the save. They still fit, because the save left the type
    // and title of Alpha as they were.
    request.entries = texts;
    request.kind = ExportKind::Xml;
    request.cataloguePath = state.MovieCataloguePath;
    auto output = RunExport(request);
    QVERIFY2(output.ok(), qPrintable(output.error()));
    // No other line of the catalogue holds this word, so finding it shows that the export read the
    // record as it was just saved.
    QVERIFY(output->bytes.contains("Outstanding"));
    QVERIFY(output->bytes.contains("Ivo Brandt"));

    // Deleting removes that record's line and nothing else.
    QVERIFY(db.Delete(state.MovieCataloguePath, QStringLiteral("VHS|Beta"), QStringLiteral("0,1"))
                .ok());
    // The list still carries the changed Alpha line from the save, so the comparison after the
    // delete covers both changes together.
    expected.removeAt(expected.indexOf(QByteArrayView(Beta)));
    const QByteArray afterDelete = program.read(QStringLiteral("Movie_Data.db"));
    QCOMPARE(FileIO::splitLines(afterDelete), expected);
}

void HostileInput::backupKeepsItsCopy_data()
{
    QTest::addColumn<QString>("catalogue"); // what stands where the catalogue should be
    QTest::newRow("empty catalogue") << QStringLiteral("empty");
    QTest::newRow("folder in its place") << QStringLiteral("folder");
    QTest::newRow("unreadable catalogue") << QStringLiteral("unreadable");
}

void HostileInput::backupKeepsItsCopy()
{
    // At start-up, a catalogue that holds nothing or cannot be read never replaces the backup
    // of what it held before; the program still starts.
    QFETCH(QString, catalogue);
    TempProgram program;
    const QByteArray backup = Alpha + "\r\n" + Beta + "\r\n";
    program.write(QStringLiteral("Movie_Data.db.bak"), backup);
    const QString path = program.path(QStringLiteral("Movie_Data.db"));
    if (catalogue == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else {
        program.write(
            QStringLiteral("Movie_Data.db"), catalogue == u"empty" ? QByteArray() : backup);
    }
    // Sharing comes before the permission change below, because it opens the folder's content to
    // everyone. Done afterwards, it could make the unreadable catalogue readable again.
    shareWithEveryone(program.folder());
    if (catalogue == u"unreadable")
        QVERIFY(
            QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // The state is built by hand because startState makes the backup itself, as the test of
    // hand-edited catalogues shows. Here BackupCatalogue has to run later, as the ordinary user,
    // and its message has to be caught.
    AppState state;
    state.programFolder = program.folder();
    (void)LoadSettings(state);
    // Run as an ordinary user, to whom an unreadable file is unreadable.
    const QString error = runAsOrdinaryUser([&] { return BackupCatalogue(state).error(); });
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(program.read(QStringLiteral("Movie_Data.db.bak")), backup);
    // An empty catalogue is no error: the backup is skipped without a message. A folder or an
    // unreadable file must be reported by its path.
    if (catalogue != u"empty")
        QVERIFY2(error.contains(path), qPrintable(error));
    else
        QVERIFY2(error.isEmpty(), qPrintable(error));
    // The test never writes a cast catalogue itself. It must be there afterwards even when the
    // film catalogue could not be backed up.
    QVERIFY(FileIO::exists(state.CastCataloguePath));
}

// A timeout of 60 is the default, expected where the file gives no usable number. Of repeated keys
// the last one counts, so 5 followed by 7 gives 7.
void HostileInput::brokenSettings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("timeout");

    QTest::newRow("empty file") << QByteArray() << 60;
    QTest::newRow("every key missing") << QByteArray("hello\r\nworld\r\n") << 60;
    QTest::newRow("keys duplicated")
        << QByteArray("TIMEOUT:5\r\nTIMEOUT:7\r\nCD1:D:\r\nCD1:E:\r\n") << 7;
    QTest::newRow("values empty") << QByteArray(
        "DVD:\r\nVHS:\r\nTIMEOUT:\r\nSHOWER:\r\nLASTDB:\r\nCD1:\r\n")
                                  << 60;
    QTest::newRow("timeout not numeric") << QByteArray("TIMEOUT:soon\r\n") << 60;
    QTest::newRow("timeout negative") << QByteArray("TIMEOUT:-30\r\n") << 60;
    // The number has 20 digits and does not fit in 64 bits. It must become the upper limit of
    // 1000000000, which an int can hold, and not fall back to 60 as text or a negative number
    // does.
    QTest::newRow("timeout huge") << QByteArray("TIMEOUT:99999999999999999999\r\n") << 1000000000;
    QTest::newRow("huge values") << "DVD:" + QByteArray(1 << 20, 'd')
            + "\r\nLASTDB:" + QByteArray(1 << 20, 'l')
            + "\r\n" << 60;
    // The 23 bytes are counted by hand so that the NUL does not end the array. The number stops at
    // the NUL, so "4", NUL, " 2" reads as 4 and not as 42.
    QTest::newRow("NUL and high bytes")
        << QByteArray("TIMEOUT:4\0 2\r\nSHOW:\xff\x81\r\n", 23) << 4;
    QTest::newRow("no line ends") << QByteArray("TIMEOUT:12") << 12;
}

void HostileInput::brokenSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, timeout);
    TempProgram program;
    program.write(QString::fromLatin1(SettingsFileName), settings);

    AppState state = program.startState();
    QCOMPARE(state.WebTimeout, timeout);
    // A catalogue that is not there is never taken: the default one beside the program is.
    QVERIFY(FileIO::exists(state.MovieCataloguePath));

    // Saved and read again, the settings keep their values.
    QVERIFY(SaveSettings(state).ok());
    AppState again = program.startState();
    QVERIFY(SaveSettings(again).ok());
    // Taken after the second save, when the file has been through a full round of loading and
    // saving. One more round must give the same bytes, so settings do not drift from one start to
    // the next.
    const QByteArray once = program.read(QString::fromLatin1(SettingsFileName));
    AppState third = program.startState();
    // Compares the third start with the first, so a value that was lost or altered in either of
    // the two saves between them shows up here.
    QCOMPARE(third.WebTimeout, state.WebTimeout);
    QCOMPARE(third.MovieCataloguePath, state.MovieCataloguePath);
    QCOMPARE(third.PrimaryCDDrive, state.PrimaryCDDrive);
    QCOMPARE(third.PictureProgram, state.PictureProgram);
    QVERIFY(SaveSettings(third).ok());
    QCOMPARE(program.read(QString::fromLatin1(SettingsFileName)), once);
}

// A settings file that may be written but not read was never loaded: saving the defaults the
// program started with would replace what the user set, so the save is refused and says why.
void HostileInput::writeOnlySettingsAreKept()
{
    TempProgram program;
    const QString name = QString::fromLatin1(SettingsFileName);
    const QByteArray settings = "TIMEOUT:120\r\nCD1:E:\r\nSHOW:/usr/bin/feh\r\n";
    program.write(name, settings);
    shareWithEveryone(program.folder());
    const QString path = program.path(name);
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    // QVERIFY ends a failed test with a bare return, which a lambda returning a QString cannot
    // contain, so the outcome travels back as text. The word "loaded" holds neither the path nor
    // "not saved", and so fails the check below.
    const QString message = runAsOrdinaryUser([&]() -> QString {
        AppState state;
        state.programFolder = program.folder();
        const Status loaded = LoadSettings(state);
        // The load must fail and also leave the default of 60 in place, although the file says
        // 120.
        if (loaded.ok() || state.WebTimeout != 60)
            return QStringLiteral("loaded");
        // Differs from both the default 60 and the 120 in the file, so the state holds a real
        // change that the save has to refuse.
        state.WebTimeout = 45; // as the settings window would take it
        return SaveSettings(state).error();
    });
    // The file must be readable again before its content is compared below.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    QVERIFY2(message.contains(path) && message.contains(QStringLiteral("not saved")),
        qPrintable(message));
    QCOMPARE(program.read(name), settings);
}

void HostileInput::truncatedPages_data()
{
    QTest::addColumn<QString>("file");
    for (const char *name : { "title_serialised.html", "title_raw.html", "name_serialised.html",
             "name_raw.html", "search_title.html", "search_name.html" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void HostileInput::truncatedPages()
{
    QFETCH(QString, file);
    const QByteArray whole = page(file);
    // An empty page would give no cuts, and the test would pass without checking anything.
    QVERIFY(!whole.isEmpty());
    const QString row = QStringLiteral("Night Train (1961)");
    // Every page goes through every reader, whatever kind it is, so each reader also meets pages
    // that were not meant for it. The results for the whole page are the upper limits for the cut
    // ones.
    const TitlePageValues fullTitle = ExtractTitlePage(readerText(whole), row);
    const NamePageValues fullName = ExtractNamePage(readerText(whole));
    const QueryResults fullTitles = ReadResultList(readerText(whole), u"/Title?");
    const QueryResults fullNames = ReadResultList(readerText(whole), u"/Name?");

    // Cut every 1,000 bytes and at every byte of the first 1,000: a cut page gives no more
    // cast than the whole page, every cast item and film entry can be stored in its record
    // (no field, item or record separator), and every row keeps its link.
    QList<qsizetype> cuts;
    // Starts at 0, the empty page, and stops at the page's end if it is shorter than 1,000 bytes.
    // A page of 2,500 bytes gives the cuts 0 to 999, then 1000 and 2000; the whole page is not
    // among them.
    for (qsizetype cut = 0; cut < qMin<qsizetype>(whole.size(), 1000); ++cut)
        cuts.append(cut);
    for (qsizetype cut = 1000; cut < whole.size(); cut += 1000)
        cuts.append(cut);
    for (qsizetype cut : cuts) {
        // The cut is made in the bytes, before they are decoded, so it can fall anywhere, even
        // inside a tag.
        const QString text = readerText(whole.left(cut));
        const TitlePageValues title = ExtractTitlePage(text, row);
        QVERIFY(title.cast.size() <= fullTitle.cast.size());
        for (const QString &item : title.cast)
            QVERIFY2(storable(item, u"|\\\r\n"), qPrintable(item));
        const NamePageValues name = ExtractNamePage(text);
        // Film entries have other rules than cast items: each begins with %, and ^ is forbidden
        // where a cast item forbids the backslash. Both exclude the field separator and line ends.
        for (const QString &film : name.films)
            QVERIFY2(film.startsWith(u'%') && storable(film, u"|^\r\n"), qPrintable(film));
        for (QStringView marker : { u"/Title?", u"/Name?" }) {
            const QueryResults results = ReadResultList(text, marker);
            QCOMPARE(results.rows.size(), results.links.size());
            // The page is read with both markers, whichever kind it is, so the limit is the larger
            // of the two counts from the whole page.
            QVERIFY(results.rows.size() <= qMax(fullTitles.rows.size(), fullNames.rows.size()));
        }
        const QueryResults answer = ReadQueryAnswer(text, u"T", QStringLiteral("Night Train"));
        QCOMPARE(answer.rows.size(), answer.links.size());
    }
}

void HostileInput::markersAtTheEnd()
{
    // Each marker the readers look for, as the very last text of a page: nothing after it to cut.
    const QStringList markers { QStringLiteral("<TITLE>"), QStringLiteral("/Years"),
        QStringLiteral("Directed by"), QStringLiteral("Genres"), QStringLiteral("Tagline"),
        QStringLiteral("Plot Outline"), QStringLiteral("User Rating"), QStringLiteral("<B>"),
        QStringLiteral("/Name?"), QStringLiteral("/Title?"), QStringLiteral("...."),
        QStringLiteral("MPAA"), QStringLiteral("Runtime"), QStringLiteral("Country"),
        QStringLiteral("Language"), QStringLiteral("Color"), QStringLiteral("Sound-Mix"),
        QStringLiteral("Birth Name"), QStringLiteral("Date of birth"),
        QStringLiteral("/BornInYear"), QStringLiteral("A HREF=\""), QStringLiteral("<"),
        QStringLiteral(">"), QStringLiteral("\"") };
    for (const QString &marker : markers) {
        // Three forms: the marker as the whole page, after some opening tags, and three times in a
        // row, where what follows a marker is only the marker again.
        for (const QString &text : QStringList {
                 marker, QStringLiteral("<HTML><BODY>") + marker, marker + marker + marker }) {
            const TitlePageValues title = ExtractTitlePage(text, QStringLiteral("X (2000)"));
            // A loose limit that catches a reader adding items without moving forward: "<B>" three
            // times is 9 characters, so it may give 9 items at most.
            QVERIFY2(title.cast.size() <= text.size(), qPrintable(text));
            const NamePageValues name = ExtractNamePage(text);
            QVERIFY2(name.films.size() <= text.size(), qPrintable(text));
            const QueryResults results = ReadResultList(text, u"/Title?");
            QCOMPARE(results.rows.size(), results.links.size());
            QVERIFY(!NormalizeMarkup(text).isEmpty());
        }
    }
}

void HostileInput::hugePage()
{
    // 10 MB of markup around the fixture's content: read to the end, the values still found.
    const QByteArray title = page(QStringLiteral("title_serialised.html"));
    QByteArray filler;
    // Each line is 47 bytes, so the loop stops after 223,102 lines, just over 10 MB. The filler
    // stands both before and after the page, which makes the text more than 20 MB.
    while (filler.size() < 10 * 1024 * 1024)
        filler += "<div class=x><span a='1' b=2>text</span></div>\n";
    const QString text = readerText(filler + title + filler);
    const TitlePageValues values = ExtractTitlePage(text, QStringLiteral("Night Train (1961)"));
    const TitlePageValues plain
        = ExtractTitlePage(readerText(title), QStringLiteral("Night Train (1961)"));
    QCOMPARE(values.director, plain.director);
    QCOMPARE(values.cast, plain.cast);
    const NamePageValues name = ExtractNamePage(text);
    // A reader that took each filler line for a film would return hundreds of thousands.
    QVERIFY(name.films.size() < 1000);
}

void HostileInput::otherCharacterSets_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("expected");

    const QString text = QStringLiteral("<TITLE>Caf\u00e9 \u00c5se</TITLE>");
    // The bytes FF FE mark little-endian UTF-16, so the loop writes the low byte of each character
    // first: U+00E9 becomes E9 00. The comma keeps both appends inside the loop.
    QByteArray utf16 = "\xff\xfe";
    for (QChar c : text)
        utf16 += char(c.unicode() & 0xff), utf16 += char(c.unicode() >> 8);
    QTest::newRow("UTF-8 by header")
        << text.toUtf8() << QByteArray("text/html; charset=utf-8") << text;
    QTest::newRow("UTF-16 by byte-order mark") << utf16 << QByteArray() << text;
    QTest::newRow("Latin-1 by meta")
        << "<meta charset=\"iso-8859-1\">" + text.toLatin1() << QByteArray() << text;
    // With a character set that is unknown or missing, the bytes must be read as Latin-1, where
    // each of them stands for one character.
    QTest::newRow("unknown character set")
        << text.toLatin1() << QByteArray("text/html; charset=x-nonsense") << text;
    QTest::newRow("character set cut off")
        << text.toLatin1() << QByteArray("text/html; charset=") << text;
    // FF and FE never occur in UTF-8, and C3 opens a two-byte character that the following <
    // cannot complete. Only the tag in front of them is required to survive.
    QTest::newRow("UTF-8 declared, bytes are not")
        << QByteArray("<TITLE>\xff\xfe\xc3</TITLE>") << QByteArray("text/html; charset=utf-8")
        << QStringLiteral("<TITLE>");
}

void HostileInput::otherCharacterSets()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, expected);
    const QString decoded = DecodePage(body, contentType);
    QVERIFY2(decoded.contains(expected), qPrintable(decoded));
    QVERIFY(NormalizeMarkup(decoded).contains(u"<TITLE>"));
}

// In the normal form tag names are in upper case, attribute names keep their case, and values
// stand in double quotes. Stray slashes and equals signs may be dropped, as in "nowrap/=".
void HostileInput::normalFormIsStable_data()
{
    QTest::addColumn<QString>("markup");
    QTest::addColumn<QString>("normal");
    QTest::newRow("slash inside an attribute name")
        << QStringLiteral("<r(/ >") << QStringLiteral("<R (>");
    QTest::newRow("slash before a stray =") << QStringLiteral("<L</=") << QStringLiteral("<L <");
    QTest::newRow("stray = after a valueless attribute")
        << QStringLiteral("<td nowrap/= width=3>") << QStringLiteral("<TD nowrap width=\"3\">");
    QTest::newRow("stray = after the tag name")
        << QStringLiteral("<a = b>") << QStringLiteral("<A = b>");
    QTest::newRow("self-closing kept") << QStringLiteral("<br/>") << QStringLiteral("<BR />");
    // The slash before > belongs to the unquoted value, so it ends up inside the quotes and the
    // tag is not self-closing, unlike <br/> above.
    QTest::newRow("unquoted value with slashes")
        << QStringLiteral("<a href=/Title?x/>") << QStringLiteral("<A href=\"/Title?x/\">");
}

void HostileInput::normalFormIsStable()
{
    // Markup in the normal form is left as it is, however odd the page it came from.
    QFETCH(QString, markup);
    QFETCH(QString, normal);
    QCOMPARE(NormalizeMarkup(markup), normal);
    // Runs the expected text through once more: a second pass must change nothing.
    QCOMPARE(NormalizeMarkup(normal), normal);
}

void HostileInput::fullDevice()
{
    // Every writer meets a full disk: the message names the device and the reason, and the
    // device stays a device.
    const QString full = QStringLiteral("/dev/full");
    if (!QFileInfo::exists(full))
        QSKIP("no /dev/full here");
    const QString noSpace = QString::fromLocal8Bit(std::strerror(ENOSPC));

    TempProgram program;
    program.write(QStringLiteral("m.db"), "DVD|Alpha|\r\n");
    ExportRequest request;
    request.entries = { QStringLiteral("DVD  Alpha") };
    request.cataloguePath = program.path(QStringLiteral("m.db"));
    const auto exported = ExportToFile(request, full);
    QVERIFY(!exported.ok());
    QVERIFY2(exported.error().contains(full) && exported.error().contains(noSpace),
        qPrintable(exported.error()));

    const Status written = FileIO::writeTextLines(full, { QStringLiteral("a line") });
    QVERIFY(!written.ok());
    QVERIFY(written.error().contains(noSpace));

    // As a catalogue it is refused at once instead of read without end.
    Class_myDB db;
    // Reading /dev/full gives NUL bytes without end, so a reader waiting for the end of the file
    // would never return. Add and Search must both refuse it.
    const Status added = db.Add(full, QStringLiteral("DVD|Alpha"), QStringLiteral("0,1"));
    QVERIFY(!added.ok());
    QVERIFY2(added.error().contains(full), qPrintable(added.error()));
    QVERIFY(!db.Search(full, QStringLiteral("DVD|Alpha"), QStringLiteral("0,1")).ok());

    struct stat st
    {
    };
    // A writer that put a finished file in place by renaming it over the device would leave a
    // regular file here.
    QVERIFY(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
}

void HostileInput::readOnlyDestinations_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("folder"); // the whole folder read-only, not only the file

    for (const char *operation : { "add", "delete", "settings", "backup", "export", "microdvd" }) {
        QTest::addRow("%s, read-only file", operation) << QString::fromLatin1(operation) << false;
        QTest::addRow("%s, read-only folder", operation) << QString::fromLatin1(operation) << true;
    }
}

void HostileInput::readOnlyDestinations()
{
    QFETCH(QString, operation);
    QFETCH(bool, folder);

    TempProgram program;
    program.write(QStringLiteral("Movie_Data.db"), Alpha + "\r\n" + Beta + "\r\n");
    program.write(QStringLiteral("Movie_Data.db.bak"), "old\r\n");
    program.write(QStringLiteral("Cast_Data.db"), "Ann Roe||||\r\n");
    program.write(QStringLiteral("Cast_Data.db.bak"), "old\r\n");
    program.write(QStringLiteral("export.txt"), "old\r\n");
    program.write(QStringLiteral("Night Train.ini"), "old\r\n");
    program.write(QString::fromLatin1(SettingsFileName),
        "CD1:D:\r\nMICRODVDINI:" + QFile::encodeName(program.folder()) + "\r\n");
    // Built by hand because startState would already have replaced the old .bak file, which is the
    // target of the backup operation.
    AppState state;
    state.programFolder = program.folder();
    (void)LoadSettings(state);

    // The file the operation writes, and the operation itself.
    const QMap<QString, QString> target { { QStringLiteral("add"),
                                              QStringLiteral("Movie_Data.db") },
        { QStringLiteral("delete"), QStringLiteral("Movie_Data.db") },
        { QStringLiteral("settings"), QString::fromLatin1(SettingsFileName) },
        { QStringLiteral("backup"), QStringLiteral("Movie_Data.db.bak") },
        { QStringLiteral("export"), QStringLiteral("export.txt") },
        { QStringLiteral("microdvd"), QStringLiteral("Night Train.ini") } };
    const QString file = program.path(target.value(operation));
    // Read before any permission changes, so that it shows what the refused operation must leave
    // behind.
    const QByteArray before = readFile(file);
    const QByteArray catalogue = program.read(QStringLiteral("Movie_Data.db"));

    // Everything may be written by everyone but the read-only file or folder; the operation
    // runs as an ordinary user, to whom read-only means read-only.
    shareWithEveryone(program.folder());
    // A folder also needs the execute bits, or the files in it could not be opened at all and the
    // operation would fail on reading. In the folder case the file itself stays writable, yet the
    // operation must still be refused.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
        | (folder ? QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions());
    QVERIFY(QFile::setPermissions(folder ? program.folder() : file, readOnly));
    Class_myDB db;
    const QString message = runAsOrdinaryUser([&]() -> QString {
        if (operation == u"add")
            return db
                .Add(state.MovieCataloguePath, QStringLiteral("DVD|New"), QStringLiteral("0,1"))
                .error();
        if (operation == u"delete")
            return db
                .Delete(state.MovieCataloguePath, QString::fromLatin1(Alpha), QStringLiteral("0,1"))
                .error();
        if (operation == u"settings")
            return SaveSettings(state).error();
        if (operation == u"backup")
            return BackupCatalogue(state).error();
        if (operation == u"export") {
            ExportRequest request;
            request.entries = { QStringLiteral("DVD  Alpha") };
            request.cataloguePath = state.MovieCataloguePath;
            return ExportToFile(request, file).error();
        }
        ScriptedRandom random;
        const MicroDvdInput input { QStringLiteral("Night Train"), QStringLiteral("night.avi"),
            QStringLiteral("1") };
        return WriteMicroDvdIniFiles(state, input, random).message;
    });
    // The folder gets its write permission back, which the Add at the end needs.
    QFile::setPermissions(program.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);

    // The message must name the file even when it is the folder that is read-only.
    QVERIFY2(message.contains(file), qPrintable(message));
    QCOMPARE(readFile(file), before);
    QCOMPARE(program.read(QStringLiteral("Movie_Data.db")), catalogue);
    // The program goes on working once the file may be written again.
    QVERIFY(
        db.Add(state.MovieCataloguePath, QStringLiteral("DVD|New"), QStringLiteral("0,1")).ok());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(HostileInput)
#include "tst_hostileinput.moc"
