/*
 * Wraps POSIX calls on raw descriptors for reading, writing and syncing. openForReading() returns
 * a descriptor only after unreadableReason() has accepted its status, and readSome() can then read
 * from it. syncFolder() works from a path instead and closes the descriptor it opens.
 */
#include "engine/SystemCalls.h"

#include "engine/PathChecks.h"
#include "engine/Paths.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace FileIO {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

bool writeFully(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A short write moves on by what was taken: 4 of 10 bytes leave 6, starting at data + 4.
        data += n;
        size -= n;
    }
    return true;
}

ssize_t readSome(int fd, char *buffer, qsizetype size, off_t offset)
{
    for (;;) {
        const ssize_t n = offset < 0 ? ::read(fd, buffer, size_t(size))
                                     : ::pread(fd, buffer, size_t(size), offset);
        // 0 means the end of the file and -1 a failure with errno set; fewer bytes than asked for
        // is a normal result.
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

void syncFolder(const QString &path)
{
    QString folder = Paths::folderOf(path);
    // A bare name such as "Films.db" lies in the current folder.
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString unreadableReason(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("It is a folder, not a file.");
    // A device such as /dev/zero never ends and a pipe may never deliver anything: reading
    // either would fill the memory or wait for ever.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("It is a device, not a file.");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("It is a pipe, not a file.");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("It is not a regular file.");
    return {};
}

int openForReading(const QString &path, QString &error, struct stat &st)
{
    const QString fail = QStringLiteral("Cannot read");
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before its type can
    // be checked.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = describeError(fail, path, lastSystemError());
        return -1;
    }
    QString why;
    // Asks the open descriptor, not the path, so the status is that of the very file to be read.
    // The reason is taken before close(), which may change errno.
    if (::fstat(fd, &st) != 0)
        why = lastSystemError();
    else
        why = unreadableReason(st);
    if (!why.isEmpty()) {
        ::close(fd);
        error = describeError(fail, path, why);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The caller now owns the descriptor and has to close it.
    return fd;
}

} // namespace FileIO
