/*
 * Runs the real main window over a temporary copy of the fixture catalogue and clicks its export
 * and MicroDVD controls as a user would. The Program fixture starts the main window, then attaches
 * the export wiring. Each test finds controls by object name, sets their text, clicks, and reads
 * back the files, status labels and scripted messages. The AppState is shared: tests set folders
 * and drives in it and also read what the program changed there.
 */
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "export/gui/Form_Export.h"
#include "shell/AppState.h"
#include "ui/ExportWiring.h"
#include "ui/Form_Main.h"

#include "ExportTestData.h"
#include "support/ScriptedServices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The program started over the fixture catalogue, with the export commands wired.
struct Program
{
    // Declared first and so destroyed last: the temporary folder outlives the main window that
    // works in it.
    TempProgram dir;
    ScriptedServices scripted;
    AppState state;
    Class_myDB db;
    std::unique_ptr<Form_Main> main;
    ExportWiring *wiring = nullptr;

    // The order matters: the catalogue must be in the folder before start(), and the wiring needs
    // a started main window. The ini folder and the drive are set last, so that nothing done by
    // start() can replace them.
    Program()
    {
        dir.write(u"Movie_Data.db"_s, readFile(ExportTestData::catalogue()));
        QVERIFY(QDir(dir.folder()).mkdir(u"ini"_s));
        state.programFolder = dir.folder();
        main = std::make_unique<Form_Main>(state, db, scripted.services());
        main->start();
        main->waitForBackup();
        wiring = new ExportWiring(*main);
        state.MicroDVDIniDir = dir.path(u"ini/"_s);
        state.PrimaryCDDrive = u"D:"_s;
    }

    // Searches children at any depth. A missing control ends the whole test run through qFatal, so
    // callers use the result without a null check.
    template <typename T = QWidget> T *find(QWidget *in, const QString &name) const
    {
        T *w = in->findChild<T *>(name);
        if (!w)
            qFatal("no control named %s", qPrintable(name));
        return w;
    }
    // Buttons are clicked through click(), which does nothing on a disabled button. Pictures and
    // captions are no buttons and get a real mouse event instead.
    void click(QWidget *in, const QString &name) const
    {
        QWidget *w = find(in, name);
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->click();
        else
            QTest::mouseClick(w, Qt::LeftButton);
    }
    // Asks the wiring anew each time, because the window goes away when it is closed; the result
    // is then null.
    Form_Export *exportWindow() const { return wiring->exportWindow(); }
    // The export buttons share one object name and differ only in their "index" property: 0 writes
    // plain text, 2 writes XML. An unknown kind clicks nothing. The export window must be open.
    void exportTo(const QString &name, int kind) const
    {
        find<QLineEdit>(exportWindow(), u"Text_Destination"_s)->setText(dir.path(name));
        for (auto *b : exportWindow()->findChildren<QAbstractButton *>(u"Command_Export"_s)) {
            if (b->property("index").toInt() == kind)
                b->click();
        }
    }
    QString exportStatus() const
    {
        return find<QLabel>(exportWindow(), u"Export_Status"_s)->text();
    }
    // QDir sorts by name, so CD1 comes before CD2 in the comparisons.
    QStringList iniFiles() const { return QDir(state.MicroDVDIniDir).entryList(QDir::Files); }
};

} // namespace

// Each test builds its own Program, so no window, state or folder passes from one to the next.
class TestExportWiring : public QObject
{
    Q_OBJECT

private slots:
    void exportDataExportsTheTree()
    {
        Program p;
        p.click(p.main.get(), u"Command_DBExport"_s);
        QVERIFY(p.exportWindow());
        QVERIFY(p.exportWindow()->isVisible());
        p.exportTo(u"all.xml"_s, 2);
        QCOMPARE(p.dir.read(u"all.xml"_s), ExportTestData::expected(u"expected.xml"_s));
        QCOMPARE(p.exportStatus(), u" Data exported (8 record)"_s);

        // Only what the tree lists under the DVD filter, counted as such.
        p.click(p.main.get(), u"Img_Filter_DVD"_s);
        p.exportTo(u"dvd.txt"_s, 0);
        const QList<QByteArray> lines = p.dir.read(u"dvd.txt"_s).split('\n');
        // Splitting at line breaks gives ten pieces: six heading lines (0 to 5), three movies (6
        // to 8) and whatever follows the last break. Hence the first movie is lines[6] and the
        // third lines[8].
        QCOMPARE(lines.size(), 6 + 3 + 1);
        QVERIFY(lines[6].startsWith(" DVD     | Zorro Returns "));
        QVERIFY(lines[8].startsWith(" DVD     | alien harvest "));
        QCOMPARE(p.exportStatus(), u" Data exported (3 record)"_s);
    }

