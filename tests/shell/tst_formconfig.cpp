#include "divx/MicroDvdIni.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "shell/gui/Form_Config.h"

#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "support/WindowChecks.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings window over a program in a temporary folder, with scripted dialogs.
struct ConfigWindow
{
    TempProgram dir;
    AppState state = dir.startState();
    ScriptedServices services;
    Form_Config form { state, &services.messages, &services.screen };

    ConfigWindow()
    {
        form.setFileDialogs(&services.fileDialogs);
        form.open();
    }
    QLineEdit *box(const QString &name) const { return form.findChild<QLineEdit *>(name); }
    void click(const QString &name)
    {
        auto *w = form.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        QTest::mouseClick(w, Qt::LeftButton);
    }
};

} // namespace

class TestFormConfig : public QObject
{
    Q_OBJECT

private slots:
    // Each Browse button asks through the file dialogs, starting at what the box holds, and
    // fills its own box; a cancelled dialog leaves the box as it was.
    void browseFillsItsBox_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("DVD") << u"Text_DVD"_s << u"Command_Browse_DVD"_s << u"/media/dvd"_s
                             << u"/media/dvd/"_s;
        QTest::newRow("VHS") << u"Text_VHS"_s << u"Command_Browse_VHS"_s << u"/media/vhs/"_s
                             << u"/media/vhs/"_s;
        QTest::newRow("DivX") << u"Text_DIVX"_s << u"Command_Browse_DIVX"_s << u"/d"_s << u"/d/"_s;
        QTest::newRow("actors") << u"Text_PIC"_s << u"Command_Browse_PIC"_s << u"/a"_s << u"/a/"_s;
        QTest::newRow("movies") << u"Text_MOVIE"_s << u"Command_Browse_MOVIE"_s << u"/m"_s
                                << u"/m/"_s;
        QTest::newRow("ini") << u"Text_INI"_s << u"Command_Browse_INI"_s << u"/i"_s << u"/i/"_s;
        // The program is a file: no separator is added.
        QTest::newRow("program") << u"Text_IMG_Program"_s << u"Command_Browse_IMG_Program"_s
                                 << u"/usr/bin/viewer"_s << u"/usr/bin/viewer"_s;
    }
    void browseFillsItsBox()
    {
        QFETCH(QString, box);
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        ConfigWindow w;
        w.box(box)->setText(u"  /start/here "_s);
        w.click(button); // cancelled
        QCOMPARE(w.box(box)->text(), u"  /start/here "_s);
        QCOMPARE(w.services.fileDialogs.asked.size(), 1);
        QCOMPARE(w.services.fileDialogs.asked[0].second, u"/start/here"_s);
        w.services.fileDialogs.paths = { chosen };
        w.click(button);
        QCOMPARE(w.box(box)->text(), stored);
        // Only that box changed.
        for (const QString &other : { u"Text_DVD"_s, u"Text_VHS"_s, u"Text_IMG_Program"_s }) {
            if (other != box)
                QCOMPARE(w.box(other)->text(), QString());
        }
    }

    // A folder box warns beside it while nothing, or a file, is at its path; an empty box or
    // an existing folder shows no warning. Accept stores the value whatever the warning.
    void missingFolderWarns_data()
    {
        QTest::addColumn<QString>("typed"); // relative to the temporary folder
        QTest::addColumn<QString>("warning");
        QTest::newRow("missing") << u"gone"_s << u"Folder not found"_s;
        QTest::newRow("a file") << u"notes.txt"_s << u"Not a folder"_s;
        QTest::newRow("existing") << u"covers"_s << QString();
        QTest::newRow("existing with separator") << u"covers/"_s << QString();
    }
    void missingFolderWarns()
    {
        QFETCH(QString, typed);
        QFETCH(QString, warning);
        ConfigWindow w;
        QVERIFY(QDir(w.dir.folder()).mkdir(u"covers"_s));
        w.dir.write(u"notes.txt"_s, "not a folder\n");
        auto *label = w.form.findChild<QLabel *>(u"Label_Warning_DVD"_s);
        QVERIFY(label);
        QVERIFY(label->isHidden());
        w.box(u"Text_DVD"_s)->setText(w.dir.path(typed));
        QCOMPARE(w.form.warningOf(u"Text_DVD"_s), warning);
        QCOMPARE(!label->isHidden(), !warning.isEmpty());
        if (!warning.isEmpty())
            QCOMPARE(label->text(), warning);
        // Other boxes are not affected.
        QCOMPARE(w.form.warningOf(u"Text_VHS"_s), QString());

        w.click(u"Command_OK"_s);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.services.messages.shown.size(), 0);
        const QString expected
            = w.dir.path(typed).endsWith(u'/') ? w.dir.path(typed) : w.dir.path(typed) + u'/';
        QCOMPARE(w.state.DVDCoversDir, expected);
        QVERIFY(w.dir.read(u"Reeldex.cfg"_s).contains(("DVD:" + expected).toUtf8()));

        // Emptying the box removes the warning.
        w.form.open();
        w.box(u"Text_DVD"_s)->clear();
        QVERIFY(label->isHidden());
    }

    // A folder box left empty (or holding only spaces) stores a folder that is not set, in
    // the settings and in Reeldex.cfg: never the root folder. The MicroDVD command then says
    // its folder is not found and writes nothing.
    void emptyFoldersStayUnset()
    {
        ConfigWindow w;
        const QStringList folders
            = { u"Text_DVD"_s, u"Text_VHS"_s, u"Text_DIVX"_s, u"Text_PIC"_s, u"Text_MOVIE"_s };
        for (const QString &name : folders)
            w.box(name)->setText(u"/somewhere/"_s);
        w.click(u"Command_OK"_s);
        w.form.open();
        for (const QString &name : folders)
            w.box(name)->clear();
        w.box(u"Text_INI"_s)->setText(u"   "_s);
        w.box(u"Text_CD1"_s)->setText(u"D:"_s);
        w.click(u"Command_OK"_s);
        for (const QString *folder :
            { &w.state.DVDCoversDir, &w.state.VHSCoversDir, &w.state.DivXCoversDir,
                &w.state.ActorPicturesDir, &w.state.MoviePicturesDir, &w.state.MicroDVDIniDir })
            QCOMPARE(*folder, QString());
        const QByteArray saved = w.dir.read(u"Reeldex.cfg"_s);
        QVERIFY2(saved.startsWith("DVD:\r\nVHS:\r\nDIVX:\r\nPIC:\r\nMOVIE:\r\n"), saved);
        QVERIFY2(saved.contains("\r\nMICRODVDINI:\r\n"), saved);

        // Read back, the folders are still not set.
        AppState again;
        again.programFolder = w.dir.folder();
        QVERIFY(LoadSettings(again).ok());
        QCOMPARE(again.MicroDVDIniDir, QString());
        QCOMPARE(again.DVDCoversDir, QString());
        const MicroDvdResult result = WriteMicroDvdIniFiles(
            again, { u"Night"_s, u"night.avi"_s, u"1"_s }, w.services.random);
        QCOMPARE(result.message, u"MicroDVD INI directory not found! Check the config!"_s);
        QVERIFY(result.written.isEmpty());
    }

    // The warnings are checked again each time the window opens: a folder removed meanwhile
    // is reported, and a missing picture program too.
    void warningsRefreshOnOpen()
    {
        ConfigWindow w;
        const QString folder = w.dir.path(u"ini"_s);
        QVERIFY(QDir().mkdir(folder));
        w.box(u"Text_INI"_s)->setText(folder);
        w.box(u"Text_IMG_Program"_s)->setText(w.dir.path(u"no-viewer"_s));
        w.click(u"Command_OK"_s);
        QCOMPARE(w.form.warningOf(u"Text_INI"_s), QString());
        QVERIFY(QDir().rmdir(folder));
        w.form.open();
        QCOMPARE(w.form.warningOf(u"Text_INI"_s), u"Folder not found"_s);
        QCOMPARE(w.form.warningOf(u"Text_IMG_Program"_s), u"Program not found"_s);
    }

    // The Blu-ray and 4K UHD folders may stay empty (the DVD folder stands in): an empty box is
    // stored empty, with no warning, and a typed folder gets its separator.
    void optionalCoverFolders()
    {
        ConfigWindow w;
        QCOMPARE(w.box(u"Text_BLURAY"_s)->text(), QString());
        QCOMPARE(w.form.warningOf(u"Text_BLURAY"_s), QString());
        w.box(u"Text_BLURAY"_s)->setText(u"  "_s);
        w.box(u"Text_UHD"_s)->setText(u"/media/uhd"_s);
        QVERIFY(!w.form.warningOf(u"Text_UHD"_s).isEmpty());
        w.click(u"Command_OK"_s);
        QCOMPARE(w.state.BluRayCoversDir, QString());
        QCOMPARE(w.state.UhdCoversDir, u"/media/uhd/"_s);
        const QByteArray file = w.dir.read(u"Reeldex.cfg"_s);
        QVERIFY2(file.contains("\r\nBLURAY:\r\nUHD:/media/uhd/\r\n"), file.constData());
        w.form.open();
        QCOMPARE(w.box(u"Text_UHD"_s)->text(), u"/media/uhd/"_s);
    }

    // Escape is Cancel: the window hides and nothing typed is stored.
    void escapeCancels()
    {
        ConfigWindow w;
        const QByteArray before = w.dir.read(u"Reeldex.cfg"_s);
        const QString stored = w.state.VHSCoversDir;
        w.box(u"Text_VHS"_s)->setText(u"/typed/"_s);
        QTest::keyClick(w.box(u"Text_VHS"_s), Qt::Key_Escape);
        QVERIFY(!w.form.isVisible());
        QCOMPARE(w.state.VHSCoversDir, stored);
        QCOMPARE(w.dir.read(u"Reeldex.cfg"_s), before);
        w.form.open();
        QCOMPARE(w.box(u"Text_VHS"_s)->text(), w.state.VHSCoversDir);
    }

    void tabOrderFollowsTheLayout()
    {
        ConfigWindow w;
        QCOMPARE(tabChain(&w.form),
            QStringList({ u"Text_DVD"_s, u"Command_Browse_DVD"_s, u"Text_VHS"_s,
                u"Command_Browse_VHS"_s, u"Text_DIVX"_s, u"Command_Browse_DIVX"_s, u"Text_BLURAY"_s,
                u"Command_Browse_BLURAY"_s, u"Text_UHD"_s, u"Command_Browse_UHD"_s, u"Text_PIC"_s,
                u"Command_Browse_PIC"_s, u"Text_MOVIE"_s, u"Command_Browse_MOVIE"_s,
                u"Text_IMG_Program"_s, u"Command_Browse_IMG_Program"_s, u"Check_Shower"_s,
                u"Text_Timeout"_s, u"Text_INI"_s, u"Command_Browse_INI"_s, u"Text_CD1"_s,
                u"Text_CD2"_s, u"Text_Site"_s, u"Combo_Source"_s, u"Command_BuildIndex"_s,
                u"Command_OK"_s, u"Command_CANCEL"_s }));
    }

    // Every control lies inside the window at its size, with or without warnings.
    void controlsFitTheWindow()
    {
        ConfigWindow w;
        for (const char *name : { "Text_DVD", "Text_VHS", "Text_DIVX", "Text_BLURAY", "Text_UHD",
                 "Text_PIC", "Text_MOVIE", "Text_INI", "Text_IMG_Program" })
            w.box(QString::fromLatin1(name))->setText(w.dir.path(u"missing"_s));
        QVERIFY(QTest::qWaitForWindowExposed(&w.form));
        for (QWidget *child : w.form.findChildren<QWidget *>()) {
            if (!child->isVisibleTo(&w.form) || child->objectName().isEmpty()
                || child->parentWidget() != &w.form)
                continue;
            QVERIFY2(w.form.rect().contains(child->geometry()), qPrintable(child->objectName()));
        }
        // The picture for the README: one folder of a disc that is not in the drive.
        const QString shots = qEnvironmentVariable("REELDEX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            for (const char *name : { "Text_VHS", "Text_DIVX", "Text_BLURAY", "Text_UHD",
                     "Text_PIC", "Text_MOVIE", "Text_INI", "Text_IMG_Program" })
                w.box(QString::fromLatin1(name))->clear();
            w.box(u"Text_DVD"_s)->setText(u"/media/films/Covers/DVD/"_s);
            w.box(u"Text_DVD"_s)->setCursorPosition(0);
            w.box(u"Text_CD1"_s)->setText(u"D:"_s);
            QVERIFY(w.form.grab().save(shots + u"/Form_Config.png"_s));
        }
    }
};

QTEST_MAIN(TestFormConfig)
#include "tst_formconfig.moc"
