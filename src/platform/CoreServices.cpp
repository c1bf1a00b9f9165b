/*
 * Starts the program through Qt as given, arguments kept separate.
 */
#include "platform/CoreServices.h"

#include <QProcess>

bool SystemProcess::startDetached(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}
