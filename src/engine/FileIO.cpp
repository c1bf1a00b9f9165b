#include "engine/FileIO.h"

#include "engine/CodePage.h"
#include "engine/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

QByteArray nativePath(const QString &path)
{
    return QFile::encodeName(path);
}

// Writes all bytes to an open descriptor, retrying short writes and interruptions.
bool writeFully(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

void syncFolder(const QString &path)
{
    QString folder = Paths::folderOf(path);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes into an existing device in place; a full device reports why it cannot take the bytes.
Status writeDevice(const QString &path, QByteArrayView bytes)
{
    const QString fail = QStringLiteral("Cannot write");
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(describeError(fail, path, lastSystemError()));
    bool ok = writeFully(fd, bytes.data(), bytes.size());
    QString reason = ok ? QString() : lastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    return ok ? Status::success() : Status::failure(describeError(fail, path, reason));
}

} // namespace

QString lastSystemError()
{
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

Result<QByteArray> readAll(const QString &path)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(describeError(QStringLiteral("Cannot read"), path, lastSystemError()));
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return Status::failure(describeError(QStringLiteral("Cannot read"), path,
                                             QStringLiteral("It is a folder, not a file.")));
    }
    // A device such as /dev/zero or /dev/full never ends: reading it would fill the memory.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode)) {
        ::close(fd);
        return Status::failure(describeError(QStringLiteral("Cannot read"), path,
                                             QStringLiteral("It is a device, not a file.")));
    }
    QByteArray data;
    if (st.st_size > 0)
        data.reserve(qsizetype(st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = lastSystemError();
            ::close(fd);
            return Status::failure(describeError(QStringLiteral("Cannot read"), path, reason));
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

Status replaceAtomically(const QString &path, QByteArrayView bytes)
{
    const QString fail = QStringLiteral("Cannot write");
    if (QFileInfo(path).isDir())
        return Status::failure(describeError(fail, path, QStringLiteral("It is a folder, not a file.")));

    struct stat existing {};
    if (::stat(nativePath(path).constData(), &existing) == 0) {
        // A device is written into: renaming a file over it would replace the device itself.
        if (S_ISCHR(existing.st_mode))
            return writeDevice(path, bytes);
        if (!S_ISREG(existing.st_mode))
            return Status::failure(describeError(fail, path, QStringLiteral("It is not a regular file.")));
        // A rename would replace a write-protected file; the user protected it, so it is kept.
        if ((existing.st_mode & 0222) == 0)
            return Status::failure(describeError(fail, path, QStringLiteral("The file is read-only.")));
    }

    // A unique name beside the target, so the rename stays within one folder.
    const QString partial = path + QStringLiteral(".part-")
            + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray partialName = nativePath(partial);
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) == 0)
        mode = st.st_mode & 07777;

    const int fd = ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Status::failure(describeError(fail, path, lastSystemError()));

    bool ok = writeFully(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    QString reason = ok ? QString() : lastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    if (ok && ::rename(partialName.constData(), nativePath(path).constData()) != 0) {
        ok = false;
        reason = lastSystemError();
    }
    if (!ok) {
        ::unlink(partialName.constData());
        return Status::failure(describeError(fail, path, reason));
    }
    syncFolder(path);
    return Status::success();
}

Status createEmpty(const QString &path)
{
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::failure(describeError(QStringLiteral("Cannot create"), path, lastSystemError()));
    ::close(fd);
    return Status::success();
}

Status copyOver(const QString &from, const QString &to)
{
    auto data = readAll(from);
    if (!data)
        return Status::failure(data.error());
    return replaceAtomically(to, data.value());
}

QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    forEachLine(data, [&](QByteArrayView line) {
        lines.append(line);
        return true;
    });
    return lines;
}

Result<QStringList> readTextLines(const QString &path)
{
    auto data = readAll(path);
    if (!data)
        return Status::failure(data.error());
    QStringList lines;
    forEachLine(data.value(), [&](QByteArrayView line) {
        lines.append(CodePage::toUnicode(line));
        return true;
    });
    return lines;
}

Status writeTextLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += CodePage::fromUnicode(line);
        bytes += "\r\n";
    }
    return replaceAtomically(path, bytes);
}

} // namespace FileIO
