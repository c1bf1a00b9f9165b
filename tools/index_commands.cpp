// reeldex-tool commands on the local movie index and on saved pages: index, extract-saved.
#include "tools/ToolCommand.h"

#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"
#include "moviedata/SavedPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Copies the map of field names to values as it stands, so the JSON keys are the index's own field
// names. The cast is held apart as an optional list and becomes an array. A missing cast leaves
// the key out, while a cast that is present but empty gives an empty array.
QJsonObject movieJson(const MovieDataValues &fields)
{
    QJsonObject object;
    for (auto it = fields.values.cbegin(); it != fields.values.cend(); ++it)
        object.insert(it.key(), it.value());
    if (fields.cast)
        object.insert(QStringLiteral("cast"), QJsonArray::fromStringList(*fields.cast));
    return object;
}

// Each field is optional and an unset one adds no key, so a reader of the JSON can tell "not
// known" from a value that is known but empty.
QJsonObject personJson(const PersonDataValues &fields)
{
    QJsonObject object;
    if (fields.realName)
        object.insert(QStringLiteral("real_name"), *fields.realName);
    if (fields.birthDate)
        object.insert(QStringLiteral("birth_date"), *fields.birthDate);
    if (fields.birthPlace)
        object.insert(QStringLiteral("birth_place"), *fields.birthPlace);
    if (fields.films)
        object.insert(QStringLiteral("films"), QJsonArray::fromStringList(*fields.films));
    return object;
}

void printJson(ToolIo &io, const QJsonObject &object)
{
    // The indented form already ends with a line break, so none is added here. QTextStream decodes
    // the byte array as UTF-8, which is what toJson produces.
    io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Takes args by value, already stripped of --index, --json and the word build. What is left must
// be exactly the folder. Progress, warnings and the closing totals go to io.err, so nothing is
// written to io.out.
int build(QStringList args, const QString &indexPath, ToolIo &io)
{
    expectPositional(args, 1, "FOLDER");
    // Starts below every real percentage so that the first report, 0%, is shown too.
    int lastShown = -1;
    IndexBuildControl control;
    // The callback captures lastShown and io by reference, so control must not be used after this
    // function returns.
    control.progress = [&](double done, const QString &file) {
        // Cuts off the fraction: 0.437 gives 43. Later calls that also give 43 print nothing,
        // which keeps a build of many steps from flooding the terminal.
        const int percent = int(done * 100);
        if (percent != lastShown) {
            lastShown = percent;
            // The carriage return rewrites the same terminal line, and the trailing spaces cover
            // the end of a longer file name left from the previous report. Without the flush the
            // text would wait in the stream's buffer.
            io.err << "\r" << percent << "% " << file << "          ";
            io.err.flush();
        }
    };
    const Result<IndexBuildReport> report = BuildMovieIndex(args[0], indexPath, control);
    // Leaves the progress line, so that an error or the totals start on a line of their own.
    io.err << "\n";
    if (!report) {
        io.err << report.error() << '\n';
        return 1;
    }
    for (const QString &warning : report->warnings)
        io.err << warning << '\n';
    io.err << indexPath << ": " << report->titles << " titles, " << report->people << " people, "
           << report->castRows << " credits, " << report->skippedLines << " lines skipped\n";
    return 0;
}

int index(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    // Options are taken out before the subcommand is read, so they may stand before or after it:
    // "--index FILE titles TEXT" works like "titles TEXT --index FILE".
    QString indexPath = takeOption(args, QStringLiteral("--index"));
    if (indexPath.isEmpty())
        indexPath = DefaultMovieIndexPath();
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (args.isEmpty())
        throw UsageError { QStringLiteral("expected build, titles, title, names or name") };
    const QString what = args.takeFirst();
    if (what == u"build")
        return build(args, indexPath, io);
    const bool lists = what == u"titles" || what == u"names";
    const bool shows = what == u"title" || what == u"name";
    if (!lists && !shows)
        throw UsageError { QStringLiteral("unknown index command ") + what };
    // A single title or person is printed only as JSON. The flag is required rather than assumed,
    // and its absence is a usage error raised before the index is opened.
    if (shows && !json)
        throw UsageError { QStringLiteral("index ") + what + QStringLiteral(" needs --json") };
    expectPositional(args, 1, lists ? "TEXT" : "ID");

    MovieIndex movieIndex;
    if (Status s = movieIndex.open(indexPath); !s) {
        io.err << s.error() << '\n';
        return 1;
    }
    if (lists) {
        const Result<QList<SourceEntry>> entries
            = what == u"titles" ? movieIndex.findTitles(args[0]) : movieIndex.findPeople(args[0]);
        if (!entries) {
            io.err << entries.error() << '\n';
            return 1;
        }
        for (const SourceEntry &e : *entries)
            io.out << e.id << '\t' << e.row << '\n';
        // A search without hits prints nothing and returns 1, so a script can tell it from a hit
        // by the exit status alone.
        return entries->isEmpty() ? 1 : 0;
    }
    if (what == u"title") {
        const Result<MovieDataValues> fields = movieIndex.title(args[0]);
        if (!fields) {
            io.err << fields.error() << '\n';
            return 1;
        }
        printJson(io, movieJson(*fields));
        return 0;
    }
    const Result<PersonDataValues> fields = movieIndex.person(args[0]);
    if (!fields) {
        io.err << fields.error() << '\n';
        return 1;
    }
    printJson(io, personJson(*fields));
    return 0;
}

int extractSaved(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const QString type = takeOption(args, QStringLiteral("--type"));
    if (!type.isEmpty() && type != u"T" && type != u"N")
        throw UsageError { QStringLiteral("--type is T or N") };
    if (!takeFlag(args, QStringLiteral("--json")))
        throw UsageError { QStringLiteral("extract-saved needs --json") };
    expectPositional(args, 1, "PAGE");
    // Without --type the page is read as T. The type is only passed on to the reader; which kind
    // of JSON is written depends on page->isPerson.
    const Result<SavedPageValues> page
        = ReadSavedPage(args[0], type.isEmpty() ? QStringLiteral("T") : type);
    if (!page) {
        io.err << page.error() << '\n';
        return 1;
    }
    QJsonObject object { { QStringLiteral("kind"),
        page->isPerson ? QStringLiteral("person") : QStringLiteral("movie") } };
    const QJsonObject values = page->isPerson ? personJson(page->person) : movieJson(page->movie);
    // The values are merged beside kind in one flat object. QJsonObject sorts its keys, so kind
    // does not come first in the output, and a value under the same key would replace it.
    for (auto it = values.begin(); it != values.end(); ++it)
        object.insert(it.key(), it.value());
    printJson(io, object);
    return 0;
}

// Constructing this object at namespace scope is what registers the command. Nothing refers to it
// by name, yet removing it removes the command.
const ToolCommand indexCommand("index",
    "index build FOLDER | titles TEXT | title ID --json | names TEXT | name ID --json "
    "[--index FILE]",
    index);
const ToolCommand extractSavedCommand(
    "extract-saved", "extract-saved PAGE --json [--type T|N]", extractSaved);

} // namespace
