#include "engine/Class_myDB.h"
#include "engine/Paths.h"
#include "platform/CoreServices.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reeldex"));
    // The program ends when the main window closes, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    AppState state;
    state.programFolder = Paths::programFolder();
    Class_myDB db;

    PrimaryScreenService screen;
    MessageWindowService messages(state, &screen);
    DialogFileService fileDialogs;
    DesktopShellService shell;
    SystemProcess process;
    SystemRandom random;
    Services services { &messages, &fileDialogs, &shell, &process, &random, &screen, nullptr };

    Form_Main form(state, db, services);
    QObject::connect(
        &form, &Form_Main::programEnding, &app, &QApplication::quit, Qt::QueuedConnection);
    form.start();
    return app.exec();
}
