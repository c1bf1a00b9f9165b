// The parts of the main window tested on their own: the real message window behind
// ShowMessage, the DivX window, and the movie tree's model.

#include "catalogue/MovieRecord.h"
#include "catalogue/gui/MovieTreeModel.h"
#include "divx/gui/Form_DivX.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "shell/gui/Form_Message.h"
#include "support/ScriptedServices.h"
#include "support/WindowChecks.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Searches nested children too and gives null when no push button has that object name, so the
// names passed must match the form's object names exactly.
QPushButton *button(Form_Message *window, const char *name)
{
    return window->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace

// Each test builds its own state, screen and service or model on the stack, so no answer or open
// window carries over to the next. A slot ending in _data supplies the rows for the slot of the
// same name, which then runs once per row.
class MainWindowPartsTest : public QObject
{
    Q_OBJECT

private slots:
    void informationReturnsAtOnce();
    void questionWaitsModally_data();
    void questionWaitsModally();
    void closeBoxAnswersNoAndRenewsWindow();
    void informationWaitsForTheQuestion();
    void questionAskedWhileAnotherWaits();
    void saveQuestionDismissedGivesNoAnswer_data();
    void saveQuestionDismissedGivesNoAnswer();
    void messagesTakeTheFocus();

    void divxWindow();

    void movieTreeModel();
    void movieTreeRowsKeepIconHeight();

    void messageWindowRendering();
};

// No timer answers this message: the call itself must come back false while the window is still on
// screen.
void MainWindowPartsTest::informationReturnsAtOnce()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    // An answer is planted beforehand so that an information which cleared or overwrote it would
    // be caught by the comparison after Close.
    state.MessageAnswer = QStringLiteral("Y");
    QVERIFY(!service.ShowMessage(QStringLiteral("Select an actor!"), u'I'));
    Form_Message *window = service.window();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(window->windowTitle(), QStringLiteral("Reeldex"));
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label_Msg"))->text(),
        QStringLiteral("Select an actor!"));
    QVERIFY(!button(window, "Command_Close")->isHidden());
    QVERIFY(button(window, "Command_Yes")->isHidden());
    QVERIFY(button(window, "Command_No")->isHidden());
    QCOMPARE(window->size(), QSize(306, 101));
    // Centred on a 1280 by 1024 screen with integer division: x is 974 / 2 = 487 and y is 923 / 2
    // = 461.
    QCOMPARE(window->pos(), QPoint((1280 - 306) / 2, (1024 - 101) / 2));
    // Close hides the window and leaves the last answer alone.
    button(window, "Command_Close")->click();
    QVERIFY(!window->isVisible());
    QCOMPARE(state.MessageAnswer, QStringLiteral("Y"));
    // A long text with several lines makes the window grow instead of cutting it off.
    service.ShowMessage(
        QStringLiteral(
            "Cannot write /a/rather/long/folder/name/Movie_Data.db\r\nPermission denied"),
        u'I');
    // The pointer fetched before the first Close is still used here, so a second information has
    // to reuse the hidden window and resize it, not build another.
    QVERIFY(window->width() > 306);
    // The label holds a bare line feed where the message had a carriage return and line feed.
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label_Msg"))->text(),
        QStringLiteral("Cannot write /a/rather/long/folder/name/Movie_Data.db\nPermission denied"));
}

void MainWindowPartsTest::questionWaitsModally_data()
{
    QTest::addColumn<QString>("answerButton");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << QStringLiteral("Command_Yes") << true << QStringLiteral("Y");
    QTest::newRow("no") << QStringLiteral("Command_No") << false << QStringLiteral("N");
}

