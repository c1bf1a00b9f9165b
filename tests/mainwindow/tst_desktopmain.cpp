// The main window as a desktop program: layout and resizing, remembered geometry and order,
// the tree's orders, shortcuts, caption and status line.

#include "MainWindowHarness.h"

#include "catalogue/gui/MovieTreeModel.h"
#include "catalogue/gui/MovieTreePanel.h"
#include "export/gui/Form_Export.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>

namespace {

// File order: the orders below must all differ from it.
QByteArray sortFixture()
{
    // The titles come in pairs that each try one ordering rule: "night Train" and "Night Train",
    // like "Apple Harvest" and "apple harvest", differ in case alone, and "Part 10" stands before
    // "Part 2" so that order by text and order by number give different lists. The last two movies
    // are the ones lent, the first with a date and the second without.
    return movieLine(QStringLiteral("VHS"), QStringLiteral("night Train"))
        + movieLine(QStringLiteral("DVD"), QStringLiteral("Zebra Crossing"))
        + movieLine(QStringLiteral("DivX"), QStringLiteral("Apple Harvest"))
        + movieLine(QStringLiteral("DVD"), QStringLiteral("apple harvest"))
        + movieLine(QStringLiteral("DVD"), QStringLiteral("Part 10"))
        + movieLine(QStringLiteral("DVD"), QStringLiteral("Part 2"),
            { { MovieField::LendTo, QStringLiteral("Ann Example") },
                { MovieField::LendDate, QStringLiteral("12/01/2026") } })
        + movieLine(QStringLiteral("VHS"), QStringLiteral("Night Train"),
            { { MovieField::LendTo, QStringLiteral("Bob Example") } });
}

// Gives the widget that has the keyboard focus inside the window of w once pending events have
// run. The window is asked, not the application, so the answer is about this window whatever else
// is open.
QWidget *focusedAfter(QWidget *w)
{
    // A focus change may hang on events still in the queue. Read before they run, the old widget
    // could be reported.
    QApplication::processEvents();
    return w->window()->focusWidget();
}

} // namespace

// Each test builds its own Program with its own folder, so no test depends on what another left
// behind. A second start() on the same Program plays the next run of the program: what the first
// run stored in that folder is what the second one finds.
class DesktopMainTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutGrowsWithWindow();
    void geometryIsRemembered();
    void maximisedStateIsRemembered();
    void splitterWidensTheTree();
    void preferencesOfAnEarlierVersion();
    // QtTest finds the rows of a test by the slot name with "_data" added. Renaming one slot of
    // such a pair alone leaves the test without its rows.
    void sortOrders_data();
    void sortOrders();
    void sortOrderIsRememberedAndKeepsSelection();
    void shortcutsRunCommands_data();
    void shortcutsRunCommands();
    void deleteKeyInTreeAsks();
    void tabOrderFollowsLayout();
    void captionNamesCatalogue();
    void statusLine();
    void filterInForceIsShown();
    void lentListShowsLoans();
};

