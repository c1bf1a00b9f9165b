/*
 * Checks how settings move between Reeldex.cfg and an AppState. A test writes the file as raw
 * bytes into a temporary folder, sets programFolder on the state and calls LoadSettings, which
 * fills the state's fields; the save tests call SaveSettings and look at the bytes on disk or at
 * the returned Status. programFolder has to be set before either call, since the state is their
 * sole argument and the path is formed from it. One test loads the same state twice to see that an
 * outdated path is replaced.
 */
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void loadRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("dvd");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<bool>("internal");
        // QByteArray() is null, and loadRules writes nothing for a null array, so this row runs
        // with no Reeldex.cfg at all.
        QTest::newRow("no file") << QByteArray() << QString() << 60 << false;
        QTest::newRow("folder gets separator")
            << QByteArray("DVD:/covers\r\n") << "/covers/" << 60 << false;
        QTest::newRow("folder keeps separator")
            << QByteArray("DVD:/covers/\r\n") << "/covers/" << 60 << false;
        // An empty folder is not set: never the root folder.
        QTest::newRow("empty folder") << QByteArray("DVD:\r\n") << "" << 60 << false;
        // The folder value is not trimmed at the front: " x" becomes " x/", so a folder name may
        // start with a space.
        QTest::newRow("space after colon kept") << QByteArray("DVD: x\r\n") << " x/" << 60 << false;
        QTest::newRow("timeout with spaces")
            << QByteArray("  TIMEOUT:90  \r\n") << QString() << 90 << false;
        // Spaces after the colon (a hand-edited file) stand before the number, as in any
        // number read with leading spaces.
        QTest::newRow("timeout space after colon")
            << QByteArray("TIMEOUT: 45\r\n") << QString() << 45 << false;
        // Reading the number skips the leading spaces, takes the digits and stops at the next
        // other character, so "   45 s" gives 45.
        QTest::newRow("timeout spaces around")
            << QByteArray("TIMEOUT:   45 s \r\n") << QString() << 45 << false;
        QTest::newRow("timeout of four digits")
            << QByteArray("TIMEOUT:1200\r\n") << QString() << 1200 << false;
        // Zero is not taken as a timeout and leaves 60, the same result as a value without digits.
        QTest::newRow("timeout zero") << QByteArray("TIMEOUT:0\r\n") << QString() << 60 << false;
        QTest::newRow("timeout not numeric")
            << QByteArray("TIMEOUT:soon\r\n") << QString() << 60 << false;
        // Twenty digits exceed even a 64-bit integer; the result is the cap of 1'000'000'000,
        // which fits an int, and not the 60 of an unusable value.
        QTest::newRow("timeout huge") << QByteArray("TIMEOUT:99999999999999999999\r\n") << QString()
                                      << 1'000'000'000 << false;
        QTest::newRow("viewer INT") << QByteArray("SHOWER:INT\r\n") << QString() << 60 << true;
        QTest::newRow("viewer int") << QByteArray("SHOWER:int\r\n") << QString() << 60 << false;
        // INT has to stand at the end of the value but may follow other text; this row also ends
        // its line with a bare LF.
        QTest::newRow("viewer ends in INT")
            << QByteArray("SHOWER:xxINT\n") << QString() << 60 << true;
        QTest::newRow("lower-case key ignored")
            << QByteArray("dvd:/x\r\n") << QString() << 60 << false;
        QTest::newRow("last duplicate wins")
            << QByteArray("DVD:/a\r\nDVD:/b\r\n") << "/b/" << 60 << false;
        // The length 4 is needed because the array starts with a zero byte, where a plain literal
        // would end. A lone 0xE9 is not valid UTF-8 and has to arrive as é, and the junk before it
        // must not stop the DVD line from being read.
        QTest::newRow("binary junk") << QByteArray("\0\xff\r\n", 4) + "\r\r\nDVD:\xe9\r\n"
                                     << "\u00e9/" << 60 << false;
    }
    void loadRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, dvd);
        QFETCH(int, timeout);
        QFETCH(bool, internal);
        TempProgram dir;
        if (!file.isNull())
            dir.write(QStringLiteral("Reeldex.cfg"), file);
        AppState state;
        state.programFolder = dir.folder();
        (void)LoadSettings(state);
        QCOMPARE(state.DVDCoversDir, dvd);
        QCOMPARE(state.WebTimeout, timeout);
        QCOMPARE(state.UseInternalViewer, internal);
        QCOMPARE(state.MovieCataloguePath, dir.path(QStringLiteral("Movie_Data.db")));
        QCOMPARE(state.CastCataloguePath, dir.path(QStringLiteral("Cast_Data.db")));
    }

    // LASTDB counts just as long as the file it names exists. The first load finds mine.db and
    // uses it; the second, on the same state, names a file that was never made and goes back to
    // Movie_Data.db.
    void lastDbFallsBackWhenGone()
    {
        TempProgram dir;
        dir.write(QStringLiteral("mine.db"), {});
        dir.write(QStringLiteral("Reeldex.cfg"),
            "LASTDB:" + dir.path(QStringLiteral("mine.db")).toUtf8() + "\r\n");
        AppState state;
        state.programFolder = dir.folder();
        (void)LoadSettings(state);
        QCOMPARE(state.MovieCataloguePath, dir.path(QStringLiteral("mine.db")));
        QCOMPARE(state.VHSCoversDir, QString());

        dir.write(QStringLiteral("Reeldex.cfg"),
            "LASTDB:" + dir.path(QStringLiteral("gone.db")).toUtf8() + "\r\n");
        (void)LoadSettings(state);
        QCOMPARE(state.MovieCataloguePath, dir.path(QStringLiteral("Movie_Data.db")));
    }

    // Pins the whole saved file: sixteen lines in fixed order, with an unset value still written
    // as its key and colon. The UNKNOWN line of the loaded file is not carried over, and /d comes
    // back as /d/ because the load added the separator.
    void saveWritesTwelveLinesInOrder()
    {
        TempProgram dir;
        dir.write(QStringLiteral("Reeldex.cfg"), "UNKNOWN:1\r\nDVD:/d\r\n");
        AppState state;
        state.programFolder = dir.folder();
        (void)LoadSettings(state);
        state.PictureProgram = QStringLiteral("/usr/bin/viewer");
        state.WebTimeout = 120;
        state.PrimaryCDDrive = QStringLiteral("D:");
        state.MicroDVDIniDir = QStringLiteral("/ini/");
        state.MovieSite = QStringLiteral("http://127.0.0.1:8080/movies/");
        state.MovieDataSource = QStringLiteral("INDEX");
        state.UhdCoversDir = QStringLiteral("/uhd/");
        QVERIFY(SaveSettings(state).ok());
        const QByteArray expected
            = "DVD:/d/\r\nVHS:\r\nDIVX:\r\nPIC:\r\nMOVIE:\r\nTIMEOUT:120\r\n"
              "SHOW:/usr/bin/viewer\r\nSHOWER:EXT\r\nMICRODVDINI:/ini/\r\nCD1:D:\r\n"
              "CD2:\r\nLASTDB:"
            + dir.path(QStringLiteral("Movie_Data.db")).toUtf8()
            + "\r\nSITE:http://127.0.0.1:8080/movies/\r\nSOURCE:INDEX\r\nBLURAY:\r\nUHD:/uhd/\r\n";
        QCOMPARE(dir.read(QStringLiteral("Reeldex.cfg")), expected);

        // Reading the saved file back: an empty folder value stays empty (not set).
        AppState again;
        again.programFolder = dir.folder();
        // Creates the file LASTDB names, so the reload takes the path because it exists and not
        // through the fallback, which would give the same path.
        dir.write(QStringLiteral("Movie_Data.db"), {});
        (void)LoadSettings(again);
        QCOMPARE(again.DVDCoversDir, QStringLiteral("/d/"));
        QCOMPARE(again.VHSCoversDir, QString());
        QCOMPARE(again.WebTimeout, 120);
        QCOMPARE(again.PictureProgram, state.PictureProgram);
        QCOMPARE(again.MovieCataloguePath, state.MovieCataloguePath);
        QCOMPARE(again.MovieSite, QStringLiteral("http://127.0.0.1:8080/movies/"));
        QCOMPARE(again.MovieDataSource, QStringLiteral("INDEX"));
        // The Blu-ray folder that was not set stays unset (the DVD folder stands in for it).
        QCOMPARE(again.BluRayCoversDir, QString());
        QCOMPARE(again.UhdCoversDir, QStringLiteral("/uhd/"));
    }

    // The Blu-ray and 4K UHD cover folders came later: a file without their lines, or with
    // empty ones, leaves them unset rather than turning them into a lone separator.
    void newMediaFolders_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("bluray");
        QTest::addColumn<QString>("uhd");
        QTest::newRow("older file") << QByteArray("DVD:/d\r\nVHS:/v\r\n") << QString() << QString();
        QTest::newRow("empty lines")
            << QByteArray("DVD:/d\r\nBLURAY:\r\nUHD:\r\n") << QString() << QString();
        QTest::newRow("set") << QByteArray("BLURAY:/bd\r\nUHD:/uhd/\r\n") << "/bd/"
                             << "/uhd/";
        // The line is trimmed as a whole, so the spaces after the colon go too and the value is
        // empty.
        QTest::newRow("spaces trimmed") << QByteArray("  BLURAY:   \r\n") << QString() << QString();
    }
    void newMediaFolders()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, bluray);
        QFETCH(QString, uhd);
        TempProgram dir;
        dir.write(QStringLiteral("Reeldex.cfg"), file);
        AppState state;
        state.programFolder = dir.folder();
        QVERIFY(LoadSettings(state).ok());
        QCOMPARE(state.BluRayCoversDir, bluray);
        QCOMPARE(state.UhdCoversDir, uhd);
    }

    void missingSiteKeyGivesTheBuiltInSite()
    {
        TempProgram dir;
        dir.write(QStringLiteral("Reeldex.cfg"), "DVD:/d\r\nSITE:\r\n");
        AppState state;
        state.programFolder = dir.folder();
        // Emptied first, so that the address compared below must come from the load and not from
        // the state's starting value.
        state.MovieSite.clear();
        QVERIFY(LoadSettings(state).ok());
        QCOMPARE(state.MovieSite, QStringLiteral(REELDEX_IMDB_BASE));
        QVERIFY(state.MovieDataSource.isEmpty());
    }

    void saveFailureNamesTheFile()
    {
        AppState state;
        // The folder does not exist, so the file cannot be created; the name ends in a separator
        // because the file name is appended directly.
        state.programFolder = QStringLiteral("/nonexistent-reeldex-folder/");
        const Status status = SaveSettings(state);
        QVERIFY(!status.ok());
        QVERIFY(status.error().contains(QStringLiteral("/nonexistent-reeldex-folder/Reeldex.cfg")));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
