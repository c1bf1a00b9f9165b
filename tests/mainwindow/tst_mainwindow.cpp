// End-to-end tests of the main window: the program is built in a temporary program folder
// with scripted services, driven by clicking its controls by name, and judged by the files
// on disk, the tree, the controls and the messages shown.

#include "MainWindowHarness.h"

#include "divx/gui/Form_DivX.h"
#include "engine/RecordRules.h"
#include "support/WindowChecks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <functional>

namespace {

// The messages are compared word for word, so the question is kept in one place for the many tests
// that expect it.
const QString SaveQuestion
    = QStringLiteral("Some data has been modified, do you want to save them?");

// Three movies that differ in what they carry: the first has a cast of two and a plot with a
// stored line break, the second has DivX fields and a loan, the third just support and title.
// Tests split this text into lines and count on this order, so a movie added or moved here changes
// what lines[0] to lines[2] mean.
QByteArray threeMovies()
{
    return movieLine(QStringLiteral("DVD"), QStringLiteral("Night Train"),
               { { MovieField::Director, QStringLiteral("Ann Example") },
                   { MovieField::Genre, QStringLiteral("Drama") },
                   { MovieField::Cast, QStringLiteral("Bob Example [Max]\\Cid Example") },
                   { MovieField::PlotOutline, QStringLiteral("One<BR>Two") } })
        + movieLine(QStringLiteral("DivX"), QStringLiteral("Harbour Lights"),
            { { MovieField::FileName, QStringLiteral("Harbour_#.avi") },
                { MovieField::TotalCd, QStringLiteral("2") },
                { MovieField::LendTo, QStringLiteral("Dora") },
                { MovieField::LendDate, QStringLiteral("1 May") } })
        + movieLine(QStringLiteral("VHS"), QStringLiteral("Quiet Valley"));
}

// A message service whose answer to a question is given by a callback, so a test can act
// while the question is on screen.
class CallbackMessages final : public MessageService
{
public:
    // Gives the answer to a question and may act on the window before it returns. Left empty,
    // questions are answered with false.
    std::function<bool(const QString &)> onQuestion;
    // The texts in the order they came, plain messages as well as questions.
    QStringList shown;
    bool ShowMessage(const QString &text, QChar kind) override
    {
        // The text is recorded before the callback runs, so messages shown from within the
        // callback come after the question that caused them.
        shown.append(text);
        // The callback is tested before it is called, because calling an empty std::function
        // throws an exception. A message that is no question returns false.
        return kind == u'Q' && onQuestion ? onQuestion(text) : false;
    }
};

} // namespace

// The tests share no state: each has its own Program with its own folder. Files that must be there
// at start-up are written before p.start(), answers and paths are laid ready before the click that
// uses them, and the files, controls and flags are read afterwards.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startupWithoutFiles();
    void startupWithFilesAndMissingLastCatalogue();
    void blurayAndUhdHaveIcons();
    void startupReportsUnpreparableCatalogue();
    void startupBackupHoldsTheStartContent();

    void addStoresAssembledRecord();
    void addRefusesWithoutTitleOrSupport_data();
    void addRefusesWithoutTitleOrSupport();
    void modifyReplacesInPlaceWithoutRebuild();
    void keyChangeAddsSecondRecord();
    void clearCancelOffersToSave_data();
    void clearCancelOffersToSave();
    void changeHandlersMarkModified_data();
    void changeHandlersMarkModified();
    void loadFillsEveryFieldAndClearsFlags();
    void treeClickOffersToSaveFirst();
    void deleteMovie_data();
    void deleteMovie();
    void deleteRefusesWithoutTitleOrSupport();
    void deleteOfEditedMovieCanStoreItAgain();
    void deleteUsesTheMovieShownWhenAsked();
    void deleteWithSeparatorInTitleTouchesNoOtherRecord();
    void divxButtonFollowsSupport_data();
    void divxButtonFollowsSupport();
    void divxFieldsAreStoredWithTheMovie();

    void castAddAndModify();
    void castRefusalsAndRemove();
    void castEnterInEntryBoxAdds();
    void clearEmptiesTheCastBoxes();
    void fullRecordIsStoredUnchanged();
    void oversizedFieldIsRefusedAtTheEditor();

    void filters_data();
    void filters();
    void filterSurvivesRebuild();

    void newCatalogue_data();
    void newCatalogue();
    void newCatalogueOverwrite_data();
    void newCatalogueOverwrite();
    void openCatalogue();
    void openCatalogueRefusals();
    void catalogueCommandsEmptyTheEditor_data();
    void catalogueCommandsEmptyTheEditor();
    void catalogueCommandsRefuseProgramFiles_data();
    void catalogueCommandsRefuseProgramFiles();
    void openCatalogueAsksBeforeShrunkBackup_data();
    void openCatalogueAsksBeforeShrunkBackup();
    void saveQuestionDismissedCancelsTheAction_data();
    void saveQuestionDismissedCancelsTheAction();
    void newCatalogueThatCannotBeCreated();
    void catalogueSwitchReportsUnwritableSettings();
    void engineStatusReachesStatusLabel();

    void writeFailureKeepsEditor_data();
    void writeFailureKeepsEditor();
    void clearCancelWithFailedSaveKeepsEditor();
    void closeOffersToSave_data();
    void closeOffersToSave();
    void closeWithFailedSaveStaysOpen();

    void configDialogNormalises_data();
    void configDialogNormalises();
    void configKeepsStoredTimeout_data();
    void configKeepsStoredTimeout();
    void configCancelStoresNothing();
    void configUnwritableSettingsIsReported();

    void shortcutsWorkFromEveryBox_data();
    void shortcutsWorkFromEveryBox();
    void laterCommandsEmitSignals_data();
    void laterCommandsEmitSignals();
    void siteLinkOpensAddress();
    void screenshotWithLoadedMovie();
};

// First run in an empty folder: both catalogues are created empty, no message appears and the
// window stands in the middle of the screen.
void MainWindowTest::startupWithoutFiles()
{
    Program p;
    Form_Main &form = p.start();
    QCOMPARE(form.windowTitle(), QStringLiteral("Movie_Data.db - Reeldex v1.28 (build 71)"));
    QCOMPARE(form.size(), QSize(996, 705));
    QVERIFY(QFile::exists(p.dir.path(QStringLiteral("Movie_Data.db"))));
    QVERIFY(QFile::exists(p.dir.path(QStringLiteral("Cast_Data.db"))));
    // The new catalogue is an empty file, with no heading line in it.
    QCOMPARE(p.dir.read(QStringLiteral("Movie_Data.db")), QByteArray());
    // A catalogue that was just created has nothing worth copying, so no backup is written.
    QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Movie_Data.db.bak"))));
    QVERIFY(p.tree().isEmpty());
    QVERIFY(!p.state.MovieModified);
    // The random numbers are seeded exactly once in a start.
    QCOMPARE(p.scripted.random.seeds.size(), 1);
    QVERIFY(p.messages().isEmpty());
    // Each key ends with a bar, the last one too. The spelling counts, since a support written in
    // another case gets no icon.
    QCOMPARE(p.state.SupportImageKeys, QStringLiteral("VHS|DVD|DivX|VCD|SVCD|LD|Blu-ray|4K UHD|"));
    // Centred on the scripted 1280 x 1024 screen.
    QCOMPARE(form.pos(), QPoint((1280 - 996) / 2, (1024 - 705) / 2));
}

void MainWindowTest::startupWithFilesAndMissingLastCatalogue()
{
    Program p;
    // Two movies are added for the icons: "LD", which is a key, and "dvd", which is one in another
    // case. They become rows 3 and 4.
    const QByteArray movies = threeMovies()
        + movieLine(QStringLiteral("LD"), QStringLiteral("Laser"))
        + movieLine(QStringLiteral("dvd"), QStringLiteral("Lower"));
    p.dir.write(QStringLiteral("Movie_Data.db"), movies);
    p.dir.write(QStringLiteral("Cast_Data.db"), "Ann Example||||\r\n");
    // The settings name a catalogue that does not exist. The program must fall back to
    // Movie_Data.db in its own folder and, as checked below, must not create the missing file.
    p.dir.write(QStringLiteral("Reeldex.cfg"),
        "LASTDB:" + p.dir.path(QStringLiteral("gone.db")).toUtf8() + "\r\n");
    p.start();
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Movie_Data.db")));
    QCOMPARE(p.tree(),
        (QStringList { QStringLiteral("DVD  Night Train"), QStringLiteral("DivX  Harbour Lights"),
            QStringLiteral("VHS  Quiet Valley"), QStringLiteral("LD  Laser"),
            QStringLiteral("dvd  Lower") }));
    // Both catalogues had content at the start, so each gets a backup that is the same byte for
    // byte.
    QCOMPARE(p.dir.read(QStringLiteral("Movie_Data.db.bak")), movies);
    QCOMPARE(p.dir.read(QStringLiteral("Cast_Data.db.bak")), QByteArray("Ann Example||||\r\n"));
    QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("gone.db"))));

    // Icons come from the six support keys only, exactly as written.
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    // The icon is what the model gives for the decoration of a row, so it is read there and not
    // from the screen.
    auto icon = [&](int row) { return view->model()->index(row, 0).data(Qt::DecorationRole); };
    QVERIFY(!icon(3).value<QIcon>().isNull());
    QVERIFY(!icon(0).value<QIcon>().isNull());
    // "dvd" has no icon of its own: a blank one keeps its row as high as the others.
    const QImage blank = icon(4).value<QIcon>().pixmap(QSize(20, 20)).toImage();
    QCOMPARE(blank.size(), QSize(20, 20));
    // An alpha of 0 in the middle of the picture means that nothing is drawn there, though the
    // picture has the full size.
    QCOMPARE(blank.pixelColor(10, 10).alpha(), 0);
}

// Blu-ray and 4K UHD are media of their own: each has its own icon in the tree and in the
// support list; "BD" typed by hand has none and stays as typed.
void MainWindowTest::blurayAndUhdHaveIcons()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"),
        movieLine(QStringLiteral("DVD"), QStringLiteral("A"))
            + movieLine(QStringLiteral("Blu-ray"), QStringLiteral("B"))
            + movieLine(QStringLiteral("4K UHD"), QStringLiteral("C"))
            + movieLine(QStringLiteral("BD"), QStringLiteral("D")));
    p.start();
    QCOMPARE(p.tree(),
        (QStringList { QStringLiteral("DVD  A"), QStringLiteral("Blu-ray  B"),
            QStringLiteral("4K UHD  C"), QStringLiteral("BD  D") }));
    auto *view = p.find<QListView>(QStringLiteral("MovieList"));
    // The icons are turned into pictures of one size and one pixel format, so that comparing two
    // of them compares what is drawn.
    auto image = [&](int row) {
        return view->model()
            ->index(row, 0)
            .data(Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(QSize(20, 20))
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    };
    const QImage dvd = image(0), bluray = image(1), uhd = image(2), typed = image(3);
    // An alpha of 255 in the middle is a solid picture, 0 is the blank one given to the unknown
    // support "BD".
    QCOMPARE(bluray.pixelColor(10, 10).alpha(), 255);
    QCOMPARE(uhd.pixelColor(10, 10).alpha(), 255);
    // All three pairs are compared, so two supports that share one picture are noticed.
    QVERIFY(bluray != dvd && uhd != dvd && bluray != uhd);
    QCOMPARE(typed.pixelColor(10, 10).alpha(), 0);

    auto *support = p.find<QComboBox>(QStringLiteral("Combo_Support"));
    // findText() returns -1 for a text that is not in the list.
    QVERIFY(support->findText(QStringLiteral("Blu-ray")) >= 0);
    QVERIFY(support->findText(QStringLiteral("4K UHD")) >= 0);
}