void DesktopMainTest::layoutGrowsWithWindow()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    Form_Main &form = p.start();
    QCOMPARE(form.size(), QSize(996, 705));
    // The start size must lie within the limits: the minimum may not exceed 996 x 705, and a
    // maximum width over 2000 shows that the window is not held at one size.
    QVERIFY(form.minimumSize().width() <= 996 && form.minimumSize().height() <= 705);
    QVERIFY(form.maximumSize().width() > 2000);
    auto *tree = p.find<QListView>(QStringLiteral("MovieList"));
    auto *plot = p.find<QPlainTextEdit>(QStringLiteral("Text_Plot_Outline"));
    auto *cast = p.find<QListWidget>(QStringLiteral("List_Cast"));
    // The three sizes are taken before the resize, because the checks below ask for a gain over
    // them and not for fixed sizes.
    const QSize treeBefore = tree->size();
    const QSize plotBefore = plot->size();
    const QSize castBefore = cast->size();

    // The window at both sizes, to look at (REELDEX_SCREENSHOTS names a folder).
    const QString shots = qEnvironmentVariable("REELDEX_SCREENSHOTS");
    // Pictures are written just when the variable names a folder. A picture that cannot be saved
    // then fails the test.
    if (!shots.isEmpty())
        QVERIFY(form.grab().save(shots + QStringLiteral("/main-first.png")));
    // The window gains 504 pixels in width (1500 - 996) and 345 in height (1050 - 705). The checks
    // below ask how much of that reaches the tree, the plot and the cast list.
    form.resize(1500, 1050);
    // The layout places the children while events are handled. Without this the sizes read next
    // could still be the old ones.
    QApplication::processEvents();
    if (!shots.isEmpty())
        QVERIFY(form.grab().save(shots + QStringLiteral("/main-large.png")));
    // Nearly the whole gain in height, 300 of 345 pixels, must go to the tree. The width is
    // shared: at least 150 pixels for the tree and 200 for the plot leave 154 of the 504 for the
    // layout to spend as it likes.
    QVERIFY2(
        tree->height() >= treeBefore.height() + 300, qPrintable(QString::number(tree->height())));
    QVERIFY(tree->width() >= treeBefore.width() + 150);
    QVERIFY(plot->height() >= plotBefore.height() + 100);
    QVERIFY(plot->width() >= plotBefore.width() + 200);
    QVERIFY(cast->height() >= castBefore.height() + 100);
    // Fields of one line keep their height.
    QCOMPARE(p.find<QLineEdit>(QStringLiteral("Text_Movie_Title"))->height(),
        p.find<QLineEdit>(QStringLiteral("Text_Genre"))->height());

    // Smaller than its minimum the window does not get: every control stays visible.
    form.resize(200, 200);
    QApplication::processEvents();
    // Qt raises a size asked for to the minimum, so 200 x 200 ends at exactly the minimum size.
    QCOMPARE(form.size(), form.minimumSize());
    for (const char *name : { "Command_ADD", "Command_Gallery", "Command_Lend", "Text_LendDate",
             "Combo_Sort", "Command_Config", "Reeldex_Status" }) {
        QWidget *w = p.find(QString::fromLatin1(name));
        QVERIFY2(w->isVisible() && w->width() > 0 && w->height() > 0, name);
        // The controls lie in nested containers, so their own positions cannot be compared with
        // the window. mapTo() turns the top left corner into a place in the window, and the whole
        // rectangle must then lie inside it.
        const QRect inWindow(w->mapTo(&form, QPoint(0, 0)), w->size());
        QVERIFY2(form.rect().contains(inWindow), name);
    }
}

// Runs the program twice in one folder. The first run moves and resizes the window and closes it,
// the second must come up at the same place and size, and the settings file must be the same
// before and after.
void DesktopMainTest::geometryIsRemembered()
{
    Program p;
    // The lambda plays the whole first run and reads the settings file after the close, so that
    // whatever closing writes is part of the comparison.
    const QByteArray settingsBefore = [&] {
        p.start();
        p.form->resize(1200, 820);
        p.form->move(40, 30);
        QApplication::processEvents();
        p.form->close();
        return p.dir.read(QStringLiteral("Reeldex.cfg"));
    }();
    // A closed window keeps its geometry, so the place can still be read here. It must be read
    // before the next start() puts another window into p.form.
    const QRect left = p.form->geometry();

    // A second start of the program finds the window as it was left.
    p.start();
    // 1200 x 820 differs from the start size of 996 x 705, so a window that merely opened with its
    // default size would fail here.
    QCOMPARE(p.form->size(), QSize(1200, 820));
    QCOMPARE(p.form->geometry(), left);
    // The preferences are a file of their own in the configuration folder; Reeldex.cfg keeps
    // exactly its own content.
    QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), settingsBefore);
    QVERIFY(!settingsBefore.contains("geometry"));
    QVERIFY(QFile::exists(p.dir.path(QStringLiteral("config/Reeldex/Reeldex.ini"))));
}

