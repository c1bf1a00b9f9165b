// reeldex-tool import: a whole collection of another program, stored in one rewrite.

#include "tools/ToolCommand.h"

#include "engine/Class_myDB.h"
#include "import/ImportRun.h"
#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"

#include <QTextStream>

namespace {

// Reads a collection file and stores its movies in a catalogue. The options are taken out and
// checked first; then the file is read, given a support and filled from the movie index if asked,
// and only then passed to StoreImport in one call. A failure in an earlier step therefore returns
// before the catalogue is handed over. The report of that call supplies the summary, the detail
// lines and the exit code.
int runImport(const QStringList &arguments, ToolIo &io)
{
    QStringList args = arguments;
    const QString formatName = takeOption(args, QStringLiteral("--format"));
    std::optional<ImportFormat> format;
    if (!formatName.isEmpty()) {
        format = importFormatNamed(formatName);
        if (!format)
            throw UsageError { QStringLiteral("unknown format ") + formatName };
    }
    CsvOptions csv;
    // Takes one --map per round until none is left, as the option may be repeated.
    for (;;) {
        const QString map = takeOption(args, QStringLiteral("--map"));
        if (map.isEmpty())
            break;
        // The split is at the last "=", so a column name may contain one: "a=b=F" maps column
        // "a=b" to F. A sign at 0 would leave the column empty and is refused.
        const qsizetype eq = map.lastIndexOf(u'=');
        if (eq <= 0)
            throw UsageError { QStringLiteral("--map takes COLUMN=FIELD") };
        csv.mapping.insert(map.left(eq).trimmed(), map.mid(eq + 1).trimmed());
    }
    const QString separator = takeOption(args, QStringLiteral("--separator"));
    // Without the option the separator stays null, which the CSV check further down reads as not
    // given.
    if (separator == u"tab")
        csv.separator = u'\t';
    else if (separator == u"," || separator == u";")
        csv.separator = separator[0];
    else if (!separator.isEmpty())
        throw UsageError { QStringLiteral("--separator takes , ; or tab") };
    const QString duplicates = takeOption(args, QStringLiteral("--duplicates"));
    if (!duplicates.isEmpty() && duplicates != u"skip" && duplicates != u"replace"
        && duplicates != u"keep-both")
        throw UsageError { QStringLiteral("--duplicates takes skip, replace or keep-both") };
    const bool dryRun = takeFlag(args, QStringLiteral("--dry-run"));
    const bool convert = takeFlag(args, QStringLiteral("--convert"));
    // Looked up before takeOption removes it, to tell a blank value, which is an error, from a
    // missing option, which leaves the support alone.
    const bool hasSupport = args.contains(QStringLiteral("--support"));
    const QString support = takeOption(args, QStringLiteral("--support")).trimmed();
    if (hasSupport && support.isEmpty())
        throw UsageError { QStringLiteral("--support takes the support to give, such as DVD") };
    csv.allTypes = takeFlag(args, QStringLiteral("--all-types"));
    const bool fill = takeFlag(args, QStringLiteral("--fill-from-index"));
    QString indexPath = takeOption(args, QStringLiteral("--index"));
    if (indexPath.isEmpty())
        indexPath = DefaultMovieIndexPath();
    expectPositional(args, 2, "CATALOGUE FILE");
    const QString catalogue = args[0];
    const QString file = args[1];
    // Detection runs only when no format was named, and after the positional check, because it
    // needs the file.
    if (!format)
        format = DetectImportFormat(file);
    // Has to wait until the format is settled, since a detected format can rule these options out
    // too.
    if ((!csv.mapping.isEmpty() || !csv.separator.isNull()) && *format != ImportFormat::Csv)
        throw UsageError { QStringLiteral("--map and --separator apply to CSV files") };

    auto data = ReadAnyCollection(file, *format, csv);
    if (!data) {
        io.err << data.error() << '\n';
        return 1;
    }
    // The given support is applied before the index fills in data, and both before storing, so the
    // stored records carry both.
    if (!support.isEmpty())
        GiveSupport(data.value(), support);
    if (fill) {
        MovieIndex index;
        Status status = index.open(indexPath);
        // Filling is tried only on an opened index; a failure of either step leaves its error in
        // status for the one message below.
        if (status)
            status = FillFromIndex(data.value(), index);
        if (!status) {
            io.err << status.error() << '\n';
            return 1;
        }
    }
    // Skip covers both the explicit word and a missing option; other words were refused above.
    const DuplicateChoice choice = duplicates == u"replace" ? DuplicateChoice::Replace
        : duplicates == u"keep-both"                        ? DuplicateChoice::KeepBoth
                                                            : DuplicateChoice::Skip;
    Class_myDB db;
    const auto report = StoreImport(db, catalogue, data.value(), choice, dryRun, {},
        convert ? Class_myDB::Conversion::ToUtf8 : Class_myDB::Conversion::Refuse);
    // Tested before the general failure below, which would print the bare error without the
    // message that reportStore gives.
    if (report.status().isUnstorable())
        return reportStore(report.status(), QStringLiteral("collection"), io);
    if (!report) {
        io.err << QString(report.error()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
               << '\n';
        return 1;
    }
    // No line break here: the summary follows on the same line.
    if (dryRun)
        io.out << "Dry run (nothing stored): ";
    io.out << ImportSummary(report.value()).trimmed() << '\n';
    for (const QString &line : ImportDetails(report.value()))
        io.out << line << '\n';
    // A file whose movies were all skipped imported nothing: that is no success.
    return report->storedNone() ? 1 : 0;
}

const ToolCommand command("import",
    "import CATALOGUE FILE [--format tellico|gcstar|amc|csv] [--map COLUMN=FIELD ...] "
    "[--separator ,|;|tab] [--duplicates skip|replace|keep-both] [--support TEXT] [--all-types] "
    "[--fill-from-index [--index FILE]] [--dry-run] [--convert]",
    runImport);

} // namespace