void MainWindowTest::startupReportsUnpreparableCatalogue()
{
    Program p;
    // A folder where the catalogue should be: it can be neither read nor created.
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("Movie_Data.db")));
    // start() has to come back although the catalogue is of no use. The test goes on with the
    // window it made.
    p.start();
    // Preparing and listing both report the file; the program still comes up.
    QVERIFY(!p.messages().isEmpty());
    // The number of messages is left open, but each one must name the file it is about.
    for (const QString &message : p.messages())
        QVERIFY2(
            message.contains(p.dir.path(QStringLiteral("Movie_Data.db"))), qPrintable(message));
    QVERIFY(p.form->isVisible());
    QVERIFY(p.tree().isEmpty());
}

// The backups are copied while the window comes up: they hold what the catalogues held at
// start-up even when a change replaces the catalogue at once, and a backup that cannot be
// written is reported once it is known.
void MainWindowTest::startupBackupHoldsTheStartContent()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.dir.write(QStringLiteral("Cast_Data.db"), "Ann Example||||\r\n");
    // A folder that bears the name of the backup makes writing that file fail, while the backup of
    // the movies can still be written.
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("Cast_Data.db.bak")));
    // The window is built here by hand and not by p.start(), because the test has to act between
    // start() and the end of the copying.
    p.state.programFolder = p.dir.folder();
    p.form = std::make_unique<Form_Main>(p.state, p.db, p.scripted.services());
    p.form->start();
    // The record goes straight into the file through the engine, right after the start and before
    // the copy is waited for. "0,1" names the fields that identify a movie: field 0 is the support
    // and field 1 the title.
    QVERIFY(p.db.Add(p.state.MovieCataloguePath, QStringLiteral("LD|Added"), QStringLiteral("0,1"))
                .ok());
    // Waits until the copies are done, which also brings out the message about the one that
    // failed.
    p.form->waitForBackup();
    // The backup must not contain the record added above, even if that was written while the copy
    // was still under way.
    QCOMPARE(p.dir.read(QStringLiteral("Movie_Data.db.bak")), threeMovies());
    QCOMPARE(p.messages().size(), 1);
    QVERIFY2(p.messages().first().contains(p.dir.path(QStringLiteral("Cast_Data.db.bak"))),
        qPrintable(p.messages().first()));
    // The record was added behind the window's back, so the tree still lists the three movies read
    // at the start.
    QCOMPARE(p.tree().size(), 3);
    // The report is made once: the queued notice of the finished copy finds nothing left.
    QCoreApplication::processEvents();
    QCOMPARE(p.messages().size(), 1);
}

// Follows one movie from the boxes to the file. The typed texts hold the characters that have a
// meaning in a record (bar, line break, square brackets), and the stored line shows what becomes
// of each.
void MainWindowTest::addStoresAssembledRecord()
{
    Program p;
    p.start();
    // A reset of the model means that the tree was built anew. Storing a new movie must cause
    // exactly one.
    QSignalSpy resets(
        p.find<QListView>(QStringLiteral("MovieList"))->model(), &QAbstractItemModel::modelReset);
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("  Night Train  "));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    p.type(QStringLiteral("Text_Director"), QStringLiteral("Ann | Example"));
    p.type(QStringLiteral("Text_Plot_Outline"), QStringLiteral("One\nTwo\nThree"));
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Bob Example"));
    // Square brackets enclose the character in a cast entry, so those typed by the user are turned
    // into round ones: "Max [young]" is stored as [Max (young)].
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Max [young]"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    // No character is typed for this actor, so the entry is the bare name without brackets.
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Cid Example"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    p.type(QStringLiteral("Text_LendTo"), QStringLiteral("Dora"));
    QVERIFY(p.state.MovieModified);
    // Title and support together identify a movie. Typing in them sets this second flag, which
    // decides whether the save has to rebuild the tree.
    QVERIFY(p.state.MovieKeyChanged);

    p.click(QStringLiteral("Label_ADD"));
    // The blanks around the title are gone, the bar became "!", the line breaks became <BR> and
    // the two cast entries are joined by a backslash.
    QCOMPARE(p.catalogue(),
        movieLine(QStringLiteral("DVD"), QStringLiteral("Night Train"),
            { { MovieField::Director, QStringLiteral("Ann ! Example") },
                { MovieField::Cast, QStringLiteral("Bob Example [Max (young)]\\Cid Example") },
                { MovieField::PlotOutline, QStringLiteral("One<BR>Two<BR>Three") },
                { MovieField::LendTo, QStringLiteral("Dora") } }));
    QCOMPARE(p.tree(), QStringList { QStringLiteral("DVD  Night Train") });
    QCOMPARE(resets.size(), 1);
    // The editor is emptied and clean.
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QString());
    QCOMPARE(p.text(QStringLiteral("Combo_Support")), QString());
    QVERIFY(p.castRows().isEmpty());
    QVERIFY(!p.state.MovieModified);
    QVERIFY(!p.state.MovieKeyChanged);
    QVERIFY(p.messages().isEmpty());
    // The wait cursor set during the save must be taken back, or it would stay over the whole
    // program.
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void MainWindowTest::addRefusesWithoutTitleOrSupport_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("support");
    QTest::addColumn<QString>("message");
    QTest::newRow("no title") << QString() << QStringLiteral("DVD")
                              << QStringLiteral("Insert the Movie Title!");
    // A title made of blanks counts as missing, because the check looks at the trimmed text.
    QTest::newRow("blank title") << QStringLiteral("   ") << QStringLiteral("DVD")
                                 << QStringLiteral("Insert the Movie Title!");
    // The title is present here, so the second check is the one that speaks.
    QTest::newRow("blank support") << QStringLiteral("Night Train") << QStringLiteral("  ")
                                   << QStringLiteral("Insert the Support!");
}

void MainWindowTest::addRefusesWithoutTitleOrSupport()
{
    QFETCH(QString, title);
    QFETCH(QString, support);
    QFETCH(QString, message);
    Program p;
    p.start();
    p.type(QStringLiteral("Text_Movie_Title"), title);
    p.type(QStringLiteral("Combo_Support"), support);
    // One more filled box shows that the refusal leaves the rest of the editor alone.
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Drama"));
    p.click(QStringLiteral("Command_ADD"));
    QCOMPARE(p.messages(), QStringList { message });
    // The refusal comes before anything is written.
    QCOMPARE(p.catalogue(), QByteArray());
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Drama"));
    // The movie still counts as unsaved, so leaving it later asks again.
    QVERIFY(p.state.MovieModified);
}

void MainWindowTest::modifyReplacesInPlaceWithoutRebuild()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("DivX  Harbour Lights"));
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Harbour Lights"));
    // Counting starts after the movie is loaded, so the resets of the start-up are left out.
    QSignalSpy resets(
        p.find<QListView>(QStringLiteral("MovieList"))->model(), &QAbstractItemModel::modelReset);
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Comedy"));
    p.click(QStringLiteral("Command_ADD"));
    const QList<QByteArray> lines = p.catalogue().split('\n');
    QCOMPARE(lines.size(), 4); // three lines and the empty rest after the last line end
    // The record keeps its place as the second line. The genre is the eighth field, after five
    // empty ones.
    QVERIFY(lines[1].startsWith("DivX|Harbour Lights||||||Comedy|"));
    // The file name, the number of CDs and the loan were not touched by the user. They must come
    // back from the loaded controls, or the save would lose them.
    QVERIFY(lines[1].contains("Harbour_#.avi||2|||Dora|1 May"));
    const QList<QByteArray> before = threeMovies().split('\n');
    QCOMPARE(lines[0], before[0]);
    QCOMPARE(lines[2], before[2]);
    // Support and title are the same as before, so the tree needs no rebuild.
    QCOMPARE(resets.size(), 0);
}

// Changing the title of a loaded movie and saving does not rename the record: the movie is stored
// as a second one and the first remains.
void MainWindowTest::keyChangeAddsSecondRecord()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Quiet Valley II"));
    p.click(QStringLiteral("Command_ADD"));
    // The three old lines are unchanged and the new record stands at the end of the file.
    QCOMPARE(p.catalogue(),
        threeMovies() + movieLine(QStringLiteral("VHS"), QStringLiteral("Quiet Valley II")));
    QCOMPARE(p.tree().size(), 4);
    QCOMPARE(p.tree().last(), QStringLiteral("VHS  Quiet Valley II"));
}

void MainWindowTest::clearCancelOffersToSave_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    // Whether the movie is stored and whether the editor is emptied are separate results: No
    // empties without storing, and a refused save does neither.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("emptied");
    QTest::newRow("yes saves") << QStringLiteral("Night Train") << true
                               << QStringList { SaveQuestion } << true << true;
    QTest::newRow("no discards") << QStringLiteral("Night Train") << false
                                 << QStringList { SaveQuestion } << false << true;
    // The save the user asked for is refused: the movie stays on screen, still modified.
    QTest::newRow("yes without title")
        << QString() << true
        << QStringList { SaveQuestion, QStringLiteral("Insert the Movie Title!") } << false
        << false;
}

void MainWindowTest::clearCancelOffersToSave()
{
    QFETCH(QString, title);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(bool, stored);
    QFETCH(bool, emptied);
    Program p;
    p.start();
    p.type(QStringLiteral("Text_Movie_Title"), title);
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    // The answer must be laid ready before the click, since the question is asked and answered
    // during it.
    p.scripted.messages.answers = { answer };
    p.click(QStringLiteral("Label_CLEAR"));
    QCOMPARE(p.messages(), messages);
    // The record holds just the support and the title, since nothing else was typed.
    QCOMPARE(p.catalogue(), stored ? movieLine(QStringLiteral("DVD"), title) : QByteArray());
    QCOMPARE(p.text(QStringLiteral("Combo_Support")), emptied ? QString() : QStringLiteral("DVD"));
    // The flag goes with the editor: emptied means nothing unsaved, kept means still unsaved.
    QCOMPARE(p.state.MovieModified, !emptied);
    if (!emptied)
        return;
    // A clean editor asks nothing.
    p.click(QStringLiteral("Command_CLEAR"));
    // The list is the same as before the second click, so no question was added.
    QCOMPARE(p.messages(), messages);
}

void MainWindowTest::changeHandlersMarkModified_data()
{
    QTest::addColumn<QString>("control");
    // True for the title and the support alone, the two fields that identify a movie.
    QTest::addColumn<bool>("keyChanged");
    QTest::newRow("title") << QStringLiteral("Text_Movie_Title") << true;
    QTest::newRow("support") << QStringLiteral("Combo_Support") << true;
    QTest::newRow("quality") << QStringLiteral("Combo_Quality") << false;
    QTest::newRow("rating") << QStringLiteral("Combo_Rating") << false;
    QTest::newRow("plot") << QStringLiteral("Text_Plot_Outline") << false;
    QTest::newRow("mpaa") << QStringLiteral("Text_MPAA") << false;
    QTest::newRow("loan") << QStringLiteral("Text_LendTo") << false;
    QTest::newRow("loan date") << QStringLiteral("Text_LendDate") << false;
}