// Three runs: the first leaves the window maximised, the second must come up maximised and goes
// back to normal, the third must come up normal. The last run shows that the stored state is
// replaced and does not stick once set.
void DesktopMainTest::maximisedStateIsRemembered()
{
    Program p;
    p.start();
    p.form->showMaximized();
    // The change of state has to reach the window before the check and before closing stores it.
    QApplication::processEvents();
    QVERIFY(p.form->isMaximized());
    p.form->close();

    p.start();
    QApplication::processEvents();
    QVERIFY(p.form->isMaximized());
    p.form->showNormal();
    p.form->close();

    p.start();
    QVERIFY(!p.form->isMaximized());
}

// The splitter between the tree and the editor: the tree starts at its laid-out width, the
// user can make it wider, and the next start shows it as it was left.
void DesktopMainTest::splitterWidensTheTree()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    // The mouse is used below, so the window must be on screen and laid out before positions are
    // read.
    QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
    auto *splitter = p.find<QSplitter>(QStringLiteral("Splitter_Main"));
    auto *tree = p.find<QListView>(QStringLiteral("MovieList"));
    // The two widths add up to 962, and so do the pairs below. Dragging moves the border between
    // the sides and leaves their sum alone.
    QCOMPARE(splitter->sizes(), QList<int>({ 385, 577 }));
    QCOMPARE(tree->width(), 385);

    // The handle dragged 100 pixels to the right widens the tree as much.
    QSplitterHandle *handle = splitter->handle(1);
    // Presses the middle of the handle, moves in two steps and releases. Each point is kept in
    // splitter coordinates and mapped into the handle again for each event, because the handle
    // moves along with the drag: a point fixed in the handle would mean a different place in the
    // splitter after the first step.
    const auto drag = [&](int by) {
        // Places in the splitter, which stays where it is while the handle moves.
        const QPoint grip = handle->geometry().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFrom(splitter, grip));
        QTest::mouseMove(handle, handle->mapFrom(splitter, grip + QPoint(by / 2, 0)));
        QTest::mouseMove(handle, handle->mapFrom(splitter, grip + QPoint(by, 0)));
        QTest::mouseRelease(
            handle, Qt::LeftButton, {}, handle->mapFrom(splitter, grip + QPoint(by, 0)));
    };
    drag(100);
    // The 100 pixels pass from one side to the other: 385 + 100 = 485 and 577 - 100 = 477.
    QCOMPARE(splitter->sizes(), QList<int>({ 485, 477 }));
    QCOMPARE(tree->width(), 485);
    // Further than the editor's controls allow it does not go; neither side collapses.
    drag(300);
    // From 485 a drag of 300 would reach 785. It stops at 493, where the editor is down to 469
    // pixels.
    QCOMPARE(splitter->sizes(), QList<int>({ 493, 469 }));
    drag(-600);
    // From 493 a drag of -600 would go below zero. The tree stops at 300 pixels instead of folding
    // away.
    QCOMPARE(splitter->sizes(), QList<int>({ 300, 662 }));
    // Back from the limit: 300 + 185 = 485. The width left for the next run is thus neither the
    // start width nor one of the two limits, so finding it again proves that it was stored.
    drag(185);
    QCOMPARE(splitter->sizes(), QList<int>({ 485, 477 }));
    p.form->close();
    QVERIFY(
        readFile(p.dir.path(QStringLiteral("config/Reeldex/Reeldex.ini"))).contains("splitter="));

    p.start();
    // Splitter and tree are looked up again, because the pointers taken above belong to the window
    // of the first run.
    QCOMPARE(p.find<QSplitter>(QStringLiteral("Splitter_Main"))->sizes(), QList<int>({ 485, 477 }));
    QCOMPARE(p.find<QListView>(QStringLiteral("MovieList"))->width(), 485);
}

