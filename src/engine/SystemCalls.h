#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

// The system calls the engine's file modules share: each retries what a signal interrupts and
// reports a failure through errno or an error text naming the file.

namespace FileIO {

// The block size of streamed reads and writes.
inline constexpr qsizetype BlockSize = 1 << 20;

// The name of `path` as the system takes it.
QByteArray nativePath(const QString &path);

// Writes all bytes to an open descriptor, retrying short writes and interruptions.
bool writeFully(int fd, const char *data, qsizetype size);

// One read() (or pread() at `offset` when it is not negative), repeated when a signal
// interrupts it.
ssize_t readSome(int fd, char *buffer, qsizetype size, off_t offset = -1);

// Syncs the folder holding `path`, so a rename in it survives a crash.
void syncFolder(const QString &path);

// Why a file with this status cannot be read as a file (a folder, a device, a pipe); empty
// for a regular file.
QString unreadableReason(const struct stat &st);

// Opens a file for reading without waiting on a pipe, and refuses anything but a regular
// file (a pipe or a device may never end). Returns the descriptor, or -1 with `error` set.
int openForReading(const QString &path, QString &error, struct stat &st);

} // namespace FileIO
