/*
 * Builds the settings, DivX, export, import, query and message windows and checks their layout,
 * Escape key and Tab order. A test row carries a window name, which Windows::make() turns into a
 * new window over a temporary program folder with scripted services. The layout and Escape tests
 * share the rows of windows_data(); the Tab order test has rows of its own, which add the message
 * window and the import window with a CSV file read. Escape in the message window is tested apart,
 * through MessageWindowService, because a question must be answered while the call that asks it is
 * still running.
 */
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "export/gui/Form_Export.h"
#include "import/gui/Form_Import.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/gui/Form_Config.h"
#include "shell/gui/Form_Message.h"
#include "web/gui/Form_Internet.h"

#include "support/ScriptedServices.h"
#include "support/TempProgram.h"
#include "support/WindowChecks.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// One of each secondary window without a picture, over a program in a temporary folder.
struct Windows
{
    TempProgram dir;
    // Must stay below dir: members are initialized in the order of declaration, and this
    // initializer calls dir.startState().
    AppState state = dir.startState();
    ScriptedServices services;
    Class_myDB db;

    // Returns a new window owned by the caller, not shown by this function except as loading or
    // presenting does so. The windows get pointers into this struct, so the struct must outlive
    // them.
    std::unique_ptr<QWidget> make(const QString &name)
    {
        if (name == u"Form_Config")
            return std::make_unique<Form_Config>(state, &services.messages, &services.screen);
        if (name == u"Form_DivX")
            return std::make_unique<Form_DivX>(state, &services.screen);
        if (name == u"Form_Export")
            return std::make_unique<Form_Export>(
                state, services.services(), [] { return QStringList(); });
        if (name == u"Form_Import")
            return std::make_unique<Form_Import>(state, db, services.services());
        // A key for make() only, not an object name, so it fits the Tab order test but not
        // controlsShowWhole(), which expects the key and the object name to be equal.
        if (name == u"Form_Import with a CSV file") {
            // The separator and the column choices show for a CSV file only.
            dir.write(u"in.csv"_s, "Title;Media\nNight Train;DVD\n");
            auto import = std::make_unique<Form_Import>(state, db, services.services());
            import->loadFile(dir.path(u"in.csv"_s));
            // The file is read on a thread; the columns show once it is read.
            if (!QTest::qWaitFor([&import] { return !import->isBusy(); }, 20000))
                return nullptr;
            // The local pointer is moved into a unique_ptr<QWidget>; deleting through the base is
            // fine because QWidget's destructor is virtual.
            return import;
        }
        if (name == u"Form_Internet")
            return std::make_unique<Form_Internet>(state, services.services());
        if (name == u"Form_Message") {
            auto message = std::make_unique<Form_Message>(state);
            message->present(u"Really delete Night Train ?"_s, u'Q');
            return message;
        }
        return {};
    }
};