// An earlier version kept the order in Reeldex.ini and the export destination in
// Reeldex.conf: the first start of this one shows both and keeps them in Reeldex.ini alone.
void DesktopMainTest::preferencesOfAnEarlierVersion()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    const QString folder = p.dir.path(QStringLiteral("config/Reeldex/"));
    // The folder must exist before the two files are written, and that has to happen before
    // start(), which reads them.
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QStringLiteral("Reeldex.ini"), "[MainWindow]\ntreeOrder=title\n");
    writeFile(folder + QStringLiteral("Reeldex.conf"), "[Export]\nDestination=/srv/films.xml\n");
    p.start();
    // The stored word "title" stands for entry 1 of the order box.
    QCOMPARE(p.find<QComboBox>(QStringLiteral("Combo_Sort"))->currentIndex(), 1);
    QCOMPARE(p.tree().first(), QStringLiteral("DivX  Apple Harvest"));
    // The export window is built by hand on the same state and services, just to read its
    // destination box. The list callback can return nothing, since no export is run.
    const Form_Export exportWindow(p.state, p.scripted.services(), [] { return QStringList(); });
    QCOMPARE(exportWindow.findChild<QLineEdit *>(QStringLiteral("Text_Destination"))->text(),
        QStringLiteral("/srv/films.xml"));
    p.form->close();
    // The full list of files is compared, so a Reeldex.conf left behind after the close would fail
    // the test.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("Reeldex.ini") });
    const QByteArray kept = readFile(folder + QStringLiteral("Reeldex.ini"));
    // The order and the destination came from two files, and the geometry is added by this run.
    // All three must now stand in the one file.
    for (const char *value : { "treeOrder=title", "Destination=/srv/films.xml", "geometry=" })
        QVERIFY2(kept.contains(value), value);
}

void DesktopMainTest::sortOrders_data()
{
    // The index in Combo_Sort: 0 is the file order, 1 the title, 2 the support and then the title.
    QTest::addColumn<int>("order");
    // The control clicked after the order is chosen. An empty name means that no filter is used.
    QTest::addColumn<QString>("filterControl");
    QTest::addColumn<QStringList>("expected");

    // An entry is the support, two blanks and the title. Tests that look for a row must use the
    // same two blanks.
    const QStringList fileOrder { "VHS  night Train", "DVD  Zebra Crossing", "DivX  Apple Harvest",
        "DVD  apple harvest", "DVD  Part 10", "DVD  Part 2", "VHS  Night Train" };
    QTest::newRow("file order") << 0 << QString() << fileOrder;
    // Any case; equal titles keep their file order; numbers in titles by their value.
    QTest::newRow("title") << 1 << QString()
                           << QStringList { "DivX  Apple Harvest", "DVD  apple harvest",
                                  "VHS  night Train", "VHS  Night Train", "DVD  Part 2",
                                  "DVD  Part 10", "DVD  Zebra Crossing" };
    // Supports are compared in any case too. By character code "DVD" would come before "DivX",
    // since a capital V sorts before a small i; here DivX comes first.
    QTest::newRow("support then title")
        << 2 << QString()
        << QStringList { "DivX  Apple Harvest", "DVD  apple harvest", "DVD  Part 2", "DVD  Part 10",
               "DVD  Zebra Crossing", "VHS  night Train", "VHS  Night Train" };
    QTest::newRow("title, DVD filter") << 1 << QStringLiteral("Img_Filter_DVD")
                                       << QStringList { "DVD  apple harvest", "DVD  Part 2",
                                              "DVD  Part 10", "DVD  Zebra Crossing" };
    // The search text is "e", typed in sortOrders(). Of the seven titles just the two Harvest ones
    // and "Zebra Crossing" hold that letter.
    QTest::newRow("support then title, title search")
        << 2 << QStringLiteral("Command_Search")
        << QStringList { "DivX  Apple Harvest", "DVD  apple harvest", "DVD  Zebra Crossing" };
    // Title order turns the lent list round: "Night Train" comes before "Part 2", though it stands
    // after it in the file, as the next row shows.
    QTest::newRow("title, lent") << 1 << QStringLiteral("Command_Lend")
                                 << QStringList { "VHS  Night Train", "DVD  Part 2" };
    QTest::newRow("file order, lent")
        << 0 << QStringLiteral("Command_Lend") << QStringList { "DVD  Part 2", "VHS  Night Train" };
}

