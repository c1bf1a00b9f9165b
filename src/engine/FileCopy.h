#pragma once

#include "engine/FileReplacement.h"
#include "engine/Result.h"

#include <QString>

// Copying a file over another, atomically and without holding it in memory.

namespace FileIO {

// A regular file held open for reading. A copy made from it gives what the file held when it
// was opened even when the file has been replaced since (every change of a catalogue replaces
// it by a new file).
class SourceFile
{
public:
    explicit SourceFile(const QString &path);
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    const QString &path() const { return m_path; }
    // Why the file cannot be read (naming it); empty when it is open.
    const QString &error() const { return m_error; }
    int fd() const { return m_fd; }
    qint64 size() const { return m_size; }

private:
    QString m_path;
    QString m_error;
    int m_fd;
    qint64 m_size = 0;
};

// Copies `from` over `to` atomically (same guarantees as replaceAtomically).
Status copyOver(const QString &from, const QString &to, Durability durability = Durability::Synced);
Status copyOver(const SourceFile &from, const QString &to, Durability durability);

} // namespace FileIO