void MainWindowTest::changeHandlersMarkModified()
{
    QFETCH(QString, control);
    QFETCH(bool, keyChanged);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("DVD  Night Train"));
    // Loading fills the same controls as typing does and must not count as a change. Were the flag
    // already set here, the check after typing would prove nothing.
    QVERIFY(!p.state.MovieModified);
    // The one text serves boxes and combo boxes alike. It differs from the loaded value in each of
    // the controls tried.
    p.type(control, QStringLiteral("9"));
    QVERIFY(p.state.MovieModified);
    QCOMPARE(p.state.MovieKeyChanged, keyChanged);
    // The user who changed only this expects the question.
    p.click(QStringLiteral("Command_CLEAR"));
    QCOMPARE(p.messages(), QStringList { SaveQuestion });
}

void MainWindowTest::loadFillsEveryFieldAndClearsFlags()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    Form_Main &form = p.start();
    // The second argument tells which fields the text is compared with: "1" is the title alone,
    // "0,1" further down is support and title joined by a bar.
    QVERIFY(form.MovieSearch(QStringLiteral("Harbour Lights"), QStringLiteral("1")));
    // Every control of the editor and of the DivX window, by name, with the stored value.
    const QList<QPair<QString, QString>> shown = {
        { QStringLiteral("Text_Movie_Title"), QStringLiteral("Harbour Lights") },
        { QStringLiteral("Combo_Support"), QStringLiteral("DivX") },
        { QStringLiteral("Text_Original_Title"), QString() },
        { QStringLiteral("Text_Director"), QString() },
        { QStringLiteral("Combo_Quality"), QString() },
        { QStringLiteral("Text_Lenght"), QString() },
        { QStringLiteral("Combo_Aspect_Ratio"), QString() },
        { QStringLiteral("Text_Genre"), QString() },
        { QStringLiteral("Text_Original_Language"), QString() },
        { QStringLiteral("Text_Year"), QString() },
        { QStringLiteral("Combo_Rating"), QString() },
        { QStringLiteral("Text_Tagline"), QString() },
        { QStringLiteral("Text_Plot_Outline"), QString() },
        { QStringLiteral("Text_Country"), QString() },
        { QStringLiteral("Text_Color"), QString() },
        { QStringLiteral("Text_Sound"), QString() },
        { QStringLiteral("Text_Original_Sound"), QString() },
        { QStringLiteral("Text_MPAA"), QString() },
        { QStringLiteral("Text_File_Name"), QStringLiteral("Harbour_#.avi") },
        { QStringLiteral("Text_CD_Label"), QString() },
        { QStringLiteral("Combo_Total_CD"), QStringLiteral("2") },
        { QStringLiteral("Text_Bitrate"), QString() },
        { QStringLiteral("Text_Audio"), QString() },
        { QStringLiteral("Text_LendTo"), QStringLiteral("Dora") },
        { QStringLiteral("Text_LendDate"), QStringLiteral("1 May") },
    };
    // On a difference the message gives the name of the control and the text found in it, because
    // the loop alone would not tell which one failed.
    for (const auto &[name, value] : shown)
        QVERIFY2(p.text(name) == value, qPrintable(name + u'=' + p.text(name)));
    QVERIFY(p.castRows().isEmpty());
    QVERIFY(!p.state.MovieModified);
    QVERIFY(!p.state.MovieKeyChanged);
    QVERIFY(!p.find(QStringLiteral("Command_DivX"))->isHidden());
    // A DivX movie makes the button appear, but loading it does not open the window with the DivX
    // fields.
    QVERIFY(!form.divxWindow()->isVisible());

    // The second movie has no DivX fields. Loading it has to empty those the first one left, or
    // they would be stored with the wrong movie.
    QVERIFY(form.MovieSearch(QStringLiteral("DVD|Night Train"), QStringLiteral("0,1")));
    // The backslash of the record separates the rows of the cast list.
    QCOMPARE(p.castRows(),
        (QStringList { QStringLiteral("Bob Example [Max]"), QStringLiteral("Cid Example") }));
    // The stored <BR> becomes a line break again.
    QCOMPARE(p.text(QStringLiteral("Text_Plot_Outline")), QStringLiteral("One\nTwo"));
    QCOMPARE(form.divxWindow()->fieldText(MovieField::FileName), QString());

    // Not found: nothing changes.
    QVERIFY(!form.MovieSearch(QStringLiteral("night train"), QStringLiteral("1")));
    // The titles differ in case, so the search finds nothing, and the movie loaded before stays as
    // it is.
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
}

void MainWindowTest::treeClickOffersToSaveFirst()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Changed"));
    // The answer No drops the changed genre and lets the click go on.
    p.scripted.messages.answers = { false };
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    QCOMPARE(p.messages(), QStringList { SaveQuestion });
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Quiet Valley"));
    // The box is empty, not "Changed": nothing of the dropped movie is carried into the next one.
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QString());
    QCOMPARE(p.catalogue(), threeMovies());

    // Yes with a changed title stores it (rebuilding the tree) and still loads the clicked entry.
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Renamed"));
    p.scripted.messages.answers = { true };
    p.clickTree(QStringLiteral("DVD  Night Train"));
    // Saving the new title rebuilds the tree in the middle of the click. The movie that was
    // clicked must still be the one loaded, so the click cannot depend on a row that was valid
    // before the rebuild.
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // "Renamed" was typed over the title of a VHS movie, so it is stored as a new record with that
    // support.
    QVERIFY(p.tree().contains(QStringLiteral("VHS  Renamed")));
}

// The picture and the caption below it must both start the command, so each has a row with Yes.
// One row with No is enough.
void MainWindowTest::deleteMovie_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("answer");
    QTest::newRow("picture, yes") << QStringLiteral("Command_DELETE") << true;
    QTest::newRow("caption, yes") << QStringLiteral("Label_DELETE") << true;
    QTest::newRow("no") << QStringLiteral("Command_DELETE") << false;
}

void MainWindowTest::deleteMovie()
{
    QFETCH(QString, control);
    QFETCH(bool, answer);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("DivX  Harbour Lights"));
    p.scripted.messages.answers = { answer };
    p.click(control);
    QCOMPARE(p.messages(), QStringList { QStringLiteral("Really delete Harbour Lights ?") });
    const QList<QByteArray> lines = threeMovies().split('\n');
    // Splitting takes away the "\n" and leaves the "\r" at the end of each line. Adding "\n" again
    // gives the bytes of the file without the second record.
    QCOMPARE(p.catalogue(), answer ? lines[0] + '\n' + lines[2] + '\n' : threeMovies());
    QCOMPARE(p.tree().size(), answer ? 2 : 3);
    // After the deletion the editor is empty. After No the movie is still shown.
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")),
        answer ? QString() : QStringLiteral("Harbour Lights"));
}

void MainWindowTest::deleteRefusesWithoutTitleOrSupport()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    // Just the title is typed. A support is needed as well, since the two together name the
    // record.
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Night Train"));
    p.click(QStringLiteral("Command_DELETE"));
    QCOMPARE(p.messages(),
        QStringList {
            QStringLiteral("Cannot delete: the Movie Title and Support must be present!") });
    // Delete does not trim: a title of blanks goes on to the question.
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("   "));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    p.click(QStringLiteral("Command_DELETE"));
    // The three typed blanks stand between the blank after "delete" and the one before the
    // question mark, which makes five in a row.
    QCOMPARE(p.messages().last(), QStringLiteral("Really delete     ?"));
    QCOMPARE(p.catalogue(), threeMovies());
}

void MainWindowTest::deleteOfEditedMovieCanStoreItAgain()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Western"));
    // The first Yes deletes the movie. The second answers the question about the unsaved genre,
    // which comes up because the editor is about to be emptied, and so stores the movie again.
    p.scripted.messages.answers = { true, true };
    p.click(QStringLiteral("Command_DELETE"));
    QCOMPARE(p.messages(),
        (QStringList { QStringLiteral("Really delete Quiet Valley ?"), SaveQuestion }));
    const QList<QByteArray> lines = threeMovies().split('\n');
    // The stored record carries the changed genre and stands after the two others, as a newly
    // added movie does.
    QCOMPARE(p.catalogue(),
        lines[0] + '\n' + lines[1] + '\n'
            + movieLine(QStringLiteral("VHS"), QStringLiteral("Quiet Valley"),
                { { MovieField::Genre, QStringLiteral("Western") } }));
}

void MainWindowTest::deleteUsesTheMovieShownWhenAsked()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    CallbackMessages messages;
    // Just the message service is replaced. The file dialogs and the other services stay the
    // scripted ones.
    Services services = p.scripted.services();
    services.messages = &messages;
    // The window is built by hand because it must be given the changed services.
    p.state.programFolder = p.dir.folder();
    p.form = std::make_unique<Form_Main>(p.state, p.db, services);
    p.form->start();
    p.form->waitForBackup();
    p.form->MovieSearch(QStringLiteral("DVD|Night Train"), QStringLiteral("0,1"));
    // While the question is on screen another movie gets into the editor; Yes still deletes
    // the movie the question named.
    messages.onQuestion = [&](const QString &) {
        // Runs while the delete command waits for its answer. The command must therefore remember
        // support and title from before the question and not read them from the controls
        // afterwards.
        p.form->MovieSearch(QStringLiteral("VHS|Quiet Valley"), QStringLiteral("0,1"));
        return true;
    };
    p.click(QStringLiteral("Command_DELETE"));
    // The question named Night Train, and no second question followed for the movie that came in
    // meanwhile.
    QCOMPARE(messages.shown, QStringList { QStringLiteral("Really delete Night Train ?") });
    const QList<QByteArray> lines = threeMovies().split('\n');
    // The first line is gone. Quiet Valley, which was in the editor when the answer came, is still
    // there.
    QCOMPARE(p.catalogue(), lines[1] + '\n' + lines[2] + '\n');
}

void MainWindowTest::deleteWithSeparatorInTitleTouchesNoOtherRecord()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    // Joined with the support as it stands, this title gives "DVD|Night Train|Sequel", whose first
    // two fields are those of a movie in the catalogue. That movie must not be taken for the one
    // meant.
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Night Train|Sequel"));
    // Yes to the deletion, then No for a question about saving the typed movie, so that nothing is
    // stored either.
    p.scripted.messages.answers = { true, false };
    p.click(QStringLiteral("Command_DELETE"));
    QCOMPARE(p.catalogue(), threeMovies());
}

void MainWindowTest::divxButtonFollowsSupport_data()
{
    QTest::addColumn<QString>("support");
    QTest::addColumn<bool>("visible");
    QTest::newRow("DivX") << QStringLiteral("DivX") << true;
    QTest::newRow("DVD") << QStringLiteral("DVD") << false;
    // The button goes by the exact spelling "DivX", unlike the DivX filter, which takes any case.
    QTest::newRow("lower case") << QStringLiteral("divx") << false;
    QTest::newRow("empty") << QString() << false;
}

void MainWindowTest::divxButtonFollowsSupport()
{
    QFETCH(QString, support);
    QFETCH(bool, visible);
    Program p;
    p.start();
    auto *button = p.find(QStringLiteral("Command_DivX"));
    // isHidden() tells whether the button itself was hidden, whether or not the window around it
    // is on screen.
    QVERIFY(button->isHidden());
    // DivX comes first so that the button appears. The rows with another support then show that it
    // goes away again, and not just that it was never there.
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DivX"));
    p.type(QStringLiteral("Combo_Support"), support);
    QCOMPARE(!button->isHidden(), visible);
    // Choosing from the list works like typing.
    auto *combo = p.find<QComboBox>(QStringLiteral("Combo_Support"));
    combo->setCurrentIndex(combo->findText(QStringLiteral("DivX")));
    QVERIFY(!button->isHidden());
}

