// Closing the main window ends the program, whatever the other windows do: the DivX window
// only hides itself, the settings dialog is open, and a web query waits for its page or an
// export is writing its file. The program runs its real event loop here; a watchdog ends it
// with another exit code when the loop would not end by itself.

#include "catalogue/MovieRecord.h"
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "export/gui/Form_Export.h"
#include "shell/AppState.h"
#include "support/FixtureServer.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "ui/ExportWiring.h"
#include "ui/Form_Main.h"
#include "ui/ProgramWindows.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/NetworkWebClient.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace {

constexpr int WatchdogExit = 7;

QByteArray manyMovies(int count)
{
    QByteArray lines;
    for (int i = 0; i < count; ++i) {
        QByteArray line = "DVD|Movie " + QByteArray::number(i);
        for (int f = 2; f < MovieField::Count; ++f)
            line += '|';
        lines += line + "\r\n";
    }
    return lines;
}

} // namespace

class ProgramEndTest : public QObject
{
    Q_OBJECT

private slots:
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();
};

void ProgramEndTest::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<QString>("busy");
    QTest::newRow("other windows open") << QString();
    QTest::newRow("a query waits for its page") << QStringLiteral("query");
    QTest::newRow("an export is writing") << QStringLiteral("export");
}

void ProgramEndTest::closingTheMainWindowEndsTheProgram()
{
    QFETCH(QString, busy);
    TempProgram dir;
    dir.write(QStringLiteral("Movie_Data.db"), manyMovies(busy == u"export" ? 20000 : 3));
    FixtureServer server;
    QVERIFY(server.start());
    FixtureServer::Reply stalled;
    stalled.stall = true;
    server.route("/Tsearch?Endless", stalled);
    ScriptedServices scripted;
    NetworkWebClient web;
    Services services = scripted.services();
    services.web = &web;
    AppState state;
    state.programFolder = dir.folder();
    Class_myDB db;
    ProgramWindows windows(state, db, services, server.base());
    endProgramWhenMainWindowCloses(windows);
    Form_Main &main = windows.main();
    main.start();
    main.waitForBackup();

    main.divxWindow()->showWindow();
    main.findChild<QAbstractButton *>(QStringLiteral("Command_Config"))->click();
    const QString exported = dir.path(QStringLiteral("export.xml"));
    Form_Export *exportWindow = windows.exports().showExportWindow();
    exportWindow->findChild<QLineEdit *>(QStringLiteral("Text_Destination"))->setText(exported);

    bool closed = false;
    auto closeMain = [&] { closed = main.close(); };
    if (busy == u"query") {
        main.findChild<QLineEdit *>(QStringLiteral("Text_Movie_Title"))
            ->setText(QStringLiteral("Endless"));
        // Closes the main window from within the query's wait, once the site has the request.
        auto *closeWhenAsked = new QTimer(&main);
        QObject::connect(closeWhenAsked, &QTimer::timeout, &main, [&, closeWhenAsked] {
            if (server.requests.isEmpty())
                return;
            closeWhenAsked->stop();
            closeMain();
        });
        QTimer::singleShot(0, &main, [&, closeWhenAsked] {
            closeWhenAsked->start(20);
            main.findChild<QAbstractButton *>(QStringLiteral("Command_QueryIMDb"))->click();
        });
    } else if (busy == u"export") {
        QTimer::singleShot(0, &main, [&] {
            // The close arrives while the export lets events run between its records.
            QTimer::singleShot(0, &main, closeMain);
            exportWindow->exportData(2);
        });
    } else {
        QTimer::singleShot(0, &main, closeMain);
    }
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(WatchdogExit); });
    watchdog.start(30000);

    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(closed);
    // Get Data filled the original title, so the movie is offered for saving (answered No);
    // the stopped query adds no message of its own.
    QCOMPARE(scripted.messages.texts(),
        busy == u"query" ? QStringList { QStringLiteral(
            "Some data has been modified, do you want to save them?") }
                         : QStringList());
    if (busy == u"query")
        QCOMPARE(server.requests, QList<QByteArray> { "/Tsearch?Endless" });
    if (busy == u"export") {
        // Nothing is left half-written: the file is whole.
        QVERIFY(QFile::exists(exported));
        const QByteArray xml = readFile(exported);
        QVERIFY(xml.contains("<movie>Movie 19999</movie>"));
        QVERIFY(xml.endsWith("</xml>\r\n"));
    }
}

QTEST_MAIN(ProgramEndTest)
#include "tst_programend.moc"