void DesktopMainTest::sortOrders()
{
    QFETCH(int, order);
    QFETCH(QString, filterControl);
    QFETCH(QStringList, expected);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    auto *combo = p.find<QComboBox>(QStringLiteral("Combo_Sort"));
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(combo->count(), 3);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it itself.
    combo->setCurrentIndex(order);
    emit combo->activated(order);
    if (!filterControl.isEmpty()) {
        // The text is typed for every filter row, but it has an effect just when Command_Search is
        // the control clicked.
        p.type(QStringLiteral("Text_TitleFilter"), QStringLiteral("e"));
        p.click(filterControl);
    }
    QCOMPARE(p.tree(), expected);
    // The rows show the entries in that order, and a click loads the movie clicked.
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    // EntryTextRole holds the bare entry. The displayed text would not do, because the lent list
    // adds the loan to it.
    QCOMPARE(view->model()->index(0, 0).data(MovieTreeModel::EntryTextRole).toString(),
        expected.first());
    // The last row is clicked because in the sorted lists its number differs from its place in the
    // file. A click that mixed up the two would load another movie.
    p.clickTree(expected.last());
    QCOMPARE(p.text(QStringLiteral("Combo_Support")) + QStringLiteral("  ")
            + p.text(QStringLiteral("Text_Movie_Title")),
        expected.last());
    // The catalogue itself keeps its order.
    QCOMPARE(p.catalogue(), sortFixture());
}

void DesktopMainTest::sortOrderIsRememberedAndKeepsSelection()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    // A movie is loaded before the order changes, so that the selection has something to follow.
    p.clickTree(QStringLiteral("DVD  Part 10"));
    auto *combo = p.find<QComboBox>(QStringLiteral("Combo_Sort"));
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    // The movie shown stays selected in its new place, and nothing is asked.
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    QCOMPARE(view->currentIndex().data(MovieTreeModel::EntryTextRole).toString(),
        QStringLiteral("DVD  Part 10"));
    // Current row and selected row are separate states in Qt, so both are checked: a current row
    // alone would not be highlighted.
    QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Part 10"));
    QVERIFY(p.messages().isEmpty());
    // The second run below must find the order that this run leaves behind.
    p.form->close();

    p.start();
    QCOMPARE(p.find<QComboBox>(QStringLiteral("Combo_Sort"))->currentIndex(), 1);
    QCOMPARE(p.tree().first(), QStringLiteral("DivX  Apple Harvest"));
}

void DesktopMainTest::shortcutsRunCommands_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("focus"); // where the cursor is when the key is pressed
    // The control whose tooltip must name the key. It need not be the one that has the focus.
    QTest::addColumn<QString>("tooltipOf");
    QTest::addRow("Ctrl+S in the genre box")
        << QKeySequence(Qt::CTRL | Qt::Key_S) << QStringLiteral("Text_Genre")
        << QStringLiteral("Command_ADD");
    QTest::addRow("Ctrl+O in the tree")
        << QKeySequence(Qt::CTRL | Qt::Key_O) << QStringLiteral("MovieList")
        << QStringLiteral("Command_DBOpen");
    QTest::addRow("Ctrl+F in the plot")
        << QKeySequence(Qt::CTRL | Qt::Key_F) << QStringLiteral("Text_Plot_Outline")
        << QStringLiteral("Text_TitleFilter");
    QTest::addRow("Ctrl+E in the title box")
        << QKeySequence(Qt::CTRL | Qt::Key_E) << QStringLiteral("Text_Movie_Title")
        << QStringLiteral("Command_DBExport");
    QTest::addRow("Ctrl+G in the title box")
        << QKeySequence(Qt::CTRL | Qt::Key_G) << QStringLiteral("Text_Movie_Title")
        << QStringLiteral("Command_QueryIMDb");
}

