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
#include <QByteArrayView>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

void describeArguments(QCommandLineParser &parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Reeldex: the catalogue of a private movie collection."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("catalogue"),
        QStringLiteral("A movie catalogue (.db) to open instead of the last one used."),
        QStringLiteral("[CATALOGUE.db]"));
}

// Whether the command line asks only for the help or the version text.
bool asksForText(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "--help" || argument == "-h" || argument == "--help-all"
            || argument == "--version" || argument == "-v")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationName(QStringLiteral("Reeldex"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2 (build %3)")
                                                .arg(Version::Major)
                                                .arg(Version::Minor)
                                                .arg(Version::Revision));
    // The help and the version are printed without a window system, so they work on a
    // console, over ssh or in a build script; process() prints and ends the program.
    if (asksForText(argc, argv)) {
        QCoreApplication console(argc, argv);
        QCommandLineParser parser;
        describeArguments(parser);
        parser.process(console);
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral(REELDEX_APP_ID));

    QCommandLineParser parser;
    describeArguments(parser);
    parser.process(app);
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
