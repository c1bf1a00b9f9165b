/*
 * Sets up a throwaway program folder and directs the preferences into it, or into a folder the
 * caller gives. startState() then builds an AppState on that folder.
 */
#include "support/TempProgram.h"

#include "catalogue/BackupCatalogue.h"
#include "shell/Settings.h"

#include <QFile>
#include <QSettings>
#include <QTest>

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file %s", qPrintable(path));
    f.write(bytes);
}

// Gives an empty array for a file that cannot be opened, just as for an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TempProgram::TempProgram(const QString &preferencesFolder)
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary folder");
    const QString config
        = preferencesFolder.isEmpty() ? m_dir.path() + u"/config" : preferencesFolder;
    // setPath() acts on the whole process and on QSettings objects made later, so the last
    // TempProgram constructed decides where preferences go.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config);
    // The file earlier versions kept the export destination in sits beside it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
}

QString TempProgram::folder() const
{
    return m_dir.path() + u'/';
}

QString TempProgram::path(const QString &name) const
{
    return folder() + name;
}

void TempProgram::write(const QString &name, const QByteArray &bytes) const
{
    writeFile(path(name), bytes);
}

QByteArray TempProgram::read(const QString &name) const
{
    return readFile(path(name));
}

AppState TempProgram::startState() const
{
    AppState state;
    state.programFolder = folder();
    (void)LoadSettings(state);
    (void)BackupCatalogue(state);
    return state;
}
