/*
 * Tests the export window by itself, without the main window: a callback supplies the tree entries
 * and scripted services answer its messages and file dialogs. A test builds an ExportWindow, sets
 * the destination, clicks an export button and then compares the file, status line and messages.
 * An export is finished when the click returns, so results are read without waiting, except where
 * a close is pending. The windows share one preferences folder, which must be set before the first
 * of them is built and is cleared of its file before each test.
 */
#include "export/gui/Form_Export.h"
#include "shell/AppState.h"
#include "shell/Preferences.h"

#include "ExportTestData.h"
#include "support/ScriptedServices.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// An export window over the fixture catalogue, with scripted services and a scripted tree.
struct ExportWindow
{
    // Every window of a test shares the preferences of the test's own folder, as windows of
    // later runs of the program do.
    static inline QString preferencesFolder;
    // Reads the static folder at construction, so initTestCase() must have set it by then. The
    // folder of dir itself is separate for each window.
    TempProgram dir { preferencesFolder };
    AppState state;
    ScriptedServices services;
    // Handed out by the callback at the moment of an export, so a test may change it after the
    // window is built.
    QStringList tree = ExportTestData::treeEntries();
    // Counts how often the form asked for the tree. Zero after a refusal shows that it stopped
    // before collecting anything.
    int treeReads = 0;
    // The form deletes itself once it is closed; QPointer then turns null instead of dangling.
    QPointer<Form_Export> form;

    ExportWindow()
    {
        state.MovieCataloguePath = ExportTestData::catalogue();
        // The callback captures this, so an ExportWindow must stay where it was built.
        form = new Form_Export(state, services.services(), [this] {
            ++treeReads;
            return tree;
        });
    }
    // Runs before the members go, so the form never outlives the state and services it was given.
    // After a close the pointer is null and the delete does nothing.
    ~ExportWindow() { delete form.data(); }

    // Kind is 0 for plain text, 1 for HTML and 2 for XML. The buttons share one object name, so
    // the "index" property tells them apart; null means there is no such button.
    QAbstractButton *exportButton(int kind) const
    {
        for (auto *b : form->findChildren<QAbstractButton *>(u"Command_Export"_s)) {
            if (b->property("index").toInt() == kind)
                return b;
        }
        return nullptr;
    }
    QLineEdit *destination() const { return form->findChild<QLineEdit *>(u"Text_Destination"_s); }
    QString status() const { return form->findChild<QLabel *>(u"Export_Status"_s)->text(); }
    QProgressBar *bar() const { return form->findChild<QProgressBar *>(u"ExportBar"_s); }
    // Takes a bare name and places it in the window's own temporary folder. The mouse event has no
    // effect on a disabled button.
    void exportTo(const QString &name, int kind)
    {
        destination()->setText(dir.path(name));
        QTest::mouseClick(exportButton(kind), Qt::LeftButton);
    }
};

} // namespace

// The temporary folder for the preferences belongs to the test object and so lasts through all the
// tests, while init() makes each of them start with nothing remembered.
class TestFormExport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_userConfig;