void MainWindowTest::divxFieldsAreStoredWithTheMovie()
{
    Program p;
    p.start();
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Harbour Lights"));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DivX"));
    p.click(QStringLiteral("Command_DivX"));
    Form_DivX *divx = p.form->divxWindow();
    QVERIFY(divx->isVisible());
    // Typing the title and the support already set the flag. It is cleared so that the next check
    // shows the DivX box setting it.
    p.state.MovieModified = false;
    divx->findChild<QLineEdit *>(QStringLiteral("Text_File_Name"))
        ->setText(QStringLiteral("Harbour_#.avi"));
    QVERIFY(p.state.MovieModified);
    auto *cds = divx->findChild<QComboBox *>(QStringLiteral("Combo_Total_CD"));
    cds->setCurrentIndex(cds->findText(QStringLiteral("2")));
    // OK closes the DivX window but writes nothing. Its fields go into the file with the movie,
    // when the main window saves it.
    QTest::mouseClick(divx->findChild<QWidget *>(QStringLiteral("Label_OK")), Qt::LeftButton);
    QVERIFY(!divx->isVisible());
    p.click(QStringLiteral("Command_ADD"));
    // The fields of the second window and those of the editor end up in one record.
    QCOMPARE(p.catalogue(),
        movieLine(QStringLiteral("DivX"), QStringLiteral("Harbour Lights"),
            { { MovieField::FileName, QStringLiteral("Harbour_#.avi") },
                { MovieField::TotalCd, QStringLiteral("2") } }));
    // The save emptied the DivX fields with the rest of the editor.
    QCOMPARE(divx->fieldText(MovieField::FileName), QString());
}

void MainWindowTest::castAddAndModify()
{
    Program p;
    p.start();
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("  Ann Example  "));
    // A character made of blanks counts as none, so the row shows the bare name, itself trimmed.
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("   "));
    p.click(QStringLiteral("Command_Cast_ADD"));
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Bob Example"));
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Eve"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    QCOMPARE(p.castRows(),
        (QStringList { QStringLiteral("Ann Example"), QStringLiteral("Bob Example [Eve]") }));
    // The entry box is emptied after each addition, ready for the next actor.
    QCOMPARE(p.text(QStringLiteral("Text_ActorADD")), QString());
    QVERIFY(p.state.MovieModified);

    // Cleared so that the click alone can be judged: it copies a row into the entry boxes and must
    // not count as a change of the movie.
    p.state.MovieModified = false;
    p.clickCastRow(1);
    QCOMPARE(p.text(QStringLiteral("Text_ActorADD")), QStringLiteral("Bob Example"));
    QCOMPARE(p.text(QStringLiteral("Text_CharacterADD")), QStringLiteral("Eve"));
    // One button does both jobs. Its caption and the flag checked next must change together, as
    // the flag decides what the next click does.
    QCOMPARE(p.text(QStringLiteral("Command_Cast_ADD")), QStringLiteral(">>  MODIFY  <<"));
    QVERIFY(p.state.CastModifyMode);
    QVERIFY(!p.state.MovieModified);

    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Eve (old)"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    // The second row is replaced where it stands. No third row appears.
    QCOMPARE(p.castRows(),
        (QStringList { QStringLiteral("Ann Example"), QStringLiteral("Bob Example [Eve (old)]") }));
    QCOMPARE(p.text(QStringLiteral("Command_Cast_ADD")), QStringLiteral(">>  ADD  <<"));
    // After the change no row stays selected, which fits the return to adding.
    QVERIFY(p.find<QListWidget>(QStringLiteral("List_Cast"))->selectedItems().isEmpty());
    QVERIFY(p.state.MovieModified);

    // Modify mode left over after the list was refilled adds a new row.
    p.clickCastRow(0);
    // The list is emptied directly, without the window being told. Modify mode then points to a
    // row that no longer exists, and the next click must cope with that.
    p.form->findChild<QListWidget *>(QStringLiteral("List_Cast"))->clear();
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Cid Example"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    QCOMPARE(p.castRows(), QStringList { QStringLiteral("Cid Example") });
    QVERIFY(!p.state.CastModifyMode);
}

void MainWindowTest::castRefusalsAndRemove()
{
    Program p;
    p.start();
    // No row is selected, so there is nothing to remove, and the message says so.
    p.click(QStringLiteral("Command_Cast_REMOVE"));
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("  "));
    p.click(QStringLiteral("Command_Cast_ADD"));
    QCOMPARE(p.messages(),
        (QStringList { QStringLiteral("Select an actor!"), QStringLiteral("Insert the actor!") }));
    QVERIFY(p.castRows().isEmpty());

    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Ann Example"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Bob Example"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    // The first of the two rows is taken into the entry boxes, which turns modify mode on for the
    // checks below.
    p.clickCastRow(0);
    // Emptying the actor in modify mode is refused and modify mode stays.
    p.type(QStringLiteral("Text_ActorADD"), QString());
    p.click(QStringLiteral("Command_Cast_ADD"));
    QCOMPARE(p.messages().last(), QStringLiteral("Insert the actor!"));
    // The refused change must not fall back to adding, or the corrected name would become a new
    // row.
    QVERIFY(p.state.CastModifyMode);

    p.state.MovieModified = false;
    // Removing the row that is being modified must also end modify mode, since the row it stood
    // for is gone.
    p.click(QStringLiteral("Label_Cast_REMOVE"));
    QCOMPARE(p.castRows(), QStringList { QStringLiteral("Bob Example") });
    QCOMPARE(p.text(QStringLiteral("Command_Cast_ADD")), QStringLiteral(">>  ADD  <<"));
    QVERIFY(!p.state.CastModifyMode);
    QVERIFY(p.state.MovieModified);
}

void MainWindowTest::castEnterInEntryBoxAdds()
{
    Program p;
    p.start();
    auto *character = p.find<QLineEdit>(QStringLiteral("Text_CharacterADD"));
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Ann Example"));
    // setText() puts the text in without pressing a key, so the Enter below is the one key press
    // that can add the row.
    character->setText(QStringLiteral("Eve"));
    QTest::keyClick(character, Qt::Key_Return);
    QCOMPARE(p.castRows(), QStringList { QStringLiteral("Ann Example [Eve]") });
}

// Clear / Cancel empties the actor and the character box as well as the cast list.
void MainWindowTest::clearEmptiesTheCastBoxes()
{
    Program p;
    p.start();
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Ann Example"));
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Eve"));
    p.click(QStringLiteral("Command_Cast_ADD"));
    // One actor is in the list already and a second is still in the entry boxes, so both places
    // have something to lose.
    p.type(QStringLiteral("Text_ActorADD"), QStringLiteral("Bob Example"));
    p.type(QStringLiteral("Text_CharacterADD"), QStringLiteral("Max"));
    // The entries count as an unsaved change, and No lets Clear go on without storing them.
    p.scripted.messages.answers = { false };
    p.click(QStringLiteral("Command_CLEAR"));
    QCOMPARE(p.text(QStringLiteral("Text_ActorADD")), QString());
    QCOMPARE(p.text(QStringLiteral("Text_CharacterADD")), QString());
    QVERIFY(p.castRows().isEmpty());
}

// A record with every one of its 26 fields set, loaded into the editor and stored again
// without a change, is written back byte for byte.
void MainWindowTest::fullRecordIsStoredUnchanged()
{
    const QByteArray record = "DivX|Night Train|Nachtzug|Ann Example|Good|104|16:9|Drama, "
                              "Mystery|German|1987|7.4|Bob Example [Max]\\Cid Example [Ida "
                              "(young)]|The light never sleeps.|One<BR>Two lines|Norway|Color|"
                              "Stereo|Dolby, DTS|Rated PG-13.|night_#.avi|NIGHT|2|1200 kbps|MP3 "
                              "128|Dora|1 May 2026\r\n";
    // Guards the test's own record: 26 fields need 25 bars between them. When a field is added to
    // the list of fields, the test stops here and not at a comparison that is hard to read.
    QCOMPARE(record.count('|'), qsizetype(MovieField::Count - 1));
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), record);
    Form_Main &form = p.start();
    QVERIFY(form.MovieSearch(QStringLiteral("DivX|Night Train"), QStringLiteral("0,1")));
    // This control belongs to the DivX window, so the value shows that its fields were filled
    // along with the editor.
    QCOMPARE(p.text(QStringLiteral("Text_Bitrate")), QStringLiteral("1200 kbps"));
    // The save puts the record together from the controls. Anything that loading and saving do not
    // turn back exactly, such as <BR> or the brackets in the cast, would show as a difference in
    // the bytes.
    p.click(QStringLiteral("Command_ADD"));
    QVERIFY(p.messages().isEmpty());
    QCOMPARE(p.catalogue(), record);
}

// A field over the size a record field may hold is refused with a message naming the movie
// and the field, and nothing is written.
void MainWindowTest::oversizedFieldIsRefusedAtTheEditor()
{
    Program p;
    p.start();
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Night Train"));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    // Lines of 1023 characters: each line break is stored as "<BR>", 1027 bytes a line.
    const QString line = QString(1023, u'p') + u'\n';
    // 1 MiB is 1048576 bytes, and 1048576 / 1027 is 1021, so 1022 lines are typed. Stored they
    // take 1022 * 1027 = 1049594 bytes, just over the limit. As typed, with one byte for each line
    // break, they are 1046528 bytes and would fit, so the test also shows that the stored form is
    // the one measured.
    p.type(QStringLiteral("Text_Plot_Outline"), line.repeated(MaxFieldBytes / 1027 + 1));
    p.click(QStringLiteral("Command_ADD"));
    // The message names the movie by title and support and gives the field by its column name.
    QCOMPARE(p.messages(),
        QStringList { QStringLiteral("The movie \u201cNight Train\u201d (DVD) cannot be stored: "
                                     "its plot_outline is longer than 1 MiB.") });
    QCOMPARE(p.catalogue(), QByteArray());
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // The movie stays in the editor as unsaved, so the user can shorten the plot and try again.
    QVERIFY(p.state.MovieModified);
}