    // Export Data brings an open window forward; a closed one comes back with its defaults.
    void exportWindowLifecycle()
    {
        Program p;
        Form_Export *first = p.wiring->showExportWindow();
        p.find<QLineEdit>(first, u"Text_Destination"_s)->setText(u"kept"_s);
        p.click(p.main.get(), u"Label_DBExport"_s);
        QCOMPARE(p.exportWindow(), first);
        QCOMPARE(p.find<QLineEdit>(first, u"Text_Destination"_s)->text(), u"kept"_s);
        first->close();
        // Closing does not clear the pointer at once, so this runs the event loop until it is
        // null.
        QTRY_VERIFY(!p.exportWindow());
        Form_Export *second = p.wiring->showExportWindow();
        // "kept" was typed but never exported, so it is not offered again. The pointers are not
        // compared, since a new window may get the old one's address.
        QCOMPARE(p.find<QLineEdit>(second, u"Text_Destination"_s)->text(), QString());
    }

    // The files are written and the window stays open, saying where they went.
    void microDvdWritesFilesAndSaysWhere()
    {
        Program p;
        QWidget *divx = p.main->divxWindow();
        p.find<QLineEdit>(p.main.get(), u"Text_Movie_Title"_s)->setText(u"Night Train"_s);
        // The # stands for the disc number: with a total of 2, the second ini file names nt_2.avi.
        p.find<QLineEdit>(divx, u"Text_File_Name"_s)->setText(u"nt_#.avi"_s);
        p.find<QComboBox>(divx, u"Combo_Total_CD"_s)->setEditText(u"2"_s);
        divx->show();
        p.click(divx, u"Img_MicroDVD"_s);
        QCOMPARE(p.scripted.messages.texts(), QStringList());
        QCOMPARE(p.iniFiles(), QStringList({ u"Night Train CD1.ini"_s, u"Night Train CD2.ini"_s }));
        QVERIFY(readFile(p.state.MicroDVDIniDir + u"Night Train CD2.ini"_s)
                    .contains("AVIName=nt_2.avi\r\n"));
        // The empty secondary drive took the primary drive's value.
        QCOMPARE(p.state.SecondaryCDDrive, u"D:"_s);
        QVERIFY(divx->isVisible());
        QCOMPARE(p.find<QLabel>(divx, u"DivX_Status"_s)->text(),
            u"Written to "_s + p.state.MicroDVDIniDir
                + u": Night Train CD1.ini, Night Train CD2.ini"_s);

        // A total that is not a number writes nothing and says so.
        p.find<QComboBox>(divx, u"Combo_Total_CD"_s)->setEditText(u"abc"_s);
        // The caption starts the same command as the picture clicked above. The two files of the
        // first run still exist, so only the status line is checked here.
        p.click(divx, u"Txt_MicroDVD"_s);
        QCOMPARE(p.scripted.messages.texts(), QStringList());
        QCOMPARE(p.find<QLabel>(divx, u"DivX_Status"_s)->text(),
            u"No ini file written: the total number of CD is below 1."_s);
        // Shown again, the window starts with an empty status line.
        divx->hide();
        // showWindow() rather than plain show(): the empty status line is expected of this call.
        p.main->divxWindow()->showWindow();
        QCOMPARE(p.find<QLabel>(divx, u"DivX_Status"_s)->text(), QString());
    }

    // A refusal or a file that cannot be written is shown, and the DivX window stays open.
    void microDvdFailuresKeepTheWindowOpen_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file name")
            << u"Night Train"_s << QString() << u"Insert the File Name!"_s;
        // The slash is taken as a folder separator, so the file cannot be created. A total of 1
        // adds no " CD1" to the name, which leaves "Face/Off.ini" in the message.
        QTest::newRow("title cannot name a file")
            << u"Face/Off"_s << u"fo.avi"_s << u"Face/Off.ini"_s;
        QTest::newRow("title outside the ini file's code page")
            << u"\u6771\u4eac Story"_s << u"t.avi"_s
            << u"The movie title holds characters that a MicroDVD ini file cannot store "
               "(\u6771, \u4eac)."_s;
    }
    void microDvdFailuresKeepTheWindowOpen()
    {
        QFETCH(QString, title);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        Program p;
        QWidget *divx = p.main->divxWindow();
        p.find<QLineEdit>(p.main.get(), u"Text_Movie_Title"_s)->setText(title);
        p.find<QLineEdit>(divx, u"Text_File_Name"_s)->setText(fileName);
        // A valid total, so that only the row's title or file name can cause the failure.
        p.find<QComboBox>(divx, u"Combo_Total_CD"_s)->setEditText(u"1"_s);
        divx->show();
        p.click(divx, u"Txt_MicroDVD"_s);
        QCOMPARE(p.scripted.messages.shown.size(), 1);
        QCOMPARE(p.scripted.messages.shown[0].second, u'I');
        // Only a part is compared, because the row about the slash gives just the end of the path.
        QVERIFY2(
            p.scripted.messages.last().contains(message), qPrintable(p.scripted.messages.last()));
        QVERIFY(divx->isVisible());
        QCOMPARE(p.iniFiles(), QStringList());
    }
};

// Creates the application object the widgets need and runs the slots. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestExportWiring)
#include "tst_exportwiring.moc"