// A question blocks inside ShowMessage until a button is pressed, so the press must be queued
// beforehand. The zero timer fires once the question's own event loop runs, by which time the
// window is up.
void MainWindowPartsTest::questionWaitsModally()
{
    QFETCH(QString, answerButton);
    QFETCH(bool, result);
    QFETCH(QString, answer);
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    // Leaves the shared window in its non-modal state with Close showing, so the question has to
    // switch both the modality and the buttons.
    service.ShowMessage(QStringLiteral("an information first"), u'I');
    // The findings are stored and checked after the call. A failing QVERIFY inside the lambda
    // would leave just the lambda, skip the click and let the question wait forever.
    bool sawModalWait = false;
    QTimer::singleShot(0, [&] {
        Form_Message *window = service.window();
        // The answer has to be empty during the wait, so that a value left by an earlier question
        // cannot pass for this one's.
        sawModalWait = window->isVisible() && window->windowModality() == Qt::ApplicationModal
            && state.MessageAnswer.isEmpty() && button(window, "Command_Close")->isHidden()
            && !button(window, "Command_Yes")->isHidden();
        // This click ends the wait: it lets the blocked ShowMessage below return the row's result.
        window->findChild<QPushButton *>(answerButton)->click();
    });
    QCOMPARE(service.ShowMessage(QStringLiteral("Really delete Night Train ?"), u'Q'), result);
    QVERIFY(sawModalWait);
    QCOMPARE(state.MessageAnswer, answer);
    QVERIFY(!service.window()->isVisible());
    // The next information is not modal again.
    service.ShowMessage(QStringLiteral("done"), u'I');
    QCOMPARE(service.window()->windowModality(), Qt::NonModal);
}

void MainWindowPartsTest::closeBoxAnswersNoAndRenewsWindow()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // closed window is really gone and not just hidden.
    QPointer<Form_Message> first;
    QTimer::singleShot(0, [&] {
        first = service.window();
        first->close();
    });
    QVERIFY(!service.ShowMessage(QStringLiteral("Overwrite Films.db?"), u'Q'));
    QCOMPARE(state.MessageAnswer, QStringLiteral("N"));
    // Retried while events are processed, since the window may be destroyed some time after
    // ShowMessage has returned.
    QTRY_VERIFY(first.isNull());
    service.ShowMessage(QStringLiteral("again"), u'I');
    // With the first window destroyed, the service must supply another one for this information,
    // not hand out the old pointer.
    QVERIFY(service.window() != nullptr);
    QVERIFY(service.window()->isVisible());
}

// An information that arrives while a question waits (a background job ending) never takes
// the question's window: the question stays on screen until the user answers it, and the
// information is shown after the answer.
void MainWindowPartsTest::informationWaitsForTheQuestion()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    const QString question
        = QStringLiteral("Some data has been modified, do you want to save them?");
    bool questionKept = false;
    // Both informations are sent from within the question's wait and must return without blocking;
    // otherwise the timer that answers the question would not be armed.
    QTimer::singleShot(0, [&] {
        service.ShowMessage(QStringLiteral("Index built: 12 titles."), u'I');
        service.ShowMessage(QStringLiteral("Cannot write the file"), u'I');
        // The 50 ms pause lets the question's event loop go on after both informations came in, so
        // a takeover that happens with a delay is noticed as well. The locals captured by
        // reference stay alive because the test function is still blocked in ShowMessage.
        QTimer::singleShot(50, [&] {
            Form_Message *window = service.window();
            questionKept = window->isVisible()
                && window->findChild<QLabel *>(QStringLiteral("Label_Msg"))->text() == question
                && !button(window, "Command_Yes")->isHidden() && state.MessageAnswer.isEmpty();
            button(window, "Command_Yes")->click();
        });
    });
    QVERIFY(service.ShowMessage(question, u'Q'));
    QVERIFY(questionKept);
    QCOMPARE(state.MessageAnswer, QStringLiteral("Y"));
    // By now the question has been answered and the same call has put up what was held back: one
    // non-modal window with both texts in order of arrival, parted by a blank line.
    Form_Message *window = service.window();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(!button(window, "Command_Close")->isHidden());
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("Label_Msg"))->text(),
        QStringLiteral("Index built: 12 titles.\n\nCannot write the file"));
}

