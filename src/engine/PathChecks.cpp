/*
 * Answers questions about paths through stat calls and builds the error texts. finalTarget() walks
 * symbolic links by hand with lstat and readlink, while sameFile() and the path form of stampOf()
 * use stat, which follows them. Both stampOf() forms share stampOfStat(), so a stamp taken from a
 * descriptor can be compared with one taken from a path.
 */
#include "engine/PathChecks.h"

#include "engine/Paths.h"
#include "engine/SystemCalls.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

FileStamp stampOfStat(const struct stat &st)
{
    // The time becomes one number of nanoseconds: 2 s and 5 ns give 2000000005.
    return { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
        qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec };
}

} // namespace

QString lastSystemError()
{
    // Reads errno, so it has to run before another call changes it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString describeError(const QString &action, const QString &path, const QString &reason)
{
    return action + u' ' + path + QStringLiteral("\r\n") + reason;
}

bool exists(const QString &path)
{
    return QFileInfo(path).isFile();
}

Result<QString> finalTarget(const QString &path)
{
    QString current = path;
    // The count ends link cycles: 39 links in a row resolve, a 40th gives the ELOOP error.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        if (::lstat(nativePath(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray link(4096, Qt::Uninitialized);
        const ssize_t n
            = ::readlink(nativePath(current).constData(), link.data(), size_t(link.size()));
        // readlink cuts a long target without reporting an error, so a full buffer counts as too
        // long.
        if (n < 0 || n >= link.size())
            return Status::failure(describeError(QStringLiteral("Cannot write"), path,
                n < 0 ? lastSystemError() : QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
        const QString to = QFile::decodeName(link.left(n));
        current = to.startsWith(Paths::Separator) ? to : Paths::folderOf(current) + to;
    }
    return Status::failure(describeError(
        QStringLiteral("Cannot write"), path, QString::fromLocal8Bit(std::strerror(ELOOP))));
}

FileStamp stampOf(const QString &path)
{
    struct stat st
    {
    };
    // Any stat failure gives size -1, so even an empty file, with size 0, differs from it.
    return ::stat(nativePath(path).constData(), &st) == 0 ? stampOfStat(st) : FileStamp();
}

FileStamp stampOf(int fd)
{
    struct stat st
    {
    };
    return ::fstat(fd, &st) == 0 ? stampOfStat(st) : FileStamp();
}

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa
    {
    };
    struct stat sb
    {
    };
    // Inode numbers are unique only within one device, so both are compared.
    return ::stat(nativePath(a).constData(), &sa) == 0
        && ::stat(nativePath(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

} // namespace FileIO
