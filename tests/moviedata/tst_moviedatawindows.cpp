// The local movie index and saved pages used through the windows: CONFIG builds and chooses
// the index, Get Data of the movie editor and of the filmography window list from it, and a
// saved page fills the editor.
#include "DatasetFixture.h"

#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include "moviedata/MovieIndexBuild.h"
#include "people/gui/Form_Filmography.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "ui/PeopleLinks.h"
#include "ui/ProgramWindows.h"
#include "web/gui/Form_Internet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The index is built once and shared, while init() gives each test a new program folder, state,
// scripted services and windows, so that settings and messages of one test do not reach the next.
class TestMovieDataWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_data;
    // Shared by the tests that read an index; those that build one write to a path in their own
    // program folder instead.
    QString m_builtIndex;
    std::unique_ptr<TempProgram> m_dir;
    std::unique_ptr<ScriptedServices> m_scripted;
    std::unique_ptr<Class_myDB> m_db;
    std::unique_ptr<AppState> m_state;
    // Declared last, so it is destroyed first: the windows are built on the state and database
    // above.
    std::unique_ptr<ProgramWindows> m_program;

    Form_Main &main() { return m_program->main(); }
    Form_Internet &internet() { return m_program->internet(); }
    // Stops the whole run when a control is missing, instead of handing a null pointer to the
    // test. A control of the right name but another type counts as missing too.
    template <typename T = QWidget> T *in(QWidget *window, const char *name)
    {
        T *w = window->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }
    QString text(QWidget *window, const char *name) { return in<QLineEdit>(window, name)->text(); }
    QStringList rows(QWidget *window, const char *name)
    {
        QStringList out;
        auto *list = in<QListWidget>(window, name);
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    // Sets what CONFIG would set, without opening it. It has to be called before Get Data is
    // clicked.
    void useIndex(const QString &path)
    {
        m_state->MovieIndexPath = path;
        m_state->MovieDataSource = u"INDEX"_s;
    }
    void grab(QWidget *window, const QString &name)
    {
        // Pictures are saved just when the variable names a folder, so an ordinary run writes
        // none.
        const QString out = qEnvironmentVariable("REELDEX_SCREENSHOTS");
        if (!out.isEmpty())
            QVERIFY(window->grab().save(out + u'/' + name));
    }

private slots:
    void initTestCase()
    {
        DatasetFixture::writeAll(m_data.path());
        m_builtIndex = m_data.filePath(u"built.sqlite"_s);
        QVERIFY(BuildMovieIndex(m_data.path(), m_builtIndex).ok());
    }

    void init()
    {
        m_dir = std::make_unique<TempProgram>();
        m_scripted = std::make_unique<ScriptedServices>();
        m_db = std::make_unique<Class_myDB>();
        m_state = std::make_unique<AppState>();
        m_state->programFolder = m_dir->folder();
        // The site address is a local one, so a test that asked the site by mistake would not
        // leave this machine.
        m_program = std::make_unique<ProgramWindows>(
            *m_state, *m_db, m_scripted->services(), u"http://127.0.0.1:9/"_s);
        main().start();
        main().waitForBackup();
    }
    // The windows go before init() replaces the state, database and folder they were built on.
    // Otherwise they would outlive what they refer to.
    void cleanup() { m_program.reset(); }

    void configBuildsAndChoosesTheIndex()
    {
        m_state->MovieIndexPath = m_dir->path(u"index/movies.sqlite"_s);
        in<QAbstractButton>(&main(), "Command_Config")->click();
        QWidget *config = main().findChild<QWidget *>(u"Form_Config"_s);
        QVERIFY(config && config->isVisible());
        auto *source = in<QComboBox>(config, "Combo_Source");
        QCOMPARE(source->currentText(), u"Movie site"_s);
        QVERIFY(!in<QLabel>(config, "Label_Credit")->isVisible());

        // One chosen file stands for its whole folder: the nine people in the message below cannot
        // come from the titles file alone.
        m_scripted->fileDialogs.paths = { m_data.filePath(u"title.basics.tsv.gz"_s) };
        in<QAbstractButton>(config, "Command_BuildIndex")->click();
        QVERIFY(in<QProgressBar>(config, "Progress_Index")->isVisible());
        // The click returns while the build is still running, as the visible progress bar shows,
        // so the message has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(m_scripted->messages.last(),
            u"The movie index is ready: 11 titles, 9 people."_s, 30000);
        QVERIFY(!in<QProgressBar>(config, "Progress_Index")->isVisible());
        // A finished build selects the local index by itself, and the credit line, hidden while
        // the site was the source, appears with it.
        QCOMPARE(source->currentText(), u"Local index"_s);
        auto *credit = in<QLabel>(config, "Label_Credit");
        QVERIFY(credit->isVisible());
        QCOMPARE(credit->text(),
            u"Information courtesy of IMDb (https://www.imdb.com). Used with permission."_s);
        grab(config, u"Form_Config.png"_s);

        // Typed without the final slash; the checks below expect OK to add it, both in the state
        // and in the settings file.
        in<QLineEdit>(config, "Text_Site")->setText(u"http://127.0.0.1:8080/site"_s);
        in<QAbstractButton>(config, "Command_OK")->click();
        QCOMPARE(m_state->MovieDataSource, u"INDEX"_s);
        QCOMPARE(m_state->MovieSite, u"http://127.0.0.1:8080/site/"_s);
        const QByteArray file = m_dir->read(u"Reeldex.cfg"_s);
        // Checks the stored bytes, with CRLF line ends and SOURCE directly after SITE.
        QVERIFY(file.contains("\r\nSITE:http://127.0.0.1:8080/site/\r\nSOURCE:INDEX\r\n"));
    }

    void cancelledBuildKeepsNoIndex()
    {
        m_state->MovieIndexPath = m_dir->path(u"movies.sqlite"_s);
        // Another build of the same index holds its lock, so this one waits and always sees
        // the cancel before it writes anything.
        const int other
            = ::open(QFile::encodeName(MovieIndexLockPath(m_state->MovieIndexPath)).constData(),
                O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(other >= 0 && ::flock(other, LOCK_EX | LOCK_NB) == 0);
        in<QAbstractButton>(&main(), "Command_Config")->click();
        QWidget *config = main().findChild<QWidget *>(u"Form_Config"_s);
        m_scripted->fileDialogs.paths = { m_data.filePath(u"title.basics.tsv.gz"_s) };
        in<QAbstractButton>(config, "Command_BuildIndex")->click();
        auto *progress = in<QProgressBar>(config, "Progress_Index");
        // Seeing this text first makes sure that the build has reached the lock before it is
        // cancelled.
        QTRY_COMPARE_WITH_TIMEOUT(progress->format(), u"Waiting\u2026"_s, 10000);
        QVERIFY(progress->isVisible());
        grab(config, u"Form_Config_waiting.png"_s);
        in<QAbstractButton>(config, "Command_CancelIndex")->click();
        // The lock is released after this wait, so the build cannot get hold of it before the
        // cancel has taken effect.
        QTRY_VERIFY_WITH_TIMEOUT(!m_scripted->messages.shown.isEmpty(), 10000);
        ::close(other);
        QCOMPARE(m_scripted->messages.last(),
            u"The index build was cancelled; the previous index is kept."_s);
        QVERIFY(!QFile::exists(m_state->MovieIndexPath));
        // The build's temporary files carry the index's name with ".build-" and a suffix; a
        // cancelled build must remove them as well.
        QCOMPARE(QDir(m_dir->folder()).entryList({ u"movies.sqlite.build-*"_s }, QDir::Files),
            QStringList {});
        QVERIFY(!progress->isVisible());
        // The source changes just on success, so after a cancel the movie site is still chosen.
        QCOMPARE(in<QComboBox>(config, "Combo_Source")->currentText(), u"Movie site"_s);
    }

    void movieGetDataFillsFromTheIndex()
    {
        useIndex(m_builtIndex);
        // The mixed case shows that the search does not depend on capitals.
        in<QLineEdit>(&main(), "Text_Movie_Title")->setText(u"night TRAIN"_s);
        in<QLineEdit>(&main(), "Text_Tagline")->setText(u"Kept tagline"_s);
        in<QLineEdit>(&main(), "Text_Country")->setText(u"Kept country"_s);
        in<QAbstractButton>(&main(), "Command_QueryIMDb")->click();
        QVERIFY(internet().isVisible());
        QCOMPARE(rows(&internet(), "List_Query"),
            (QStringList { u"Night Train (1999)"_s, u"Night Train (1961)"_s,
                u"Night Train to Paris (1964)"_s }));
        grab(&internet(), u"Form_Internet_index.png"_s);
        // Takes the second row, 1961, because a program that ignored the choice and used the first
        // would fill in 1999.
        in<QListWidget>(&internet(), "List_Query")->setCurrentRow(1);
        in<QAbstractButton>(&internet(), "Command_Confirm")->click();
        QVERIFY(!internet().isVisible());
        QCOMPARE(text(&main(), "Text_Original_Title"), u"Night Train"_s);
        QCOMPARE(text(&main(), "Text_Year"), u"1961"_s);
        QCOMPARE(text(&main(), "Text_Lenght"), u"117"_s);
        QCOMPARE(text(&main(), "Text_Genre"), u"Drama, War"_s);
        QCOMPARE(text(&main(), "Text_Director"), u"Jane Doe, José Ramírez"_s);
        QCOMPARE(in<QComboBox>(&main(), "Combo_Rating")->currentText(), u"7.4"_s);
        // Roles follow the name in brackets, several of them joined by commas; a person without a
        // role stands alone, as the last row shows.
        QCOMPARE(rows(&main(), "List_Cast"),
            (QStringList { u"John Example [Deckard]"_s,
                u"Ann Example [Eve \"The Spy\", Laurent / Narrator]"_s, u"Sam Host [Himself]"_s,
                u"John Example"_s }));
        // Boxes the index holds nothing for keep what they held.
        QCOMPARE(text(&main(), "Text_Tagline"), u"Kept tagline"_s);
        QCOMPARE(text(&main(), "Text_Country"), u"Kept country"_s);
        // Values filled in from the index count as an edit, so the user will be asked to save
        // them.
        QVERIFY(m_state->MovieModified);
    }

    void missingIndexIsReported()
    {
        useIndex(m_dir->path(u"gone.sqlite"_s));
        in<QLineEdit>(&main(), "Text_Movie_Title")->setText(u"Night Train"_s);
        in<QAbstractButton>(&main(), "Command_QueryIMDb")->click();
        // The query window stays, so a saved page can be opened instead.
        QVERIFY(internet().isVisible());
        // Looks for the text among the recorded messages, so it need not be the last one.
        QVERIFY(m_scripted->messages.texts().contains(
            m_dir->path(u"gone.sqlite"_s) + u": no movie index has been built"_s));
    }

    void filmographyGetDataFillsFromTheIndex()
    {
        useIndex(m_builtIndex);
        in<QLineEdit>(&main(), "Text_Director")->setText(u"John Example"_s);
        in<QAbstractButton>(&main(), "Command_Directed")->click();
        Form_Filmography *film = m_program->people().existingWindow();
        QVERIFY(film && film->isVisible());
        // Typed beforehand because the index gives no real name for this person, so the box must
        // come through unchanged.
        in<QLineEdit>(film, "Text_Real_Name")->setText(u"Kept Real Name"_s);
        in<QAbstractButton>(film, "Command_QueryIMDb")->click();
        // Two people share the name, so each row adds the birth year and some films to tell them
        // apart.
        QCOMPARE(rows(&internet(), "List_Query"),
            (QStringList { u"John Example (1931) - Night Train (1961), Night Train (1999)"_s,
                u"John Example (1975) - Night Train to Paris (1964)"_s }));
        in<QListWidget>(&internet(), "List_Query")->setCurrentRow(0);
        in<QAbstractButton>(&internet(), "Command_Confirm")->click();
        QCOMPARE(text(film, "Text_Birthdate"), u"1931"_s);
        QCOMPARE(text(film, "Text_Real_Name"), u"Kept Real Name"_s);
        QCOMPARE(rows(film, "List_Film"),
            (QStringList {
                u"Night Train [1999] .. [Conductor]"_s, u"Night Train [1961] .. [Deckard]"_s }));
        // The state keeps the coded form of the rows shown: "Night Train [1999] .. [Conductor]" is
        // stored as %Night Train\$1999\=Conductor.
        QCOMPARE(m_state->PersonFilms,
            (QStringList {
                u"%Night Train\\$1999\\=Conductor"_s, u"%Night Train\\$1961\\=Deckard"_s }));
    }

    void savedPageFillsTheEditor()
    {
        // The index stays the source here, to show that a saved page can be used all the same.
        useIndex(m_builtIndex);
        in<QLineEdit>(&main(), "Text_Movie_Title")->setText(u"Night Train"_s);
        in<QLineEdit>(&main(), "Text_Country")->setText(u"Kept country"_s);
        in<QAbstractButton>(&main(), "Command_QueryIMDb")->click();
        QVERIFY(internet().isVisible());
        m_scripted->fileDialogs.paths
            = { QStringLiteral(REELDEX_FIXTURES "/moviedata/pages/movie.html") };
        // Opening the page fills the editor and closes the query window at once, without a row
        // being chosen or confirmed.
        in<QAbstractButton>(&internet(), "Command_OpenSaved")->click();
        QVERIFY(!internet().isVisible());
        QCOMPARE(text(&main(), "Text_MPAA"), u"PG-13"_s);
        QCOMPARE(text(&main(), "Text_Lenght"), u"117"_s);
        QCOMPARE(text(&main(), "Text_Director"), u"Jane Doe, José Ramírez"_s);
        // These rows differ from the cast the index gives for the 1961 movie, which shows that the
        // values came from the page.
        QCOMPARE(rows(&main(), "List_Cast"),
            (QStringList { u"John Example"_s, u"Ann (Eve) Example"_s }));
        QCOMPARE(text(&main(), "Text_Country"), u"Kept country"_s);
    }
};

// The tests show real windows, so a full QApplication is needed here.
QTEST_MAIN(TestMovieDataWindows)
#include "tst_moviedatawindows.moc"
