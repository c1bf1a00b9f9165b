/*
 * Drives the filmography window with simulated clicks and keys, and checks what it shows, what it
 * keeps in AppState, which messages it raises and which bytes end up in the people catalogue.
 * Before each test init() writes a small catalogue to disk and builds a new window over it, so
 * tests do not depend on each other. Answers to yes/no questions must be put in messages.answers
 * before the action that asks. Saving, deleting and looking up a person work on the file on disk,
 * which is why several tests change that file or its permissions while the window is open.
 */
#include "engine/Class_myDB.h"
#include "engine/RecordRules.h"
#include "people/gui/Form_Filmography.h"
#include "shell/AppState.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "support/WindowChecks.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {
// Fields are split by "|" in the order name, real name, birth date, birth place, films; films are
// split by "^" and written as %title\$year\=character. Bob comes before Ann so that the sorted
// list differs from file order, and Joanna has no separators at all, which makes her the short
// record. Row numbers in the tests follow the sorted list: 0 Ann, 1 Bob, 2 Joanna.
const QByteArray People
    = "Bob Example||||%Blue Harbour\r\n"
      "Ann Example|Ann E.|3 March 1950|Anytown|%Night Train\\$1961\\=Eve^%Blue Harbour\r\n"
      "Joanna Doe\r\n";
}