private slots:
    // The remembered destination goes to a folder of the test's own and is forgotten before
    // each test.
    void initTestCase()
    {
        QVERIFY(m_userConfig.isValid());
        ExportWindow::preferencesFolder = m_userConfig.path();
    }
    void init()
    {
        // QSettings::setPath() affects only settings objects created later, so it has to come
        // before Preferences() on the next line.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_userConfig.path());
        // The result is ignored on purpose: when no preferences were written yet there is no file
        // to remove.
        QFile::remove(Preferences().fileName());
    }

    void controlsAndDefaults()
    {
        ExportWindow w;
        QCOMPARE(w.form->windowTitle(), u"Reeldex - Export Data"_s);
        QCOMPARE(w.form->findChild<QLabel *>(u"Label_Export"_s)->text(), u"EXPORT DATA"_s);
        QCOMPARE(w.form->findChild<QLabel *>(u"Label_Pain"_s)->text(), u"Plain text"_s);
        QCOMPARE(w.form->findChild<QLabel *>(u"Label_HTML"_s)->text(), u"HTML"_s);
        QCOMPARE(w.form->findChild<QLabel *>(u"Label_XML"_s)->text(), u"XML"_s);
        QCOMPARE(w.form->findChild<QLabel *>(u"Label_Destination"_s)->text(), u"Destination:"_s);
        QVERIFY(w.form->findChild<QLabel *>(u"Image_Title"_s));
        QCOMPARE(
            w.form->findChild<QAbstractButton *>(u"Command_Destination"_s)->text(), u". . ."_s);
        for (int kind = 0; kind < 3; ++kind)
            QVERIFY(w.exportButton(kind));
        auto *font = w.form->findChild<QComboBox *>(u"Combo_Font"_s);
        // The default is the third of five entries, the size that fontSizeAndProgressOfFourNodes()
        // expects to be gone after another choice.
        QCOMPARE(font->currentText(), u"Font Size 3"_s);
        QCOMPARE(font->count(), 5);
        QCOMPARE(font->itemText(0), u"Font Size 1"_s);
        QCOMPARE(font->itemText(4), u"Font Size 5"_s);
        QCOMPARE(w.destination()->text(), QString());
        QCOMPARE(w.bar()->minimum(), 0);
        QCOMPARE(w.bar()->maximum(), 100);
        // Centred on the scripted 1280 x 1024 screen.
        QCOMPARE(
            w.form->pos(), QPoint((1280 - w.form->width()) / 2, (1024 - w.form->height()) / 2));
    }

    // Every control lies inside the window and none covers another.
    void layoutKeepsControlsApart()
    {
        ExportWindow w;
        w.form->show();
        // Waits until the window is really on screen, because the controls have no final geometry
        // before that.
        QVERIFY(QTest::qWaitForWindowExposed(w.form));
        QList<QWidget *> controls;
        for (const char *name : { "Image_Title", "Label_Export", "Label_Pain", "Label_HTML",
                 "Label_XML", "Combo_Font", "Label_Destination", "Text_Destination",
                 "Command_Destination", "ExportBar", "Export_Status" })
            controls.append(w.form->findChild<QWidget *>(QString::fromLatin1(name)));
        // Added separately: a search by their shared name would return only one of the three.
        for (int kind = 0; kind < 3; ++kind)
            controls.append(w.exportButton(kind));
        for (int i = 0; i < controls.size(); ++i) {
            QVERIFY(controls[i]);
            // geometry() is in the parent's coordinates, so comparing it with the form's rect() is
            // right only for direct children of the form.
            QVERIFY2(w.form->rect().contains(controls[i]->geometry()),
                qPrintable(controls[i]->objectName()));
            // Starting at i + 1 checks each pair once and no control against itself: 14 controls
            // give 91 pairs. Controls that merely touch pass, since a QRect 10 wide from 0 ends at
            // 9.
            for (int j = i + 1; j < controls.size(); ++j)
                QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                    qPrintable(controls[i]->objectName() + u" / "_s + controls[j]->objectName()));
        }
        // Saves a picture only when the variable names a folder. The folder must exist, and a
        // failed save does not fail the test.
        const QByteArray shots = qgetenv("REELDEX_SCREENSHOTS");
        if (!shots.isEmpty())
            w.form->grab().save(QString::fromLocal8Bit(shots) + u"/Form_Export.png"_s);
    }

    // A file that exists without an extension is overwritten as named (after the question),
    // not passed over for a new one.
    void existingNameWithoutExtensionIsTaken()
    {
        ExportWindow w;
        w.dir.write(u"films"_s, "old\r\n");
        // Scripts a yes to the overwrite question. Without the existing file, kind 0 would have
        // turned the name into films.txt and asked nothing.
        w.services.messages.answers = { true };
        w.exportTo(u"films"_s, 0);
        QCOMPARE(w.services.messages.shown.size(), 1);
        QCOMPARE(w.dir.read(u"films"_s), ExportTestData::expected(u"expected.txt"_s));
        QVERIFY(!QFile::exists(w.dir.path(u"films.txt"_s)));
    }

    // The destination of the last export is offered by the next window, also after the
    // program ends; the file dialog starts in its folder. A failed export is not remembered.
    void remembersTheLastDestination()
    {
        // Declared outside the block so that the preferences can still be compared with it after
        // all the windows are gone.
        QString written;
        {
            ExportWindow w;
            QCOMPARE(w.destination()->text(), QString());
            w.exportTo(u"films"_s, 2);
            // The name with its added extension is what gets remembered, not the "films" that was
            // typed.
            written = w.dir.path(u"films.xml"_s);
            QVERIFY(QFile::exists(written));
            {
                // Built while the first window still exists, so the destination must be stored at
                // the export and not when a window closes.
                ExportWindow next;
                QCOMPARE(next.destination()->text(), written);
                QTest::mouseClick(next.form->findChild<QAbstractButton *>(u"Command_Destination"_s),
                    Qt::LeftButton);
                // The dialog is given the folder of the remembered file with a * in place of a
                // file name. That is the first window's folder, not the one of next.
                QCOMPARE(next.services.fileDialogs.asked.first().second, w.dir.folder() + u'*');
                next.destination()->setText(next.dir.folder()); // a folder: cannot be written
                QTest::mouseClick(next.exportButton(0), Qt::LeftButton);
                QCOMPARE(next.status(), u" Export failed"_s);
            }
            ExportWindow after;
            QCOMPARE(after.destination()->text(), written);
        }
        // A fresh Preferences object reads the value back, as a later run of the program would.
        QCOMPARE(Preferences().exportDestination(), written);
    }

    // Escape hides the window; it keeps its destination and status.
    void escapeHides()
    {
        ExportWindow w;
        w.form->show();
        w.exportTo(u"out"_s, 0);
        // The key goes to the destination box, where a user would be typing, and must still reach
        // the window from there.
        QTest::keyClick(w.destination(), Qt::Key_Escape);
        QVERIFY(!w.form->isVisible());
        QVERIFY(w.form); // hidden, not closed
        // "out" became out.txt during the export, and hiding leaves that text alone.
        QCOMPARE(w.destination()->text(), w.dir.path(u"out.txt"_s));
        QCOMPARE(w.status(), u" Data exported (9 record)"_s);
    }

    void destinationDialog()
    {
        ExportWindow w;
        w.destination()->setText(u"/typed/by/hand.txt"_s);
        auto *choose = w.form->findChild<QAbstractButton *>(u"Command_Destination"_s);
        // No path is scripted yet, so the dialog returns none and the typed text must stay.
        QTest::mouseClick(choose, Qt::LeftButton); // cancelled
        QCOMPARE(w.destination()->text(), u"/typed/by/hand.txt"_s);
        QCOMPARE(w.services.fileDialogs.asked.first().first, u"Select the file to create"_s);
        // With a path scripted, the same click replaces the text in the box.
        w.services.fileDialogs.paths = { w.dir.path(u"chosen.xml"_s) };
        QTest::mouseClick(choose, Qt::LeftButton);
        QCOMPARE(w.destination()->text(), w.dir.path(u"chosen.xml"_s));
    }

    // The whole file of each kind, through its button and through its caption.
    // A name typed without an extension gets the kind's (the box then shows the file
    // written); a name with one, or naming a file that exists, is taken as typed.
    void exportsEachKind_data()
    {
        // The column names must match those fetched in exportsEachKind(). "typed" is what goes
        // into the box and "written" is the file expected from it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text")
            << 0 << u"Command_Export"_s << u"out"_s << u"out.txt"_s << u"expected.txt"_s;
        QTest::newRow("html") << 1 << u"Command_Export"_s << u"out"_s << u"out.html"_s
                              << u"expected.html"_s;
        // HTML accepts .htm as well as .html, so nothing is added.
        QTest::newRow("html as .htm")
            << 1 << u"Command_Export"_s << u"list.htm"_s << u"list.htm"_s << u"expected.html"_s;
        QTest::newRow("xml") << 2 << u"Command_Export"_s << u"out"_s << u"out.xml"_s
                             << u"expected.xml"_s;
        // A dot alone does not make an extension: after ".2024" the .xml is still added, just as
        // .txt is added after ".Train" in the next row.
        QTest::newRow("xml caption") << 2 << u"Label_XML"_s << u"My Films.2024"_s
                                     << u"My Films.2024.xml"_s << u"expected.xml"_s;
        QTest::newRow("dotted name") << 0 << u"Command_Export"_s << u"Night.Train"_s
                                     << u"Night.Train.txt"_s << u"expected.txt"_s;
        // The extension is recognised whatever its case; otherwise the file would become
        // LIST.TXT.txt.
        QTest::newRow("upper-case extension")
            << 0 << u"Command_Export"_s << u"LIST.TXT"_s << u"LIST.TXT"_s << u"expected.txt"_s;
        // An extension of another kind stays, and the button alone decides the content: films.dat
        // holds XML.
        QTest::newRow("other extension kept")
            << 2 << u"Command_Export"_s << u"films.dat"_s << u"films.dat"_s << u"expected.xml"_s;
    }
    void exportsEachKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, control);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, expected);
        ExportWindow w;
        w.destination()->setText(w.dir.path(typed));
        // In the caption row the click goes to the label, which has to know its kind by itself;
        // the row's kind number is not used.
        if (control == u"Label_XML")
            QTest::mouseClick(w.form->findChild<QLabel *>(control), Qt::LeftButton);
        else
            QTest::mouseClick(w.exportButton(kind), Qt::LeftButton);
        QCOMPARE(w.destination()->text(), w.dir.path(written));
        // Exactly one match is allowed, so neither a second file under the typed name nor a
        // leftover passes. The patterns keep other contents of the folder out of the list.
        QCOMPARE(QDir(w.dir.folder())
                     .entryList(
                         { u"out*"_s, u"list*"_s, u"My*"_s, u"Night*"_s, u"LIST*"_s, u"films*"_s }),
            QStringList({ written }));
        QCOMPARE(w.dir.read(written), ExportTestData::expected(expected));
        // Nine entries listed, one of them missing from the catalogue: all nine are counted.
        QCOMPARE(w.status(), u" Data exported (9 record)"_s);
        QCOMPARE(w.services.messages.shown.size(), 0);
        QVERIFY(!w.form->isExporting());
    }

    void fontSizeAndProgressOfFourNodes()
    {
        ExportWindow w;
        // Cut down after the window was built, which works because the tree is read only when the
        // export starts.
        w.tree = w.tree.mid(0, 4);
        // Index 4 is "Font Size 5", one more than the index. The chosen size must replace the
        // default, so no tag of size 3 may remain.
        w.form->findChild<QComboBox *>(u"Combo_Font"_s)->setCurrentIndex(4);
        w.exportTo(u"out.html"_s, 1);
        const QByteArray html = w.dir.read(u"out.html"_s);
        QCOMPARE(html.count("<font size=5>"), 20);
        QVERIFY(!html.contains("<font size=3>"));
        // The bar shows a finished export full.
        QCOMPARE(w.bar()->value(), 100);
        QCOMPARE(w.status(), u" Data exported (4 record)"_s);
    }

    void refusalsWriteNothing()
    {
        ExportWindow w;
        // The destination is still empty here because init() removed the remembered one.
        QTest::mouseClick(w.exportButton(0), Qt::LeftButton);
        QCOMPARE(w.services.messages.texts(), QStringList({ u"Insert the filename!"_s }));

        w.tree.clear();
        w.exportTo(u"none.txt"_s, 0);
        QCOMPARE(w.services.messages.last(), u"No movies to export!"_s);
        // The empty tree is noticed before the file is created, so not even an empty file is left.
        QVERIFY(!QFile::exists(w.dir.path(u"none.txt"_s)));
        // A refusal must not leave a busy cursor behind.
        QCOMPARE(w.form->cursor().shape(), Qt::ArrowCursor);
    }

    void existingFileAsksFirst()
    {
        ExportWindow w;
        w.dir.write(u"old.txt"_s, "keep me\r\n");
        w.services.messages.answers = { false };
        // An XML export to a .txt name that exists: the name is taken as it stands, so the
        // question is about old.txt and shows the name without its folder.
        w.exportTo(u"old.txt"_s, 2);
        QCOMPARE(w.services.messages.shown.size(), 1);
        QCOMPARE(w.services.messages.shown[0].first,
            u"This file already exist!\r\nOverwrite old.txt ?"_s);
        QCOMPARE(w.services.messages.shown[0].second, u'Q');
        QCOMPARE(w.dir.read(u"old.txt"_s), QByteArray("keep me\r\n"));
        // The question comes before the tree is read, so a no costs no work.
        QCOMPARE(w.treeReads, 0);

        // The second question needs its own scripted answer.
        w.services.messages.answers = { true };
        w.exportTo(u"old.txt"_s, 2);
        QCOMPARE(w.dir.read(u"old.txt"_s), ExportTestData::expected(u"expected.xml"_s));
    }

    // A destination that cannot be written is reported with its path; a file there is kept.
    void failedWriteKeepsTheFile()
    {
        ExportWindow w;
        QVERIFY(QDir(w.dir.folder()).mkdir(u"folder"_s));
        w.exportTo(u"folder"_s, 0);
        // One message only: a folder of that name brings the failure notice but no question about
        // overwriting.
        QCOMPARE(w.services.messages.shown.size(), 1);
        QCOMPARE(w.services.messages.shown[0].second, u'I');
        QVERIFY(w.services.messages.last().contains(w.dir.path(u"folder"_s)));
        QCOMPARE(w.status(), u" Export failed"_s);

        w.dir.write(u"locked.txt"_s, "protected\r\n");
        // Leaves only read permission. This blocks an ordinary user but not root on Unix, so the
        // test has to run as an ordinary user.
        QVERIFY(QFile::setPermissions(w.dir.path(u"locked.txt"_s), QFile::ReadOwner));
        // Yes to overwriting, so that the export gets as far as the write and fails there.
        w.services.messages.answers = { true };
        w.exportTo(u"locked.txt"_s, 1);
        QVERIFY(w.services.messages.last().contains(w.dir.path(u"locked.txt"_s)));
        QCOMPARE(w.dir.read(u"locked.txt"_s), QByteArray("protected\r\n"));
        // A failure must reset the busy state and enable the buttons, or no further export could
        // be started.
        QVERIFY(!w.form->isExporting());
        QVERIFY(w.exportButton(0)->isEnabled());
    }

    // While an export lets events run, a second export is refused and a close waits for the
    // file to be complete.
    void secondExportRefusedAndCloseWaits()
    {
        ExportWindow w;
        QSignalSpy exported(w.form.data(), &Form_Export::exported);
        bool fired = false;
        // A zero timer fires the next time events are processed, which here happens inside the
        // export started below. With the form as its context it is dropped if the form is gone.
        QTimer::singleShot(0, w.form, [&] {
            fired = true;
            QVERIFY(w.form->isExporting());
            QVERIFY(!w.exportButton(2)->isEnabled());
            // Called directly, because a click on the disabled button would never reach the form's
            // own refusal.
            w.form->exportData(2);
            w.form->close();
            // The window has to stay visible for now: the close is put off until the export ends.
            // The form is shown before the export so that this check means something.
            QVERIFY(w.form->isVisible());
        });
        w.form->show();
        w.exportTo(u"out.txt"_s, 0);
        // A failed QVERIFY in the lambda leaves only the lambda, and a timer that never fired
        // would skip its checks unnoticed. This line proves that they ran.
        QVERIFY(fired);
        QCOMPARE(exported.size(), 1);
        QCOMPARE(w.treeReads, 1);
        // Complete plain text, so neither the refused XML export nor the early close disturbed the
        // file.
        QCOMPARE(w.dir.read(u"out.txt"_s), ExportTestData::expected(u"expected.txt"_s));
        // The postponed close is now carried out and deletes the form, which takes some turns of
        // the event loop.
        QTRY_VERIFY(w.form.isNull());
    }
};

// Supplies main() with an application object for the widgets. The .moc file must be included after
// the class because the class is declared in this .cpp file.
QTEST_MAIN(TestFormExport)
#include "tst_formexport.moc"