// A question asked while another waits gets a window of its own; each gets its own answer.
void MainWindowPartsTest::questionAskedWhileAnotherWaits()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    // Starts as true so that the final check for false proves the nested question returned its own
    // No.
    bool inner = true;
    // The sequence is: the outer question waits, this timer asks the inner one, the 50 ms timer
    // answers that with No, and just then does the click on Yes release the outer one. The 50 ms
    // timer must be armed before the inner call, which blocks.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(50, [&] {
            // The newest modal window is the inner question's, while service.window() still refers
            // to the outer one, so the two can be answered separately.
            auto *second = qobject_cast<Form_Message *>(QApplication::activeModalWidget());
            QVERIFY(second && second != service.window());
            QVERIFY(service.window()->isVisible());
            button(second, "Command_No")->click();
        });
        inner = service.ShowMessage(QStringLiteral("Replace the backup?"), u'Q');
        button(service.window(), "Command_Yes")->click();
    });
    QVERIFY(service.ShowMessage(QStringLiteral("Really delete Night Train ?"), u'Q'));
    QVERIFY(!inner);
}

// Escape or the close box on a question whether to save gives no answer at all (the action
// that asked stops); on any other question they still answer No.
void MainWindowPartsTest::saveQuestionDismissedGivesNoAnswer_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("escape") << true;
    QTest::newRow("close box") << false;
}

void MainWindowPartsTest::saveQuestionDismissedGivesNoAnswer()
{
    QFETCH(bool, escape);
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    // Arms one dismissal for the next question, so it has to be called again before each one. The
    // timer's lambda refers to the test's own locals and stays valid after dismiss returns.
    auto dismiss = [&] {
        QTimer::singleShot(0, [&] {
            Form_Message *window = service.window();
            QVERIFY(window && window->isVisible());
            if (escape)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->close();
        });
    };
    dismiss();
    QCOMPARE(
        service.AskToSave(QStringLiteral("Some data has been modified, do you want to save them?")),
        MessageService::SaveAnswer::Cancel);
    // Cancel leaves the stored answer empty, which tells it apart from the "N" of a question
    // answered No.
    QCOMPARE(state.MessageAnswer, QString());
    dismiss();
    QCOMPARE(service.AskToSave(
                 QStringLiteral("The Filmography has been modified, do you want to save it?")),
        MessageService::SaveAnswer::Cancel);
    dismiss();
    // The same dismissal on a question that is not about saving has to count as No, both as the
    // return value and in the stored answer.
    QVERIFY(!service.ShowMessage(QStringLiteral("Really delete Night Train ?"), u'Q'));
    QCOMPARE(state.MessageAnswer, QStringLiteral("N"));

    // Pressing No is a decision and gives Discard; dismissing the window gives Cancel. A caller
    // must keep the two apart, since the first goes on without saving and the second stops.
    QTimer::singleShot(0, [&] { button(service.window(), "Command_No")->click(); });
    QCOMPARE(
        service.AskToSave(QStringLiteral("Some data has been modified, do you want to save them?")),
        MessageService::SaveAnswer::Discard);
    QTimer::singleShot(0, [&] { button(service.window(), "Command_Yes")->click(); });
    QCOMPARE(
        service.AskToSave(QStringLiteral("Some data has been modified, do you want to save them?")),
        MessageService::SaveAnswer::Save);
}

// Every message takes the keyboard focus from the window in front, so Return and Escape reach
// its buttons.
void MainWindowPartsTest::messagesTakeTheFocus()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    QLineEdit main;
    main.show();
    main.activateWindow();
    // Another window must really be active first, or the message could end up active without
    // having taken the focus from anything.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    service.ShowMessage(QStringLiteral("Select an actor!"), u'I');
    // Activation is reported by the window system some time after the window is shown, hence the
    // retry.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(service.window()));
    // Focus must be on Close itself, because the Return sent next goes to whichever widget has it.
    QCOMPARE(QApplication::focusWidget(),
        static_cast<QWidget *>(button(service.window(), "Command_Close")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!service.window()->isVisible());

    // The second round shows a message window that was hidden by Close; showing it again must
    // activate it just as the first showing did.
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    service.ShowMessage(QStringLiteral("Select a movie!"), u'I');
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(service.window()));
}