void MainWindowTest::filters_data()
{
    QTest::addColumn<QStringList>("steps"); // control names; "=text" types into the title filter
    QTest::addColumn<QStringList>("expected");
    // The ten movies by short names. "DIVX", "BLU-RAY" and "Bluray" are there for the spelling:
    // the first two differ from the known support in case alone, the last lacks the hyphen.
    const QString dvd
        = QStringLiteral("DVD  Night Train"),
        divx = QStringLiteral("DivX  Harbour Lights"), vhs = QStringLiteral("VHS  Quiet Valley"),
        upper = QStringLiteral("DIVX  Upper Case"), svcd = QStringLiteral("SVCD  Small Disc"),
        ld = QStringLiteral("LD  Laser Night"), bd = QStringLiteral("Blu-ray  Deep Blue"),
        bdUpper = QStringLiteral("BLU-RAY  Loud"), typed = QStringLiteral("Bluray  Typed"),
        uhd = QStringLiteral("4K UHD  Sharp Edge");
    QTest::newRow("DVD") << QStringList { QStringLiteral("Img_Filter_DVD") } << QStringList { dvd };
    QTest::newRow("VHS caption") << QStringList { QStringLiteral("Txt_Filter_VHS") }
                                 << QStringList { vhs };
    // The filter takes the support in any case and so lists "DIVX" too.
    QTest::newRow("DivX any case")
        << QStringList { QStringLiteral("Txt_Filter_DivX") } << QStringList { divx, upper };
    // A filter is set first, so that ALL has something to take back.
    QTest::newRow("ALL") << QStringList {
        QStringLiteral("Img_Filter_DVD"), QStringLiteral("Txt_Filter_None")
    } << QStringList { dvd, divx, vhs, upper, svcd, ld, bd, bdUpper, typed, uhd };
    // The Blu-ray filter lists the support in any case, not other spellings typed by hand.
    QTest::newRow("Blu-ray") << QStringList { QStringLiteral("Img_Filter_BluRay") }
                             << QStringList { bd, bdUpper };
    QTest::newRow("4K UHD caption")
        << QStringList { QStringLiteral("Txt_Filter_UHD") } << QStringList { uhd };
    // The text may stand anywhere in the title and in any case: "nigh" is found in "Night Train"
    // and in "Laser Night".
    QTest::newRow("title search") << QStringList { QStringLiteral("=nigh"),
        QStringLiteral("Command_Search") }
                                  << QStringList { dvd, ld };
    QTest::newRow("title search by Enter") << QStringList { QStringLiteral("=LIGHT"),
        QStringLiteral("Enter") } << QStringList { divx };
    // A search for nothing lists the whole catalogue.
    QTest::newRow("empty search") << QStringList {
        QStringLiteral("="), QStringLiteral("Command_Search")
    } << QStringList { dvd, divx, vhs, upper, svcd, ld, bd, bdUpper, typed, uhd };
    // The second filter replaces the first and does not narrow it. "valley" fits just the VHS
    // movie, so the two together would list nothing.
    QTest::newRow("search then DVD") << QStringList { QStringLiteral("=valley"),
        QStringLiteral("Command_Search"), QStringLiteral("Img_Filter_DVD") }
                                     << QStringList { dvd };
    QTest::newRow("search clear") << QStringList { QStringLiteral("=valley"),
        QStringLiteral("Command_Search"), QStringLiteral("Command_Search_Clear") }
                                  << QStringList { dvd, divx, vhs, upper, svcd, ld, bd, bdUpper,
                                         typed, uhd };
    // A movie counts as lent when it has a borrower. "Small Disc" has just a loan date and is left
    // out.
    QTest::newRow("lent") << QStringList { QStringLiteral("Command_Lend") }
                          << QStringList { divx, ld };
}

void MainWindowTest::filters()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    Program p;
    // The seven movies added here are, with the first three, the ten named in the rows. They stand
    // in the same order, which is the order the lists expect.
    p.dir.write(QStringLiteral("Movie_Data.db"),
        threeMovies() + movieLine(QStringLiteral("DIVX"), QStringLiteral("Upper Case"))
            + movieLine(QStringLiteral("SVCD"), QStringLiteral("Small Disc"),
                { { MovieField::LendDate, QStringLiteral("date only") } })
            + movieLine(QStringLiteral("LD"), QStringLiteral("Laser Night"),
                { { MovieField::LendTo, QStringLiteral("Eve") } })
            + movieLine(QStringLiteral("Blu-ray"), QStringLiteral("Deep Blue"))
            + movieLine(QStringLiteral("BLU-RAY"), QStringLiteral("Loud"))
            + movieLine(QStringLiteral("Bluray"), QStringLiteral("Typed"))
            + movieLine(QStringLiteral("4K UHD"), QStringLiteral("Sharp Edge")));
    p.start();
    // The steps are a small script: a leading "=" types the rest into the title filter, "Enter"
    // presses the key in that box, and any other word is the name of a control to click.
    for (const QString &step : steps) {
        if (step.startsWith(u'='))
            p.type(QStringLiteral("Text_TitleFilter"), step.mid(1));
        else if (step == u"Enter")
            QTest::keyClick(p.find(QStringLiteral("Text_TitleFilter")), Qt::Key_Return);
        else
            p.click(step);
    }
    QCOMPARE(p.tree(), expected);
    // Clearing the search must empty the box as well as list the movies again.
    if (steps.contains(QStringLiteral("Command_Search_Clear")))
        QCOMPARE(p.text(QStringLiteral("Text_TitleFilter")), QString());
}

void MainWindowTest::filterSurvivesRebuild()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.click(QStringLiteral("Command_Lend"));
    p.clickTree(QStringLiteral("DivX  Harbour Lights"));
    // Emptying the borrower does not rebuild the tree; a later rebuild drops the movie.
    p.type(QStringLiteral("Text_LendTo"), QStringLiteral(" "));
    // The blank typed as borrower is no name, so the movie is no longer lent. Support and title
    // are unchanged, so the tree is not rebuilt and still shows it.
    p.click(QStringLiteral("Command_ADD"));
    QCOMPARE(p.tree(), QStringList { QStringLiteral("DivX  Harbour Lights") });
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("New One"));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    p.click(QStringLiteral("Command_ADD"));
    // The new movie causes a rebuild with the lent filter still in force. Neither movie has a
    // borrower now, so the list is empty.
    QVERIFY(p.tree().isEmpty());
}

void MainWindowTest::newCatalogue_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("created");
    QTest::newRow("no extension") << QStringLiteral("Films") << QStringLiteral("Films.db");
    QTest::newRow("extension") << QStringLiteral("Films.db") << QStringLiteral("Films.db");
    // The ending is compared exactly as written. "FILMS.DB" does not end in ".db" and gets a
    // second ending.
    QTest::newRow("upper-case extension")
        << QStringLiteral("FILMS.DB") << QStringLiteral("FILMS.DB.db");
}

void MainWindowTest::newCatalogue()
{
    QFETCH(QString, chosen);
    QFETCH(QString, created);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    // A filter is in force before the command, so that the check on MovieFilterText below can show
    // that it was reset.
    p.click(QStringLiteral("Img_Filter_VHS"));
    p.scripted.fileDialogs.paths = { p.dir.path(chosen) };
    p.click(QStringLiteral("Command_DBNew"));
    // The dialog service records the title and the file pattern of each request as a pair.
    QCOMPARE(p.scripted.fileDialogs.asked.first().first,
        QStringLiteral("Enter the DB filename to create"));
    QVERIFY(p.scripted.fileDialogs.asked.first().second.endsWith(QStringLiteral("*.db")));
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(created));
    QCOMPARE(p.dir.read(created), QByteArray());
    QVERIFY(QFile::exists(p.dir.path(created)));
    QVERIFY(p.tree().isEmpty());
    QCOMPARE(p.state.MovieFilterText, QString());
    // The line is looked for with the line ends on both sides, so a longer path or another key
    // cannot pass for it.
    QVERIFY(p.dir.read(QStringLiteral("Reeldex.cfg"))
                .contains(QByteArray("\r\nLASTDB:" + p.dir.path(created).toUtf8() + "\r\n")));

    // Cancelling changes nothing.
    p.click(QStringLiteral("Label_DBNew"));
    // The one path was used up by the first command, so the second dialog counts as cancelled.
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(created));
    QVERIFY(p.messages().isEmpty());
}

void MainWindowTest::newCatalogueOverwrite_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
}

void MainWindowTest::newCatalogueOverwrite()
{
    QFETCH(bool, answer);
    Program p;
    p.dir.write(QStringLiteral("Films.db"), threeMovies());
    p.start();
    // Read after the start and before the command, so that the comparison below covers the command
    // alone.
    const QByteArray settingsBefore = p.dir.read(QStringLiteral("Reeldex.cfg"));
    // The name is given without its ending. The question must still name Films.db, so the ending
    // has to be added before the program looks whether the file exists.
    p.scripted.fileDialogs.paths = { p.dir.path(QStringLiteral("Films")) };
    p.scripted.messages.answers = { answer };
    p.click(QStringLiteral("Command_DBNew"));
    QCOMPARE(p.messages(), QStringList { QStringLiteral("Overwrite Films.db?") });
    if (answer) {
        QCOMPARE(p.dir.read(QStringLiteral("Films.db")), QByteArray());
        // The three movies that were overwritten are not kept in a backup.
        QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Films.db.bak"))));
        QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Films.db")));
        QVERIFY(p.tree().isEmpty());
    } else {
        QCOMPARE(p.dir.read(QStringLiteral("Films.db")), threeMovies());
        // After No the program goes on with the catalogue it had, and the settings file is left as
        // it was.
        QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Movie_Data.db")));
        QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), settingsBefore);
    }
}

void MainWindowTest::openCatalogue()
{
    Program p;
    // A folder with a dot in its name and a file without an ending: the backup must be called
    // "catalogue.bak" in the same folder. Cutting the path at its last dot would go wrong in the
    // folder name.
    const QString other = p.dir.path(QStringLiteral("My.Films/catalogue"));
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("My.Films")));
    writeFile(other, threeMovies());
    p.dir.write(QStringLiteral("Cast_Data.db"), "Ann Example||||\r\n");
    p.start();
    // The start-up already made this backup. It is removed so that finding it later proves that
    // opening a catalogue writes it too.
    QFile::remove(p.dir.path(QStringLiteral("Cast_Data.db.bak")));
    // The editor is left as it is.
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("kept"));
    p.click(QStringLiteral("Img_Filter_DVD"));
    p.scripted.fileDialogs.paths = { other };
    p.scripted.messages.answers = { false };
    p.click(QStringLiteral("Label_DBOpen"));
    QCOMPARE(p.scripted.fileDialogs.asked.first().first, QStringLiteral("Select the DB to open"));
    // All three movies are listed although the DVD filter was on, so opening a catalogue resets
    // the filter.
    QCOMPARE(p.tree().size(), 3);
    QCOMPARE(readFile(p.dir.path(QStringLiteral("My.Films/catalogue.bak"))), threeMovies());
    QCOMPARE(p.dir.read(QStringLiteral("Cast_Data.db.bak")), QByteArray("Ann Example||||\r\n"));
    QVERIFY(p.dir.read(QStringLiteral("Reeldex.cfg"))
                .contains(QByteArray("\r\nLASTDB:" + other.toUtf8() + "\r\n")));
    // The typed movie was offered for saving (No) and the editor emptied.
    QCOMPARE(p.messages(), QStringList { SaveQuestion });
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QString());
    QVERIFY(!p.state.MovieModified);
}

// New DB and Open DB offer a modified movie for saving into the catalogue it came from, as a
// click on another movie does, then empty the editor: nothing of the last catalogue's movie
// stays for Delete or Add / Modify to act on in the new one.
void MainWindowTest::catalogueCommandsEmptyTheEditor_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("answer");
    QTest::newRow("Open DB, yes") << QStringLiteral("Command_DBOpen") << true;
    QTest::newRow("Open DB, no") << QStringLiteral("Command_DBOpen") << false;
    QTest::newRow("New DB, yes") << QStringLiteral("Command_DBNew") << true;
    QTest::newRow("New DB, no") << QStringLiteral("Command_DBNew") << false;
}

