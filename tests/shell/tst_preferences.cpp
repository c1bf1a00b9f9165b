// The program's one preference file: what it keeps, and the values of the second file earlier
// versions kept beside it.

#include "shell/Preferences.h"

#include "support/TempProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The preference folder of a program in a temporary folder ("config/Reeldex/").
QString preferenceFolder(const TempProgram &dir)
{
    return dir.path(u"config/Reeldex/"_s);
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private slots:
    // Everything the windows remember goes to one INI file in the configuration folder and is
    // read back by the next run.
    void valuesRoundTripThroughOneFile()
    {
        TempProgram dir;
        {
            Preferences prefs;
            QCOMPARE(prefs.fileName(), preferenceFolder(dir) + u"Reeldex.ini"_s);
            QCOMPARE(prefs.mainWindowGeometry(), QByteArray());
            QCOMPARE(prefs.treeOrder(), QString());
            QCOMPARE(prefs.exportDestination(), QString());
            prefs.setMainWindowGeometry(QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6));
            prefs.setMainWindowSplitter(QByteArray("\x00\xff\x00\x01", 4));
            prefs.setTreeOrder(u"support"_s);
            prefs.setExportDestination(u"/home/ann/Filmoth\u00e8que/films 2026.xml"_s);
        }
        QCOMPARE(filesIn(preferenceFolder(dir)), QStringList { u"Reeldex.ini"_s });
        const QByteArray file = readFile(preferenceFolder(dir) + u"Reeldex.ini"_s);
        for (const char *key : { "[MainWindow]", "geometry=", "splitter=", "treeOrder=support",
                 "[Export]", "Destination=" })
            QVERIFY2(file.contains(key), key);

        const Preferences again;
        QCOMPARE(again.mainWindowGeometry(), QByteArray("\x01\xd9\xd0\xcb\x00\x03", 6));
        QCOMPARE(again.mainWindowSplitter(), QByteArray("\x00\xff\x00\x01", 4));
        QCOMPARE(again.treeOrder(), u"support"_s);
        QCOMPARE(again.exportDestination(), u"/home/ann/Filmoth\u00e8que/films 2026.xml"_s);
    }

    // Files as earlier versions wrote them: the main window's values in Reeldex.ini, the
    // export destination in Reeldex.conf. The first start of this version reads all of them;
    // the second file's values move into the first and the second file goes.
    void formerFilesAreTakenOver_data()
    {
        QTest::addColumn<QByteArray>("ini"); // empty: no such file
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("order");

        const QByteArray mainWindow
            = "[MainWindow]\ngeometry=@ByteArray(saved geometry)\ntreeOrder=title\n";
        QTest::newRow("both files")
            << mainWindow
            << QByteArray("[Export]\nDestination=/home/ann/Filmoth\xc3\xa8que/films.xml\n")
            << u"/home/ann/Filmoth\u00e8que/films.xml"_s << u"title"_s;
        QTest::newRow("only the second file")
            << QByteArray() << QByteArray("[Export]\nDestination=/srv/films.html\n")
            << u"/srv/films.html"_s << QString();
        // A value the new file holds is newer than the one left in the old file.
        QTest::newRow("the new file's value wins")
            << mainWindow + "[Export]\nDestination=/home/ann/new.txt\n"
            << QByteArray("[Export]\nDestination=/home/ann/old.txt\n") << u"/home/ann/new.txt"_s
            << u"title"_s;
        // An empty old file is simply removed.
        QTest::newRow("empty second file")
            << mainWindow << QByteArray("\n") << QString() << u"title"_s;
    }
    void formerFilesAreTakenOver()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, conf);
        QFETCH(QString, destination);
        QFETCH(QString, order);
        TempProgram dir;
        const QString folder = preferenceFolder(dir);
        QVERIFY(QDir().mkpath(folder));
        if (!ini.isEmpty())
            writeFile(folder + u"Reeldex.ini"_s, ini);
        writeFile(folder + u"Reeldex.conf"_s, conf);
        QCOMPARE(Preferences::formerFileName(), folder + u"Reeldex.conf"_s);

        {
            const Preferences prefs;
            QCOMPARE(prefs.exportDestination(), destination);
            QCOMPARE(prefs.treeOrder(), order);
            QCOMPARE(prefs.mainWindowGeometry(),
                ini.isEmpty() ? QByteArray() : QByteArray("saved geometry"));
        }
        QVERIFY(!QFile::exists(folder + u"Reeldex.conf"_s));
        // The next start reads the same from the one file alone.
        const Preferences next;
        QCOMPARE(next.exportDestination(), destination);
        QCOMPARE(next.treeOrder(), order);
        QCOMPARE(filesIn(folder), QStringList { u"Reeldex.ini"_s });
    }

    // An old file that cannot be read is left alone, and the program starts with what it has.
    void unreadableFormerFileIsLeftAlone()
    {
        TempProgram dir;
        const QString folder = preferenceFolder(dir);
        QVERIFY(QDir().mkpath(folder + u"Reeldex.conf"_s)); // a folder where the file should be
        writeFile(folder + u"Reeldex.ini"_s, "[MainWindow]\ntreeOrder=support\n");
        {
            Preferences prefs;
            QCOMPARE(prefs.treeOrder(), u"support"_s);
            QCOMPARE(prefs.exportDestination(), QString());
            prefs.setExportDestination(u"/home/ann/films.txt"_s);
        }
        QVERIFY(QFileInfo(folder + u"Reeldex.conf"_s).isDir());
        QCOMPARE(Preferences().exportDestination(), u"/home/ann/films.txt"_s);
    }

    // An old file that does not parse is read once and left exactly as it is, none of its
    // values taken (however often the program starts); an old file whose values could not be
    // written into the new file stays until they can be.
    void formerFileIsKeptUntilTakenOver_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<bool>("iniWritable");
        QTest::newRow("section never closed") << QByteArray(
            "[Export]\nDestination=/home/ann/films.txt\n[MainWindow\ntreeOrder=title\n")
                                              << true;
        QTest::newRow("new file cannot be written")
            << QByteArray("[Export]\nDestination=/home/ann/films.txt\n") << false;
    }
    void formerFileIsKeptUntilTakenOver()
    {
        QFETCH(QByteArray, conf);
        QFETCH(bool, iniWritable);
        TempProgram dir;
        const QString folder = preferenceFolder(dir);
        QVERIFY(QDir().mkpath(folder));
        writeFile(folder + u"Reeldex.conf"_s, conf);
        // A folder where the new file should be: nothing can be written there.
        if (!iniWritable)
            QVERIFY(QDir().mkpath(folder + u"Reeldex.ini"_s));
        for (int start = 0; start < 2; ++start) {
            const Preferences prefs;
            if (iniWritable)
                QCOMPARE(prefs.exportDestination(), QString());
            QCOMPARE(readFile(folder + u"Reeldex.conf"_s), conf);
        }
        if (!iniWritable) {
            // Once the new file can be written, the values move and the old file goes.
            QVERIFY(QDir().rmdir(folder + u"Reeldex.ini"_s));
            QCOMPARE(Preferences().exportDestination(), u"/home/ann/films.txt"_s);
            QVERIFY(!QFile::exists(folder + u"Reeldex.conf"_s));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "tst_preferences.moc"