// Covers the path of a value through the DivX window: an edit marks the movie as modified, the
// value can be read by field number, it survives closing, and clearFields empties it.
void MainWindowPartsTest::divxWindow()
{
    AppState state;
    ScriptedScreen screen;
    Form_DivX divx(state, &screen);
    QCOMPARE(divx.windowTitle(), QStringLiteral("Reeldex - DivX"));
    QCOMPARE(divx.findChild<QLabel *>(QStringLiteral("Label_MDVD_Info"))->text(),
        QStringLiteral(
            "\r\nFor multi-cd DivX, the File Name must contain the cd number.\r\nExample:\r\n\r\n"
            "Die_Hard_ENGLISH_#.avi\r\n\r\nwhen generating the INI, Reeldex will automatically "
            "replace\r\nthe # with the cd number."));
    // The order must follow the MovieField numbers from FileName upwards, because the loop reads
    // field FileName + i for the name at position i.
    const QStringList names { QStringLiteral("Text_File_Name"), QStringLiteral("Text_CD_Label"),
        QStringLiteral("Combo_Total_CD"), QStringLiteral("Text_Bitrate"),
        QStringLiteral("Text_Audio") };
    for (int i = 0; i < names.size(); ++i) {
        // Reset on each pass so that every field has to set the flag by itself and cannot profit
        // from the one before.
        state.MovieModified = false;
        QWidget *w = divx.findChild<QWidget *>(names[i]);
        QVERIFY2(w, qPrintable(names[i]));
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            QTest::keyClicks(edit, QStringLiteral("x"));
        else
            qobject_cast<QComboBox *>(w)->setCurrentIndex(2);
        QVERIFY2(state.MovieModified, qPrintable(names[i]));
        // Position 2 is the combo box, where choosing index 2 reads back as "3"; the four line
        // edits give the typed "x".
        QCOMPARE(divx.fieldText(MovieField::FileName + i),
            i == 2 ? QStringLiteral("3") : QStringLiteral("x"));
    }

    // The close box only hides the window: the values belong to the movie in the editor.
    divx.showWindow();
    QCOMPARE(divx.pos(), QPoint((1280 - divx.width()) / 2, (1024 - divx.height()) / 2));
    // Either result of close() is accepted, as a window that hides itself may refuse the close
    // event. What counts is that it is no longer visible.
    QVERIFY(divx.close() == false || !divx.isVisible());
    QVERIFY(!divx.isVisible());
    QCOMPARE(divx.fieldText(MovieField::FileName), QStringLiteral("x"));

    QSignalSpy ini(&divx, &Form_DivX::microDvdRequested);
    divx.findChild<QAbstractButton *>(QStringLiteral("Img_MicroDVD"))->click();
    // The caption is sent a real mouse click, while the picture is clicked as a button; each must
    // emit the request once, which makes two.
    QTest::mouseClick(divx.findChild<QWidget *>(QStringLiteral("Txt_MicroDVD")), Qt::LeftButton);
    QCOMPARE(ini.size(), 2);

    divx.clearFields();
    // The range includes the combo box, so clearing must leave it with no text and not fall back
    // to its first entry.
    for (int f = MovieField::FileName; f <= MovieField::Audio; ++f)
        QCOMPARE(divx.fieldText(f), QString());
}

