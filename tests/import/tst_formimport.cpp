#include "engine/Class_myDB.h"
#include "import/gui/Form_Import.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "ui/ImportWiring.h"

#include "support/Fixtures.h"
#include "support/ScriptedServices.h"
#include "support/TempProgram.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program started over a catalogue of one movie, with the import command wired.
struct Program
{
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    Class_myDB db;
    std::unique_ptr<Form_Main> main;
    ImportWiring *wiring = nullptr;

    Program()
    {
        dir.write(u"Movie_Data.db"_s, "DVD|Old||||||||||||||||||||||||\r\n");
        state.programFolder = dir.folder();
        main = std::make_unique<Form_Main>(state, db, scripted.services());
        main->start();
        main->waitForBackup();
        wiring = new ImportWiring(*main);
    }

    Form_Import *openWindow(const QString &file)
    {
        main->findChild<QAbstractButton *>(u"Command_DBImport"_s)->click();
        Form_Import *window = wiring->importWindow();
        if (window) {
            scripted.fileDialogs.paths = QStringList { file };
            window->findChild<QAbstractButton *>(u"Command_ImportFile"_s)->click();
            if (!idle(window))
                return nullptr;
        }
        return window;
    }

    // Reading and storing run on a thread; true once the window is done with them.
    static bool idle(Form_Import *window)
    {
        return QTest::qWaitFor([window] { return !window->isBusy(); }, 20000);
    }
};

QStringList column(QTableWidget *table, int c)
{
    QStringList texts;
    for (int r = 0; r < table->rowCount(); ++r)
        texts.append(table->item(r, c) ? table->item(r, c)->text() : QString());
    return texts;
}

} // namespace

class TestFormImport : public QObject
{
    Q_OBJECT

private slots:
    // Import... shows the window; a chosen file is previewed, Import stores it in one
    // rewrite, the tree shows the new movies and both status lines give the summary.
    void importsChosenFile()
    {
        Program p;
        Form_Import *window = p.openWindow(fixturePath(u"import/gcstar.gcs"_s));
        QVERIFY(window && window->isVisible());
        QCOMPARE(
            window->findChild<QComboBox *>(u"Combo_ImportFormat"_s)->currentText(), u"GCstar"_s);
        QVERIFY(!window->findChild<QTableWidget *>(u"Table_Mapping"_s)->isVisibleTo(window));
        auto *preview = window->findChild<QTableWidget *>(u"Table_Preview"_s);
        QCOMPARE(column(preview, 1),
            QStringList({ u"Northern Lights Over Tarn"_s, u"Copper Street"_s }));
        QCOMPARE(column(preview, 0), QStringList({ u"VHS"_s, u"LD"_s }));
        QCOMPARE(window->findChild<QLabel *>(u"Label_ImportCount"_s)->text(),
            u"2 movies in the file, as they will be stored:"_s);

        window->findChild<QAbstractButton *>(u"Command_Import"_s)->click();
        QVERIFY(window->isBusy());
        QVERIFY(Program::idle(window));
        QCOMPARE(window->findChild<QLabel *>(u"Import_Status"_s)->text(),
            u" Imported 2 movies, replaced 0, skipped 0"_s);
        QCOMPARE(p.main->findChild<QLabel *>(u"Reeldex_Status"_s)->text(),
            u" Imported 2 movies, replaced 0, skipped 0"_s);
        QCOMPARE(window->findChild<QProgressBar *>(u"ImportBar"_s)->value(), 100);
        QCOMPARE(p.main->movieTreeTexts(),
            QStringList(
                { u"DVD  Old"_s, u"VHS  Northern Lights Over Tarn"_s, u"LD  Copper Street"_s }));
        QVERIFY(!window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled());
    }

