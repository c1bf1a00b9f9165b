#pragma once

#include "shell/AppState.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A program folder in a temporary directory with helpers to write and read files there. The
// program's preferences (Preferences) are kept in its "config" folder, so no test reads or
// changes the user's own; programs given one `preferencesFolder` share their preferences, as
// two runs of the program do.
class TempProgram
{
public:
    explicit TempProgram(const QString &preferencesFolder = {});
    QString folder() const; // ends in "/"
    QString path(const QString &name) const;
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    // An AppState whose program folder is this folder, settings loaded and catalogues prepared.
    AppState startState() const;

private:
    QTemporaryDir m_dir;
};

// Writes bytes to a path (creating it); fails the current test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);