void MainWindowPartsTest::movieTreeModel()
{
    MovieTreeModel model;
    // Attached before any data is set, the tester checks the model's structure and signals at
    // every change and reports a breach as a test failure. This covers filling and emptying the
    // model below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QHash<QString, QIcon> icons;
    QPixmap pm(8, 8);
    pm.fill(Qt::red);
    icons.insert(QStringLiteral("DVD"), QIcon(pm));
    model.setIcons(icons);
    ListEntries entries;
    // Odd rows name the DVD icon and even rows have an empty icon name, so row 7 must show the
    // icon and row 8 the blank one.
    for (int i = 0; i < 1000; ++i)
        entries.append(
            { QStringLiteral("DVD  Movie %1").arg(i), i % 2 ? QStringLiteral("DVD") : QString() });
    model.setEntries(entries);
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(model.index(7, 0).data().toString(), QStringLiteral("DVD  Movie 7"));
    QVERIFY(!model.index(7, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // An entry without an icon gets a blank one, as large as the others.
    const QIcon blank = model.index(8, 0).data(Qt::DecorationRole).value<QIcon>();
    QVERIFY(!blank.isNull());
    QCOMPARE(blank.actualSize(QSize(8, 8)), QSize(8, 8));
    QCOMPARE(model.texts().size(), 1000);
    model.setEntries({});
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(model.texts().isEmpty());
}

// The message window as rendered shows its icon and its whole text beside it: both inside the
// window, apart, and drawn (the PNG is left beside the test, to look at).
void MainWindowPartsTest::messageWindowRendering()
{
    AppState state;
    ScriptedScreen screen;
    MessageWindowService service(state, &screen);
    service.ShowMessage(QStringLiteral("Select an actor!"), u'I');
    Form_Message *window = service.window();
    // grab() renders the window with its child widgets into a picture, so the checks below see
    // what is painted and not just what the labels hold.
    const QImage image = window->grab().toImage();
    auto *icon = window->findChild<QLabel *>(QStringLiteral("Image_Alert"));
    auto *text = window->findChild<QLabel *>(QStringLiteral("Label_Msg"));
    QVERIFY(icon->isVisible() && text->isVisible());
    QVERIFY(window->rect().contains(icon->geometry()));
    QVERIFY(window->rect().contains(text->geometry()));
    QVERIFY(!icon->geometry().intersects(text->geometry()));
    // Works because the message is a single line: a label narrower than the text's advance would
    // cut it off or wrap it.
    QVERIFY(text->width() >= text->fontMetrics().horizontalAdvance(text->text()));
    const QColor background = window->palette().color(QPalette::Window);
    // Geometry alone would also pass for an empty label, so the area must contain more than 40
    // pixels that count as drawn against the window's background.
    QVERIFY2(inkedPixels(image, window, icon, background, {}, 48) > 40, "no icon is drawn");
    QVERIFY2(inkedPixels(image, window, text, background) > 40, "no text is drawn");
    QVERIFY(image.save(
        QCoreApplication::applicationDirPath() + QStringLiteral("/screenshot-message.png")));
}

// Rows keep one height whatever the icons: a first row whose support has no icon
// ("Blu-ray") must not size every row below the icons.
void MainWindowPartsTest::movieTreeRowsKeepIconHeight()
{
    MovieTreeModel model;
    QPixmap pm(40, 40);
    pm.fill(Qt::red);
    // The map holds DVD alone, so the first entry names an icon that cannot be found and the third
    // names none; both need a blank of the same 40 pixels.
    model.setIcons({ { QStringLiteral("DVD"), QIcon(pm) } });
    ListEntries entries;
    entries.append({ QStringLiteral("Blu-ray  First"), QStringLiteral("Blu-ray") });
    entries.append({ QStringLiteral("DVD  Second"), QStringLiteral("DVD") });
    entries.append({ QStringLiteral("X  Third"), QString() });
    model.setEntries(entries);
    QListView view;
    // With uniform sizes the view measures the first row and uses that size for the rest, which is
    // why the entry without an icon is put first.
    view.setUniformItemSizes(true);
    view.setIconSize(QSize(40, 40));
    view.setModel(&model);
    view.resize(300, 300);
    view.show();
    // Row rectangles are read once the view is on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int row = 0; row < 3; ++row) {
        const QRect rect = view.visualRect(model.index(row, 0));
        QVERIFY2(rect.height() >= 40, qPrintable(QString::number(rect.height())));
    }
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(MainWindowPartsTest)
#include "tst_mainwindow_parts.moc"