void MainWindowTest::catalogueCommandsEmptyTheEditor()
{
    QFETCH(QString, command);
    QFETCH(bool, answer);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.dir.write(QStringLiteral("Other.db"), threeMovies());
    p.start();
    // Kept now, because the state names the other catalogue once the command has run.
    const QString first = p.state.MovieCataloguePath;
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Changed"));
    // For New DB the name must be one that does not exist yet, or the question about overwriting
    // would come in between.
    const QString other = p.dir.path(
        command == u"Command_DBNew" ? QStringLiteral("Fresh") : QStringLiteral("Other.db"));
    p.scripted.fileDialogs.paths = { other };
    p.scripted.messages.answers = { answer };
    p.click(command);
    QCOMPARE(p.messages(), QStringList { SaveQuestion });
    // With Yes the changed movie must be in the first catalogue, which means that the save runs
    // before the program switches over. With No it is not stored there.
    QCOMPARE(readFile(first).contains("|Changed|"), answer);
    // New DB adds ".db" to the name chosen, Open DB takes the path as it is.
    QCOMPARE(p.state.MovieCataloguePath,
        command == u"Command_DBNew" ? QString(other + QStringLiteral(".db")) : other);
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QString());
    QCOMPARE(p.text(QStringLiteral("Combo_Support")), QString());
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QString());
    QVERIFY(!p.state.MovieModified);
    // Delete says why it deletes nothing.
    p.click(QStringLiteral("Command_DELETE"));
    QCOMPARE(p.messages().last(),
        QStringLiteral("Cannot delete: the Movie Title and Support must be present!"));
}

// The program's own files are never taken as a movie catalogue: New DB and Open DB name the
// file and change nothing (the file, the catalogue in use, the settings).
void MainWindowTest::catalogueCommandsRefuseProgramFiles_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    // The words the message must use for the file. For backups and temporary files they end in
    // "of", and the file they belong to follows.
    QTest::addColumn<QString>("what");
    QTest::newRow("open the people catalogue")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("Cast_Data.db")
        << QStringLiteral("the people catalogue");
    // The ending added to the name turns it into the people catalogue, so the check has to look at
    // the finished name.
    QTest::newRow("new over the people catalogue")
        << QStringLiteral("Command_DBNew") << QStringLiteral("Cast_Data")
        << QStringLiteral("the people catalogue");
    // The path is written differently but leads to the same file. Comparing the two texts would
    // miss that.
    QTest::newRow("open the people catalogue by another path")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("sub/../Cast_Data.db")
        << QStringLiteral("the people catalogue");
    QTest::newRow("open the settings file")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("Reeldex.cfg")
        << QStringLiteral("the settings file");
    QTest::newRow("open the backup")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("Movie_Data.db.bak")
        << QStringLiteral("the backup of ");
    QTest::newRow("open the temporary file")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("Movie_Data.db.tmp")
        << QStringLiteral("the temporary file of ");
    QTest::newRow("open the people backup")
        << QStringLiteral("Command_DBOpen") << QStringLiteral("Cast_Data.db.bak")
        << QStringLiteral("the backup of ");
}

void MainWindowTest::catalogueCommandsRefuseProgramFiles()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(QString, what);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.dir.write(QStringLiteral("Cast_Data.db"), "Ann Example||||\r\n");
    // The settings file must exist before the start, so that opening it is a choice the dialog
    // could really give.
    p.dir.write(QStringLiteral("Reeldex.cfg"), "TIMEOUT:60\r\n");
    // The folder has to exist for the path "sub/../Cast_Data.db" to lead anywhere.
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("sub")));
    p.start();
    p.dir.write(QStringLiteral("Movie_Data.db.tmp"), threeMovies());
    const QString path = p.dir.path(file);
    // The path the program ends up with and must name in its message. For New DB that includes the
    // ending it adds.
    const QString named
        = command == u"Command_DBNew" ? QString(path + QStringLiteral(".db")) : path;
    const QByteArray before = readFile(named);
    const QByteArray settings = p.dir.read(QStringLiteral("Reeldex.cfg"));
    p.scripted.fileDialogs.paths = { path };
    // Yes is laid ready twice, so that a question asked by mistake would be agreed to and the harm
    // would show in the files compared below.
    p.scripted.messages.answers = { true, true };
    p.click(command);
    // The refusal is the one message. No question about overwriting or replacing comes before or
    // after it.
    QCOMPARE(p.messages().size(), 1);
    QVERIFY2(p.messages().first().startsWith(
                 QStringLiteral("Cannot use ") + named + QStringLiteral("\r\nIt is ") + what),
        qPrintable(p.messages().first()));
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Movie_Data.db")));
    QCOMPARE(readFile(named), before);
    QCOMPARE(p.dir.read(QStringLiteral("Cast_Data.db")), QByteArray("Ann Example||||\r\n"));
    QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), settings);
    QCOMPARE(p.tree().size(), 3);
}

// Open DB keeps the start-up rule for the backup, counting records: a catalogue that lost more
// than half of its records replaces its backup only when the user says so, even when its
// fewer records fill more bytes.
void MainWindowTest::openCatalogueAsksBeforeShrunkBackup_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("no keeps the backup") << false;
    QTest::newRow("yes replaces it") << true;
}

void MainWindowTest::openCatalogueAsksBeforeShrunkBackup()
{
    QFETCH(bool, answer);
    Program p;
    p.start();
    // Ten records with short titles against four with titles of 260 characters. Four is less than
    // half of ten, so the question is due, although the file with four records is the larger one.
    QByteArray backup;
    for (int i = 0; i < 10; ++i)
        backup += movieLine(QStringLiteral("DVD"), QStringLiteral("M%1").arg(i));
    QByteArray shrunk;
    for (int i = 0; i < 4; ++i)
        shrunk += movieLine(
            QStringLiteral("DVD"), QStringLiteral("Long title %1 ").arg(i).repeated(20));
    // Makes sure that the two texts still test what they are meant to: a program that compared
    // sizes in bytes would see no loss here.
    QVERIFY(shrunk.size() > backup.size());
    p.dir.write(QStringLiteral("Films.db"), shrunk);
    p.dir.write(QStringLiteral("Films.db.bak"), backup);
    p.scripted.fileDialogs.paths = { p.dir.path(QStringLiteral("Films.db")) };
    p.scripted.messages.answers = { answer };
    p.click(QStringLiteral("Command_DBOpen"));
    QCOMPARE(p.messages(),
        QStringList { QStringLiteral("Films.db holds 4 records, its backup Films.db.bak holds 10. "
                                     "Replace the backup with the "
                                     "catalogue?") });
    QCOMPARE(p.dir.read(QStringLiteral("Films.db.bak")), answer ? shrunk : backup);
    // The answer is about the backup alone. The catalogue is opened either way.
    QCOMPARE(p.state.MovieCataloguePath, p.dir.path(QStringLiteral("Films.db")));
    QCOMPARE(p.tree().size(), 4);
}

// Escape or the close box on the question whether to save a modified movie cancels the
// action that asked: nothing is saved or dropped, the movie stays in the editor, the catalogue
// in use stays and the program stays open.
void MainWindowTest::saveQuestionDismissedCancelsTheAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Clear / Cancel") << QStringLiteral("clear");
    QTest::newRow("another movie") << QStringLiteral("tree");
    QTest::newRow("closing the program") << QStringLiteral("close");
    QTest::newRow("Open DB") << QStringLiteral("open");
    QTest::newRow("New DB") << QStringLiteral("new");
}

// Changes a movie, dismisses the question once and starts one of the five actions that ask it. The
// checks that follow are the same for all five, because a cancelled action must leave no trace
// whichever it was.
void MainWindowTest::saveQuestionDismissedCancelsTheAction()
{
    QFETCH(QString, action);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.dir.write(QStringLiteral("Other.db"), QByteArray());
    p.start();
    const QString catalogue = p.state.MovieCataloguePath;
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Changed"));
    // The next question about saving is dismissed, which is a third result beside Yes and No.
    p.scripted.messages.cancelSaveQuestions = 1;
    // A path is laid ready for the two catalogue commands. The other actions open no dialog and
    // leave it unused.
    p.scripted.fileDialogs.paths
        = { p.dir.path(action == u"new" ? QStringLiteral("Fresh") : QStringLiteral("Other.db")) };
    // The signal tells that the program is about to end, so it must not come when closing was
    // cancelled.
    QSignalSpy ending(p.form.get(), &Form_Main::programEnding);
    if (action == u"clear")
        p.click(QStringLiteral("Command_CLEAR"));
    else if (action == u"tree")
        p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    else if (action == u"close")
        QVERIFY(!p.form->close());
    else if (action == u"open")
        p.click(QStringLiteral("Command_DBOpen"));
    else
        p.click(QStringLiteral("Command_DBNew"));
    // The question is asked once, and nothing more is said or asked after it is dismissed.
    QCOMPARE(p.messages(), QStringList { SaveQuestion });
    QCOMPARE(ending.size(), 0);
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Changed"));
    QVERIFY(p.state.MovieModified);
    QCOMPARE(p.state.MovieCataloguePath, catalogue);
    QCOMPARE(p.catalogue(), threeMovies());
    // The file chosen for opening is untouched, and below, the one chosen for New DB was not even
    // created: the question has to come before the file is made.
    QCOMPARE(p.dir.read(QStringLiteral("Other.db")), QByteArray());
    QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Fresh.db"))));
}

void MainWindowTest::openCatalogueRefusals()
{
    Program p;
    p.start();
    const QString before = p.state.MovieCataloguePath;
    // A scripted path does not have to exist, unlike one picked in a real dialog that looks for
    // the file itself.
    p.scripted.fileDialogs.paths = { p.dir.path(QStringLiteral("missing.db")) };
    p.click(QStringLiteral("Command_DBOpen"));
    // A missing file is refused and not created.
    QCOMPARE(p.messages(), QStringList { QStringLiteral("DB not found!") });
    p.click(QStringLiteral("Command_DBOpen")); // cancelled
    // The one message is that of the first attempt. Cancelling says nothing.
    QCOMPARE(p.messages().size(), 1);
    QCOMPARE(p.state.MovieCataloguePath, before);
    // The settings are written when a switch succeeds. Neither attempt did, so there is still no
    // file.
    QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Reeldex.cfg"))));
}

void MainWindowTest::writeFailureKeepsEditor_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only catalogue") << QStringLiteral("read-only");
    QTest::newRow("catalogue removed") << QStringLiteral("removed");
}

