#include "engine/Class_myDB.h"
#include "engine/Paths.h"
#include "platform/CoreServices.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "ui/ProgramWindows.h"
#include "web/gui/NetworkWebClient.h"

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
    NetworkWebClient web;
    Services services { &messages, &fileDialogs, &shell, &process, &random, &screen, &web };

    ProgramWindows windows(state, db, services, QStringLiteral(REELDEX_IMDB_BASE));
    Form_Main &form = windows.main();
    QObject::connect(
        &form, &Form_Main::programEnding, &app, &QApplication::quit, Qt::QueuedConnection);
    form.start();
    return app.exec();
}
