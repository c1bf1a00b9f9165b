// reeldex-tool commands on saved web pages: extract-title, extract-name, results.
#include "tools/ToolCommand.h"

#include "engine/FileReading.h"
#include "web/NamePage.h"
#include "web/PageNormalForm.h"
#include "web/QueryAnswer.h"
#include "web/TitlePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// The page as the query window reads it: decoded by its character set and in normal form.
bool readPage(const QString &path, ToolIo &io, QString &page)
{
    // On failure the reason is already written to io.err and page is left untouched, so the
    // callers just return 1.
    const Result<QByteArray> bytes = FileIO::readAll(path);
    if (!bytes) {
        io.err << bytes.error() << '\n';
        return false;
    }
    page = PageTextFromFile(bytes.value());
    return true;
}

void printJson(ToolIo &io, const QJsonObject &object)
{
    // Keys come out in alphabetical order whatever the order in the lists below, because
    // QJsonObject sorts them.
    io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Prints the same keys for every page. A value that was not found still has its key, unlike in
// extract-saved, which leaves unset fields out.
int extractTitle(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    // The row is optional to the parser: without --row an empty text is passed on to the
    // extraction.
    const QString row = takeOption(args, QStringLiteral("--row"));
    expectPositional(args, 1, "PAGE");
    QString page;
    if (!readPage(args[0], io, page))
        return 1;
    // The CR LF pairs are removed first, so the extraction works on a text in which those line
    // breaks no longer split values.
    const TitlePageValues v = ExtractTitlePage(RemoveCrLfPairs(page), row);
    printJson(io,
        QJsonObject { { QStringLiteral("original_title"), v.originalTitle },
            { QStringLiteral("year"), v.year }, { QStringLiteral("director"), v.director },
            { QStringLiteral("genre"), v.genre }, { QStringLiteral("tagline"), v.tagline },
            { QStringLiteral("plot_outline"), v.plotOutline },
            { QStringLiteral("rating"), v.rating },
            { QStringLiteral("cast"), QJsonArray::fromStringList(v.cast) },
            { QStringLiteral("MPAA_rating"), v.mpaa }, { QStringLiteral("length"), v.length },
            { QStringLiteral("country"), v.country },
            { QStringLiteral("original_language"), v.language },
            { QStringLiteral("color"), v.color }, { QStringLiteral("original_sound"), v.sound } });
    return 0;
}

int extractName(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    expectPositional(args, 1, "PAGE");
    QString page;
    if (!readPage(args[0], io, page))
        return 1;
    // Takes the same path as extract-title, with the line break pairs removed, but needs no row.
    const NamePageValues v = ExtractNamePage(RemoveCrLfPairs(page));
    printJson(io,
        QJsonObject { { QStringLiteral("real_name"), v.realName },
            { QStringLiteral("birth_date"), v.birthDate },
            { QStringLiteral("birth_place"), v.birthPlace },
            { QStringLiteral("films"), QJsonArray::fromStringList(v.films) } });
    return 0;
}

// Reads a saved query answer. The type and query say what was asked for, since they are passed to
// the reader along with the page.
int results(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const QString type = takeOption(args, QStringLiteral("--type"));
    const QString query = takeOption(args, QStringLiteral("--query"));
    expectPositional(args, 1, "PAGE");
    // Unlike extract-saved, there is no default: a missing --type gives an empty string, which
    // fails here as a usage error before the file is read.
    if (type != u"T" && type != u"N")
        throw UsageError { QStringLiteral("--type must be T or N") };
    QString page;
    if (!readPage(args[0], io, page))
        return 1;
    // The page is passed with its line breaks as readPage left them; the two extract commands
    // strip the CR LF pairs at this point.
    const QueryResults found = ReadQueryAnswer(page, type, query);
    printJson(io,
        QJsonObject { { QStringLiteral("rows"), QJsonArray::fromStringList(found.rows) },
            { QStringLiteral("links"), QJsonArray::fromStringList(found.links) } });
    return 0;
}

// These three objects register the commands when they are constructed. The function passed last is
// what main calls with the arguments after the command name.
const ToolCommand extractTitleCommand(
    "extract-title", "extract-title PAGE --row TEXT", extractTitle);
const ToolCommand extractNameCommand("extract-name", "extract-name PAGE", extractName);
const ToolCommand resultsCommand("results", "results PAGE --type T|N --query TEXT", results);

} // namespace
