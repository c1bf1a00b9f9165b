#include "engine/Class_myDB.h"
#include "engine/Paths.h"
#include "moviedata/MovieIndexBuild.h"
#include "platform/CoreServices.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"
#include "ui/ProgramWindows.h"
#include "web/gui/NetworkWebClient.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reeldex"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2 (build %3)")
                                            .arg(Version::Major)
                                            .arg(Version::Minor)
                                            .arg(Version::Revision));
    QApplication::setDesktopFileName(QStringLiteral(REELDEX_APP_ID));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Reeldex: the catalogue of a private movie collection."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("catalogue"),
        QStringLiteral("A movie catalogue (.db) to open instead of the last one used."),
        QStringLiteral("[CATALOGUE.db]"));
    parser.process(app); // --help and --version print and end the program here
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() > 1)
        parser.showHelp(2);
    const QString catalogue
        = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).absoluteFilePath();
    // The program ends when the main window closes, whatever other windows are open.
    QApplication::setQuitOnLastWindowClosed(false);

    AppState state;
    state.programFolder = Paths::programFolder();
    state.MovieIndexPath = DefaultMovieIndexPath();
    Class_myDB db;

    PrimaryScreenService screen;
    MessageWindowService messages(state, &screen);
    DialogFileService fileDialogs;
    DesktopShellService shell;
    SystemProcess process;
    SystemRandom random;
    NetworkWebClient web;
    Services services { &messages, &fileDialogs, &shell, &process, &random, &screen, &web };

    ProgramWindows windows(state, db, services, QString());
    endProgramWhenMainWindowCloses(windows);
    windows.main().start(catalogue);
    return app.exec();
}
