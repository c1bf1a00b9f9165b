/*
 * Drives the program's real windows inside one process to check how the movie editor, the
 * filmography window and the internet window pass people and movies to each other. Each test
 * starts from a temporary folder with small catalogues, scripted message boxes that record
 * questions and give queued answers, and a local web server. A click looks a name or title up in
 * the catalogue files and fills a window; the tests then compare widget texts, the flags in
 * AppState and the bytes on disk. Because the modified flags decide whether a question comes up,
 * some tests clear them by hand before the step they check.
 */
#include "engine/Class_myDB.h"
#include "people/gui/Form_Filmography.h"
#include "shell/AppState.h"
#include "support/FixtureServer.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "ui/Form_Main.h"
#include "ui/PeopleLinks.h"
#include "ui/ProgramWindows.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/NetworkWebClient.h"

#include "web/gui/QueryCommands.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Comes up when a person with unsaved changes is about to be replaced, or when the filmography
// window or the program closes.
const QString PersonQuestion = u"The Filmography has been modified, do you want to save it?"_s;
// Comes up when a search from the filmography window would replace a movie that was changed in the
// editor.
const QString MovieQuestion = u"Some data has been modified, do you want to save them?"_s;

// Builds one Movie_Data.db record from its first three fields and leaves the others empty. The
// three fields bring 2 separators and the loop adds 23 (i from 3 to 25), so a record has 25
// separators and 26 fields.
QByteArray movie(const QByteArray &support, const QByteArray &title, const QByteArray &original)
{
    QByteArray line = support + '|' + title + '|' + original;
    for (int i = 3; i < 26; ++i)
        line += '|';
    return line + "\r\n";
}
} // namespace