    // A CSV file: the columns' guessed fields are shown and can be changed; Replace takes the
    // place of the movie the catalogue holds.
    void csvMappingAndReplace()
    {
        Program p;
        p.dir.write(u"in.csv"_s, "Title;Media;Shelf\nOld;DVD;A1\nNew;VHS;B2\n");
        Form_Import *window = p.openWindow(p.dir.path(u"in.csv"_s));
        QVERIFY(window);
        QCOMPARE(
            window->findChild<QComboBox *>(u"Combo_Separator"_s)->currentText(), u"Semicolon"_s);
        auto *mapping = window->findChild<QTableWidget *>(u"Table_Mapping"_s);
        QCOMPARE(column(mapping, 0), QStringList({ u"Title"_s, u"Media"_s, u"Shelf"_s }));
        QCOMPARE(column(mapping, 1), QStringList({ u"movie"_s, u"support"_s, u"(skip)"_s }));
        // The field is chosen in the cell's editor; the file is read again with the choice.
        mapping->editItem(mapping->item(2, 1));
        auto *shelf = mapping->findChild<QComboBox *>(u"Combo_Field"_s);
        QVERIFY(shelf);
        QCOMPARE(shelf->currentText(), u"(skip)"_s);
        shelf->setCurrentText(u"cd_label"_s);
        QVERIFY(Program::idle(window));
        QCOMPARE(column(mapping, 1), QStringList({ u"movie"_s, u"support"_s, u"cd_label"_s }));
        window->findChild<QRadioButton *>(u"Option_Replace"_s)->setChecked(true);
        window->findChild<QAbstractButton *>(u"Command_Import"_s)->click();
        QVERIFY(Program::idle(window));
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s),
            QByteArray("DVD|Old" + QByteArray(19, '|') + "A1|||||\r\n" + "VHS|New"
                + QByteArray(19, '|') + "B2|||||\r\n"));
        QCOMPARE(window->findChild<QLabel *>(u"Import_Status"_s)->text(),
            u" Imported 1 movie, replaced 1, skipped 0"_s);
    }

    // A separator chosen by hand reads the file again with it; choosing the guessed one back
    // gives the guessed columns again.
    void separatorChosenByHand()
    {
        Program p;
        p.dir.write(u"in.csv"_s, "Title,Media;Shelf\nOld,DVD;A1\n");
        Form_Import *window = p.openWindow(p.dir.path(u"in.csv"_s));
        QVERIFY(window);
        auto *separator = window->findChild<QComboBox *>(u"Combo_Separator"_s);
        auto *mapping = window->findChild<QTableWidget *>(u"Table_Mapping"_s);
        QCOMPARE(separator->currentText(), u"Comma"_s);
        QCOMPARE(column(mapping, 0), QStringList({ u"Title"_s, u"Media;Shelf"_s }));
        separator->setCurrentText(u"Semicolon"_s);
        QVERIFY(Program::idle(window));
        QCOMPARE(column(mapping, 0), QStringList({ u"Title,Media"_s, u"Shelf"_s }));
        separator->setCurrentText(u"Comma"_s);
        QVERIFY(Program::idle(window));
        QCOMPARE(column(mapping, 0), QStringList({ u"Title"_s, u"Media;Shelf"_s }));
        QCOMPARE(column(window->findChild<QTableWidget *>(u"Table_Preview"_s), 1),
            QStringList { u"Old"_s });
    }

    // A title the Windows-1252 catalogue cannot hold asks whether to convert the catalogue:
    // Yes stores the collection in a UTF-8 rewrite, No stores nothing and keeps the file ready.
    void conversionQuestion_data()
    {
        QTest::addColumn<bool>("convert");
        QTest::addColumn<QByteArray>("catalogue"); // afterwards
        QTest::addColumn<QString>("status");
        const QByteArray before = "DVD|Old||||||||||||||||||||||||\r\n";
        QTest::newRow("yes") << true
                             << "\xEF\xBB\xBF" + before
                + "VHS|\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9"
                  "\xE8\xAA\x9E"
                + QByteArray(24, '|') + "\r\n"
                             << u" Imported 1 movie, replaced 0, skipped 0"_s;
        QTest::newRow("no") << false << before
                            << u" Not imported: the catalogue was not converted"_s;
    }
    void conversionQuestion()
    {
        QFETCH(bool, convert);
        QFETCH(QByteArray, catalogue);
        QFETCH(QString, status);
        Program p;
        p.dir.write(
            u"in.csv"_s, "Title,Media\n\xE6\x9D\xB1\xE4\xBA\xAC\xE7\x89\xA9\xE8\xAA\x9E,VHS\n");
        Form_Import *window = p.openWindow(p.dir.path(u"in.csv"_s));
        QVERIFY(window);
        p.scripted.messages.answers = { convert };
        window->findChild<QAbstractButton *>(u"Command_Import"_s)->click();
        QVERIFY(Program::idle(window));
        QCOMPARE(p.scripted.messages.texts(),
            QStringList({ u"This collection holds characters that the catalogue's code page "
                          "cannot store (東, 京, 物, 語). Convert the catalogue to UTF-8?"_s }));
        QCOMPARE(p.scripted.messages.shown.first().second, QChar(u'Q'));
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s), catalogue);
        QCOMPARE(window->findChild<QLabel *>(u"Import_Status"_s)->text(), status);
        QCOMPARE(window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled(), !convert);
    }

    // A file of many columns gets a row of the mapping each and no widget each; one of more
    // columns than a collection has is refused with the reason.
    void wideCsv()
    {
        Program p;
        QByteArray header = "Title,Media";
        for (int c = 2; c < 1000; ++c)
            header += ",Extra " + QByteArray::number(c);
        p.dir.write(u"wide.csv"_s, header + "\nA,DVD" + QByteArray(998, ',') + "\n");
        Form_Import *window = p.openWindow(p.dir.path(u"wide.csv"_s));
        QVERIFY(window);
        auto *mapping = window->findChild<QTableWidget *>(u"Table_Mapping"_s);
        QCOMPARE(mapping->rowCount(), 1000);
        QCOMPARE(mapping->item(999, 0)->text(), u"Extra 999"_s);
        QVERIFY(window->findChildren<QComboBox *>(u"Combo_Field"_s).isEmpty());
        // No widget of any kind stands in a row: the table holds only its own few parts.
        const qsizetype widgets = mapping->findChildren<QWidget *>().size();
        QVERIFY2(widgets < 50, qPrintable(QString::number(widgets)));
        QVERIFY(window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled());

        p.dir.write(u"wider.csv"_s, header + ",One more\nA,DVD" + QByteArray(999, ',') + "\n");
        window->loadFile(p.dir.path(u"wider.csv"_s));
        QVERIFY(Program::idle(window));
        QCOMPARE(window->findChild<QPlainTextEdit *>(u"Text_ImportReport"_s)->toPlainText(),
            p.dir.path(u"wider.csv"_s)
                + u": line 1: more than 1000 columns, more than any collection has; the file is "
                  "not read"_s);
        QVERIFY(!window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled());
    }

    // The file is read on a thread of its own: the window answers meanwhile, Cancel stops the
    // reading and leaves nothing to import.
    void readingCancelled()
    {
        Program p;
        QByteArray rows = "Title,Media\n";
        for (int i = 0; i < 20000; ++i)
            rows += "Movie number " + QByteArray::number(i) + ",DVD\n";
        QFile big(p.dir.path(u"big.csv"_s));
        QVERIFY(big.open(QIODevice::WriteOnly));
        for (int i = 0; i < 40; ++i)
            big.write(rows);
        big.close();
        Form_Import *window = p.openWindow(p.dir.path(u"in.csv"_s));
        QVERIFY(window);
        window->loadFile(big.fileName());
        QVERIFY(window->isBusy());
        auto *cancel = window->findChild<QAbstractButton *>(u"Command_ImportCancel"_s);
        QVERIFY(cancel->isEnabled());
        cancel->click();
        QVERIFY(Program::idle(window));
        QCOMPARE(window->findChild<QLabel *>(u"Import_Status"_s)->text(), u" Reading cancelled"_s);
        QCOMPARE(window->findChild<QPlainTextEdit *>(u"Text_ImportReport"_s)->toPlainText(),
            u"The import was cancelled."_s);
        QVERIFY(!cancel->isEnabled());
        QVERIFY(!window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled());
        QCOMPARE(window->findChild<QTableWidget *>(u"Table_Preview"_s)->rowCount(), 0);
    }

    // A file without supports: the support box is preset to "DVD", the preview shows the
    // support the movies will get, and a typed one is stored; keep-both stores a remake.
    void supportForMoviesWithout()
    {
        Program p;
        p.dir.write(u"Movie_Data.db"_s, "VHS|Solaris||||||||1972||||||||||||||||\r\n");
        p.dir.write(u"watched.csv"_s,
            "Date,Name,Year,Letterboxd URI\n2023-05-01,Solaris,2002,https://boxd.it/2b0m\n"
            "2023-05-02,Stalker,1979,https://boxd.it/2b0n\n");
        Form_Import *window = p.openWindow(p.dir.path(u"watched.csv"_s));
        QVERIFY(window);
        auto *support = window->findChild<QLineEdit *>(u"Text_ImportSupport"_s);
        QCOMPARE(support->text(), u"DVD"_s);
        auto *preview = window->findChild<QTableWidget *>(u"Table_Preview"_s);
        QCOMPARE(column(preview, 0), QStringList({ u"DVD"_s, u"DVD"_s }));
        support->setText(u"VHS"_s);
        QCOMPARE(column(preview, 0), QStringList({ u"VHS"_s, u"VHS"_s }));
        window->findChild<QRadioButton *>(u"Option_KeepBoth"_s)->setChecked(true);
        window->findChild<QAbstractButton *>(u"Command_Import"_s)->click();
        QVERIFY(Program::idle(window));
        QCOMPARE(window->findChild<QLabel *>(u"Import_Status"_s)->text(),
            u" Imported 2 movies, replaced 0, skipped 0"_s);
        QVERIFY(window->findChild<QPlainTextEdit *>(u"Text_ImportReport"_s)
                    ->toPlainText()
                    .contains(u"as Solaris (2002): another movie of that title is from 1972"_s));
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s),
            QByteArray("VHS|Solaris||||||||1972||||||||||||||||\r\n"
                       "VHS|Solaris (2002)||||||||2002||||||||||||||||\r\n"
                       "VHS|Stalker||||||||1979||||||||||||||||\r\n"));
    }

    // An IMDb list's series and episodes are left out and counted until the box asks for
    // every title; the box belongs to lists and is hidden for the other formats.
    void allTitleTypesOnRequest()
    {
        Program p;
        p.dir.write(u"list.csv"_s,
            "Position,Const,Created,Modified,Description,Title,Original Title,URL,Title Type,"
            "IMDb Rating,Runtime (mins),Year,Genres,Num Votes,Release Date,Directors\r\n"
            "1,tt0133093,2024-01-02,2024-01-02,,The Matrix,The Matrix,"
            "https://www.imdb.com/title/tt0133093/,Movie,8.7,136,1999,\"Action, Sci-Fi\","
            "2100000,1999-03-24,\"Lana Wachowski, Lilly Wachowski\"\r\n"
            "2,tt0903747,2024-01-03,2024-01-03,,Breaking Bad,Breaking Bad,"
            "https://www.imdb.com/title/tt0903747/,TV Series,9.5,49,2008,\"Crime, Drama\","
            "2200000,2008-01-20,\r\n"
            "3,tt0959621,2024-01-04,2024-01-04,,Pilot,Pilot,"
            "https://www.imdb.com/title/tt0959621/,TV Episode,9.0,58,2008,Drama,"
            "45000,2008-01-20,Vince Gilligan\r\n");
        Form_Import *window = p.openWindow(p.dir.path(u"list.csv"_s));
        QVERIFY(window);
        auto *allTypes = window->findChild<QAbstractButton *>(u"Check_AllTypes"_s);
        QVERIFY(allTypes->isVisibleTo(window));
        auto *count = window->findChild<QLabel *>(u"Label_ImportCount"_s);
        auto *preview = window->findChild<QTableWidget *>(u"Table_Preview"_s);
        QCOMPARE(count->text(),
            u"1 movie in the file (2 other titles left out), as they will be stored:"_s);
        QCOMPARE(column(preview, 1), QStringList({ u"The Matrix"_s }));

        allTypes->click();
        QVERIFY(Program::idle(window));
        QCOMPARE(count->text(), u"3 movies in the file, as they will be stored:"_s);
        QCOMPARE(
            column(preview, 1), QStringList({ u"The Matrix"_s, u"Breaking Bad"_s, u"Pilot"_s }));
        // The box sits in the source rows without covering another control.
        for (const char *name : { "Table_Preview", "Combo_ImportFormat", "Combo_Separator",
                 "Table_Mapping", "Command_ImportFile" }) {
            const QWidget *other = window->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(!allTypes->geometry().intersects(other->geometry()), name);
        }
        if (const QString shots = qEnvironmentVariable("REELDEX_SCREENSHOTS"); !shots.isEmpty())
            window->grab().save(shots + u"/Form_Import.png"_s);

        p.scripted.fileDialogs.paths = QStringList { fixturePath(u"import/gcstar.gcs"_s) };
        window->findChild<QAbstractButton *>(u"Command_ImportFile"_s)->click();
        QVERIFY(Program::idle(window));
        QVERIFY(!allTypes->isVisibleTo(window));
    }

    // A bad file is reported in the window; nothing can be imported and the catalogue stays.
    void badFileRefused()
    {
        Program p;
        Form_Import *window = p.openWindow(fixturePath(u"import/bomb.tc"_s));
        QVERIFY(window);
        QVERIFY(!window->findChild<QAbstractButton *>(u"Command_Import"_s)->isEnabled());
        QVERIFY(window->findChild<QPlainTextEdit *>(u"Text_ImportReport"_s)
                    ->toPlainText()
                    .endsWith(u"bomb.tc: tellico.xml: compressed more than 100 times; not read"_s));
        QCOMPARE(p.dir.read(u"Movie_Data.db"_s), QByteArray("DVD|Old||||||||||||||||||||||||\r\n"));
    }
};

QTEST_MAIN(TestFormImport)
#include "tst_formimport.moc"
