/*
 * Holds the command table, the argument helpers that the commands share, and the entry point.
 * Commands enter themselves in the table while static objects are constructed, so it is filled
 * before main looks up the first argument. The chosen command gets the remaining arguments and
 * both output streams, and its return value becomes the exit status. Commands take their options
 * and flags out of the list first and check the positional arguments last. A UsageError thrown on
 * the way ends in main as a message, the command's usage line and status 2.
 */
#include "tools/ToolCommand.h"

#include "engine/Class_myDB.h"

#include <QCoreApplication>
#include <QTextStream>

#include <map>
#include <string>

namespace {

struct Entry
{
    std::string usage;
    ToolRun run;
};

// A static inside the function is built on the first call. The order in which static objects of
// different source files are constructed is not fixed, so a plain global map could be used by a
// ToolCommand before it exists.
std::map<std::string, Entry> &registry()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

void printUsage(QTextStream &stream)
{
    stream << "usage: reeldex-tool COMMAND ...\n";
    for (const auto &[name, entry] : registry())
        stream << "  " << QString::fromStdString(entry.usage) << '\n';
}

} // namespace

ToolCommand::ToolCommand(const char *name, const char *usage, ToolRun run)
{
    // Assignment by key means that a second command with the same name replaces the first without
    // notice.
    registry()[name] = Entry { usage, std::move(run) };
}

// Takes the first occurrence and its value out of args: "--index a.db titles x" returns a.db and
// leaves "titles x". An absent option gives a null string. A repeated option stays in the list, so
// a caller can collect it in a loop; otherwise expectPositional rejects it.
QString takeOption(QStringList &args, const QString &name)
{
    const qsizetype i = args.indexOf(name);
    if (i < 0)
        return {};
    if (i + 1 >= args.size())
        throw UsageError { name + QStringLiteral(" needs a value") };
    const QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

bool takeFlag(QStringList &args, const QString &name)
{
    return args.removeAll(name) > 0;
}

void expectPositional(const QStringList &args, int count, const char *what)
{
    // Must run after the known options are taken out, since whatever still starts with "--" counts
    // as unknown. This check comes before the count so that a mistyped option is named in the
    // message.
    for (const QString &a : args) {
        if (a.startsWith(QStringLiteral("--")))
            throw UsageError { QStringLiteral("unknown option ") + a };
    }
    if (args.size() != count)
        throw UsageError { QStringLiteral("expected ") + QString::fromLatin1(what) };
}

int reportStore(const Status &status, const QString &holder, ToolIo &io)
{
    // Tested before the general failure, because only this case can be helped by --convert and the
    // hint would otherwise be lost.
    if (status.isUnstorable()) {
        io.err << unstorableMessage(holder, status)
               << " Add --convert to convert the catalogue to UTF-8.\n";
        return 1;
    }
    if (!status) {
        io.err << status.error() << '\n';
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    if (args.first() == u"--help" || args.first() == u"-h") {
        printUsage(out);
        out << "Catalogues are read in their own encoding: UTF-8 when they start with its mark,\n"
               "Windows-1252 otherwise. add and people add refuse a character Windows-1252\n"
               "cannot hold unless --convert is given, which rewrites the catalogue as UTF-8.\n"
               "Exit status: 0 done, 1 refused or not found, 2 usage error.\n";
        return 0;
    }
    if (args.first() == u"--version") {
        out << "reeldex-tool " << REELDEX_VERSION_MAJOR << '.' << REELDEX_VERSION_MINOR
            << " (build " << REELDEX_VERSION_REVISION << ")\n";
        return 0;
    }
    const std::string name = args.takeFirst().toStdString();
    auto it = registry().find(name);
    if (it == registry().end()) {
        err << "reeldex-tool: unknown command " << QString::fromStdString(name) << '\n';
        return 2;
    }
    ToolIo io { out, err };
    try {
        return it->second.run(args, io);
    } catch (const UsageError &e) {
        err << "reeldex-tool " << QString::fromStdString(name) << ": " << e.message
            << "\nusage: reeldex-tool " << QString::fromStdString(it->second.usage) << '\n';
        return 2;
    }
}
