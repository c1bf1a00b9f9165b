// Get Data in the main window end to end: the query, a confirmed result, the filled editor,
// and the movie saved to the catalogue.
#include "support/FixtureServer.h"
#include "support/Fixtures.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include "catalogue/MovieRecord.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "ui/QueryWiring.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/NetworkWebClient.h"
#include "web/gui/QueryCommands.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The program with the real web client, talking to a fixture server.
struct WebProgram
{
    // Members are destroyed in reverse order, so both windows go before the web client, server,
    // database and state they were built with. Keep the windows last.
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    Class_myDB db;
    FixtureServer server;
    NetworkWebClient web;
    std::unique_ptr<Form_Main> form;
    std::unique_ptr<Form_Internet> internet;

    // Must succeed before find, text or setText are used, because the two window pointers are null
    // until then.
    bool start()
    {
        if (!server.start())
            return false;
        // The path is the encoded request: the typed "Lantern Keeper" arrives with a plus for its
        // space.
        server.route(
            "/Tsearch?Lantern+Keeper", FixtureServer::page(readFixture("web/search_title.html")));
        server.route("/Title?Lantern+Keeper,+The+(1987)",
            FixtureServer::page(readFixture("web/title_serialised.html")));
        // Set before the main window is built, so that it works in the temporary folder from the
        // start.
        state.programFolder = dir.folder();
        Services services = scripted.services();
        // The scripted services stay in place except for the web client, which is real and sends
        // its requests to the local server.
        services.web = &web;
        form = std::make_unique<Form_Main>(state, db, services);
        form->start();
        form->waitForBackup();
        internet = std::make_unique<Form_Internet>(state, services, server.base());
        connectMovieQuery(*form, *internet);
        return true;
    }
    // findChild returns null for an unknown name or a wrong type, and text and setText use the
    // result unchecked, so a mistyped name crashes the test.
    template <typename T = QWidget> T *find(QWidget *root, const QString &name) const
    {
        return root->findChild<T *>(name);
    }
    QString text(const QString &name) const { return find<QLineEdit>(form.get(), name)->text(); }
    void setText(const QString &name, const QString &value) const
    {
        find<QLineEdit>(form.get(), name)->setText(value);
    }
};

} // namespace

class TestWebMain : public QObject
{
    Q_OBJECT
private slots:
    void getDataCommands_data();
    void getDataCommands();
    void fetchedMovieIsSaved();
};

void TestWebMain::getDataCommands_data()
{
    QTest::addColumn<QString>("control");
    // The controls are of different widget types, and the test picks the user action by type, not
    // by row.
    QTest::newRow("button") << u"Command_QueryIMDb"_s;
    QTest::newRow("caption") << u"Label_QueryIMDb"_s;
    QTest::newRow("small button") << u"Command_QueryIMDb_MinIco"_s;
    QTest::newRow("Enter in the title") << u"Text_Movie_Title"_s;
    QTest::newRow("Enter in the original title") << u"Text_Original_Title"_s;
}

void TestWebMain::getDataCommands()
{
    QFETCH(QString, control);
    // A new program for each row, so the request list starts empty.
    WebProgram program;
    QVERIFY(program.start());
    program.setText(u"Text_Movie_Title"_s, u"Lantern Keeper"_s);
    QWidget *w = program.find(program.form.get(), control);
    QVERIFY(w);
    if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->click();
    else if (qobject_cast<QLineEdit *>(w))
        QTest::keyClick(w, Qt::Key_Return);
    else
        QTest::mouseClick(w, Qt::LeftButton);
    // Checked straight after the action with no waiting, so the search has to be complete when the
    // click or key press returns. Comparing the whole list also catches a control that sends the
    // query twice.
    QCOMPARE(program.server.requests, QList<QByteArray> { "/Tsearch?Lantern+Keeper" });
    QVERIFY(program.internet->isVisible());
    // The test filled in the movie title alone, so this text was put there by the query.
    QCOMPARE(program.text(u"Text_Original_Title"_s), u"Lantern Keeper"_s);
}

void TestWebMain::fetchedMovieIsSaved()
{
    WebProgram program;
    QVERIFY(program.start());
    program.setText(u"Text_Movie_Title"_s, u"Lantern Keeper"_s);
    program.find<QComboBox>(program.form.get(), u"Combo_Support"_s)->setEditText(u"DVD"_s);
    // Typed before the fetch to show that filling the editor keeps it; it returns as "Stereo" in
    // the saved record.
    program.find<QLineEdit>(program.form.get(), u"Text_Sound"_s)->setText(u"Stereo"_s);
    program.find<QAbstractButton>(program.form.get(), u"Command_QueryIMDb"_s)->click();

    auto *list = program.find<QListWidget>(program.internet.get(), u"List_Query"_s);
    QCOMPARE(list->count(), 2);
    // Row 0 leads to the one title page the server has a route for.
    list->setCurrentRow(0);
    program.find<QAbstractButton>(program.internet.get(), u"Command_Confirm"_s)->click();

    QVERIFY(!program.internet->isVisible());
    // The fetched title replaces the "Lantern Keeper" that the query had put here, while the movie
    // title keeps the typed text, as the saved record shows.
    QCOMPARE(program.text(u"Text_Original_Title"_s), u"The Lantern Keeper"_s);
    QCOMPARE(program.text(u"Text_Year"_s), u"1987"_s);
    QCOMPARE(program.text(u"Text_Lenght"_s), u"104"_s);
    QCOMPARE(
        program.find<QComboBox>(program.form.get(), u"Combo_Rating"_s)->currentText(), u"7.4"_s);
    QCOMPARE(program.find<QListWidget>(program.form.get(), u"List_Cast"_s)->count(), 2);
    // Filling the editor marks the movie as changed but saves nothing; the flag is cleared by the
    // add command below.
    QVERIFY(program.state.MovieModified);
    QVERIFY(program.scripted.messages.shown.isEmpty());

    // Writes the record that is compared next as the whole file: fields separated by "|", the two
    // cast entries by a backslash, and CR LF at the end.
    program.find<QAbstractButton>(program.form.get(), u"Command_ADD"_s)->click();
    QVERIFY(!program.state.MovieModified);
    // The record as the catalogue holds it, in Windows-1252 ("\x97" the dash of the tagline):
    // every value the page gave, the sound typed beforehand, the other fields empty.
    QCOMPARE(readFile(program.state.MovieCataloguePath),
        QByteArray("DVD|Lantern Keeper|The Lantern Keeper|Oskar Vantreul||104||Drama, "
                   "Mystery|Norwegian|1987|7.4|Ilse Brask [Marit Holm]\\Femi Oduya [Captain "
                   "(Ret.) Abel ! Narrator]|The light never sleeps \x97 ever.|A keeper on a "
                   "remote island finds letters that were never sent.|Norway|Color|Stereo|Dolby, "
                   "DTS|Rated PG-13 for thematic elements.|||||||\r\n"));
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestWebMain)
#include "tst_webmain.moc"
