// reeldex-tool scan: the video files of a folder, recognised against the movie index.
#include "tools/ToolCommand.h"

#include "moviedata/MovieIndex.h"
#include "moviedata/MovieIndexBuild.h"
#include "scan/FolderScan.h"
#include "scan/ScanStore.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// Writes an unknown value as JSON null instead of an empty string, so the key is there for every
// copy and its value shows whether something was found.
QJsonValue orNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Zero and negative numbers count as unknown: a year of 1999 is written as 1999, a year of 0 as
// null.
QJsonValue orNull(qint64 number)
{
    return number > 0 ? QJsonValue(number) : QJsonValue();
}

QJsonObject copyJson(const ScannedCopy &copy)
{
    QJsonArray files;
    for (const ScannedFile &file : copy.files)
        files.append(file.displayPath);
    QJsonArray candidates;
    for (const FilmCandidate &c : copy.candidates) {
        candidates.append(QJsonObject { { QStringLiteral("id"), c.id },
            { QStringLiteral("title"), c.title }, { QStringLiteral("year"), orNull(c.year) },
            { QStringLiteral("confidence"), confidenceName(c.confidence) } });
    }
    // Null when no film is chosen for the copy, so every use below tests it first. The id and
    // confidence then become null, while the candidates are still listed.
    const FilmCandidate *film = copy.chosenFilm();
    // A copy without technical data gets a default-constructed set, which lets the fields below be
    // read without testing the optional each time.
    const TechnicalData technical = copy.technical.value_or(TechnicalData());
    return QJsonObject {
        { QStringLiteral("files"), files },
        { QStringLiteral("title"), copy.title },
        { QStringLiteral("year"), orNull(copy.year) },
        { QStringLiteral("id"), film ? orNull(film->id) : QJsonValue() },
        { QStringLiteral("confidence"),
            film ? QJsonValue(confidenceName(film->confidence)) : QJsonValue() },
        { QStringLiteral("candidates"), candidates },
        { QStringLiteral("length"), orNull(technical.length) },
        { QStringLiteral("quality"), orNull(technical.quality) },
        { QStringLiteral("bitrate"), orNull(technical.bitrate) },
        { QStringLiteral("audio"), orNull(technical.audio) },
        { QStringLiteral("aspect_ratio"), orNull(technical.aspectRatio) },
        { QStringLiteral("total_cd"), copy.totalCd() },
        { QStringLiteral("error"), orNull(copy.error) },
    };
}

// "The Matrix (1999)  tt0133093 high  1080p H.264  The.Matrix.1999.mkv"
QString copyLine(const ScannedCopy &copy)
{
    QStringList parts;
    // The year is added only when known: "Heat (1995)", or just "Heat" for a year of 0.
    parts.append(copy.year > 0 ? copy.title + QStringLiteral(" (%1)").arg(copy.year) : copy.title);
    // The parts are joined by tabs. The film column reads id, confidence, a colon and the film's
    // row, or "no film". The quality column is left out when unknown, so the files are best found
    // as the last column. A copy in two files shows them as "a.avi + b.avi".
    if (const FilmCandidate *film = copy.chosenFilm())
        parts.append(film->id + u' ' + confidenceName(film->confidence) + QStringLiteral(": ")
            + film->row());
    else
        parts.append(QStringLiteral("no film"));
    if (copy.technical && !copy.technical->quality.isEmpty())
        parts.append(copy.technical->quality);
    QStringList files;
    for (const ScannedFile &file : copy.files)
        files.append(file.displayPath);
    parts.append(files.join(QStringLiteral(" + ")));
    return parts.join(QStringLiteral("\t"));
}

