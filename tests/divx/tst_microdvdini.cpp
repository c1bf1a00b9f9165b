/*
 * Checks the writing of MicroDVD ini files: one file per CD, each with its own title, identifier,
 * drive and AVI name. The two helpers that parse a number and build an identifier are tested
 * alone; the other tests call WriteMicroDvdIniFiles on a temporary program folder, then look at
 * both the returned result and the files on disk. Identifiers come from a scripted random source,
 * so a test that compares contents must set the numbers before the call.
 */
#include "divx/MicroDvdIni.h"
#include "shell/AppState.h"

#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include <QDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// A program with an ini folder and the drives set.
struct IniProgram
{
    TempProgram dir;
    AppState state;
    ScriptedRandom random;

    IniProgram()
    {
        QDir(dir.folder()).mkdir(u"ini"_s);
        // The trailing slash matters: file() joins this folder and a file name without adding a
        // separator.
        state.MicroDVDIniDir = dir.path(u"ini/"_s);
        state.PrimaryCDDrive = u"D:"_s;
        state.SecondaryCDDrive = u"E:"_s;
    }
    QStringList files() const
    {
        // Hidden files count too, so a stray file with a leading dot would show up. Subfolders do
        // not. QDir sorts by name by default, which is the order the expected name lists use.
        return QDir(state.MicroDVDIniDir).entryList(QDir::Files | QDir::Hidden);
    }
    QByteArray file(const QString &name) const { return readFile(state.MicroDVDIniDir + name); }
};

// Builds the expected bytes of one file. The AVI line is passed whole because its spelling
// differs: "AVIName = " with spaces for a single CD, "AVIName=" for several. The drive gets a
// backslash, so "D:" becomes "Directory=D:\".
QByteArray ini(const char *title, const char *id, const char *drive, const char *aviLine)
{
    return QByteArray("[Micro DVD Ini File]\r\n\r\n[MAIN]\r\nTitle=") + title + "\r\nID=" + id
        + "\r\nDelay=1\r\n[MOVIE]\r\nDirectory=" + drive + "\\\r\n" + aviLine + "\r\n";
}

} // namespace