// The widget's rectangle in its window's coordinates.
QRect inWindow(const QWidget *widget)
{
    // A child's own geometry() is relative to its parent, which may be a nested container. A
    // control at (5, 5) in a box at (10, 20) of the window gives (15, 25) here.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace

class TestSecondaryWindows : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test does not run a slot ending in _data as a test, so this one only serves the data
    // functions that call it. The message window has no row: its Escape gives an answer and is
    // tested in escapeAnswersNo().
    void windows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focus"); // a control to press Escape in
        QTest::newRow("settings") << u"Form_Config"_s << u"Text_DVD"_s;
        QTest::newRow("DivX") << u"Form_DivX"_s << u"Text_File_Name"_s;
        QTest::newRow("export") << u"Form_Export"_s << u"Text_Destination"_s;
        QTest::newRow("import") << u"Form_Import"_s << u"Text_ImportFile"_s;
        QTest::newRow("query") << u"Form_Internet"_s << u"List_Query"_s;
    }

    // At its initial size every control of the window lies inside it and gets at least the
    // room it needs to show its text; the window cannot be made smaller than that.
    void controlsShowWhole_data() { windows_data(); }
    void controlsShowWhole()
    {
        QFETCH(QString, window);
        // Declared before the window so that it is destroyed after it; a new one for each row
        // keeps settings and recorded messages from leaking into the next.
        Windows w;
        const std::unique_ptr<QWidget> form = w.make(window);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->objectName(), window);
        // The search goes through nested children too. Skipped are hidden controls, unnamed ones,
        // Qt's internal parts (named qt_...) and widgets that belong to another top-level window,
        // such as a popup list.
        for (QWidget *child : form->findChildren<QWidget *>()) {
            if (!child->isVisibleTo(form.get()) || child->objectName().isEmpty()
                || child->objectName().startsWith(u"qt_") || child->window() != form.get())
                continue;
            const QString name = child->objectName();
            QVERIFY2(form->rect().contains(inWindow(child)), qPrintable(name));
            // A wrapping label can trade width for height, so only its height is compared with the
            // hint.
            const bool wraps
                = qobject_cast<QLabel *>(child) && static_cast<QLabel *>(child)->wordWrap();
            if (qobject_cast<QLabel *>(child) || qobject_cast<QAbstractButton *>(child)) {
                const QSize needed = child->minimumSizeHint();
                QVERIFY2(wraps || child->width() >= needed.width(), qPrintable(name));
                QVERIFY2(child->height() >= needed.height(), qPrintable(name));
            }
        }
        // Both values are 0 for a widget without a minimum size, so this checks that one is set,
        // not how large it is.
        QVERIFY(form->minimumWidth() > 0 && form->minimumHeight() > 0);
        // Pictures are saved only on request. With the variable set to "shots", the export row
        // writes shots/Form_Export.png; the folder must exist, as save() does not create it.
        const QString shots = qEnvironmentVariable("REELDEX_SCREENSHOTS");
        if (!shots.isEmpty())
            QVERIFY(form->grab().save(shots + u'/' + window + u".png"_s));
    }

    // Escape pressed in a control of the window hides it; the window is kept.
    void escapeHides_data() { windows_data(); }
    void escapeHides()
    {
        QFETCH(QString, window);
        QFETCH(QString, focus);
        Windows w;
        const std::unique_ptr<QWidget> form = w.make(window);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QWidget *control = form->findChild<QWidget *>(focus);
        QVERIFY2(control, qPrintable(focus));
        // Sent to the control and not to the window, so a control that swallows Escape makes the
        // test fail.
        QTest::keyClick(control, Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(w.services.messages.shown.size(), 0);
        // Another key does not hide it.
        form->show();
        // Without this second key, a window that hides on any key press would pass.
        QTest::keyClick(control, Qt::Key_F2);
        QVERIFY(form->isVisible());
    }

    // Escape in the message window answers a question with No and dismisses an information.
    void escapeAnswersNo()
    {
        Windows w;
        MessageWindowService messages(w.state, &w.services.screen);
        // Queued before the question is asked: ShowMessage() returns the answer, so the key has to
        // arrive from inside that call, when it processes events.
        QTimer::singleShot(0, [&] {
            QVERIFY(messages.window() && messages.window()->isVisible());
            QTest::keyClick(messages.window(), Qt::Key_Escape);
        });
        QVERIFY(!messages.ShowMessage(u"Really delete Ann Example ?"_s, u'Q'));
        QCOMPARE(w.state.MessageAnswer, u"N"_s);
        QVERIFY(!messages.window() || !messages.window()->isVisible());

        // An information does not wait for an answer: the call returns with the window still up,
        // so Escape can be sent directly afterwards.
        messages.ShowMessage(u"Select a movie!"_s, u'I');
        QVERIFY(messages.window()->isVisible());
        QTest::keyClick(messages.window(), Qt::Key_Escape);
        QVERIFY(!messages.window() || !messages.window()->isVisible());
    }

    // Tab moves through the controls in the order they are laid out.
    void tabOrderFollowsTheLayout_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("chain");
        QTest::newRow("DivX") << u"Form_DivX"_s
                              << QStringList { u"Text_File_Name"_s, u"Text_CD_Label"_s,
                                     u"Combo_Total_CD"_s, u"Text_Bitrate"_s, u"Text_Audio"_s,
                                     u"Command_ReadFile"_s, u"Img_MicroDVD"_s, u"Command_OK"_s };
        // Four export buttons share one object name, so the chain shows how many there are and
        // where Combo_Font stands among them, but cannot tell them apart.
        QTest::newRow("export") << u"Form_Export"_s
                                << QStringList { u"Command_Export"_s, u"Command_Export"_s,
                                       u"Combo_Font"_s, u"Command_Export"_s, u"Command_Export"_s,
                                       u"Text_Destination"_s, u"Command_Destination"_s };
        QTest::newRow("query") << u"Form_Internet"_s
                               << QStringList { u"List_Query"_s, u"Command_Confirm"_s,
                                      u"Command_Cancel"_s, u"Command_OpenSaved"_s };
        // Import is enabled once a file is read.
        QTest::newRow("import") << u"Form_Import"_s
                                << QStringList { u"Text_ImportFile"_s, u"Command_ImportFile"_s,
                                       u"Combo_ImportFormat"_s, u"Table_Preview"_s,
                                       u"Option_Skip"_s, u"Option_Replace"_s, u"Option_KeepBoth"_s,
                                       u"Text_ImportSupport"_s, u"Check_FillFromIndex"_s,
                                       u"Text_ImportReport"_s, u"Command_ImportClose"_s };
        // Compared with the plain import row, the separator, the type check box and the mapping
        // table come in after the format, and Command_Import joins before Close.
        QTest::newRow("import, CSV")
            << u"Form_Import with a CSV file"_s
            << QStringList { u"Text_ImportFile"_s, u"Command_ImportFile"_s, u"Combo_ImportFormat"_s,
                   u"Combo_Separator"_s, u"Check_AllTypes"_s, u"Table_Mapping"_s,
                   u"Table_Preview"_s, u"Option_Skip"_s, u"Option_Replace"_s, u"Option_KeepBoth"_s,
                   u"Text_ImportSupport"_s, u"Check_FillFromIndex"_s, u"Text_ImportReport"_s,
                   u"Command_Import"_s, u"Command_ImportClose"_s };
        // A question: Yes, then No (Close shows for an information only).
        QTest::newRow("message") << u"Form_Message"_s
                                 << QStringList { u"Command_Yes"_s, u"Command_No"_s };
    }
    // Compares names, order and count, so a control added to a window, or one that becomes
    // disabled, needs its row here changed.
    void tabOrderFollowsTheLayout()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, chain);
        Windows w;
        const std::unique_ptr<QWidget> form = w.make(window);
        QCOMPARE(tabChain(form.get()), chain);
    }
};

// Creates the QApplication that widgets need; the guiless variant would not do. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSecondaryWindows)
#include "tst_secondarywindows.moc"