// Scans, prints what was found, and then stores the certain films if --store names a catalogue.
// The listing is written before storing starts, so it is complete even when the store fails.
int runScan(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const QString givenIndex = takeOption(args, QStringLiteral("--index"));
    const bool json = takeFlag(args, QStringLiteral("--json"));
    const QString catalogue = takeOption(args, QStringLiteral("--store"));
    QString support = takeOption(args, QStringLiteral("--support"));
    const QString duplicates = takeOption(args, QStringLiteral("--duplicates"));
    const bool convert = takeFlag(args, QStringLiteral("--convert"));
    // Checked before the scan, so a wrong word ends the command before any folder is read.
    if (!duplicates.isEmpty() && duplicates != u"skip" && duplicates != u"replace")
        throw UsageError { QStringLiteral("--duplicates takes skip or replace") };
    expectPositional(args, 1, "FOLDER");
    if (support.isEmpty())
        support = QStringLiteral("DivX");

    // Without an index the scan still reads names and files; an index named on the command
    // line must open.
    MovieIndex index;
    const QString indexPath = givenIndex.isEmpty() ? DefaultMovieIndexPath() : givenIndex;
    // A default index that does not exist is passed over in silence. One that exists but fails to
    // open is reported, and the scan goes on without it.
    if (!givenIndex.isEmpty() || QFileInfo::exists(indexPath)) {
        if (Status s = index.open(indexPath); !s) {
            io.err << s.error() << '\n';
            if (!givenIndex.isEmpty())
                return 1;
        }
    }

    ScanOptions options;
    // A null pointer tells the scan that there is no index. The same pointer is handed to the
    // store step later, so the local index object has to live until the end of this function.
    options.index = index.isOpen() ? &index : nullptr;
    options.cataloguePath = catalogue;
    const auto scanned = ScanFolder(args[0], options);
    if (!scanned) {
        io.err << scanned.error() << '\n';
        return 1;
    }
    // Problems, copy errors and known copies go to io.err, which keeps io.out to the listing or
    // the JSON array alone.
    for (const ScanProblem &problem : scanned->problems)
        io.err << problem.path << ": " << problem.reason << '\n';
    for (const ScannedCopy &copy : scanned->copies) {
        if (!copy.error.isEmpty())
            io.err << copy.error << '\n';
    }
    // Copies in known are reported here only; they are neither listed in the output nor stored.
    // front() relies on each of them having at least one file.
    for (const ScannedCopy &copy : scanned->known)
        io.err << copy.files.front().displayPath << ": already in the catalogue\n";

    if (json) {
        QJsonArray array;
        for (const ScannedCopy &copy : scanned->copies)
            array.append(copyJson(copy));
        io.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    } else {
        for (const ScannedCopy &copy : scanned->copies)
            io.out << copyLine(copy) << '\n';
    }
    if (catalogue.isEmpty())
        return 0;

    // Only the films the scan is sure of are stored without a review.
    QList<ScannedCopy> sure;
    for (const ScannedCopy &copy : scanned->copies) {
        const FilmCandidate *film = copy.chosenFilm();
        // All three conditions are needed: a chosen film, high confidence, and no episode mark. A
        // copy that fails one still appears in the listing above but is left out of the catalogue.
        if (film && film->confidence == MatchConfidence::High && !copy.episode)
            sure.append(copy);
    }
    ScanStoreOptions store;
    store.support = support;
    store.index = options.index;
    // Only the word replace overwrites. With skip, or without the option, the choice is Skip.
    store.duplicates = duplicates == u"replace" ? DuplicateChoice::Replace : DuplicateChoice::Skip;
    store.conversion = convert ? Class_myDB::Conversion::ToUtf8 : Class_myDB::Conversion::Refuse;
    Class_myDB db;
    const auto stored = StoreScannedCopies(db, catalogue, sure, store);
    // Has to come before the general error test, so that a text the catalogue's encoding cannot
    // hold gets the message with the --convert hint.
    if (stored.status().isUnstorable())
        return reportStore(stored.status(), QStringLiteral("movie"), io);
    if (!stored) {
        io.err << stored.error() << '\n';
        return 1;
    }
    // With --json the summary moves to io.err, because text after the array would make io.out
    // invalid as JSON.
    QTextStream &report = json ? io.err : io.out;
    // The summary text is shared with importing, so its verb is changed here. The replacement is
    // case-sensitive and depends on the exact word "Imported".
    report << ImportSummary(stored->report)
                  .trimmed()
                  .replace(QStringLiteral("Imported"), QStringLiteral("Stored"))
           << '\n';
    for (const QString &line : ImportDetails(stored->report))
        report << line << '\n';
    return 0;
}

// Registers the command during static construction, before main looks it up.
const ToolCommand command("scan",
    "scan FOLDER [--index FILE] [--json] [--store CATALOGUE] [--support TEXT] "
    "[--duplicates skip|replace] [--convert]",
    runScan);

} // namespace
