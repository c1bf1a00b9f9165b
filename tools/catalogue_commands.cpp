// reeldex-tool commands on a movie catalogue: list, show, add, delete, check.
#include "tools/ToolCommand.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "engine/KeyMatcher.h"
#include "engine/RecordRules.h"
#include "engine/TextEncoding.h"
#include "shell/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTextStream>

namespace {

// Lists, shows, adds, deletes and checks the movies of a catalogue file, one function per
// subcommand, each registered by an object at the end. A command copies its arguments, takes the
// options out of the copy and then requires exactly the positional ones that remain, so options
// must be read first. The first four work through Class_myDB, with support and title together as
// the key; the check reads the raw lines itself, so that it can report malformed ones. Wrong usage
// throws, while other failures print a message and return 1.
QString encodingName(TextEncoding::Encoding encoding)
{
    return encoding == TextEncoding::Encoding::Utf8 ? QStringLiteral("UTF-8")
                                                    : QStringLiteral("Windows-1252");
}

// Applies the one filter option the movie tree knows: --support, --title or --lent.
void applyTreeFilter(QStringList &args, AppState &state)
{
    // All three options are taken before they are compared, so none is left in args to be counted
    // as a positional argument by the caller.
    const QString support = takeOption(args, QStringLiteral("--support"));
    const QString title = takeOption(args, QStringLiteral("--title"));
    const bool lent = takeFlag(args, QStringLiteral("--lent"));
    // An empty text counts as not given, both here and in the choice below.
    if (int(!support.isEmpty()) + int(!title.isEmpty()) + int(lent) > 1)
        throw UsageError { QStringLiteral("choose one of --support, --title and --lent") };
    if (!support.isEmpty()) {
        state.MovieFilterText = support;
        state.MovieFilterField = MovieField::Support;
    } else if (!title.isEmpty()) {
        state.MovieFilterText = title;
        state.MovieFilterField = MovieField::Movie;
    } else if (lent) {
        // --lent brings no text of its own, so "*" is set as the filter text for the LendTo field.
        state.MovieFilterText = QStringLiteral("*");
        state.MovieFilterField = MovieField::LendTo;
    }
}

// Gives an object with a key for each field, also where the text is empty. The cast alone becomes
// an array, one string per item that SplitCast returns; the others stay plain strings.
QJsonObject movieJson(const QStringList &fields)
{
    const MovieFields movie = movieFieldsFromList(fields);
    QJsonObject object;
    for (int i = 0; i < MovieField::Count; ++i) {
        const QString &name = MovieField::names()[size_t(i)];
        if (i == MovieField::Cast)
            object.insert(name, QJsonArray::fromStringList(SplitCast(movie[size_t(i)])));
        else
            object.insert(name, movie[size_t(i)]);
    }
    return object;
}

int listMovies(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    AppState state;
    // Each key is closed by "|", the last one included: the keys a and b give "a|b|".
    for (const QString &key : supportImageKeyList())
        state.SupportImageKeys += key + u'|';
    applyTreeFilter(args, state);
    expectPositional(args, 1, "CATALOGUE");
    state.MovieCataloguePath = args[0];
    Class_myDB db;
    // A filter that matches nothing is no error here: an empty list prints nothing and returns 0.
    auto entries = RefreshMovieTree(db, state);
    if (!entries) {
        io.err << entries.error() << '\n';
        return 1;
    }
    for (const ListEntry &entry : entries.value())
        io.out << entry.text << '\n';
    return 0;
}

int showMovie(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    expectPositional(args, 3, "CATALOGUE SUPPORT TITLE");
    Class_myDB db;
    // The result has two levels: a failed result means the search could not be carried out, a
    // false value means it ran and found no record. Only after a true value are the fields read
    // back from this same db object.
    auto found
        = db.Search(args[0], movieSearchText(args[1], args[2]), QString::fromLatin1(MovieKey));
    if (!found) {
        io.err << found.error() << '\n';
        return 1;
    }
    if (!found.value()) {
        io.err << "Movie not found: " << args[1] << "  " << args[2] << '\n';
        return 1;
    }
    if (json) {
        io.out << QJsonDocument(movieJson(db.LastFoundFields())).toJson(QJsonDocument::Indented);
    } else {
        const MovieFields movie = movieFieldsFromList(db.LastFoundFields());
        for (int i = 0; i < MovieField::Count; ++i)
            io.out << MovieField::names()[size_t(i)] << ": " << movie[size_t(i)] << '\n';
    }
    return 0;
}

// Builds a record from the options, checks it and only then hands it to the database, so a refused
// record never reaches the catalogue. A repeated --set of one field keeps the last value, while
// each --cast adds an item in the order given.
int addMovie(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const bool convert = takeFlag(args, QStringLiteral("--convert"));
    MovieFields texts;
    QStringList cast;
    // The index moves on only past arguments that stay. For CATALOGUE --set F=V --cast A it skips
    // to 1, removes two, finds --cast at 1 again and removes two more, which leaves CATALOGUE
    // alone.
    for (qsizetype i = 0; i < args.size();) {
        // A copy, not a reference: the element is removed from args below while its text is still
        // needed.
        const QString option = args[i];
        if (option != u"--set" && option != u"--cast") {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError { option + QStringLiteral(" needs a value") };
        const QString value = args[i + 1];
        args.remove(i, 2);
        // The split is at the first "=", so F=a=b sets F to "a=b". Without "=", --set is refused,
        // but --cast takes the whole value as the actor and leaves the character empty.
        const qsizetype eq = value.indexOf(u'=');
        if (option == u"--set") {
            const int field = eq > 0 ? MovieField::indexOf(value.left(eq)) : -1;
            // "=V" has its sign at 0 and so names no field. The cast is refused because it is
            // assembled from the --cast items.
            if (field < 0 || field == MovieField::Cast)
                throw UsageError { QStringLiteral("unknown field in --set ") + value };
            texts[size_t(field)] = value.mid(eq + 1);
        } else {
            const QString actor = eq < 0 ? value : value.left(eq);
            const QString character = eq < 0 ? QString() : value.mid(eq + 1);
            if (actor.trimmed().isEmpty()) {
                io.err << "Insert the actor!\n";
                return 1;
            }
            cast.append(MakeCastItem(actor, character));
        }
    }
    expectPositional(args, 1, "CATALOGUE");
    // Title and support form the key, so neither may be blank. The trimming serves the test only;
    // the text goes on as it was typed.
    if (texts[MovieField::Movie].trimmed().isEmpty()) {
        io.err << "Insert the Movie Title!\n";
        return 1;
    }
    if (texts[MovieField::Support].trimmed().isEmpty()) {
        io.err << "Insert the Support!\n";
        return 1;
    }
    const QString record = AssembleMovieRecord(texts, cast);
    if (const QString problem = movieRecordProblem(record); !problem.isEmpty()) {
        io.err << problem << '\n';
        return 1;
    }
    Class_myDB db;
    // Without --convert the database is told to refuse a conversion, and reportStore then explains
    // the refusal.
    const Status status = db.Add(args[0], record, QString::fromLatin1(MovieKey),
        convert ? Class_myDB::Conversion::ToUtf8 : Class_myDB::Conversion::Refuse);
    return reportStore(status, QStringLiteral("movie"), io);
}

// Deletes by the full key. Both parts must be present and free of the separator before the
// database is asked, since the search text is joined from them.
int deleteMovie(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    expectPositional(args, 3, "CATALOGUE SUPPORT TITLE");
    if (args[1].isEmpty() || args[2].isEmpty()) {
        io.err << "Cannot delete: the Movie Title and Support must be present!\n";
        return 1;
    }
    // A stored support or title never holds "|": such a text names no record, and passed on
    // it would match a record by its first part only ("A|zzz" deleting "A").
    if (args[1].contains(FieldSeparator) || args[2].contains(FieldSeparator)) {
        io.err << "Movie not found: " << args[1] << "  " << args[2] << '\n';
        return 1;
    }
    Class_myDB db;
    const Status status
        = db.Delete(args[0], movieSearchText(args[1], args[2]), QString::fromLatin1(MovieKey));
    if (!status) {
        io.err << status.error() << '\n';
        return 1;
    }
    // A successful status does not tell whether a record matched, so that is asked separately, of
    // the same db object and after the Delete.
    if (!db.lastChangeFound()) {
        io.err << "Movie not found: " << args[1] << "  " << args[2] << '\n';
        return 1;
    }
    return 0;
}

// Goes through the whole file and collects each problem instead of stopping at the first. Text
// mode prints them as they are found; JSON mode prints one document at the end.
int checkCatalogue(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    expectPositional(args, 1, "CATALOGUE");
    int lineNo = 0;
    QSet<QString> keys;
    FileIO::LineReader reader(args[0]);
    const TextEncoding::Encoding encoding = reader.encoding();
    QJsonArray problems;
    QJsonArray invalidLines;
    // Captures by reference, so it reports the current line number. The array is filled in text
    // mode too, because the exit code depends on it.
    auto report = [&](const QString &problem) {
        if (!json)
            io.out << "line " << lineNo << ": " << problem << '\n';
        problems.append(QJsonObject {
            { QStringLiteral("line"), lineNo }, { QStringLiteral("problem"), problem } });
    };
    if (!json)
        io.out << "encoding: " << encodingName(encoding) << '\n';
    QByteArrayView line;
    while (reader.next(line)) {
        ++lineNo;
        // The line is still decoded and checked further, so one line can give several problems.
        if (encoding == TextEncoding::Encoding::Utf8 && !TextEncoding::isValidUtf8(line)) {
            report(QStringLiteral("a byte sequence that is not valid UTF-8"));
            invalidLines.append(lineNo);
        }
        const QStringList fields = TextEncoding::decode(line, encoding).split(FieldSeparator);
        // A wrong count does not end the checks on the line, which is why the code below guards
        // its own indexes.
        if (fields.size() != MovieField::Count)
            report(QStringLiteral("%1 fields instead of %2")
                       .arg(fields.size())
                       .arg(MovieField::Count));
        if (fields.size() >= 2) {
            // Each repeat is reported, so a key on three lines gives two reports, at the second
            // and third.
            const QString key = fields[0] + u'|' + fields[1];
            if (keys.contains(key))
                report(QStringLiteral("the key ") + fields[0] + QStringLiteral("  ") + fields[1]
                    + QStringLiteral(" occurs twice"));
            keys.insert(key);
        }
        // Separators that only CleanField's replacements would have removed.
        for (int i = 0; i < fields.size(); ++i) {
            const QString &value = fields[i];
            const bool castField = i == MovieField::Cast;
            // Gathers the finds of one field into one report: "a^b[c" outside the cast gives "^[".
            // Backslash and brackets are allowed in the cast, and a carriage return is spelled CR
            // to keep the output line whole.
            QString stray;
            for (const QChar c : value) {
                if (c == u'^' || c == u'\r'
                    || (!castField && (c == u'\\' || c == u'[' || c == u']')))
                    stray += c == u'\r' ? QStringLiteral("CR") : QString(c);
            }
            // A surplus field has no name, so its index, counted from 0, is printed instead.
            if (!stray.isEmpty())
                report(QStringLiteral("stray separator ") + stray + QStringLiteral(" in field ")
                    + (i < MovieField::Count ? MovieField::names()[size_t(i)]
                                             : QString::number(i)));
        }
    }
    // Asked after the loop, since a read error can end it as well as the end of the file. In JSON
    // mode nothing has been printed by then.
    if (!reader.error().isEmpty()) {
        io.err << reader.error() << '\n';
        return 1;
    }
    if (json) {
        const QJsonObject result { { QStringLiteral("encoding"), encodingName(encoding) },
            { QStringLiteral("lines"), lineNo }, { QStringLiteral("problems"), problems },
            { QStringLiteral("invalid_utf8_lines"), invalidLines } };
        io.out << QJsonDocument(result).toJson(QJsonDocument::Indented);
    }
    return problems.isEmpty() ? 0 : 1;
}

const ToolCommand list(
    "list", "list CATALOGUE [--support TEXT | --title TEXT | --lent]", listMovies);
const ToolCommand show("show", "show CATALOGUE SUPPORT TITLE [--json]", showMovie);
const ToolCommand add("add",
    "add CATALOGUE --set FIELD=VALUE ... [--cast ACTOR[=CHARACTER] ...] [--convert]", addMovie);
// The object cannot be called delete, a C++ keyword; the string is what the user types.
const ToolCommand remove("delete", "delete CATALOGUE SUPPORT TITLE", deleteMovie);
const ToolCommand check("check", "check CATALOGUE [--json]", checkCatalogue);

} // namespace