// Qt Test runs every test function on one instance of this class, so the members outlive a single
// test and init() has to replace each of them.
class TestFilmography : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgram> m_dir;
    std::unique_ptr<ScriptedServices> m_services;
    std::unique_ptr<Class_myDB> m_db;
    AppState m_state;
    // Declared last and therefore destroyed first, because the window is built on the state,
    // database and services above it.
    std::unique_ptr<Form_Filmography> m_form;

    // Finds a control by its object name and type. A missing one ends the whole run through
    // qFatal, because the QVERIFY family returns without a value and cannot be used in a function
    // that returns a pointer.
    template <typename T> T *child(const char *name)
    {
        T *w = m_form->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QStringList names() { return rows("List_Name"); }
    QStringList rows(const char *list)
    {
        QStringList result;
        auto *w = child<QListWidget>(list);
        for (int i = 0; i < w->count(); ++i)
            result.append(w->item(i)->text());
        return result;
    }
    // A list receives its mouse events on the viewport, and visualItemRect gives viewport
    // coordinates, so the click has to go there and not to the list widget. The row must exist and
    // be scrolled into view.
    void clickRow(const char *list, int row)
    {
        auto *w = child<QListWidget>(list);
        QTest::mouseClick(
            w->viewport(), Qt::LeftButton, {}, w->visualItemRect(w->item(row)).center());
    }
    // Gives an empty string when no row is selected, which failedSaveKeepsThePerson relies on.
    QString selectedName()
    {
        const auto selected = child<QListWidget>("List_Name")->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text();
    }
    // Looks the control up as a plain QWidget, so the same helper presses both the Command_
    // controls and their Label_ counterparts.
    void click(const char *name) { QTest::mouseClick(child<QWidget>(name), Qt::LeftButton); }
    QString text(const char *name) { return child<QLineEdit>(name)->text(); }
    // Sends real key events after clearing, so the box reacts as it does to a user's typing;
    // setText would not emit textEdited. An empty value only clears the box.
    void type(const char *name, const QString &value)
    {
        child<QLineEdit>(name)->clear();
        QTest::keyClicks(child<QLineEdit>(name), value);
    }
    // Reads the catalogue from disk, so a test sees what was really stored and not what the window
    // believes.
    QByteArray people() { return m_dir->read(QStringLiteral("Cast_Data.db")); }

private slots:
    // Runs before each test function and each data row. The catalogue has to be written before
    // load(), which fills the name list from it.
    void init()
    {
        m_dir = std::make_unique<TempProgram>();
        m_dir->write(QStringLiteral("Cast_Data.db"), People);
        m_state = m_dir->startState();
        m_services = std::make_unique<ScriptedServices>();
        m_db = std::make_unique<Class_myDB>();
        m_form = std::make_unique<Form_Filmography>(m_state, *m_db, m_services->services());
        m_form->load();
        m_form->show();
    }
    // The window goes first, before the next init() replaces the objects it was built on.
    void cleanup() { m_form.reset(); }

    void loadListsSortedNames()
    {
        QCOMPARE(names(), QStringList({ "Ann Example", "Bob Example", "Joanna Doe" }));
        QCOMPARE(child<QPushButton>("Command_Film_ADD")->text(), QStringLiteral(">>  ADD  <<"));
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Reeldex - Filmography"));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // Matching ignores case and looks inside the name, so "ann" also finds Joanna.
        QTest::newRow("ann") << "ann" << QStringList({ "Ann Example", "Joanna Doe" });
        QTest::newRow("star") << "*" << QStringList({ "Ann Example", "Bob Example", "Joanna Doe" });
        QTest::newRow("trimmed") << "  bob " << QStringList({ "Bob Example" });
    }
    void filter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        type("Text_NameFilter", filter);
        // Return in the filter box starts the search, with no click on the search button.
        QTest::keyClick(child<QLineEdit>("Text_NameFilter"), Qt::Key_Return);
        QCOMPARE(names(), listed);
        click("Command_Search_Clear");
        QCOMPARE(text("Text_NameFilter"), QString());
        QCOMPARE(names().size(), 3);
    }

    void newPersonTypedAndSaved()
    {
        // Characters with a meaning in the record or in the film rows are replaced: "|" becomes
        // "!", "[" and "]" become round brackets and "^" becomes "*". Left alone, the "|" would
        // split the name over two fields. Outer spaces are trimmed.
        type("Text_Name", "  Cleo | Example [Jr] ");
        type("Text_Birthdate", "1 May 1970");
        type("Text_FilmADD", "Night ^ Train");
        QTest::keyClick(child<QLineEdit>("Text_FilmADD"), Qt::Key_Return);
        QCOMPARE(rows("List_Film"), QStringList({ "Night * Train" }));
        click("Label_ADD");
        // A new person is appended at the end of the file, and the unfilled real name and birth
        // place stay as empty fields between the separators.
        QVERIFY(people().endsWith("Cleo ! Example (Jr)||1 May 1970||%Night * Train\r\n"));
        QVERIFY(names().contains(QStringLiteral("Cleo ! Example (Jr)")));
        QCOMPARE(
            child<QLabel>("Filmography_Status")->text(), QStringLiteral("Data inserted / updated"));
        // A successful save empties the boxes and clears the modified flag, while the status line
        // keeps its text until the next clearing.
        QCOMPARE(text("Text_Name"), QString());
        QVERIFY(!m_state.PersonModified);
        QVERIFY(m_services->messages.shown.isEmpty());
        // The next clearing empties the status line.
        click("Command_CANCEL");
        QCOMPARE(child<QLabel>("Filmography_Status")->text(), QString());
    }

    // A person whose film list is longer than a field may hold is refused with a message
    // naming the person and the field: nothing is written, the window keeps the person.
    void oversizedPersonIsRefused()
    {
        type("Text_Name", "Cleo Example");
        auto *film = child<QLineEdit>("Text_FilmADD");
        const QString title(30000, u'f');
        // The loop runs one step past the whole number of titles that fit, so the total must
        // exceed the limit. With 1 MiB, 1048576 / 30000 gives 34, and the 35 passes add at least
        // 1050000 bytes. The number at the end makes each title different.
        for (qsizetype i = 0; i <= MaxFieldBytes / title.size(); ++i) {
            // The text is set directly, since typing 30000 characters per film would be slow. Each
            // title stays below QLineEdit's default limit of 32767 characters.
            film->setText(title + QString::number(i));
            QTest::keyClick(film, Qt::Key_Return);
        }
        click("Label_ADD");
        QCOMPARE(m_services->messages.last(),
            QStringLiteral("The person \u201cCleo Example\u201d cannot be stored: its film list is "
                           "longer than 1 MiB."));
        QCOMPARE(people(), People);
        QCOMPARE(text("Text_Name"), QStringLiteral("Cleo Example"));
        QVERIFY(m_state.PersonModified);
    }

    void shownPersonChangedInPlace()
    {
        clickRow("List_Name", 0);
        QCOMPARE(text("Text_Real_Name"), QStringLiteral("Ann E."));
        // The rows show a readable form of the stored text: %Night Train\$1961\=Eve becomes "Night
        // Train [1961] .. [Eve]", and a film without year or character shows its title alone.
        QCOMPARE(rows("List_Film"), QStringList({ "Night Train [1961] .. [Eve]", "Blue Harbour" }));
        QVERIFY(!m_state.PersonModified);
        // A name added to the file behind the window's back shows whether the list is rebuilt.
        QFile f(m_state.CastCataloguePath);
        QVERIFY(f.open(QIODevice::Append));
        f.write("Zed Late||||\r\n");
        f.close();
        type("Text_Birthdate", "4 March 1950");
        click("Command_ADD");
        // Everything before "Ann" is Bob's record, so the expected bytes say that only Ann's line
        // changed and that it kept its place. Zed's record must survive too, which means that the
        // save works from the file as it is now and not from an earlier copy.
        QCOMPARE(people(),
            People.left(People.indexOf("Ann"))
                + "Ann Example|Ann E.|4 March 1950|Anytown|%Night Train\\$1961\\=Eve^%Blue "
                  "Harbour\r\n"
                  "Joanna Doe\r\nZed Late||||\r\n");
        // Saving a person whose name is already listed leaves the name list as it was, so Zed
        // stays out of it.
        QVERIFY(!names().contains(QStringLiteral("Zed Late")));
    }

    // PersonFilms holds the stored form of each film and List_Film the readable one, matched by
    // index. Adding, modifying and removing must change both at the same position, or a later edit
    // would hit the wrong film.
    void filmsStayInStep()
    {
        clickRow("List_Name", 0);
        // A click on a film row fills the boxes without marking the person modified.
        clickRow("List_Film", 0);
        QCOMPARE(text("Text_YearADD"), QStringLiteral("1961"));
        QVERIFY(!m_state.PersonModified);
        click("Command_CANCEL");
        clickRow("List_Name", 0);
        type("Text_FilmADD", "Third");
        click("Command_Film_ADD");
        QCOMPARE(m_state.PersonFilms.size(), 3);
        // Modify the second row in place.
        clickRow("List_Film", 1);
        QCOMPARE(text("Text_FilmADD"), QStringLiteral("Blue Harbour"));
        // Choosing a film row switches the button from adding to modifying, and finishing the
        // change clears the selection and switches it back.
        QCOMPARE(child<QPushButton>("Command_Film_ADD")->text(), QStringLiteral(">>  MODIFY  <<"));
        type("Text_YearADD", "1970");
        QTest::keyClick(child<QLineEdit>("Text_YearADD"), Qt::Key_Return);
        QCOMPARE(rows("List_Film"),
            QStringList({ "Night Train [1961] .. [Eve]", "Blue Harbour [1970]", "Third" }));
        // Only the year was typed; the title came from the chosen row, and the film keeps index 1.
        QCOMPARE(m_state.PersonFilms.at(1), QStringLiteral("%Blue Harbour\\$1970"));
        QCOMPARE(child<QPushButton>("Command_Film_ADD")->text(), QStringLiteral(">>  ADD  <<"));
        QVERIFY(child<QListWidget>("List_Film")->selectedItems().isEmpty());
        // Remove the first.
        clickRow("List_Film", 0);
        click("Command_Cast_REMOVE");
        QCOMPARE(rows("List_Film"), QStringList({ "Blue Harbour [1970]", "Third" }));
        QCOMPARE(m_state.PersonFilms, QStringList({ "%Blue Harbour\\$1970", "%Third" }));
        QVERIFY(m_state.PersonModified);
        // Refusals.
        click("Label_Cast_REMOVE");
        // The removal left no row selected, so removing again is refused, and a year without a
        // title is refused as well. Neither refusal touches the two films left.
        type("Text_YearADD", "1999");
        click("Command_Film_ADD");
        QCOMPARE(
            m_services->messages.texts(), QStringList({ "Select a movie!", "Insert the movie!" }));
        QCOMPARE(m_state.PersonFilms.size(), 2);
    }

    void questions()
    {
        // Name click while modified: Yes stores the shown person first.
        clickRow("List_Name", 1);
        type("Text_Location", "Harbour Town");
        m_services->messages.answers = { true };
        clickRow("List_Name", 0);
        QCOMPARE(m_services->messages.last(),
            QStringLiteral("The Filmography has been modified, do you want to save it?"));
        // Bob's birth place is stored although the click had already chosen Ann: the save is done
        // before the switch.
        QVERIFY(people().startsWith("Bob Example|||Harbour Town|%Blue Harbour\r\n"));
        QCOMPARE(text("Text_Name"), QStringLiteral("Ann Example"));
        // No discards.
        type("Text_Location", "Elsewhere");
        // After No the boxes are emptied and the typed place reaches neither the file nor the next
        // person.
        m_services->messages.answers = { false };
        click("Command_CANCEL");
        QCOMPARE(text("Text_Name"), QString());
        QVERIFY(!people().contains("Elsewhere"));
        // Close asks too.
        type("Text_Name", "New One");
        // Closing with Yes stores the person, and the same window object can be shown again
        // afterwards.
        m_services->messages.answers = { true };
        m_form->close();
        QVERIFY(people().endsWith("New One||||\r\n"));
        // An empty name refuses the save the user asked for: the person stays on screen.
        m_form->show();
        type("Text_Real_Name", "nameless");
        m_services->messages.answers = { true };
        click("Command_CANCEL");
        // The question comes first and the refusal second, so the refusal is the last message. The
        // cancel is dropped along with the save, or the typed text would be lost.
        QCOMPARE(m_services->messages.last(), QStringLiteral("Insert the name!"));
        QCOMPARE(text("Text_Real_Name"), QStringLiteral("nameless"));
        QVERIFY(m_state.PersonModified);
    }

    void keyboardChoosesLikeAClick()
    {
        clickRow("List_Name", 0);
        // Moving the current row with a key loads the person just as a click does.
        QTest::keyClick(child<QListWidget>("List_Name"), Qt::Key_Down);
        QCOMPARE(text("Text_Name"), QStringLiteral("Bob Example"));
        QCOMPARE(rows("List_Film"), QStringList({ "Blue Harbour" }));
        // Modified: the question comes first; a save refused (no name) keeps the person and
        // puts the list's selection back on its row.
        type("Text_Name", "");
        type("Text_Location", "Typed");
        m_services->messages.answers = { true };
        // The Down key moves the list before the refusal is known, so the selection has to be put
        // back on Bob while the boxes still hold the typed text.
        QTest::keyClick(child<QListWidget>("List_Name"), Qt::Key_Down);
        QCOMPARE(m_services->messages.texts(),
            QStringList({ "The Filmography has been modified, do you want to save it?",
                "Insert the name!" }));
        QCOMPARE(text("Text_Location"), QStringLiteral("Typed"));
        // Lets pending events run, so that the selection is read after any delayed correction.
        QCoreApplication::processEvents();
        QCOMPARE(selectedName(), QStringLiteral("Bob Example"));
        // Answered No, the switch goes on.
        m_services->messages.answers = { false };
        // With No the edits to Bob are dropped, the move to Joanna completes and the file stays as
        // it was.
        QTest::keyClick(child<QListWidget>("List_Name"), Qt::Key_Down);
        QCOMPARE(text("Text_Name"), QStringLiteral("Joanna Doe"));
        QCOMPARE(people(), People);

        // The film list: Up and Down fill the film boxes like a click.
        clickRow("List_Name", 0);
        clickRow("List_Film", 0);
        QTest::keyClick(child<QListWidget>("List_Film"), Qt::Key_Down);
        QCOMPARE(text("Text_FilmADD"), QStringLiteral("Blue Harbour"));
        // Blue Harbour has no year or character, so both boxes must be emptied; otherwise 1961 and
        // Eve would carry over from the film above.
        QCOMPARE(text("Text_YearADD"), QString());
        QCOMPARE(text("Text_CharacterADD"), QString());
        type("Text_YearADD", "1970");
        click("Command_Film_ADD");
        // The film at index 1 is changed and none is added, so a row reached by key is open for
        // modification like a clicked one.
        QCOMPARE(m_state.PersonFilms,
            QStringList({ "%Night Train\\$1961\\=Eve", "%Blue Harbour\\$1970" }));
    }

    void deleteOfANameWithSeparatorRemovesNothing()
    {
        // "Ann Example|x" would otherwise match the record "Ann Example" by its first part.
        type("Text_Name", "Ann Example|x");
        m_services->messages.answers = { true };
        click("Command_DELETE");
        // The question quotes the name as typed, although a save would have replaced the "|".
        QCOMPARE(m_services->messages.texts(), QStringList({ "Really delete Ann Example|x ?" }));
        QCOMPARE(people(), People);
    }

    void deleteThatCannotBeWritten()
    {
        clickRow("List_Name", 1);
        // Makes the catalogue read-only, so the record can still be looked up but the rewrite
        // after Yes fails.
        QVERIFY(QFile::setPermissions(m_state.CastCataloguePath, QFile::ReadOwner));
        m_services->messages.answers = { true };
        click("Command_DELETE");
        QCOMPARE(m_services->messages.texts(),
            QStringList({ "Really delete Bob Example ?",
                "Cannot write " + m_state.CastCataloguePath + "\r\nThe file is read-only." }));
        QCOMPARE(people(), People);
        // A failed delete leaves the person in the boxes and the name in the list, in line with
        // the file.
        QCOMPARE(text("Text_Name"), QStringLiteral("Bob Example"));
        QCOMPARE(names(), QStringList({ "Ann Example", "Bob Example", "Joanna Doe" }));
        // Gives write permission back, since Windows refuses to delete a read-only file.
        QFile::setPermissions(m_state.CastCataloguePath, QFile::ReadOwner | QFile::WriteOwner);
    }

    void lookUpThatCannotReadTheCatalogue()
    {
        // The catalogue replaced by a folder cannot be read, whoever runs the test.
        QVERIFY(QFile::remove(m_state.CastCataloguePath));
        QVERIFY(QDir().mkdir(m_state.CastCataloguePath));
        // The name is still listed from load(), but the click reads the record from disk and meets
        // the folder. The window then shows nobody and is not marked modified.
        clickRow("List_Name", 0);
        QCOMPARE(m_services->messages.texts(),
            QStringList({ "Cannot read " + m_state.CastCataloguePath
                + "\r\nIt is a folder, not a file." }));
        QCOMPARE(text("Text_Name"), QString());
        QVERIFY(!m_state.PersonModified);
    }

    void deletePerson()
    {
        clickRow("List_Name", 1);
        // The first round answers No and must change nothing; the second uses the label and
        // answers Yes, which removes the record, the list row and the shown person.
        m_services->messages.answers = { false };
        click("Command_DELETE");
        QCOMPARE(m_services->messages.last(), QStringLiteral("Really delete Bob Example ?"));
        QCOMPARE(people(), People);
        m_services->messages.answers = { true };
        click("Label_DELETE");
        QVERIFY(!people().contains("Bob Example"));
        QCOMPARE(names(), QStringList({ "Ann Example", "Joanna Doe" }));
        QCOMPARE(text("Text_Name"), QString());
        // An empty name asks with nothing between the words and removes nothing.
        const QByteArray before = people();
        // The boxes are empty after the delete, so the question holds two spaces in a row, and
        // even a Yes leaves the file alone.
        m_services->messages.answers = { true };
        click("Command_DELETE");
        QCOMPARE(m_services->messages.last(), QStringLiteral("Really delete  ?"));
        QCOMPARE(people(), before);
    }

    void unusualRecords()
    {
        // A short line shows the fields it has; a name gone from the file shows a message.
        clickRow("List_Name", 2);
        QCOMPARE(text("Text_Name"), QStringLiteral("Joanna Doe"));
        QCOMPARE(rows("List_Film"), QStringList());
        // Rewrites the file under the open window, so the name list still offers Bob although his
        // record is gone.
        m_dir->write(QStringLiteral("Cast_Data.db"), "Ann Example||||\r\n");
        clickRow("List_Name", 1);
        QCOMPARE(m_services->messages.last(),
            QStringLiteral("Sorry, this person is not present in your db!"));
        QCOMPARE(text("Text_Name"), QString());
    }

    void failedSaveKeepsThePerson()
    {
        type("Text_Name", "Kept Person");
        QFile::setPermissions(m_state.CastCataloguePath, QFile::ReadOwner);
        click("Command_ADD");
        const QString cannotWrite
            = "Cannot write " + m_state.CastCataloguePath + "\r\nThe file is read-only.";
        // The failed write is reported once, and the person stays in the boxes, still marked
        // modified, so the save can be tried again.
        QCOMPARE(m_services->messages.texts(), QStringList({ cannotWrite }));
        QCOMPARE(text("Text_Name"), QStringLiteral("Kept Person"));
        QVERIFY(m_state.PersonModified);
        // Closing offers the save again and keeps the window when it fails.
        m_services->messages.answers = { true };
        // close() returns false when the window refuses the close event, which it does here
        // because the save behind the Yes answer failed.
        QVERIFY(!m_form->close());
        QCOMPARE(text("Text_Name"), QStringLiteral("Kept Person"));
        QCOMPARE(people(), People);
        // So do Clear / Cancel and a click on another name; the window keeps the person.
        for (const char *command : { "Command_CANCEL", "List_Name" }) {
            // Every round asks its own question, so the answer is supplied anew each time.
            m_services->messages.answers = { true };
            if (QByteArrayView(command) == "List_Name")
                clickRow("List_Name", 2);
            else
                click(command);
            QCOMPARE(m_services->messages.last(), cannotWrite);
            QCOMPARE(text("Text_Name"), QStringLiteral("Kept Person"));
            QVERIFY(m_state.PersonModified);
        }
        QCoreApplication::processEvents();
        // The kept person was typed and belongs to no row, so the click on Joanna must leave
        // nothing selected.
        QCOMPARE(selectedName(), QString());
        QCOMPARE(people(), People);
        QFile::setPermissions(m_state.CastCataloguePath, QFile::ReadOwner | QFile::WriteOwner);
    }

    // A person holding characters the people catalogue's code page cannot store: the save
    // asks to convert it; Yes converts and stores, No stores nothing and keeps the person.
    void saveAsksToConvert_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void saveAsksToConvert()
    {
        QFETCH(bool, yes);
        // The text is set directly because keyClicks sends each character as Latin-1, which has no
        // Greek or Cyrillic letters.
        child<QLineEdit>("Text_Name")->setText(QStringLiteral("Ωmega Ann"));
        child<QLineEdit>("Text_Location")->setText(QStringLiteral("Москва"));
        m_services->messages.answers = { yes };
        click("Command_ADD");
        // The message lists only the characters that cannot be stored, name before birth place;
        // "mega Ann" is left out.
        QCOMPARE(m_services->messages.texts(),
            QStringList({ QStringLiteral("This person holds characters that the catalogue's "
                                         "code page cannot store (Ω, М, о, с, к, в, а). Convert "
                                         "the catalogue to UTF-8?") }));
        if (yes) {
            // Converting puts the three-byte UTF-8 mark in front. The old records are plain ASCII,
            // so their bytes stay the same and the new record follows them.
            QCOMPARE(people(),
                QByteArray("\xEF\xBB\xBF") + People + QString("Ωmega Ann|||Москва|\r\n").toUtf8());
            QCOMPARE(
                names(), QStringList({ "Ann Example", "Bob Example", "Joanna Doe", "Ωmega Ann" }));
            QVERIFY(!m_state.PersonModified);
        } else {
            // After No the file is unchanged to the byte, with no mark added.
            QCOMPARE(people(), People);
            QCOMPARE(text("Text_Name"), QStringLiteral("Ωmega Ann"));
            QVERIFY(m_state.PersonModified);
        }
    }

    void localSearch()
    {
        QStringList asked;
        using Load = Form_Filmography::MovieLoad;
        Load byTitle = Load::NotFound;
        // The callback stands in for the movie editor and logs each request as "key:title". It
        // captures byTitle by reference, so changing that variable later changes the reply without
        // setting the callback again.
        m_form->setMovieSearch([&](const QString &film, const QString &key) {
            asked.append(key + u':' + film);
            return key == u"1" ? byTitle : Load::NotFound;
        });
        click("Command_Filmography");
        QCOMPARE(m_services->messages.last(), QStringLiteral("Select a movie!"));
        clickRow("List_Name", 0);
        clickRow("List_Film", 0);
        click("Label_Filmography");
        // The window asks with key 2 first and with key 1 only after NotFound. The earlier click
        // without a chosen film left no entry here, so it never reached the callback.
        QCOMPARE(asked, QStringList({ "2:Night Train", "1:Night Train" }));
        QCOMPARE(m_services->messages.last(),
            QStringLiteral("Sorry, this movie is not present in your db!"));
        QVERIFY(m_form->isVisible());
        // The movie editor kept its own movie (its save was refused): nothing more is said.
        const int shown = int(m_services->messages.shown.size());
        byTitle = Load::Kept;
        click("Command_Filmography");
        // Kept counts as an answer, so neither the "not present" message nor any other appears,
        // and the person stays on screen.
        QCOMPARE(m_services->messages.shown.size(), shown);
        QVERIFY(m_form->isVisible());
        QCOMPARE(text("Text_Name"), QStringLiteral("Ann Example"));
        byTitle = Load::Loaded;
        click("Command_Filmography");
        // Only Loaded hides the window, and it empties the boxes as well.
        QVERIFY(!m_form->isVisible());
        QCOMPARE(text("Text_Name"), QString());
    }

    void applyNamePageKeepsTypedName()
    {
        type("Text_Name", "Typed Name");
        // Typing the name has already set the flag, so it is reset by hand; its value at the end
        // then comes from applyNamePage alone.
        m_state.PersonModified = false;
        m_form->applyNamePage(QStringLiteral("Real"), QStringLiteral("1 Jan 1900"),
            QStringLiteral("Place"), { QStringLiteral("%A\\$2000"), QStringLiteral("%B") });
        QCOMPARE(text("Text_Name"), QStringLiteral("Typed Name"));
        QCOMPARE(rows("List_Film"), QStringList({ "A [2000]", "B" }));
        QCOMPARE(m_state.PersonFilms.size(), 2);
        QVERIFY(m_state.PersonModified);
    }

    // The window can be resized and maximised; the name list and the film list take the
    // room it gains, the person's boxes keep their height.
    void resizingGivesTheListsTheRoom()
    {
        // Without CustomizeWindowHint the window gets the platform's usual title bar buttons, so
        // the maximise hint has to be checked only when that flag is set.
        QVERIFY(m_form->windowFlags() & Qt::WindowMaximizeButtonHint
            || !(m_form->windowFlags() & Qt::CustomizeWindowHint));
        // QWIDGETSIZE_MAX is Qt's value for a widget without a maximum size.
        QCOMPARE(m_form->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(m_form->minimumWidth() < m_form->width());
        auto *names = child<QListWidget>("List_Name");
        auto *films = child<QListWidget>("List_Film");
        auto *realName = child<QLineEdit>("Text_Real_Name");
        const QSize namesBefore = names->size();
        const QSize filmsBefore = films->size();
        const int boxHeight = realName->height();
        m_form->resize(m_form->size() + QSize(300, 200));
        // The layout may settle after resize() returns, so this check waits and the ones below
        // rely on it. Of the 200 pixels of added height each list must gain 150, and of the 300 in
        // width the two together must gain 250, which leaves some slack for the layout.
        QTRY_VERIFY(films->height() >= filmsBefore.height() + 150);
        QVERIFY(names->height() >= namesBefore.height() + 150);
        QVERIFY(films->width() + names->width() >= filmsBefore.width() + namesBefore.width() + 250);
        QCOMPARE(realName->height(), boxHeight);
        // Smaller than its minimum the window does not go: every control keeps its room.
        m_form->resize(100, 100);
        // resize() is bounded by the minimum size, so asking for 100 by 100 gives exactly the
        // minimum.
        QCOMPARE(m_form->size(), m_form->minimumSize());
        QVERIFY(films->height() > 50 && names->height() > 50);
    }

    // Escape hides the window and keeps the person shown, unsaved changes included, without
    // asking anything.
    void escapeHidesAndKeepsThePerson()
    {
        clickRow("List_Name", 0);
        type("Text_Location", "Elsewhere");
        QTest::keyClick(child<QLineEdit>("Text_Location"), Qt::Key_Escape);
        // Escape differs from close(): it asks no question, saves nothing and keeps the modified
        // flag, so the edit is still there when the window is shown again.
        QVERIFY(!m_form->isVisible());
        QCOMPARE(text("Text_Name"), QStringLiteral("Ann Example"));
        QCOMPARE(text("Text_Location"), QStringLiteral("Elsewhere"));
        QVERIFY(m_state.PersonModified);
        QCOMPARE(m_services->messages.shown.size(), 0);
    }

    void tabOrderFollowsTheLayout()
    {
        // The expected chain runs from the filter through the person and film boxes to the
        // commands. The Label_ controls that other tests click are not in it.
        QCOMPARE(tabChain(m_form.get()),
            QStringList({ "Text_NameFilter", "Command_Search", "Command_Search_Clear", "List_Name",
                "Text_Name", "Text_Real_Name", "Text_Birthdate", "Text_Location",
                "Command_QueryIMDb", "Text_FilmADD", "Text_YearADD", "Text_CharacterADD",
                "Command_Film_ADD", "List_Film", "Command_Filmography", "Command_Cast_REMOVE",
                "Image_Gallery", "Command_ADD", "Command_DELETE", "Command_CANCEL" }));
    }

    // The window as rendered with a person chosen: each list draws text in every row it holds
    // and nothing below its last row, and the person's name shows in its box. The PNG is left
    // beside the test, to look at.
    void renderedListsShowTheirRows()
    {
        clickRow("List_Name", 0);
        const QImage image = m_form->grab().toImage();
        // The image is measured in device pixels, so it is divided by the pixel ratio first; at a
        // ratio of 2 it is twice as wide and high as the window.
        QCOMPARE(image.size() / image.devicePixelRatio(), m_form->size());
        for (const char *name : { "List_Name", "List_Film" }) {
            auto *list = child<QListWidget>(name);
            QVERIFY2(list->count() > 0, name);
            const QColor base = list->palette().color(QPalette::Base);
            QRect last;
            for (int row = 0; row < list->count(); ++row) {
                // After the loop this holds the rectangle of the last row, from which the empty
                // area below is worked out.
                last = list->visualItemRect(list->item(row));
                QVERIFY2(inkedPixels(image, m_form.get(), list->viewport(), base, last) > 20,
                    qPrintable(QStringLiteral("%1 row %2").arg(QLatin1String(name)).arg(row)));
            }
            // Leaves 4 pixels free under the last row and 4 above the viewport's lower edge. With
            // the row ending at 39 in a viewport 200 high, the area starts at 43 and is 153 high,
            // so it ends before 196.
            const QRect below(0, last.bottom() + 4, list->viewport()->width(),
                list->viewport()->height() - last.bottom() - 8);
            // When the rows nearly fill the list, the height is tiny or negative and there is
            // nothing to check.
            if (below.height() > 4)
                QCOMPARE(inkedPixels(image, m_form.get(), list->viewport(), base, below), 0);
        }
        auto *name = child<QLineEdit>("Text_Name");
        QVERIFY(inkedPixels(image, m_form.get(), name, name->palette().color(QPalette::Base)) > 20);
        QVERIFY(image.save(QStringLiteral("Form_Filmography.png")));
    }
};

// Creates a full QApplication, which the widgets here need.
QTEST_MAIN(TestFilmography)
#include "tst_filmography.moc"