void MainWindowTest::writeFailureKeepsEditor()
{
    QFETCH(QString, failure);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    const QString path = p.state.MovieCataloguePath;
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Typed"));
    // The catalogue is spoilt after the movie is loaded and changed, so the failure strikes in the
    // middle of the work and not at start-up.
    if (failure == u"read-only")
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    else
        QVERIFY(QFile::remove(path));

    p.click(QStringLiteral("Command_ADD"));
    // The two cases fail at different steps: the read-only file is refused for writing, the
    // removed one can no longer be read. The text after the line end gives the reason.
    const QString cannotWrite = failure == u"read-only"
        ? QStringLiteral("Cannot write ") + path + QStringLiteral("\r\nThe file is read-only.")
        : QStringLiteral("Cannot read ") + path + QStringLiteral("\r\nNo such file or directory");
    QCOMPARE(p.messages(), QStringList { cannotWrite });
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Typed"));
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // The typed movie exists nowhere but in the editor now, so it must stay there and stay marked
    // as unsaved.
    QVERIFY(p.state.MovieModified);
    if (failure == u"read-only")
        QCOMPARE(readFile(path), threeMovies());

    // Delete of a movie in a catalogue that cannot be written reports it and keeps the editor.
    p.scripted.messages.answers = { true };
    p.click(QStringLiteral("Command_DELETE"));
    // The whole history in order: the failed save, the question about deleting, and the failed
    // deletion with the same text as the first.
    QCOMPARE(p.messages(),
        (QStringList { cannotWrite, QStringLiteral("Really delete Night Train ?"), cannotWrite }));
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Typed"));
    // Gives back the right to write before the folder is cleared away. In the case with the
    // removed file there is nothing to change, and the result is not looked at.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindowTest::clearCancelWithFailedSaveKeepsEditor()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Text_Genre"), QStringLiteral("Typed"));
    QVERIFY(QFile::setPermissions(p.state.MovieCataloguePath, QFileDevice::ReadOwner));
    // One Yes for each of the two attempts to leave the movie.
    p.scripted.messages.answers = { true, true };
    p.click(QStringLiteral("Command_CLEAR"));
    QCOMPARE(p.text(QStringLiteral("Text_Genre")), QStringLiteral("Typed"));
    // Nor does a click in the tree replace the unsaved movie.
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    QCOMPARE(p.text(QStringLiteral("Text_Movie_Title")), QStringLiteral("Night Train"));
    // Each attempt brings two messages, the question and the report of the failed save: 2 * 2 = 4.
    QCOMPARE(p.messages().size(), 4);
    QFile::setPermissions(
        p.state.MovieCataloguePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindowTest::closeOffersToSave_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("unchanged") << false << false << false;
    QTest::newRow("modified, yes") << true << true << true;
    QTest::newRow("modified, no") << true << false << false;
}

void MainWindowTest::closeOffersToSave()
{
    QFETCH(bool, modified);
    QFETCH(bool, answer);
    QFETCH(bool, stored);
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    // Without this step the movie is as loaded, and closing must ask nothing.
    if (modified)
        p.type(QStringLiteral("Text_Year"), QStringLiteral("1961"));
    p.click(QStringLiteral("Command_DivX")); // another window open
    // Watches the signal from just before the close, so that its number is that of this close
    // alone.
    QSignalSpy ending(p.form.get(), &Form_Main::programEnding);
    p.scripted.messages.answers = { answer };
    // close() returns true when the window accepted it, which Yes with a good save and No both
    // lead to.
    QVERIFY(p.form->close());
    QCOMPARE(ending.size(), 1);
    QCOMPARE(p.messages(), modified ? QStringList { SaveQuestion } : QStringList());
    // The year stands between two bars in the stored record, so it cannot be mistaken for part of
    // another field.
    QCOMPARE(p.catalogue().contains("|1961|"), stored);
}

void MainWindowTest::closeWithFailedSaveStaysOpen()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    p.clickTree(QStringLiteral("VHS  Quiet Valley"));
    p.type(QStringLiteral("Text_Year"), QStringLiteral("1961"));
    // The catalogue is made read-only after the change, so the save asked for by Yes is bound to
    // fail.
    QVERIFY(QFile::setPermissions(p.state.MovieCataloguePath, QFileDevice::ReadOwner));
    QSignalSpy ending(p.form.get(), &Form_Main::programEnding);
    p.scripted.messages.answers = { true };
    // The window refuses to close, since closing would lose a movie that the user wanted saved.
    QVERIFY(!p.form->close());
    QCOMPARE(ending.size(), 0);
    QCOMPARE(p.messages(),
        (QStringList { SaveQuestion,
            QStringLiteral("Cannot write ") + p.state.MovieCataloguePath
                + QStringLiteral("\r\nThe file is read-only.") }));
    // The change is still on screen after the failure.
    QCOMPARE(p.text(QStringLiteral("Text_Year")), QStringLiteral("1961"));
    QFile::setPermissions(
        p.state.MovieCataloguePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void MainWindowTest::configDialogNormalises_data()
{
    QTest::addColumn<QString>("timeout");
    QTest::addColumn<int>("stored");
    // A text that starts with no number and the value 10 both end at 30 seconds. "45s" shows that
    // a number at the front is taken and the rest ignored.
    QTest::newRow("empty") << QString() << 30;
    QTest::newRow("ten") << QStringLiteral("10") << 30;
    QTest::newRow("not a number") << QStringLiteral("abc") << 30;
    QTest::newRow("number then text") << QStringLiteral("45s") << 45;
    QTest::newRow("spaces") << QStringLiteral(" 90") << 90;
    QTest::newRow("120") << QStringLiteral("120") << 120;
}

// Fills in the configuration window with untidy texts, accepts it and compares the whole settings
// file, so that the order of the lines and the empty entries are checked too.
void MainWindowTest::configDialogNormalises()
{
    QFETCH(QString, timeout);
    QFETCH(int, stored);
    Program p;
    // SHOWER:INT is the value that the check box changes below. The line with the unknown key
    // shows what happens to such lines: it is missing from the file written at the end.
    p.dir.write(QStringLiteral("Reeldex.cfg"), "SHOWER:INT\r\nUNKNOWN:x\r\n");
    p.start();
    p.click(QStringLiteral("Label_Config"));
    auto *config = p.form->findChild<QWidget *>(QStringLiteral("Form_Config"));
    QVERIFY(config && config->isVisible());
    auto edit = [&](const char *name) {
        return config->findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    // The settings file has no time-out, so the window shows the default of 60.
    QCOMPARE(edit("Text_Timeout")->text(), QStringLiteral("60"));
    // Folders are trimmed and get a slash at the end: " /covers/dvd " is stored as "/covers/dvd/".
    // The VHS folder already ends in one and gets no second, and a folder left empty stays empty.
    edit("Text_DVD")->setText(QStringLiteral(" /covers/dvd "));
    edit("Text_VHS")->setText(QStringLiteral("/covers/vhs/"));
    edit("Text_IMG_Program")->setText(QStringLiteral("  viewer  "));
    edit("Text_Timeout")->setText(timeout);
    // The CD entries keep their first two characters without being trimmed: "E:\x" is stored as
    // "E:" and " F" keeps its blank.
    edit("Text_CD1")->setText(QStringLiteral("E:\\x"));
    edit("Text_CD2")->setText(QStringLiteral(" F"));
    // An unchecked box is stored as EXT, where the file had INT.
    config->findChild<QCheckBox *>(QStringLiteral("Check_Shower"))->setChecked(false);
    QTest::mouseClick(config->findChild<QWidget *>(QStringLiteral("Label_OK")), Qt::LeftButton);
    QVERIFY(!config->isVisible());
    QCOMPARE(p.state.WebTimeout, stored);
    // Lines for which nothing was set are written with an empty value, so the file always has the
    // same keys in the same order.
    const QByteArray expected
        = "DVD:/covers/dvd/\r\nVHS:/covers/vhs/\r\nDIVX:\r\nPIC:\r\nMOVIE:\r\nTIMEOUT:"
        + QByteArray::number(stored)
        + "\r\nSHOW:viewer\r\nSHOWER:EXT\r\nMICRODVDINI:\r\nCD1:E:\r\nCD2: F\r\nLASTDB:"
        + p.state.MovieCataloguePath.toUtf8()
        + "\r\nSITE:" REELDEX_IMDB_BASE "\r\nSOURCE:SITE\r\nBLURAY:\r\nUHD:\r\n";
    QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), expected);
}

// Opening CONFIG and accepting keeps any time-out the settings file holds.
void MainWindowTest::configKeepsStoredTimeout_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("four digits") << QByteArray("TIMEOUT:1200") << QStringLiteral("1200") << 1200;
    QTest::newRow("space after colon") << QByteArray("TIMEOUT: 45") << QStringLiteral("45") << 45;
    // The number is too large for an int. It is held at 1000000000, and that value is what the
    // window shows and the file gets.
    QTest::newRow("largest held") << QByteArray("TIMEOUT:99999999999")
                                  << QStringLiteral("1000000000") << 1'000'000'000;
}

void MainWindowTest::configKeepsStoredTimeout()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    Program p;
    p.dir.write(QStringLiteral("Reeldex.cfg"), line + "\r\n");
    p.start();
    p.click(QStringLiteral("Command_Config"));
    auto *config = p.form->findChild<QWidget *>(QStringLiteral("Form_Config"));
    QVERIFY(config && config->isVisible());
    // The number must be shown in full. A box that cut it short would store the shortened number
    // on OK.
    QCOMPARE(config->findChild<QLineEdit *>(QStringLiteral("Text_Timeout"))->text(), shown);
    QTest::mouseClick(config->findChild<QWidget *>(QStringLiteral("Label_OK")), Qt::LeftButton);
    QCOMPARE(p.state.WebTimeout, stored);
    // The time-out stands between two line ends, so the whole line is compared and a longer number
    // would not pass.
    QVERIFY(p.dir.read(QStringLiteral("Reeldex.cfg"))
                .contains(QByteArray("\r\nTIMEOUT:" + QByteArray::number(stored) + "\r\n")));
}

void MainWindowTest::configCancelStoresNothing()
{
    Program p;
    p.dir.write(QStringLiteral("Reeldex.cfg"), "DVD:/d/\r\n");
    p.start();
    p.click(QStringLiteral("Command_Config"));
    auto *config = p.form->findChild<QWidget *>(QStringLiteral("Form_Config"));
    auto *dvd = config->findChild<QLineEdit *>(QStringLiteral("Text_DVD"));
    // The stored value is checked first, so that the change below really is one.
    QCOMPARE(dvd->text(), QStringLiteral("/d/"));
    dvd->setText(QStringLiteral("/elsewhere"));
    QTest::mouseClick(config->findChild<QWidget *>(QStringLiteral("Label_CANCEL")), Qt::LeftButton);
    QVERIFY(!config->isVisible());
    QCOMPARE(p.state.DVDCoversDir, QStringLiteral("/d/"));
    // The file is the same byte for byte. Had it been written again, the other keys would have
    // been added to it.
    QCOMPARE(p.dir.read(QStringLiteral("Reeldex.cfg")), QByteArray("DVD:/d/\r\n"));
    // The next opening shows the stored value again.
    p.click(QStringLiteral("Command_Config"));
    // The same box is read as before, so the configuration window is kept between two openings. It
    // must be filled from the stored values each time it opens, or the text that was cancelled
    // would show up again.
    QCOMPARE(dvd->text(), QStringLiteral("/d/"));
}

void MainWindowTest::configUnwritableSettingsIsReported()
{
    Program p;
    // A folder in place of the settings file can be neither read nor written, which gives one
    // message at the start and one on OK.
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("Reeldex.cfg")));
    p.start();
    // The start-up names the settings file it could not read.
    QCOMPARE(p.messages().size(), 1);
    QVERIFY(p.messages().first().contains(QStringLiteral("Reeldex.cfg")));
    p.click(QStringLiteral("Command_Config"));
    auto *config = p.form->findChild<QWidget *>(QStringLiteral("Form_Config"));
    QTest::mouseClick(config->findChild<QWidget *>(QStringLiteral("Command_OK")), Qt::LeftButton);
    // One more message than after the start: the one about the save that failed.
    QCOMPARE(p.messages().size(), 2);
    QVERIFY(p.messages().last().contains(QStringLiteral("Reeldex.cfg")));
}

// The keys of the key table work wherever the cursor is: single-line boxes claim Ctrl+E for
// their own editing on many desktops, and must not take it from Export Data.
void MainWindowTest::shortcutsWorkFromEveryBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("title box") << QStringLiteral("Text_Movie_Title");
    QTest::newRow("support combo") << QStringLiteral("Combo_Support");
    QTest::newRow("plot") << QStringLiteral("Text_Plot_Outline");
    QTest::newRow("search box") << QStringLiteral("Text_TitleFilter");
    QTest::newRow("loan box") << QStringLiteral("Text_LendTo");
}

