#pragma once

#include "engine/Result.h"

#include <QStringList>

#include <functional>

class QTextStream;

// One subcommand of reeldex-tool. Each source file registers its own commands with a static
// ToolCommand object, so subcommands can be added without touching the dispatcher.
struct ToolIo
{
    QTextStream &out;
    QTextStream &err;
};

// Exit codes: 0 success, 1 the operation was refused or found nothing, 2 usage error.
using ToolRun = std::function<int(const QStringList &args, ToolIo &io)>;

struct ToolCommand
{
    ToolCommand(const char *name, const char *usage, ToolRun run);
};

// Thrown by argument helpers on a usage error; the dispatcher prints it and exits 2.
struct UsageError
{
    QString message;
};

// Takes the value of an option ("--kind xml"); throws UsageError when the value is missing.
QString takeOption(QStringList &args, const QString &name);
bool takeFlag(QStringList &args, const QString &name);
// Requires exactly `count` positional arguments left; throws UsageError otherwise.
void expectPositional(const QStringList &args, int count, const char *what);

// Reports the result of storing a record (a `holder`: "movie", "person") and gives the exit
// code. A record the catalogue's code page cannot hold gets the message the program shows,
// with the option that converts the catalogue.
int reportStore(const Status &status, const QString &holder, ToolIo &io);