class TestMicroDvdIni : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("digit") << u"2"_s << 2.0;
        QTest::newRow("leading spaces, trailing text") << u"  3 CDs"_s << 3.0;
        QTest::newRow("decimal") << u"2.5"_s << 2.5;
        QTest::newRow("sign") << u"-1"_s << -1.0;
        QTest::newRow("plus and point only") << u"+.5x"_s << 0.5;
        QTest::newRow("not a number") << u"abc"_s << 0.0;
        QTest::newRow("sign alone") << u"-"_s << 0.0;
        // Parsing stops at the "e": the result is 1, not 1000.
        QTest::newRow("no exponent") << u"1e3"_s << 1.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The "::" is needed: inside the class, the plain name means this test slot, which hides
        // the function under test.
        QCOMPARE(::leadingNumber(text), value);
    }

    void identifierDrawsSixNumbersInOrder()
    {
        ScriptedRandom random;
        // The first and last numbers are written as digits and the four between as letters counted
        // from A: 0 is A, 25 is Z, 1 is B, 24 is Y.
        random.numbers = { 999, 0, 25, 1, 24, 99 };
        QCOMPARE(microDvdIdentifier(random), u"999AZBY99"_s);
        // Numbers past the range wrap round: 1007 gives 7, 28 gives 2 and so C, 103 gives 3.
        // Nothing is padded with zeros, so identifiers vary in length.
        random.numbers = { 1000 + 7, 26 + 2, 3, 4, 5, 100 + 3 };
        QCOMPARE(microDvdIdentifier(random), u"7CDEF3"_s);
    }

    // The files for totals 1, 2 and 3, byte for byte.
    void writesOneFilePerCd_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QByteArray>>("contents");
        QTest::newRow("one CD") << u"1"_s << u"nt.avi"_s << QStringList({ u"Night Train.ini"_s })
                                << QList<QByteArray>(
                                       { ini("Night Train", "1AAAA0", "D:", "AVIName = nt.avi") });
        // With a single CD the "#" is an ordinary character and stays in the AVI name.
        QTest::newRow("one CD keeps #")
            << u"1"_s << u"nt_#.avi"_s << QStringList({ u"Night Train.ini"_s })
            << QList<QByteArray>({ ini("Night Train", "1AAAA0", "D:", "AVIName = nt_#.avi") });
        // From two CDs on, titles and file names gain " CD1", " CD2", and "#" becomes the CD's
        // number.
        QTest::newRow("two CDs")
            << u"2"_s << u"nt_#.avi"_s
            << QStringList({ u"Night Train CD1.ini"_s, u"Night Train CD2.ini"_s })
            << QList<QByteArray>({ ini("Night Train CD1", "1AAAA0", "D:", "AVIName=nt_1.avi"),
                   ini("Night Train CD2", "2BBBB0", "E:", "AVIName=nt_2.avi") });
        // The drives alternate, so the third CD is back on the primary one. The space before the 3
        // in the total is accepted.
        QTest::newRow("three CDs, every #")
            << u" 3"_s << u"#/nt_#.avi"_s
            << QStringList(
                   { u"Night Train CD1.ini"_s, u"Night Train CD2.ini"_s, u"Night Train CD3.ini"_s })
            << QList<QByteArray>({ ini("Night Train CD1", "1AAAA0", "D:", "AVIName=1/nt_1.avi"),
                   ini("Night Train CD2", "2BBBB0", "E:", "AVIName=2/nt_2.avi"),
                   ini("Night Train CD3", "3CCCC0", "D:", "AVIName=3/nt_3.avi") });
    }
    void writesOneFilePerCd()
    {
        QFETCH(QString, total);
        QFETCH(QString, fileName);
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, contents);
        IniProgram p;
        // Each file draws its own identifier: 1AAAA0, then 2BBBB0, then 3CCCC0.
        p.random.numbers = { 1, 0, 0, 0, 0, 0, 2, 1, 1, 1, 1, 0, 3, 2, 2, 2, 2, 0 };
        const MicroDvdResult result
            = WriteMicroDvdIniFiles(p.state, { u"Night Train"_s, fileName, total }, p.random);
        QVERIFY2(result.ok(), qPrintable(result.message));
        // The whole folder listing is compared, so an extra file fails the test as much as a
        // missing one.
        QCOMPARE(p.files(), names);
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(p.file(names[i]), contents[i]);
        QCOMPARE(result.written.size(), names.size());
    }

    // The checks in their order: the first that fails gives its message and nothing is written.
    void refusals_data()
    {
        QTest::addColumn<QString>("iniDir");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("message");
        // "ok" and "missing" are markers that refusals() turns into folders; another value is used
        // as the folder setting itself.
        const QString ok = u"ok"_s;
        QTest::newRow("no ini folder set")
            << u"  "_s << QString() << QString() << QString() << QString()
            << u"MicroDVD INI directory not found! Check the config!"_s;
        QTest::newRow("no primary drive") << ok << u" "_s << QString() << QString() << QString()
                                          << u"Primary CD-ROM not found! Check the config!"_s;
        // The file name is blank here as well, so this row also shows that the folder is checked
        // before it.
        QTest::newRow("ini folder missing")
            << u"missing"_s << u"D:"_s << QString() << QString() << QString()
            << u"MicroDVD INI directory not found! Check the config!"_s;
        QTest::newRow("no file name")
            << ok << u"D:"_s << QString() << u" "_s << QString() << u"Insert the File Name!"_s;
        QTest::newRow("no title") << ok << u"D:"_s << u" "_s << u"a.avi"_s << QString()
                                  << u"Insert the Movie Name!"_s;
        QTest::newRow("no total") << ok << u"D:"_s << u"T"_s << u"a.avi"_s << u"  "_s
                                  << u"Insert the total number of CD!"_s;
        // Without a "#" both files would name the same AVI. The same name is accepted for one CD.
        QTest::newRow("several CDs without #")
            << ok << u"D:"_s << u"T"_s << u"nt.avi"_s << u"2"_s << u"File Name must contain '#'"_s;
        QTest::newRow("too many CDs") << ok << u"D:"_s << u"T"_s << u"nt_#.avi"_s << u"100"_s
                                      << u"The total number of CD cannot be more than 99!"_s;
        // MicroDVD reads Windows-1252: a title or file name it cannot hold is never written
        // with "?" in place of its characters. A character past U+FFFF is named whole.
        QTest::newRow("title outside the code page")
            << ok << u"D:"_s << u"Caf\u00e9 \u6771\u4eac \u20ac \u6771\U0001F3AC"_s << u"a.avi"_s
            << u"1"_s
            << u"The movie title holds characters that a MicroDVD ini file cannot store "
               "(\u6771, \u4eac, \U0001F3AC)."_s;
        // The name has its "#" and the other fields are filled in, so only the character is left
        // to refuse.
        QTest::newRow("file name outside the code page")
            << ok << u"D:"_s << u"T"_s << u"\u03a9_#.avi"_s << u"2"_s
            << u"The File Name holds characters that a MicroDVD ini file cannot store (\u03a9)."_s;
    }
    void refusals()
    {
        QFETCH(QString, iniDir);
        QFETCH(QString, primary);
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(QString, total);
        QFETCH(QString, message);
        IniProgram p;
        if (iniDir == u"missing")
            p.state.MicroDVDIniDir = p.dir.path(u"missing/"_s);
        else if (iniDir != u"ok")
            p.state.MicroDVDIniDir = iniDir;
        p.state.PrimaryCDDrive = primary;
        const MicroDvdResult result
            = WriteMicroDvdIniFiles(p.state, { title, fileName, total }, p.random);
        QCOMPARE(result.message, message);
        QVERIFY(result.written.isEmpty());
        // Lists the real ini folder instead of calling files(), because some rows point the
        // setting elsewhere.
        QCOMPARE(QDir(p.dir.path(u"ini"_s)).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void emptySecondaryDriveTakesThePrimary()
    {
        IniProgram p;
        p.state.SecondaryCDDrive = u"  "_s;
        const MicroDvdResult result
            = WriteMicroDvdIniFiles(p.state, { u"T"_s, u"t#.avi"_s, u"2"_s }, p.random);
        QVERIFY(result.ok());
        // The call fills in the caller's state too, not just the files.
        QCOMPARE(p.state.SecondaryCDDrive, u"D:"_s);
        QVERIFY(p.file(u"T CD2.ini"_s).contains("Directory=D:\\\r\n"));
    }

    // These totals count as no CDs: the call succeeds and writes nothing, whereas a blank total is
    // refused with a message.
    void totalNotANumberWritesNothing_data()
    {
        QTest::addColumn<QString>("total");
        QTest::newRow("text") << u"abc"_s;
        QTest::newRow("zero") << u"0"_s;
        QTest::newRow("negative") << u"-2"_s;
    }
    void totalNotANumberWritesNothing()
    {
        QFETCH(QString, total);
        IniProgram p;
        const MicroDvdResult result
            = WriteMicroDvdIniFiles(p.state, { u"T"_s, u"t.avi"_s, total }, p.random);
        QVERIFY(result.ok());
        QCOMPARE(p.files(), QStringList());
    }

    void writingAgainOverwritesWithNewIdentifiers()
    {
        IniProgram p;
        // Only the first draw is scripted; the remaining five come out as 0, which gives 5AAAA0.
        p.random.numbers = { 5 };
        QVERIFY(WriteMicroDvdIniFiles(p.state, { u"T"_s, u"t.avi"_s, u"1"_s }, p.random).ok());
        QVERIFY(p.file(u"T.ini"_s).contains("ID=5AAAA0\r\n"));
        p.random.numbers = { 6 };
        QVERIFY(WriteMicroDvdIniFiles(p.state, { u"T"_s, u"t.avi"_s, u"1"_s }, p.random).ok());
        QVERIFY(p.file(u"T.ini"_s).contains("ID=6AAAA0\r\n"));
        QCOMPARE(p.files(), QStringList({ u"T.ini"_s }));
    }

    // A title no file name can hold is refused with the file's name, and nothing is written
    // anywhere else (a "/" would otherwise lead into another folder).
    void unwritableFilesAreReported_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("named");
        QTest::newRow("slash in title") << u"Face/Off"_s << u"Face/Off.ini"_s;
        QTest::newRow("climbs out of the folder") << u"../escape"_s << u"../escape.ini"_s;
        // 300 characters exceed the 255 that common file systems allow. Only the title part is
        // looked for in the message.
        QTest::newRow("too long for a file name") << QString(300, u'x') << QString(300, u'x');
    }
    void unwritableFilesAreReported()
    {
        QFETCH(QString, title);
        QFETCH(QString, named);
        IniProgram p;
        // With this folder present, "Face/Off.ini" would be a path that can be written, so the
        // refusal cannot come merely from a missing folder.
        QDir(p.state.MicroDVDIniDir).mkdir(u"Face"_s);
        const MicroDvdResult result
            = WriteMicroDvdIniFiles(p.state, { title, u"f.avi"_s, u"1"_s }, p.random);
        QVERIFY(!result.ok());
        QVERIFY2(result.message.contains(named), qPrintable(result.message));
        QCOMPARE(p.files(), QStringList());
        QCOMPARE(QDir(p.state.MicroDVDIniDir + u"Face"_s).entryList(QDir::Files), QStringList());
        // "../escape.ini" would land here, one level above the ini folder.
        QCOMPARE(QDir(p.dir.folder()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestMicroDvdIni)
#include "tst_microdvdini.moc"