void MainWindowTest::shortcutsWorkFromEveryBox()
{
    QFETCH(QString, box);
    Program p;
    p.start();
    p.form->activateWindow();
    // Key presses and focus need an active window, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
    QWidget *w = p.find(box);
    w->setFocus();
    QWidget *focus = QApplication::focusWidget();
    // In a combo box that can be edited the focus may lie in the text box inside it, so a child of
    // the control counts too. The keys are then sent to the widget that really has the focus.
    QVERIFY(focus && (focus == w || w->isAncestorOf(focus)));
    QSignalSpy exported(p.form.get(), &Form_Main::exportRequested);
    QSignalSpy queried(p.form.get(), &Form_Main::queryImdbRequested);
    // The key goes to the box itself, which has the first chance to take it for its own editing.
    QTest::keyClick(focus, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(exported.size(), 1);
    QTest::keyClick(focus, Qt::Key_G, Qt::ControlModifier);
    QCOMPARE(queried.size(), 1);
    // Ordinary editing keys stay with the box.
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A must not start another export. The count is still that of the one Ctrl+E.
    QCOMPARE(exported.size(), 1);
}

void MainWindowTest::laterCommandsEmitSignals_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QByteArray>("signal");
    // The name of the signal is taken from the member itself, so a signal that is renamed stops
    // the build and not just the test.
    const QByteArray query
        = QMetaMethod::fromSignal(&Form_Main::queryImdbRequested).methodSignature();
    QTest::newRow("Get Data") << QStringLiteral("Command_QueryIMDb") << query;
    QTest::newRow("Get Data caption") << QStringLiteral("Label_QueryIMDb") << query;
    QTest::newRow("Get Data small") << QStringLiteral("Command_QueryIMDb_MinIco") << query;
    // For the two title boxes the signal is started with Enter. The test knows them by the "Text_"
    // at the front of their names.
    QTest::newRow("Enter in title") << QStringLiteral("Text_Movie_Title") << query;
    QTest::newRow("Enter in original title") << QStringLiteral("Text_Original_Title") << query;
    QTest::newRow("Filmography")
        << QStringLiteral("Label_Filmography")
        << QMetaMethod::fromSignal(&Form_Main::filmographyRequested).methodSignature();
    QTest::newRow("Director")
        << QStringLiteral("Command_Directed")
        << QMetaMethod::fromSignal(&Form_Main::directorRequested).methodSignature();
    QTest::newRow("Cover") << QStringLiteral("Label_Cover")
                           << QMetaMethod::fromSignal(&Form_Main::coverRequested).methodSignature();
    QTest::newRow("Gallery")
        << QStringLiteral("Command_Gallery")
        << QMetaMethod::fromSignal(&Form_Main::galleryRequested).methodSignature();
    QTest::newRow("Export") << QStringLiteral(
        "Label_DBExport") << QMetaMethod::fromSignal(&Form_Main::exportRequested).methodSignature();
}

void MainWindowTest::laterCommandsEmitSignals()
{
    QFETCH(QString, control);
    QFETCH(QByteArray, signal);
    Program p;
    p.start();
    // This form of QSignalSpy wants the signal as the SIGNAL() macro writes it, which puts the
    // digit 2 before the signature.
    QSignalSpy spy(p.form.get(), QByteArray("2" + signal).constData());
    // A signature that fits no signal makes the spy invalid. Without this check the test would
    // fail later with a count of 0 and no hint at the cause.
    QVERIFY(spy.isValid());
    if (control.startsWith(u"Text_"))
        QTest::keyClick(p.find(control), Qt::Key_Return);
    else
        p.click(control);
    QCOMPARE(spy.size(), 1);
    QVERIFY(p.messages().isEmpty());
}

void MainWindowTest::siteLinkOpensAddress()
{
    Program p;
    p.start();
    auto *label = p.find<QLabel>(QStringLiteral("Label_SiteURL"));
    QCOMPARE(label->text(), QStringLiteral("Visit our site - " REELDEX_SITE_URL));
    p.scripted.shell.result = false; // a failure is ignored
    p.click(QStringLiteral("Label_SiteURL"));
    // The address opened must be the same as the one in the label, and it is opened once.
    QCOMPARE(p.scripted.shell.opened, QList<QUrl> { QUrl(QStringLiteral(REELDEX_SITE_URL)) });
    QVERIFY(p.messages().isEmpty());
}

void MainWindowTest::screenshotWithLoadedMovie()
{
    Program p;
    // Eight movies, one for each support that has an icon, so the picture shows all the icons.
    p.dir.write(QStringLiteral("Movie_Data.db"),
        threeMovies() + movieLine(QStringLiteral("LD"), QStringLiteral("Laser Night"))
            + movieLine(QStringLiteral("SVCD"), QStringLiteral("Small Disc"))
            + movieLine(QStringLiteral("VCD"), QStringLiteral("Video Compact"))
            + movieLine(QStringLiteral("Blu-ray"), QStringLiteral("Deep Blue"))
            + movieLine(QStringLiteral("4K UHD"), QStringLiteral("Sharp Edge")));
    p.start();
    p.clickTree(QStringLiteral("DVD  Night Train"));
    p.type(QStringLiteral("Combo_Quality"), QStringLiteral("Good"));
    p.type(QStringLiteral("Combo_Aspect_Ratio"), QStringLiteral("16:9"));
    p.type(QStringLiteral("Text_Year"), QStringLiteral("1961"));
    p.type(QStringLiteral("Combo_Rating"), QStringLiteral("8"));
    p.type(QStringLiteral("Text_Tagline"), QStringLiteral("The last train leaves at midnight."));
    p.type(QStringLiteral("Text_Country"), QStringLiteral("Nowhere"));
    p.type(QStringLiteral("Text_Color"), QStringLiteral("Black and White"));
    p.type(QStringLiteral("Text_Original_Language"), QStringLiteral("English"));
    p.type(QStringLiteral("Text_Lenght"), QStringLiteral("95 min"));
    const QImage image = p.form->grab().toImage();
    // On a screen with a higher pixel density the picture has more pixels than the window has
    // units. Dividing by the ratio makes the two comparable.
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(996, 705));
    // What a user sees: each box filled shows its text and each movie of the list its row, all
    // inside the window.
    for (const char *name : { "Text_Movie_Title", "Text_Year", "Text_Tagline", "Text_Country",
             "Text_Color", "Text_Original_Language", "Text_Lenght" }) {
        QWidget *box = p.form->findChild<QWidget *>(QString::fromLatin1(name));
        // The box may lie inside other widgets, so its corner is turned into a place in the window
        // before the two rectangles are compared.
        QVERIFY2(
            p.form->rect().contains(QRect(box->mapTo(p.form.get(), QPoint()), box->size())), name);
        // The background colour of the box is handed over so that text can be told from it. More
        // than 20 pixels is enough to show that something is written there, whatever the font.
        QVERIFY2(
            inkedPixels(image, p.form.get(), box, box->palette().color(QPalette::Base)) > 20, name);
    }
    auto *list = p.form->findChild<QListView *>(QStringLiteral("MovieList"));
    QCOMPARE(list->model()->rowCount(), 8);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        // visualRect() gives the place of the row in the viewport of the list, which is why the
        // viewport and not the list is passed on with it.
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QVERIFY2(inkedPixels(image, p.form.get(), list->viewport(),
                     list->palette().color(QPalette::Base), rect)
                > 20,
            qPrintable(QString::number(row)));
    }
    // The pictures are saved beside the test program and stay there after the temporary folder is
    // gone.
    const QString file = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("screenshot-main.png"));
    QVERIFY(image.save(file));

    p.click(QStringLiteral("Command_Config"));
    auto *config = p.form->findChild<QWidget *>(QStringLiteral("Form_Config"));
    QVERIFY(config->grab().save(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("screenshot-config.png"))));
}

void MainWindowTest::newCatalogueThatCannotBeCreated()
{
    Program p;
    p.dir.write(QStringLiteral("Movie_Data.db"), threeMovies());
    p.start();
    const QString before = p.state.MovieCataloguePath;
    // The folder is missing, so the file cannot be created in it, whatever rights the user has.
    const QString wanted = p.dir.path(QStringLiteral("no-such-folder/Films.db"));
    p.scripted.fileDialogs.paths = { wanted };
    p.click(QStringLiteral("Command_DBNew"));
    // The failure is reported and the open catalogue stays in use.
    QVERIFY(!p.messages().isEmpty());
    // The message must name the file that was wanted, not the one in use.
    QVERIFY2(p.messages().first().contains(wanted), qPrintable(p.messages().first()));
    QCOMPARE(p.state.MovieCataloguePath, before);
    QCOMPARE(p.tree().size(), 3);
    // The settings are left alone. Otherwise the next start would look for a catalogue that was
    // never made.
    QVERIFY(!QFile::exists(p.dir.path(QStringLiteral("Reeldex.cfg"))));
}

void MainWindowTest::catalogueSwitchReportsUnwritableSettings()
{
    Program p;
    // The folder in place of the settings file makes each attempt to read or write the settings
    // fail.
    QVERIFY(QDir(p.dir.folder()).mkdir(QStringLiteral("Reeldex.cfg")));
    p.dir.write(QStringLiteral("Films.db"), threeMovies());
    p.start();
    p.scripted.fileDialogs.paths = { p.dir.path(QStringLiteral("Films.db")) };
    p.click(QStringLiteral("Command_DBOpen"));
    // The switch itself succeeds and the three movies are listed. Just the note of it in the
    // settings is lost.
    QCOMPARE(p.tree().size(), 3);
    // One message at start-up (the settings cannot be read), one for the failed save.
    QCOMPARE(p.messages().size(), 2);
    QVERIFY(p.messages().last().contains(QStringLiteral("Reeldex.cfg")));
}

namespace {
// Records the text of a label each time it is painted.
class PaintRecorder : public QObject
{
public:
    // The texts in the order they were painted. One text may stand here several times, as each
    // painting adds an entry.
    QStringList texts;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The cast is right just for a QLabel, so the filter may be installed on nothing else.
        if (event->type() == QEvent::Paint)
            texts.append(static_cast<QLabel *>(watched)->text());
        // False passes the event on. With true the label would not be painted any more.
        return false;
    }
};
} // namespace

// During a save the status label changes several times without the program returning to its event
// loop. Reading the label afterwards would show the last text alone, so the test records what was
// really painted in between.
void MainWindowTest::engineStatusReachesStatusLabel()
{
    Program p;
    p.start();
    // A window that is not on screen gets no paint events, and the recorder would stay empty.
    QVERIFY(QTest::qWaitForWindowExposed(p.form.get()));
    auto *status = p.find<QLabel>(QStringLiteral("Reeldex_Status"));
    PaintRecorder recorder;
    // Installed after the start, so the texts recorded are those from the typing and the save.
    status->installEventFilter(&recorder);
    p.type(QStringLiteral("Text_Movie_Title"), QStringLiteral("Night Train"));
    p.type(QStringLiteral("Combo_Support"), QStringLiteral("DVD"));
    p.click(QStringLiteral("Command_ADD"));
    // The texts are painted while the engine works, and the label says what was stored after.
    QVERIFY(recorder.texts.contains(QStringLiteral(" Please wait... updating db...")));
    // The new movie makes the tree be built again, which has a text of its own after the one for
    // the file.
    QVERIFY(recorder.texts.contains(QStringLiteral(" Please wait... refreshing list...")));
    // The last text must replace the two about waiting, or the program would seem to be still at
    // work.
    QCOMPARE(status->text(), QStringLiteral("Stored: DVD  Night Train"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// The macro makes the application with its windows and runs the slots. The moc file included after
// it is needed because the test class is declared in this source file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
