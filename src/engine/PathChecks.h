#pragma once

#include "engine/Result.h"

#include <QString>
#include <QtGlobal>

// What a path names: whether a file is there, where its links lead, which version of a file
// it is; and the error text every file function gives.

namespace FileIO {

QString describeError(const QString &action, const QString &path, const QString &reason);
QString lastSystemError();

bool exists(const QString &path);

// The file a path finally names: symbolic links of the last part followed (relative ones
// from the link's folder), so a file is replaced where it lies and the link stays a link.
// A path that names nothing is its own target.
Result<QString> finalTarget(const QString &path);

// What tells one version of a file from another: every change of a catalogue puts a new file
// in its place. A missing file has size -1.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
FileStamp stampOf(const QString &path);
FileStamp stampOf(int fd);

// True when both paths name one existing file (the same device and inode), however written.
bool sameFile(const QString &a, const QString &b);

} // namespace FileIO