// Members are destroyed in reverse order of declaration, so the windows go before the state,
// database, server and web client they were built with. Keep m_program last when adding a member.
class TestPeopleLinks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgram> m_dir;
    // Records the messages and answers them from a queue, so no test waits for a dialog box.
    std::unique_ptr<ScriptedServices> m_scripted;
    // The real network client, put in place of the scripted one so that requests really travel to
    // the local server.
    std::unique_ptr<NetworkWebClient> m_web;
    std::unique_ptr<FixtureServer> m_server;
    std::unique_ptr<Class_myDB> m_db;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<ProgramWindows> m_program;

    Form_Main &main() { return m_program->main(); }
    // Gives null while no filmography window exists and does not create one. Tests first open it
    // through a click in the main window or through people().window().
    Form_Filmography *film() { return m_program->people().existingWindow(); }
    // Finds a control by object name at any depth below the window. A wrong name or a wrong type T
    // both end in qFatal, which stops the whole test run with the name printed, so callers can use
    // the result without a null check.
    template <typename T = QWidget> T *in(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    // setText() emits textChanged but not textEdited, so the editor has to notice a change made
    // this way without relying on real typing.
    void setEditor(const char *name, const QString &text)
    {
        in<QLineEdit>(&main(), name)->setText(text);
    }
    // Reads the rows as displayed, in list order. The filmography window must exist already, since
    // film() is not checked here.
    QStringList filmRows()
    {
        QStringList rows;
        auto *list = in<QListWidget>(film(), "List_Film");
        for (int i = 0; i < list->count(); ++i)
            rows.append(list->item(i)->text());
        return rows;
    }
    // Making a row current also selects it in a list with the default selection mode, which is
    // what the filmography button works from.
    void selectCast(int row)
    {
        auto *cast = in<QListWidget>(&main(), "List_Cast");
        cast->setCurrentRow(row);
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees
    // files, flags or messages left by an earlier one.
    void init()
    {
        m_dir = std::make_unique<TempProgram>();
        // The fields are name, real name, birth date, place and films, parted by four separators.
        // In the film list "%" opens an entry and "\$" comes before the year, so this entry is
        // shown as "Blue Harbour [1970]".
        m_dir->write(
            QStringLiteral("Cast_Data.db"), "Ann Example|Ann E.|||%Blue Harbour\\$1970\r\n");
        // "Nachtzug" is on purpose both the original title of the first movie and the title of the
        // second, so a search for it shows which field is preferred.
        m_dir->write(QStringLiteral("Movie_Data.db"),
            movie("DVD", "Night Train", "Nachtzug") + movie("VHS", "Nachtzug", "Other")
                + movie("LD", "Lone", ""));
        // The server has to be running before the windows are built, because its base address is
        // handed to them.
        m_server = std::make_unique<FixtureServer>();
        QVERIFY(m_server->start());
        m_scripted = std::make_unique<ScriptedServices>();
        m_web = std::make_unique<NetworkWebClient>();
        // Everything but the web client stays scripted: the struct is a local copy of the
        // settings, and its web pointer is exchanged before the windows receive it.
        Services services = m_scripted->services();
        services.web = m_web.get();
        m_db = std::make_unique<Class_myDB>();
        m_state = std::make_unique<AppState>();
        m_state->programFolder = m_dir->folder();
        m_program = std::make_unique<ProgramWindows>(*m_state, *m_db, services, m_server->base());
        // Waiting for the backup keeps it from overlapping with tests that remove the catalogues
        // or make them read-only.
        main().start();
        main().waitForBackup();
    }
    // Destroys the windows while the objects they were built with still exist; the next init()
    // replaces those one by one, starting with the folder. Qt Test calls this after a failed test
    // too.
    void cleanup() { m_program.reset(); }

    // A director who is in the catalogue is shown as stored. The title in the editor, "Night
    // Train", is not added to the film list, and the person does not count as modified.
    void directorFound()
    {
        setEditor("Text_Director", QStringLiteral("Ann Example"));
        setEditor("Text_Movie_Title", QStringLiteral("Night Train"));
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        QVERIFY(film() && film()->isVisible());
        QCOMPARE(in<QLineEdit>(film(), "Text_Real_Name")->text(), QStringLiteral("Ann E."));
        QCOMPARE(filmRows(), QStringList({ "Blue Harbour [1970]" }));
        QVERIFY(!m_state->PersonModified);
    }

    // Each row gives the editor's title and year and the film rows expected for a director who is
    // not in the catalogue.
    void directorNotStored_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("title and year") << "Night Train"
                                        << "1961" << QStringList({ "Night Train [1961]" });
        QTest::newRow("no year") << "Night Train"
                                 << "" << QStringList({ "Night Train []" });
        // A title of blanks counts as no title, so the film list stays empty even though a year is
        // given.
        QTest::newRow("no title") << "  "
                                  << "1961" << QStringList();
        // Characters with a meaning in the catalogue are exchanged one for one: "|" becomes "!",
        // "\" becomes "/", "^" becomes "*", and square brackets become round ones. "19[6]1"
        // therefore turns into "19(6)1" before the display adds its own brackets.
        QTest::newRow("unsaved separators cleaned")
            << "Night | Train \\ ^"
            << "19[6]1" << QStringList({ "Night ! Train / * [19(6)1]" });
    }
    // An unknown director becomes a new person with the editor's movie as first film. That person
    // counts as modified at once, so closing the window has to ask.
    void directorNotStored()
    {
        QFETCH(QString, title);
        QFETCH(QString, year);
        QFETCH(QStringList, rows);
        setEditor("Text_Director", QStringLiteral("Cleo Example"));
        setEditor("Text_Movie_Title", title);
        setEditor("Text_Year", year);
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), QStringLiteral("Cleo Example"));
        QCOMPARE(filmRows(), rows);
        // The list on screen and the list in the state must have the same length, since the record
        // is saved from data and not from the display.
        QCOMPARE(m_state->PersonFilms.size(), rows.size());
        QVERIFY(m_state->PersonModified);
        // Closing the window offers to save the new person; the entry keeps its film list whole.
        m_scripted->messages.answers = { true };
        film()->close();
        QCOMPARE(m_scripted->messages.last(),
            QStringLiteral("The Filmography has been modified, do you want to save it?"));
        const QByteArray people = m_dir->read(QStringLiteral("Cast_Data.db"));
        // The new record begins on a line of its own after Ann's, with real name, birth date and
        // place empty.
        QVERIFY(people.contains("\r\nCleo Example||||"));
        // Two records with four separators each make 8. A "|" left in the title "Night | Train"
        // would make it 9 and shift the fields.
        QCOMPARE(people.count('|'), 8);
        // The window may vanish only once pending events have run, so the check is repeated for a
        // while.
        QTRY_VERIFY(!film()); // closed with the close box: created anew on next use
    }

    // A cast row reads "Name [Character]". The part before the bracket is looked up; for a person
    // not in the catalogue the part inside goes into the film entry as the role.
    void castMember()
    {
        setEditor("Text_Movie_Title", QStringLiteral("Night Train"));
        setEditor("Text_Year", QStringLiteral("1961"));
        auto *cast = in<QListWidget>(&main(), "List_Cast");
        cast->addItems({ QStringLiteral("Bob Example [Max]"), QStringLiteral("Zed Example"),
            QStringLiteral("Ann Example [Eve]") });
        // Without a selected row the window is only shown.
        in<QAbstractButton>(&main(), "Command_Filmography")->click();
        QVERIFY(film()->isVisible());
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), QString());

        selectCast(0);
        in<QAbstractButton>(&main(), "Command_Filmography")->click();
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), QStringLiteral("Bob Example"));
        // "Bob Example [Max]" is split into the name "Bob Example" and the role "[Max]", which
        // follows the editor's title and year.
        QCOMPARE(filmRows(), QStringList({ "Night Train [1961] .. [Max]" }));

        // A person shown with changes is offered for saving first; No replaces it.
        selectCast(1);
        // The label beside the button must start the same lookup, so this step clicks it instead
        // of the button.
        QTest::mouseClick(in(&main(), "Label_Filmography"), Qt::LeftButton);
        // Zed's row has no character, which leaves an empty pair of brackets in the role's place.
        QCOMPARE(filmRows(), QStringList({ "Night Train [1961] .. []" }));
        selectCast(2);
        in<QAbstractButton>(&main(), "Command_Filmography")->click();
        QCOMPARE(filmRows(), QStringList({ "Blue Harbour [1970]" }));
        // Two questions, one when Zed replaces Bob and one when Ann replaces Zed. Opening the
        // empty window and showing Bob in it asked nothing.
        QCOMPARE(m_scripted->messages.texts(), QStringList(2, PersonQuestion));
    }

    // Two links times three outcomes give six rows. An empty failure means that the save succeeds.
    void personLinkOffersTheShownPersonFirst_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("failure");
        for (const QString &link : { u"director"_s, u"cast"_s }) {
            QTest::addRow("%s, saved", qPrintable(link)) << link << QString();
            QTest::addRow("%s, no name", qPrintable(link)) << link << u"no name"_s;
            QTest::addRow("%s, read-only", qPrintable(link)) << link << u"read-only"_s;
        }
    }
    // Follows a link to the very person on screen while she has unsaved changes. The save must
    // come before the lookup, or the stored record would overwrite what was typed.
    void personLinkOffersTheShownPersonFirst()
    {
        QFETCH(QString, link);
        QFETCH(QString, failure);
        setEditor("Text_Director", u"Ann Example"_s);
        in<QListWidget>(&main(), "List_Cast")->addItem(u"Ann Example [Eve]"_s);
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        // The first click loaded Ann unchanged, so this edit is what makes her count as modified.
        in<QLineEdit>(film(), "Text_Birthdate")->setText(u"1 May 1950"_s);
        if (failure == u"no name")
            in<QLineEdit>(film(), "Text_Name")->clear();
        const QString path = m_state->CastCataloguePath;
        if (failure == u"read-only")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // Taken after the setup, so the failing rows can show that the file is still the same byte
        // for byte.
        const QByteArray before = m_dir->read(u"Cast_Data.db"_s);
        m_scripted->messages.answers = { true };
        if (link == u"director") {
            in<QAbstractButton>(&main(), "Command_Directed")->click();
        } else {
            selectCast(0);
            in<QAbstractButton>(&main(), "Command_Filmography")->click();
        }
        QCOMPARE(m_scripted->messages.texts().first(), PersonQuestion);
        // The birth date is in the file and also in the window after the second lookup, so the
        // record was written first and then read back. It replaces the old one at the same place
        // instead of being appended.
        if (failure.isEmpty()) {
            QCOMPARE(m_scripted->messages.texts().size(), 1);
            QVERIFY(m_dir->read(u"Cast_Data.db"_s).startsWith("Ann Example|Ann E.|1 May 1950|"));
            QCOMPARE(in<QLineEdit>(film(), "Text_Birthdate")->text(), u"1 May 1950"_s);
            QVERIFY(!m_state->PersonModified);
            return;
        }
        // The save was refused or failed: the typed person is still on screen.
        QCOMPARE(m_scripted->messages.texts().last(),
            failure == u"no name" ? u"Insert the name!"_s
                                  : u"Cannot write "_s + path + u"\r\nThe file is read-only."_s);
        QCOMPARE(in<QLineEdit>(film(), "Text_Birthdate")->text(), u"1 May 1950"_s);
        QVERIFY(m_state->PersonModified);
        QVERIFY(film()->isVisible());
        QCOMPARE(m_dir->read(u"Cast_Data.db"_s), before);
        // Makes the file writable again, because some systems refuse to delete a read-only file
        // when the temporary folder is cleared.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Outer blanks can come from typing, from a downloaded title page or from a cast row; each
    // route has a row here.
    void cleanedNameFindsTheStoredPerson_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("name");
        QTest::newRow("director, trailing space") << u"director"_s << u"Ann Example "_s;
        QTest::newRow("director, leading spaces") << u"director"_s << u"  Ann Example"_s;
        QTest::newRow("director from a title page") << u"title page"_s << u"Ann Example  "_s;
        QTest::newRow("cast row, trailing space") << u"cast"_s << u"Ann Example "_s;
        QTest::newRow("cast row with character") << u"cast"_s << u" Ann Example  [Eve]"_s;
    }
    // The name has to be trimmed before the lookup. Otherwise "Ann Example " would not match the
    // stored "Ann Example" and a new person without her films would be shown.
    void cleanedNameFindsTheStoredPerson()
    {
        QFETCH(QString, link);
        QFETCH(QString, name);
        const QByteArray before = m_dir->read(u"Cast_Data.db"_s);
        if (link == u"cast") {
            in<QListWidget>(&main(), "List_Cast")->addItem(name);
            selectCast(0);
            in<QAbstractButton>(&main(), "Command_Filmography")->click();
        } else {
            if (link == u"director") {
                setEditor("Text_Director", name);
            } else {
                // Fills the editor the way a downloaded title page does, not through the text
                // field, to cover that route as well.
                TitlePageValues values;
                values.director = name;
                FillMovieEditor(main(), *m_state, values);
            }
            in<QAbstractButton>(&main(), "Command_Directed")->click();
        }
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), u"Ann Example"_s);
        QCOMPARE(in<QLineEdit>(film(), "Text_Real_Name")->text(), u"Ann E."_s);
        QCOMPARE(filmRows(), QStringList({ "Blue Harbour [1970]" }));
        QVERIFY(!m_state->PersonModified);
        // Her record stays whole when the window's Add / Modify is pressed.
        in<QAbstractButton>(film(), "Command_ADD")->click();
        QCOMPARE(m_dir->read(u"Cast_Data.db"_s), before);
    }

    // In the last row the support is empty, so the Yes leads to a refused save and the typed movie
    // has to stay in the editor.
    void localSearchOffersTheEditedMovieFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("title");
        QTest::newRow("no") << false << u"DVD"_s << QStringList { MovieQuestion }
                            << u"Night Train"_s;
        QTest::newRow("yes") << true << u"DVD"_s << QStringList { MovieQuestion }
                             << u"Night Train"_s;
        QTest::newRow("yes, refused")
            << true << QString() << QStringList { MovieQuestion, u"Insert the Support!"_s }
            << u"Typed Movie"_s;
    }
    // Loading a movie from the film list replaces the one in the editor, so the editor's changes
    // must be offered for saving before the search result is put there.
    void localSearchOffersTheEditedMovieFirst()
    {
        QFETCH(bool, answer);
        QFETCH(QString, support);
        QFETCH(QStringList, messages);
        QFETCH(QString, title);
        m_program->people().window().show();
        // The second argument is a film list in its stored form, where "%" opens an entry.
        film()->prepareNewPerson(u"Nobody Stored"_s, u"%Nachtzug"_s);
        // Clears the person's flag so that the movie question is the one question this test can
        // meet.
        m_state->PersonModified = false;
        in<QListWidget>(film(), "List_Film")->setCurrentRow(0);
        setEditor("Text_Movie_Title", u"Typed Movie"_s);
        in<QComboBox>(&main(), "Combo_Support")->setEditText(support);
        m_scripted->messages.answers = { answer };
        in<QAbstractButton>(film(), "Command_Filmography")->click();
        QCOMPARE(m_scripted->messages.texts(), messages);
        QCOMPARE(in<QLineEdit>(&main(), "Text_Movie_Title")->text(), title);
        // The typed movie reaches the catalogue on a Yes with a support given: false for "no",
        // true for "yes", false for "yes, refused".
        QCOMPARE(m_dir->read(u"Movie_Data.db"_s).contains("|Typed Movie|"),
            answer && !support.isEmpty());
        // The filmography window goes away only when the movie was loaded.
        QCOMPARE(film()->isVisible(), support.isEmpty());
    }

    // Searches the movie catalogue for the selected film, first with a title that is found and
    // then with one that is not.
    void localSearchLoadsTheMovie()
    {
        setEditor("Text_Director", QStringLiteral("Nobody Stored"));
        setEditor("Text_Movie_Title", QStringLiteral("Nachtzug"));
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        in<QListWidget>(film(), "List_Film")->setCurrentRow(0);
        m_scripted->messages.answers = { false }; // do not keep the new person
        in<QAbstractButton>(film(), "Command_Filmography")->click();
        // "Nachtzug" is the original title of the DVD and the title of the VHS: the original wins.
        QCOMPARE(in<QLineEdit>(&main(), "Text_Movie_Title")->text(), QStringLiteral("Night Train"));
        QVERIFY(!film()->isVisible());

        film()->show();
        // The catalogue has "Night Train", so the failing search for "night train" shows that
        // titles are compared with regard to case.
        film()->prepareNewPerson(QStringLiteral("X"), QStringLiteral("%night train"));
        in<QListWidget>(film(), "List_Film")->setCurrentRow(0);
        in<QAbstractButton>(film(), "Command_Filmography")->click();
        QCOMPARE(m_scripted->messages.last(),
            QStringLiteral("Sorry, this movie is not present in your db!"));
        QVERIFY(film()->isVisible());
    }

    // Goes the whole way from a name to a filled window: search, result list, confirmation,
    // download. The search answers with a redirect to the person's page, which must still give one
    // row to confirm.
    void getDataFillsTheWindow()
    {
        QFile page(QStringLiteral(REELDEX_FIXTURES "/web/name_serialised.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_server->route(
            "/Nsearch?Hedda+Quillfeather", FixtureServer::redirect("/Name?Hedda+Quillfeather"));
        m_server->route("/Name?Hedda+Quillfeather", FixtureServer::page(page.readAll()));
        // With no director in the editor the click just opens an empty window, so the query that
        // follows has to ask for a name instead of contacting the server.
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        in<QAbstractButton>(film(), "Command_QueryIMDb")->click();
        QCOMPARE(m_scripted->messages.last(), QStringLiteral("Insert the Name!"));

        in<QLineEdit>(film(), "Text_Name")->setText(QStringLiteral("Hedda Quillfeather"));
        in<QAbstractButton>(film(), "Command_QueryIMDb")->click();
        auto *results = in<QListWidget>(&m_program->internet(), "List_Query");
        QTRY_COMPARE(results->count(), 1);
        results->setCurrentRow(0);
        in<QAbstractButton>(&m_program->internet(), "Command_Confirm")->click();
        // The page arrives through the event loop, so the first field is waited for; the checks
        // after it can then compare directly.
        QTRY_COMPARE(in<QLineEdit>(film(), "Text_Real_Name")->text(),
            QStringLiteral("Hedda Marit Quillfeather"));
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), QStringLiteral("Hedda Quillfeather"));
        QCOMPARE(in<QLineEdit>(film(), "Text_Birthdate")->text(), QStringLiteral("March 3, 1950"));
        QCOMPARE(filmRows().size(), 6);
        QCOMPARE(m_state->PersonFilms.size(), 6);
        // Downloaded data is not in the catalogue yet and so counts as an unsaved change.
        QVERIFY(m_state->PersonModified);
    }

    // A catalogue that cannot be read must not be taken for one without the person or movie,
    // because the program would then offer a blank record or say that the movie is missing.
    void lookUpsThatCannotReadTheCatalogue()
    {
        // Folders in place of the catalogues cannot be read, whoever runs the test.
        m_program->people().window(); // its name list is filled while it still can be read
        const QString people = m_state->CastCataloguePath;
        QVERIFY(QFile::remove(people));
        QVERIFY(QDir().mkdir(people));
        setEditor("Text_Director", u"Ann Example"_s);
        setEditor("Text_Movie_Title", u"Night Train"_s);
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        const QString cannotRead
            = u"Cannot read "_s + people + u"\r\nIt is a folder, not a file."_s;
        QCOMPARE(m_scripted->messages.texts(), QStringList { cannotRead });
        // No new, empty "Ann Example" whose save could replace the stored one.
        QCOMPARE(in<QLineEdit>(film(), "Text_Name")->text(), QString());
        QVERIFY(!m_state->PersonModified);

        const QString movies = m_state->MovieCataloguePath;
        QVERIFY(QFile::remove(movies));
        QVERIFY(QDir().mkdir(movies));
        film()->prepareNewPerson(u"X"_s, u"%Nachtzug"_s);
        in<QListWidget>(film(), "List_Film")->setCurrentRow(0);
        // The title typed above marked the movie as modified; without this line the movie question
        // would come before the read error.
        m_state->MovieModified = false;
        in<QAbstractButton>(film(), "Command_Filmography")->click();
        // The failure is told once; the movie is not called missing, and the editor keeps its
        // movie.
        QCOMPARE(m_scripted->messages.texts(),
            (QStringList {
                cannotRead, u"Cannot read "_s + movies + u"\r\nIt is a folder, not a file."_s }));
        QCOMPARE(in<QLineEdit>(&main(), "Text_Movie_Title")->text(), u"Night Train"_s);
        QVERIFY(film()->isVisible());
    }

    // Confirm must use the current row, however it was reached. Row 0 is set by code and the Down
    // key moves on to row 1, so the page of the second person has to be requested.
    void resultRowChosenByKeyboardIsConfirmed()
    {
        QFile page(QStringLiteral(REELDEX_FIXTURES "/web/search_name.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        m_server->route("/Nsearch?Quillfeather", FixtureServer::page(page.readAll()));
        m_program->people().window().show();
        in<QLineEdit>(film(), "Text_Name")->setText(u"Quillfeather"_s);
        in<QAbstractButton>(film(), "Command_QueryIMDb")->click();
        auto *results = in<QListWidget>(&m_program->internet(), "List_Query");
        QTRY_COMPARE(results->count(), 2);
        results->setCurrentRow(0);
        QTest::keyClick(results, Qt::Key_Down);
        in<QAbstractButton>(&m_program->internet(), "Command_Confirm")->click();
        // No route is set for this page, so the test looks at the request that reached the server
        // and not at a filled window.
        QTRY_VERIFY(m_server->requests.contains("/Name?Quillfeather,+Hedda+(II)"));
    }

    // "ends" tells whether the main window closes, "stored" whether the person is found in the
    // catalogue afterwards. A Yes whose save fails must keep the program open.
    void programEndOffersTheModifiedPerson_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<bool>("stored");
        QTest::newRow("no") << false << QString() << true << false;
        QTest::newRow("yes") << true << QString() << true << true;
        QTest::newRow("yes, no name") << true << u"no name"_s << false << false;
        QTest::newRow("yes, read-only") << true << u"read-only"_s << false << false;
    }
    // Closes the main window while a new person is unsaved, and checks that a failed save cancels
    // the closing and loses nothing typed.
    void programEndOffersTheModifiedPerson()
    {
        QFETCH(bool, answer);
        QFETCH(QString, failure);
        QFETCH(bool, ends);
        QFETCH(bool, stored);
        setEditor("Text_Director", QStringLiteral("Unsaved Person"));
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        m_state->MovieModified = false; // only the person is unsaved
        if (failure == u"no name")
            in<QLineEdit>(film(), "Text_Name")->clear();
        in<QLineEdit>(film(), "Text_Location")->setText(u"Anytown"_s);
        const QString path = m_state->CastCataloguePath;
        if (failure == u"read-only")
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // The spy has to exist before close(), since it counts only signals sent after it was
        // connected.
        QSignalSpy ending(&main(), &Form_Main::programEnding);
        m_scripted->messages.answers = { answer };
        // close() returns false when the window refuses the close event, which is how a cancelled
        // program end shows.
        QCOMPARE(main().close(), ends);
        QCOMPARE(m_scripted->messages.texts().first(), PersonQuestion);
        QCOMPARE(ending.size(), ends ? 1 : 0);
        QCOMPARE(!film(), ends);
        // Real name and birth date are empty, so three separators stand between the name and the
        // place.
        QCOMPARE(m_dir->read(u"Cast_Data.db"_s).contains("Unsaved Person|||Anytown|"), stored);
        if (!ends)
            QCOMPARE(in<QLineEdit>(film(), "Text_Location")->text(), u"Anytown"_s);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Creates a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestPeopleLinks)
#include "tst_peoplelinks.moc"