// Loads a movie, changes it without saving, puts the cursor where the row says and presses the
// key. Then it checks the effect of each of the five keys, those that must not happen included, so
// a key bound to a wrong command fails as well.
void DesktopMainTest::shortcutsRunCommands()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, focus);
    QFETCH(QString, tooltipOf);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    Form_Main &form = p.start();
    // Qt runs shortcuts for the active window, so the test has to wait until this window is
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    p.clickTree(QStringLiteral("DVD  Part 10"));
    // The unsaved genre shows whether a key saved the movie. The text typed into the search box
    // next gives Ctrl+F something to select.
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Drama"));
    p.type(QStringLiteral("Text_TitleFilter"), QStringLiteral("typed"));
    QSignalSpy exports(&form, &Form_Main::exportRequested);
    QSignalSpy queries(&form, &Form_Main::queryImdbRequested);
    QWidget *focused = p.find(focus);
    focused->setFocus();
    QCOMPARE(focusedAfter(&form), focused);

    // The key is written as the platform shows it, since the tooltip is meant for the user.
    QVERIFY(p.find(tooltipOf)->toolTip().contains(key.toString(QKeySequence::NativeText)));
    QTest::keySequence(focused, key);
    QApplication::processEvents();

    // The key without its modifier, which is enough to tell the five rows apart.
    const int k = key[0].key();
    QCOMPARE(exports.size(), k == Qt::Key_E ? 1 : 0);
    QCOMPARE(queries.size(), k == Qt::Key_G ? 1 : 0);
    QCOMPARE(p.scripted.fileDialogs.asked.size(), k == Qt::Key_O ? 1 : 0);
    if (k == Qt::Key_S) {
        // The genre is the eighth field and the title the second. The five empty fields between
        // them make the six bars after "Part 10".
        QVERIFY(p.catalogue().contains("|Part 10||||||Drama|"));
        QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QString());
    } else {
        // The other four keys must leave the change unsaved and the movie in the editor.
        QVERIFY(!p.catalogue().contains("Drama"));
        QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Part 10"));
    }
    if (k == Qt::Key_F) {
        auto *search = p.find<QLineEdit>(QStringLiteral("Text_TitleFilter"));
        QCOMPARE(focusedAfter(&form), search);
        QCOMPARE(search->selectedText(), QStringLiteral("typed"));
    }
    // Nothing is asked, not even for Ctrl+O with an unsaved movie: the dialog has no path to give,
    // and a cancelled choice ends the command before the question about saving.
    QVERIFY(p.messages().isEmpty());
}

void DesktopMainTest::deleteKeyInTreeAsks()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    Form_Main &form = p.start();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    view->setFocus();
    // Nothing chosen: the key does nothing.
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(p.messages().isEmpty());

    p.clickTree(QStringLiteral("DVD  Part 10"));
    // The click loads the movie, and the focus is then put into the tree, because the key is meant
    // to act there.
    view->setFocus();
    p.scripted.messages.answers = { false };
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(p.messages(), QStringList { QStringLiteral("Really delete Part 10 ?") });
    QCOMPARE(p.catalogue(), sortFixture());

    p.scripted.messages.answers = { true };
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(!p.tree().contains(QStringLiteral("DVD  Part 10")));
    // Seven movies less the one deleted.
    QCOMPARE(p.tree().size(), 6);
    QVERIFY(p.find(QStringLiteral("Command_DELETE"))->toolTip().contains(QStringLiteral("Del")));
    // Delete in a text box deletes text, not the movie.
    p.clickTree(QStringLiteral("DVD  Part 2"));
    auto *title = p.find<QLineEdit>(QStringLiteral("Text_Movie_Title"));
    title->setFocus();
    // With the cursor in front of the first letter the key has a letter to remove: "Part 2"
    // becomes "art 2".
    title->setCursorPosition(0);
    QTest::keyClick(title, Qt::Key_Delete);
    QCOMPARE(title->text(), QStringLiteral("art 2"));
    // The two messages are the questions from above. The key pressed in the text box added none.
    QCOMPARE(p.messages().size(), 2);
}

