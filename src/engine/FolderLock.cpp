/*
 * Takes an flock on the folder that holds a file by polling until a deadline, and gives it up by
 * closing the folder's descriptor, so m_fd is both the handle and the sign that a lock may be
 * held.
 */
#include "engine/FolderLock.h"

#include "engine/Paths.h"
#include "engine/SystemCalls.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace FileIO {

FolderLock::~FolderLock()
{
    release();
}

void FolderLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the descriptor releases the lock
    m_fd = -1;
}

bool FolderLock::acquire(const QString &file, int waitMs)
{
    release();
    const QString folder = Paths::folderOf(file);
    m_fd = ::open(nativePath(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened cannot take the file either: the write reports why.
    if (m_fd < 0)
        return true;
    QElapsedTimer waited;
    waited.start();
    int pauseMs = 1;
    // LOCK_NB is used because a blocking flock has no time limit; the pauses run 1, 2, 4, 8, 16,
    // then 25 ms.
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() >= waitMs) {
            // errno is read before release(), whose close() may change it.
            const bool unsupported = errno != EWOULDBLOCK;
            release();
            return unsupported;
        }
        ::usleep(useconds_t(pauseMs) * 1000);
        pauseMs = std::min(pauseMs * 2, 25);
    }
}

} // namespace FileIO
