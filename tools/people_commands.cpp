// reeldex-tool commands on a people catalogue: people list, people show.
#include "tools/ToolCommand.h"

#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/RecordRules.h"
#include "people/PersonRecord.h"
#include "shell/AppState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {

// people add CATALOGUE NAME [--real-name X] [--birth-date X] [--birth-place X]
//            [--film TITLE[=YEAR[=CHARACTER]] ...] [--convert]
int addPerson(QStringList args, ToolIo &io)
{
    const bool convert = takeFlag(args, QStringLiteral("--convert"));
    const QString realName = takeOption(args, QStringLiteral("--real-name"));
    const QString birthDate = takeOption(args, QStringLiteral("--birth-date"));
    const QString birthPlace = takeOption(args, QStringLiteral("--birth-place"));
    QStringList films;
    // Each call removes one --film and its value, so the loop shortens args until takeOption finds
    // none and returns a null string. The films keep the order of the command line.
    for (QString film = takeOption(args, QStringLiteral("--film")); !film.isNull();
         film = takeOption(args, QStringLiteral("--film"))) {
        const QStringList parts = film.split(u'=');
        const QString title = parts.value(0);
        if (trimSpaces(title).isEmpty())
            throw UsageError { QStringLiteral("--film needs a title") };
        // Only the first two equals signs separate. "Heat=1995=A=B" gives the title Heat, the year
        // 1995 and the character "A=B", put together again from the remaining parts. For "Heat"
        // alone the year and character are empty.
        films.append(EncodeFilmEntry(title, parts.value(1), parts.mid(2).join(u'=')));
    }
    // The name is a single argument, so one with spaces must be quoted in the shell. Unquoted it
    // becomes several arguments and fails the count.
    expectPositional(args, 2, "CATALOGUE NAME");
    // A blank name passes the count above, so it is caught here. It is refused with status 1, not
    // as a usage error.
    if (trimSpaces(args[1]).isEmpty()) {
        io.err << "Insert the name!\n";
        return 1;
    }
    const QString record = BuildPersonRecord(args[1], realName, birthDate, birthPlace, films);
    // The finished record is checked as a whole before the catalogue is touched; an empty string
    // means that no problem was found.
    if (const QString problem = personRecordProblem(record); !problem.isEmpty()) {
        io.err << problem << '\n';
        return 1;
    }
    Class_myDB db;
    // Without --convert the conversion is set to Refuse, and reportStore turns the resulting
    // status into a message that names the option.
    const Status status = db.Add(args[0], record, QString::fromLatin1(PersonKey),
        convert ? Class_myDB::Conversion::ToUtf8 : Class_myDB::Conversion::Refuse);
    return reportStore(status, QStringLiteral("person"), io);
}

// The verb decides which arguments are legal: add parses its own options, list accepts none, and
// show accepts only --json. A wrong verb throws before any catalogue is opened.
int people(const QStringList &argsIn, ToolIo &io)
{
    QStringList args = argsIn;
    if (args.isEmpty())
        throw UsageError { QStringLiteral("expected list, show or add") };
    const QString verb = args.takeFirst();
    if (verb == u"add")
        return addPerson(args, io);
    if (verb == u"list") {
        expectPositional(args, 1, "CATALOGUE");
        AppState state;
        // The list is built from application state rather than from a path argument, so a local
        // state is filled with just the catalogue to read.
        state.CastCataloguePath = args[0];
        Class_myDB db;
        auto entries = RefreshNameList(db, state);
        if (!entries) {
            io.err << entries.error() << '\n';
            return 1;
        }
        QStringList names;
        for (const ListEntry &entry : entries.value())
            names.append(entry.text);
        // Sorted here without regard to case, so the output does not depend on the order of the
        // entries in the catalogue.
        names.sort(Qt::CaseInsensitive);
        for (const QString &name : names)
            io.out << name << '\n';
        return 0;
    }
    if (verb != u"show")
        throw UsageError { QStringLiteral("expected list, show or add") };
    const bool json = takeFlag(args, QStringLiteral("--json"));
    expectPositional(args, 2, "CATALOGUE NAME");
    Class_myDB db;
    auto found = db.Search(args[0], args[1], QString::fromLatin1(PersonKey));
    // Two outcomes are kept apart: a search that failed carries an error text, while one that ran
    // without a match holds a false value and gets its own message below. Both return 1.
    if (!found) {
        io.err << found.error() << '\n';
        return 1;
    }
    if (!found.value()) {
        io.err << "Person not found: " << args[1] << '\n';
        return 1;
    }
    // The search result only tells whether there was a match; the record's fields are fetched from
    // db. This must therefore use the same object, before it searches for anything else.
    const QStringList fields = personFieldsFromList(db.LastFoundFields());
    const QStringList films = SplitFilmList(fields[PersonField::Films]);
    if (json) {
        QJsonArray filmArray;
        for (const QString &entry : films) {
            const FilmEntry film = DecodeFilmEntry(entry);
            // The entry is given both as stored and decoded, so a reader can use the parts without
            // knowing the stored form and still has the exact text.
            filmArray.append(QJsonObject { { QStringLiteral("entry"), entry },
                { QStringLiteral("title"), film.title }, { QStringLiteral("year"), film.year },
                { QStringLiteral("character"), film.character } });
        }
        const QJsonObject object { { QStringLiteral("name"), fields[PersonField::Name] },
            { QStringLiteral("real_name"), fields[PersonField::RealName] },
            { QStringLiteral("birth_date"), fields[PersonField::BirthDate] },
            { QStringLiteral("birth_place"), fields[PersonField::BirthPlace] },
            { QStringLiteral("films"), filmArray } };
        io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return 0;
    }
    io.out << "name: " << fields[PersonField::Name] << '\n'
           << "real_name: " << fields[PersonField::RealName] << '\n'
           << "birth_date: " << fields[PersonField::BirthDate] << '\n'
           << "birth_place: " << fields[PersonField::BirthPlace] << '\n';
    // The text form prints one film line per entry, so a person without films has no such line. In
    // the JSON form the same person has an empty films array.
    for (const QString &entry : films)
        io.out << "film: " << FilmDisplayRow(entry) << '\n';
    return 0;
}

// Registers the command during static construction. The usage text is kept in step with people and
// addPerson by hand.
const ToolCommand peopleCommand("people",
    "people list CATALOGUE | people show CATALOGUE NAME [--json] | people add CATALOGUE NAME "
    "[--real-name X] [--birth-date X] [--birth-place X] [--film TITLE[=YEAR[=CHARACTER]] ...] "
    "[--convert]",
    people);

} // namespace