void DesktopMainTest::tabOrderFollowsLayout()
{
    Program p;
    Form_Main &form = p.start();
    // Top to bottom, left column before the editor, the editor before its command bar.
    const QStringList expected { "Img_Filter_DVD", "Img_Filter_None", "Text_TitleFilter",
        "Command_Search_Clear", "Combo_Sort", "MovieList", "Command_DBNew", "Command_Config",
        "Text_Movie_Title", "Text_Original_Title", "Text_Director", "Combo_Support",
        "Combo_Quality", "Text_Lenght", "Combo_Aspect_Ratio", "Text_Tagline", "Text_ActorADD",
        "Text_CharacterADD", "Command_Cast_ADD", "List_Cast", "Text_Plot_Outline", "Text_LendTo",
        "Text_LendDate", "Command_ADD", "Command_Gallery" };
    // The focus chain is a ring through the widgets of the window, those without a name or that
    // take no focus included. The walk starts after the window and ends when it comes back to it.
    QStringList chain;
    QWidget *w = &form;
    do {
        w = w->nextInFocusChain();
        if (!w->objectName().isEmpty() && w->window() == &form)
            chain.append(w->objectName());
    } while (w != &form);
    // Each name must stand further on in the chain than the one before. Other widgets may lie
    // between them. A missing name gives -1, which is not greater than the last place, so it fails
    // too, even for the first name.
    qsizetype last = -1;
    for (const QString &name : expected) {
        const qsizetype at = chain.indexOf(name);
        QVERIFY2(at > last, qPrintable(name));
        last = at;
    }
}

void DesktopMainTest::captionNamesCatalogue()
{
    Program p;
    Form_Main &form = p.start();
    QCOMPARE(form.windowTitle(), QStringLiteral("Movie_Data.db - Reeldex v1.28 (build 71)"));
    p.dir.write(QStringLiteral("Films.db"), sortFixture());
    // The scripted file dialog hands out these paths in place of a user's choice.
    p.scripted.fileDialogs.paths = { p.dir.path(QStringLiteral("Films.db")) };
    p.click(QStringLiteral("Command_DBOpen"));
    // The caption shows the file name without its folder.
    QCOMPARE(form.windowTitle(), QStringLiteral("Films.db - Reeldex v1.28 (build 71)"));
}

void DesktopMainTest::statusLine()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    auto *status = p.find<QLabel>(QStringLiteral("Reeldex_Status"));
    auto *count = p.find<QLabel>(QStringLiteral("Label_MovieCount"));
    QCOMPARE(count->text(), QStringLiteral("7 movies listed"));

    // A changed movie: the tree stays, the status says what was stored, as stored.
    p.clickTree(QStringLiteral("DVD  Zebra Crossing"));
    // The year is no part of what identifies a movie, so this save replaces the record and leaves
    // the tree as it is.
    p.type(QStringLiteral("Text_Year"), QStringLiteral("1961"));
    p.click(QStringLiteral("Command_ADD"));
    QCOMPARE(status->text(), QStringLiteral("Stored: DVD  Zebra Crossing"));
    // A new movie: the tree is rebuilt, and the status still says what was stored.
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("  Night | Train "));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    p.click(QStringLiteral("Label_ADD"));
    // The status shows the title as it went into the file: blanks at both ends removed, and the
    // bar replaced by "!", because the bar separates the fields of a record.
    QCOMPARE(status->text(), QStringLiteral("Stored: DVD  Night ! Train"));
    QCOMPARE(count->text(), QStringLiteral("8 movies listed"));

    p.click(QStringLiteral("Txt_Filter_DivX"));
    // One movie is written without the plural s.
    QCOMPARE(count->text(), QStringLiteral("1 movie listed"));
    p.click(QStringLiteral("Img_Filter_VHS"));
    QCOMPARE(count->text(), QStringLiteral("2 movies listed"));
}

