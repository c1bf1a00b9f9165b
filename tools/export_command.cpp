// reeldex-tool export: the export of the export window, from the command line.

#include "tools/ToolCommand.h"

#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "export/ExportRun.h"
#include "shell/AppState.h"

#include <QTextStream>

namespace {

// Exports the movies of a catalogue, optionally filtered, to a file as text, HTML, XML or CSV.
// Options are checked first, then RefreshMovieTree reads the catalogue with the filter held in
// AppState, and the texts of its entries become the request that ExportToFile writes. Usage errors
// are thrown before the catalogue is read, and an empty selection ends the run before the output
// is written.
ExportKind parseKind(const QString &text)
{
    if (text == u"text")
        return ExportKind::PlainText;
    if (text == u"html")
        return ExportKind::Html;
    if (text == u"xml")
        return ExportKind::Xml;
    if (text == u"csv")
        return ExportKind::Csv;
    throw UsageError { text.isEmpty() ? QStringLiteral("--kind is required")
                                      : QStringLiteral("unknown kind ") + text };
}

int runExport(const QStringList &arguments, ToolIo &io)
{
    QStringList args = arguments;
    const ExportKind kind = parseKind(takeOption(args, QStringLiteral("--kind")));
    QString font = takeOption(args, QStringLiteral("--font"));
    if (font.isEmpty())
        font = QStringLiteral("3");
    // Exactly one digit is accepted, so "12" and "0" are both refused; the default of 3 passes the
    // same test.
    if (font.size() != 1 || font[0] < u'1' || font[0] > u'5')
        throw UsageError { QStringLiteral("--font takes a size from 1 to 5") };

    // The same filters as the movie tree's buttons: one at a time.
    AppState state;
    // The tests below are independent, so a second filter would overwrite the first in state. The
    // count catches this before state is used.
    int filters = 0;
    const QString support = takeOption(args, QStringLiteral("--support"));
    const QString title = takeOption(args, QStringLiteral("--title"));
    const bool lent = takeFlag(args, QStringLiteral("--lent"));
    if (!support.isEmpty()) {
        state.MovieFilterText = support;
        state.MovieFilterField = 0;
        ++filters;
    }
    if (!title.isEmpty()) {
        state.MovieFilterText = title;
        state.MovieFilterField = 1;
        ++filters;
    }
    if (lent) {
        state.MovieFilterText = QStringLiteral("*");
        state.MovieFilterField = 24;
        ++filters;
    }
    if (filters > 1)
        throw UsageError { QStringLiteral("--support, --title and --lent exclude each other") };
    expectPositional(args, 2, "CATALOGUE OUT");
    state.MovieCataloguePath = args[0];
    const QString out = args[1];

    Class_myDB db;
    const auto tree = RefreshMovieTree(db, state);
    if (!tree) {
        // The error text is copied because replace changes a string in place; its Windows line
        // ends become plain ones for the terminal.
        io.err << QString(tree.error()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
               << '\n';
        return 1;
    }
    if (tree->isEmpty()) {
        io.err << "No movies to export!\n";
        return 1;
    }

    ExportRequest request;
    // Only the text of an entry goes into the request, in the order of the tree.
    for (const ListEntry &entry : tree.value())
        request.entries.append(entry.text);
    request.kind = kind;
    // The request takes the size as a phrase, so --font 4 becomes "Font Size 4".
    request.fontChoice = QStringLiteral("Font Size ") + font;
    request.cataloguePath = state.MovieCataloguePath;
    const auto written = ExportToFile(request, out);
    if (!written) {
        io.err << QString(written.error()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
               << '\n';
        return 1;
    }
    // Trimmed so that the status ends in exactly one line break.
    io.out << ExportDoneStatus(written->listed).trimmed() << '\n';
    return 0;
}

const ToolCommand command("export",
    "export CATALOGUE OUT --kind text|html|xml|csv [--font 1-5] "
    "[--support TEXT | --title TEXT | --lent]",
    runExport);

} // namespace
