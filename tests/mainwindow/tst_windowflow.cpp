// How the main window's controls behave when driven by the keyboard and when a save the user
// asked for does not happen: typed combo box texts stay as typed, a keyboard choice in a list
// runs the click's handler, and an answered "save" that is refused or fails keeps the movie.

#include "MainWindowHarness.h"

#include "divx/gui/Form_DivX.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <unistd.h>

namespace {

// Kept as one constant because the tests compare the whole text of the recorded messages, so any
// change of its wording in the program fails them.
const QString SaveQuestion
    = QStringLiteral("Some data has been modified, do you want to save them?");

// The second movie has no genre on purpose: an empty genre box after loading it shows that the
// first movie's value was cleared and not left behind.
QByteArray twoMovies()
{
    return movieLine(QStringLiteral("DVD"), QStringLiteral("Night Train"),
               { { MovieField::Genre, QStringLiteral("Drama") } })
        + movieLine(QStringLiteral("VHS"), QStringLiteral("Quiet Valley"));
}

// Gives the main window the keyboard focus, as a user's click into it would.
void activate(Program &p)
{
    // setFocus() in an inactive window just notes the wanted widget; focus-in and focus-out events
    // need the window to be active. The tests that leave a combo box with Tab depend on those
    // events.
    QApplication::setActiveWindow(p.form.get());
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
}

// Makes a file impossible to delete, or possible again: for an ordinary user its folder is made
// read-only; the superuser, whom that does not stop, gets the file's immutable flag.
bool protectFromDeletion(const QString &file, bool on)
{
    // Permission bits do not stop the superuser, but the immutable flag does. If chattr cannot be
    // started, execute() returns a negative code, so the function answers false and the caller can
    // skip its test.
    if (::geteuid() == 0)
        return QProcess::execute(QStringLiteral("chattr"),
                   { on ? QStringLiteral("+i") : QStringLiteral("-i"), file })
            == 0;
    // On Unix, deleting a file needs write permission on its folder, not on the file itself. Read
    // and execute stay set, so the file can still be found and read while it is protected.
    const QString folder = QFileInfo(file).absolutePath();
    return QFile::setPermissions(folder,
        on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
           : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Each test builds its own Program with its own catalogue, so the tests do not depend on one
// another. Qt Test runs a slot once for every row added by the slot of the same name ending in
// _data.
class WindowFlowTest : public QObject
{
    Q_OBJECT

private slots:
    void typedComboTextIsStoredAsTyped_data();
    void typedComboTextIsStoredAsTyped();
    void tabbingThroughALoadedComboChangesNothing();
    void choosingFromAComboListPicksTheEntry();

    void keyboardInTreeLoadsLikeAClick_data();
    void keyboardInTreeLoadsLikeAClick();
    void keyboardInCastListChoosesTheRow();

    void refusedSaveKeepsTheMovie_data();
    void refusedSaveKeepsTheMovie();

    void supportWithSpacesLoadsFromTheTree_data();
    void supportWithSpacesLoadsFromTheTree();

    void newCatalogueOverAFileThatCannotBeDeleted();
};

void WindowFlowTest::typedComboTextIsStoredAsTyped_data()
{
    QTest::addColumn<QString>("control");
    // An int because the test uses it as the position of the field in a catalogue record split at
    // '|'.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    // Each typed text is the start of (or, but for case, equal to) an entry of the list.
    QTest::newRow("support") << QStringLiteral("Combo_Support") << int(MovieField::Support)
                             << QStringLiteral("dvd");
    QTest::newRow("quality") << QStringLiteral("Combo_Quality") << int(MovieField::Quality)
                             << QStringLiteral("G");
    QTest::newRow("aspect ratio") << QStringLiteral("Combo_Aspect_Ratio")
                                  << int(MovieField::AspectRatio) << QStringLiteral("2");
    QTest::newRow("rating") << QStringLiteral("Combo_Rating") << int(MovieField::Rating)
                            << QStringLiteral("1");
}

void WindowFlowTest::typedComboTextIsStoredAsTyped()
{
    QFETCH(QString, control);
    QFETCH(int, field);
    QFETCH(QString, typed);
    Program p;
    p.start();
    activate(p);
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Night Train"));
    // A movie without a support is refused, so the rows about another box fill it in first. The
    // support row leaves it to the typed text under test.
    if (control != u"Combo_Support")
        p.type(QStringLiteral("Combo_Support"), QStringLiteral("VHS"));
    auto *combo = p.find<QComboBox>(control);
    combo->setFocus();
    QTest::keyClicks(combo, typed);
    // Leaving the box is the moment when an editable combo box could swap the typed text for a
    // matching entry, such as "dvd" for "DVD". Without the Tab the test would miss that.
    QTest::keyClick(combo, Qt::Key_Tab);
    QCOMPARE(combo->currentText(), typed);
    p.click(QStringLiteral("Command_ADD"));
    const QList<QByteArray> lines = p.catalogue().split('\n');
    QCOMPARE(lines.size(), 2); // one record and the end of its line
    // Reads the record's raw bytes instead of the window, so a text changed on its way to the file
    // is caught as well.
    QCOMPARE(QString::fromLatin1(lines.first().split('|').at(field)), typed);
}

void WindowFlowTest::tabbingThroughALoadedComboChangesNothing()
{
    Program p;
    // Both values invite a correction: the support differs from the list's entry in case, and the
    // rating is the mere start of one.
    const QByteArray stored = movieLine(QStringLiteral("dvd"), QStringLiteral("Night Train"),
        { { MovieField::Rating, QStringLiteral("1") } });
    p.dir.write(QStringLiteral("Movie_Data.db"), stored);
    p.start();
    activate(p);
    p.clickTree(QStringLiteral("dvd  Night Train"));
    for (const QString &name :
        { QStringLiteral("Combo_Support"), QStringLiteral("Combo_Rating") }) {
        auto *combo = p.find<QComboBox>(name);
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Tab);
    }
    QCOMPARE(p.text(QStringLiteral("Combo_Support")), QStringLiteral("dvd"));
    QCOMPARE(p.text(QStringLiteral("Combo_Rating")), QStringLiteral("1"));
    // Checked before the button is pressed, since a box that rewrote its text on losing the focus
    // would have marked the movie as modified here.
    QVERIFY(!p.state.MovieModified);
    // Storing the loaded movie again must replace its record with the same bytes. A second record,
    // or a corrected "DVD", would make the catalogue differ.
    p.click(QStringLiteral("Command_ADD"));
    QCOMPARE(p.catalogue(), stored);
}

void WindowFlowTest::choosingFromAComboListPicksTheEntry()
{
    Program p;
    p.start();
    auto *quality = p.find<QComboBox>(QStringLiteral("Combo_Quality"));
    quality->setFocus();
    // Two presses show that the keys step through the list: the first reaches "Digital", the
    // second "Good". One press alone could not be told from a jump to a fixed entry.
    QTest::keyClick(quality, Qt::Key_Down);
    QCOMPARE(quality->currentText(), QStringLiteral("Digital"));
    QTest::keyClick(quality, Qt::Key_Down);
    QCOMPARE(quality->currentText(), QStringLiteral("Good"));
    // A choice made with the keys has to count as an edit, or moving on to another movie would
    // drop it without the question.
    QVERIFY(p.state.MovieModified);
}

void WindowFlowTest::keyboardInTreeLoadsLikeAClick_data()
{
    QTest::addColumn<bool>("modify");
    // The reply to the save question; the unchanged row expects no question, so its value goes
    // unused there.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("shown");
    QTest::newRow("unchanged movie")
        << false << false << QStringList() << QStringLiteral("Quiet Valley");
    QTest::newRow("changes discarded")
        << true << false << QStringList { SaveQuestion } << QStringLiteral("Quiet Valley");
    QTest::newRow("changes saved")
        << true << true << QStringList { SaveQuestion } << QStringLiteral("Quiet Valley");
}

void WindowFlowTest::keyboardInTreeLoadsLikeAClick()
{
    QFETCH(bool, modify);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, shown);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), twoMovies());
    p.start();
    p.clickTree(QStringLiteral("DVD  Night Train"));
    if (modify)
        p.type(QStringLiteral("Text_Genre"), QStringLiteral("Changed"));
    // Set before the key press, because the question is asked and answered while keyClick() is
    // still running.
    p.scripted.messages.answers = { answer };
    auto *tree = p.find<QListView>(QStringLiteral("MovieList"));
    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(p.messages(), messages);
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), shown);
    // "Quiet Valley" has no genre, so neither "Drama" nor the typed "Changed" may remain in the
    // box.
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QString());
    // The typed genre reaches the file in just one of the three rows, where the movie was modified
    // and the answer was yes.
    QCOMPARE(p.catalogue().contains("|Changed|"), modify && answer);
    // And back up: the first movie again, without a question this time.
    QTest::keyClick(tree, Qt::Key_Up);
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // The list has not grown since the first key press, so loading a movie by key did not itself
    // mark it as modified.
    QCOMPARE(p.messages(), messages);
}

