#include "engine/Class_myDB.h"
#include "engine/Paths.h"
#include "platform/CoreServices.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/NetworkWebClient.h"
#include "web/gui/QueryCommands.h"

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

    Form_Main form(state, db, services);
    // The one web query window, shared by the movie editor and the filmography window.
    Form_Internet internet(state, services, QStringLiteral(REELDEX_IMDB_BASE), &form);
    connectMovieQuery(form, internet);
    QObject::connect(
        &form, &Form_Main::programEnding, &app, &QApplication::quit, Qt::QueuedConnection);
    form.start();
    return app.exec();
}
