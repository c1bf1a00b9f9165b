#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// reeldex-tool run as its own process, as a user runs it.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool with these arguments; a tool that does not finish within a minute fails the
// test program.
inline ToolRun runReeldexTool(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral(REELDEX_TOOL_PATH), args);
    if (!tool.waitForFinished(60000))
        qFatal("reeldex-tool did not finish");
    return { tool.exitCode(), tool.readAllStandardOutput(), tool.readAllStandardError() };
}
