/*
 * File steps for replacing an index whole. A build takes the lock, clears what killed builds left,
 * writes into a unique file and syncs it before the rename; clearing without the lock could delete
 * the files of a running build.
 */
#include "moviedata/IndexBuildFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace IndexBuildFiles {

BuildLock::~BuildLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

int BuildLock::tryTake(const QString &path)
{
    // The descriptor is kept after a failed try, so a later try reuses it. O_CLOEXEC keeps a
    // program started meanwhile from inheriting the descriptor and holding the lock on.
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        return -1;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // A file system without locks cannot tell builds apart; the build goes on.
        return errno == EWOULDBLOCK ? 0 : 1;
    }
    return 1;
}

QString uniqueFile(const QString &indexPath)
{
    QByteArray name = QFile::encodeName(indexPath + QStringLiteral(".build-XXXXXX"));
    // mkostemp creates the file and writes the chosen letters over the X's in name itself.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(name);
}

bool syncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

void removeFile(const QString &path)
{
    if (!path.isEmpty())
        QFile::remove(path);
}

void removeLeftBuilds(const QString &indexPath)
{
    const QFileInfo index(indexPath);
    // The pattern does not match the ".lock" file, and Hidden is needed for an index whose name
    // starts with a dot.
    for (const QFileInfo &left : index.dir().entryInfoList(
             { index.fileName() + QStringLiteral(".build-*") }, QDir::Files | QDir::Hidden)) {
        removeFile(left.filePath());
    }
}

} // namespace IndexBuildFiles