void WindowFlowTest::keyboardInCastListChoosesTheRow()
{
    Program p;
    p.start();
    for (const QString &actor : { QStringLiteral("Ann Example"), QStringLiteral("Bob Example") }) {
        p.type(QStringLiteral("Text_ActorADD"), actor);
        p.click(QStringLiteral("Command_Cast_ADD"));
    }
    // Makes the second row the current one, so that the Up key has a row to move to.
    p.clickCastRow(1);
    QCOMPARE(p.text(QStringLiteral("Text_ActorADD")), QStringLiteral("Bob Example"));
    QTest::keyClick(p.find<QListWidget>(QStringLiteral("List_Cast")), Qt::Key_Up);
    QCOMPARE(p.text(QStringLiteral("Text_ActorADD")), QStringLiteral("Ann Example"));
    // With the first row chosen by key, the button must change that row. Had the key moved just
    // the highlight, the character would not end up at "Ann Example" while the list stays at two
    // rows.
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Eve"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    QCOMPARE(p.castRows(),
        (QStringList { QStringLiteral("Ann Example [Eve]"), QStringLiteral("Bob Example") }));
}

void WindowFlowTest::refusedSaveKeepsTheMovie_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<QString>("message");
    const QString tree = QStringLiteral("tree click");
    const QString keys = QStringLiteral("tree key");
    const QString clear = QStringLiteral("Clear / Cancel");
    const QString close = QStringLiteral("close");
    const QString noSupport = QStringLiteral("Insert the Support!");
    const QString noTitle = QStringLiteral("Insert the Movie Title!");
    const QString readOnly = QStringLiteral("read-only");
    // Four ways of leaving the movie times three reasons for a failed save make twelve rows.
    for (const QString &command : { tree, keys, clear, close }) {
        QTest::addRow("%s, no support", qPrintable(command))
            << command << QStringLiteral("Combo_Support") << noSupport;
        QTest::addRow("%s, no title", qPrintable(command))
            << command << QStringLiteral("Text_Movie_Title") << noTitle;
        // An empty control name tells the test to make the catalogue file read-only instead of
        // emptying a box.
        QTest::addRow("%s, read-only catalogue", qPrintable(command))
            << command << QString() << readOnly;
    }
}