void DesktopMainTest::filterInForceIsShown()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    // Collects the names of the pressed buttons. Comparing the whole list shows both that the
    // right button is down and that no other one is.
    auto checked = [&] {
        QStringList names;
        for (const char *name : { "Img_Filter_DVD", "Img_Filter_VHS", "Img_Filter_DivX",
                 "Img_Filter_None", "Command_Lend" }) {
            if (p.find<QToolButton>(QString::fromLatin1(name))->isChecked())
                names.append(QString::fromLatin1(name));
        }
        return names;
    };
    auto *search = p.find<QLineEdit>(QStringLiteral("Text_TitleFilter"));
    // A title search has no button of its own. It shows in the search box by a bold font and a
    // visible action inside the box.
    auto searchShown
        = [&] { return search->font().bold() && search->actions().first()->isVisible(); };
    QCOMPARE(checked(), QStringList { "Img_Filter_None" });
    QVERIFY(!searchShown());
    p.click(QStringLiteral("Txt_Filter_DVD"));
    // The caption was clicked, but the picture button above it is the one that shows the state.
    QCOMPARE(checked(), QStringList { "Img_Filter_DVD" });
    // Clicking the button in force leaves it in force.
    p.click(QStringLiteral("Img_Filter_DVD"));
    QCOMPARE(checked(), QStringList { "Img_Filter_DVD" });
    p.type(QStringLiteral("Text_TitleFilter"), QStringLiteral("Train"));
    p.click(QStringLiteral("Command_Search"));
    QCOMPARE(checked(), QStringList());
    QVERIFY(searchShown());
    QVERIFY(search->actions().first()->toolTip().contains(QStringLiteral("Train")));
    p.click(QStringLiteral("Command_Lend"));
    QCOMPARE(checked(), QStringList { "Command_Lend" });
    // The lent list replaces the search, so the search box must lose its marks although the text
    // typed is still in it.
    QVERIFY(!searchShown());
    p.click(QStringLiteral("Command_Search_Clear"));
    // Clearing the search goes back to the full list even when the filter in force is the lent
    // list.
    QCOMPARE(checked(), QStringList { "Img_Filter_None" });
    // Opening a catalogue resets the filter, and the buttons say so.
    p.click(QStringLiteral("Img_Filter_VHS"));
    // The catalogue already in use is opened again. That is enough to reset the filter.
    p.scripted.fileDialogs.paths = { p.state.MovieCataloguePath };
    p.click(QStringLiteral("Command_DBOpen"));
    QCOMPARE(checked(), QStringList { "Img_Filter_None" });
}

void DesktopMainTest::lentListShowsLoans()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), sortFixture());
    p.start();
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    // Reads the displayed text of the rows, what the user sees, and not the entry text used
    // elsewhere in these tests.
    auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            rows.append(view->model()->index(r, 0).data().toString());
        return rows;
    };
    QCOMPARE(shown().first(), QStringLiteral("VHS  night Train"));
    p.click(QStringLiteral("Command_Lend"));
    // With a date the loan ends in "since" and the date, without one it ends after the name. The
    // order is that of the file.
    QCOMPARE(shown(),
        QStringList({ QStringLiteral("DVD  Part 2   \u2014  lent to Ann Example since 12/01/2026"),
            QStringLiteral("VHS  Night Train   \u2014  lent to Bob Example") }));
    // The loan is shown, not part of the entry: the movie loads as usual.
    p.clickTree(QStringLiteral("VHS  Night Train"));
    QCOMPARE(p.text(QStringLiteral("Text_LendTo")), QStringLiteral("Bob Example"));
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    p.click(QStringLiteral("Img_Filter_VHS"));
    // "Night Train" is still lent to Bob, but the loan is added in the lent list alone.
    QCOMPARE(shown(), QStringList({ "VHS  night Train", "VHS  Night Train" }));
}

// The macro makes the application object and runs the slots. The moc file is included after it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(DesktopMainTest)
#include "tst_desktopmain.moc"