void WindowFlowTest::refusedSaveKeepsTheMovie()
{
    QFETCH(QString, command);
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), twoMovies());
    p.start();
    const QString path = p.state.MovieCataloguePath;
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Typed"));
    // Done after the movie is loaded, so that the save is the first step to meet the obstacle.
    if (emptied.isEmpty())
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
    else
        p.type(emptied, QString());
    // A spy records just the signals sent after it was made, so it has to exist before the command
    // runs.
    QSignalSpy ending(p.form.get(), &Form_Main::programEnding);
    auto *tree = p.find<QListView>(QStringLiteral("MovieList"));
    p.scripted.messages.answers = { true };
    // For "close" the return value counts too: close() gives false when the window refuses to
    // close.
    if (command == u"tree click")
        p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    else if (command == u"tree key")
        QTest::keyClick(tree, Qt::Key_Down);
    else if (command == u"close")
        QVERIFY(!p.form->close());
    else
        p.click(QStringLiteral("Label_CLEAR"));

    // The real message holds the path of this run's catalogue, which the data rows cannot know, so
    // they carry a marker that is replaced here.
    const QString expected = message == u"read-only"
        ? QStringLiteral("Cannot write ") + path + QStringLiteral("\r\nThe file is read-only.")
        : message;
    // The order matters: first the question, then the reason why the answered save did not happen,
    // and nothing after that.
    QCOMPARE(p.messages(), (QStringList { SaveQuestion, expected }));
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Typed"));
    // In the row that empties the title there is no old title left to compare.
    if (emptied != u"Text_Movie_Title")
        QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // The movie must stay marked as modified, so that the next attempt to leave it asks again.
    QVERIFY(p.state.MovieModified);
    QCOMPARE(ending.size(), 0);
    QCOMPARE(readFile(path), twoMovies());
    // The tree still shows the kept movie's row selected.
    QCoreApplication::processEvents();
    // Pending events have been run first, so a selection change that was merely queued would show
    // up here.
    QCOMPARE(tree->selectionModel()->selectedIndexes().size(), 1);
    QCOMPARE(tree->selectionModel()->selectedIndexes().first().data().toString(),
        QStringLiteral("DVD  Night Train"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void WindowFlowTest::supportWithSpacesLoadsFromTheTree_data()
{
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("title");
    QTest::newRow("support with a space") << QStringLiteral("Blu ray") << QStringLiteral("Night");
    // A tree row joins support and title with two spaces, so this one reads "Blu  ray  Night".
    // Cutting it at the first double space would give "Blu" and "ray  Night", a movie that does
    // not exist.
    QTest::newRow("support with a double space")
        << QStringLiteral("Blu  ray") << QStringLiteral("Night");
    QTest::newRow("title with a double space")
        << QStringLiteral("DVD") << QStringLiteral("Night  Train");
    QTest::newRow("both") << QStringLiteral("Blu ray") << QStringLiteral("Night  Train");
}

void WindowFlowTest::supportWithSpacesLoadsFromTheTree()
{
    QFETCH(QString, support);
    QFETCH(QString, title);
    Program p;
    // The other movie has no genre, so "Right" in the box proves that the intended record was
    // loaded.
    p.dir.write(QStringLiteral("Movie_Data.db"),
        movieLine(QStringLiteral("DVD"), QStringLiteral("Other"))
            + movieLine(support, title, { { MovieField::Genre, QStringLiteral("Right") } }));
    p.start();
    p.clickTree(support + QStringLiteral("  ") + title);
    QCOMPARE(p.text(QStringLiteral("Combo_Support")), support);
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), title);
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Right"));
}

// Makes a QApplication, which widgets need, and runs the slots. The .moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(WindowFlowTest)
#include "tst_windowflow.moc"

void WindowFlowTest::newCatalogueOverAFileThatCannotBeDeleted()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), twoMovies());
    p.dir.write(QStringLiteral("Films.db"), twoMovies());
    p.start();
    // Read after the start, so that anything the program writes while starting does not count as a
    // change.
    const QByteArray settings = p.dir.read(QStringLiteral("Reeldex.cfg"));
    const QString films = p.dir.path(QStringLiteral("Films.db"));
    if (!protectFromDeletion(films, true))
        QSKIP("cannot protect a file from deletion here (no chattr)");
    p.scripted.fileDialogs.paths = { films };
    p.scripted.messages.answers = { true };
    p.click(QStringLiteral("Command_DBNew"));
    // Lifted before the comparisons: a failing QCOMPARE leaves the function at once, and the file
    // would stay protected and block the removal of the test's folder.
    QVERIFY(protectFromDeletion(films, false));
    // Matches the two ways of protecting: the immutable flag fails with EPERM, a folder without
    // write permission with EACCES.
    const QString reason = ::geteuid() == 0 ? QStringLiteral("Operation not permitted")
                                            : QStringLiteral("Permission denied");
    QCOMPARE(p.messages(),
        (QStringList { QStringLiteral("Overwrite Films.db?"),
            QStringLiteral("Cannot delete ") + films + QStringLiteral("\r\n") + reason }));
    // The old file is not taken as the "new" catalogue: nothing changed.
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Movie_Data.db")));
    QCOMPARE(p.dir.read(QStringLiteral("Films.db")), twoMovies());
    QCOMPARE(p.tree().size(), 2);
    QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), settings);
}
