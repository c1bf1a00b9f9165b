/*
 * Replaces files by writing a new one beside the target and renaming it over the old one under the
 * folder lock. FileReplacement runs the steps in a fixed order, begin(), write(), commit(), with
 * its bytes passing through a DescriptorSink that remembers the first write error until commit()
 * reports it. While m_partial holds a name, that file is still this object's to delete; abandon()
 * does so on failure and on destruction. replaceAtomically(), replaceStreamed() and
 * writeTextLines() are short ways through the same steps.
 */
#include "engine/FileReplacement.h"

#include "engine/CodePage.h"
#include "engine/Paths.h"
#include "engine/SystemCalls.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

namespace {

// Removes the partial files that writers of `target` left when they died. Called with the
// folder lock held, when no writer of the folder is at work.
void removeLeftovers(const QString &target)
{
    QString folder = Paths::folderOf(target);
    // Must match the names begin() makes: for "Films.db" it takes "Films.db.part-1a2b" and leaves
    // "Films.tmp" alone.
    const QByteArray prefix = nativePath(Paths::fileName(target)) + ".part-";
    DIR *dir = ::opendir(nativePath(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Errors of a link that mean the file system has no hard links (rather than a failure).
bool noHardLinks(int error)
{
    return error == EXDEV || error == EPERM || error == EMLINK || error == EOPNOTSUPP
        || error == ENOSYS;
}

// Copies the whole of file `from` into a new file `to` (which must not exist).
bool copyContent(const QString &from, const QString &to, mode_t mode)
{
    const int in = ::open(nativePath(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL makes the open fail if the name exists, so no other file is ever overwritten through
    // it.
    const int out
        = ::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    bool ok = out >= 0;
    QByteArray block(BlockSize, Qt::Uninitialized);
    while (ok) {
        const ssize_t n = readSome(in, block.data(), BlockSize);
        if (n <= 0) {
            // Zero is the end of the source and a success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        ok = writeFully(out, block.constData(), n);
    }
    // Closing may overwrite the errno of a failed open, read or write, which commit() turns into
    // its message.
    const int saved = errno;
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    ::close(in);
    errno = saved;
    return ok;
}

} // namespace

DescriptorSink::DescriptorSink(int fd)
    : m_fd(fd)
{
    m_buffer.reserve(BlockSize);
}

bool DescriptorSink::writeOut(QByteArrayView bytes)
{
    if (!writeFully(m_fd, bytes.data(), bytes.size())) {
        // Zero in m_errno stands for no failure, so a failed write that left errno at 0 is
        // recorded as EIO.
        m_errno = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool DescriptorSink::flush()
{
    if (m_errno != 0)
        return false;
    if (!writeOut(m_buffer))
        return false;
    // Emptied with resize(0), which keeps the reserved memory for the next block.
    m_buffer.resize(0);
    return true;
}

void DescriptorSink::write(QByteArrayView bytes)
{
    if (m_errno != 0)
        return;
    // What is buffered goes out before a piece that does not fit, which keeps the bytes in order.
    // A piece of BlockSize or more then goes straight to the descriptor, and by then the buffer is
    // always empty.
    if (m_buffer.size() + bytes.size() > BlockSize && !flush())
        return;
    if (bytes.size() >= BlockSize)
        writeOut(bytes);
    else
        m_buffer.append(bytes.data(), bytes.size());
}

QString copyPath(const QString &target, const QString &extension)
{
    return target + u'.' + extension;
}

FileReplacement::FileReplacement(const QString &path, ReplaceOptions options)
    : m_path(path)
    , m_options(std::move(options))
{
}

FileReplacement::~FileReplacement()
{
    abandon();
}

// Can be called at any stage and more than once, since each part is reset as it is given up. After
// a finished commit() there is nothing left to close or delete. The lock goes last, so the partial
// file is removed while other writers are still kept out.
void FileReplacement::abandon()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_partial.isEmpty())
        ::unlink(nativePath(m_partial).constData());
    m_partial.clear();
    m_lock.release();
}

// Names the path the caller gave, not the link target found for it.
Status FileReplacement::failure(const QString &reason) const
{
    return Status::failure(describeError(QStringLiteral("Cannot write"), m_path, reason));
}

Status FileReplacement::begin()
{
    // Links are resolved first, because the lock, the partial file and the rename all belong to
    // the folder where the file really lies.
    auto target = finalTarget(m_path);
    if (!target)
        return Status::failure(target.error());
    m_target = target.value();
    const QByteArray targetName = nativePath(m_target);
    struct stat st
    {
    };
    if (::stat(targetName.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return failure(QStringLiteral("It is a folder, not a file."));
        // A device is written into: renaming a file over it would replace the device itself.
        if (S_ISCHR(st.st_mode)) {
            m_fd = ::open(targetName.constData(), O_WRONLY | O_CLOEXEC);
            if (m_fd < 0)
                return failure(lastSystemError());
            // A device takes no lock and has no partial file; commit() only flushes and closes it.
            m_device = true;
            m_sink = std::make_unique<DescriptorSink>(m_fd);
            return Status::success();
        }
        if (!S_ISREG(st.st_mode))
            return failure(QStringLiteral("It is not a regular file."));
    } else if (errno != ENOENT) {
        return failure(lastSystemError());
    }

    if (!m_lock.acquire(m_target, m_options.lockWaitMs))
        return failure(QString::fromLatin1(m_options.catalogue ? CatalogueBusy : FileBusy));
    // Looked at again under the lock: another writer may have replaced the file meanwhile.
    if (::stat(targetName.constData(), &st) == 0) {
        // A rename would replace a write-protected file; the user protected it, so it is kept.
        if ((st.st_mode & 0222) == 0)
            return failure(QStringLiteral("The file is read-only."));
        // The new file is created with the old one's permission bits; where no file exists yet,
        // m_mode keeps 0644.
        m_mode = st.st_mode & 07777;
        if (m_options.catalogue && st.st_nlink > 1) {
            // The copy beside the catalogue shares its content through a link of its own.
            struct stat copy
            {
            };
            // After a commit with a linked copy, "Films.db" and "Films.db.tmp" are two names of
            // one inode, so a count of 2 is expected. A third name, or a second one that is not
            // this copy, is refused.
            const bool onlyOwnCopy = !m_options.copyExtension.isEmpty() && st.st_nlink == 2
                && ::stat(
                       nativePath(copyPath(m_target, m_options.copyExtension)).constData(), &copy)
                    == 0
                && copy.st_dev == st.st_dev && copy.st_ino == st.st_ino;
            if (!onlyOwnCopy)
                return failure(QStringLiteral(
                    "The file has other names (hard links) that a change would leave holding "
                    "the old content."));
        }
    }
    // Needs the lock, since a living writer's partial file would match too, and must come before
    // this writer creates its own.
    removeLeftovers(m_target);

    // A unique name beside the target, so the rename stays within one folder and no other
    // writer ever takes this file for its own.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        // A name already taken (EEXIST) is answered with another random one, up to 100 times; any
        // other error ends the attempts at once.
        const QString name = m_target + QStringLiteral(".part-")
            + QString::number(QRandomGenerator::global()->generate(), 16);
        m_fd = ::open(
            nativePath(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(m_mode));
        if (m_fd >= 0)
            m_partial = name;
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0) {
        // The message is built before abandon(), whose system calls may change errno.
        const Status status = failure(lastSystemError());
        abandon();
        return status;
    }
    m_sink = std::make_unique<DescriptorSink>(m_fd);
    return Status::success();
}

void FileReplacement::write(QByteArrayView bytes)
{
    // Bytes written before a successful begin() are dropped. A write error is not reported here
    // but by commit().
    if (m_sink)
        m_sink->write(bytes);
}

void FileReplacement::fail(const QString &error)
{
    // The first error is kept, as later ones are often only its consequences.
    if (m_error.isEmpty())
        m_error = error;
}

Status FileReplacement::commit()
{
    // No descriptor is open when begin() failed or commit() has already run.
    if (m_fd < 0)
        return failure(QString::fromLocal8Bit(std::strerror(EBADF)));
    auto fail = [this](const QString &reason) {
        // An empty reason selects m_error, which is passed on as it is because it comes from the
        // caller as a whole message.
        const Status status = reason.isEmpty() ? Status::failure(m_error) : failure(reason);
        abandon();
        return status;
    };
    if (!m_error.isEmpty())
        return fail({});
    if (!m_sink->flush())
        return fail(QString::fromLocal8Bit(std::strerror(m_sink->failure())));
    const bool synced = m_options.durability == Durability::Synced;
    // The content must reach the disk before the rename, or a crash could leave the target's name
    // on a file with missing data.
    if (!m_device && synced && ::fsync(m_fd) != 0)
        return fail(lastSystemError());
    // Taken while the descriptor is open. A rename changes neither inode, size nor modification
    // time, so the stamp also fits the file under its final name.
    m_stamp = stampOf(m_fd);
    const int fd = m_fd;
    // Cleared before close(), so that abandon() cannot close the same number again if close()
    // fails.
    m_fd = -1;
    if (::close(fd) != 0)
        return fail(lastSystemError());
    if (m_device) {
        m_lock.release();
        return Status::success();
    }
    const QByteArray partialName = nativePath(m_partial);
    if (!m_options.copyExtension.isEmpty()) {
        // The copy is a second name of the new file where links are possible, so it costs
        // no second write; it is made anew each time, never written in place.
        const QString copy = copyPath(m_target, m_options.copyExtension);
        const QByteArray copyName = nativePath(copy);
        // link() fails on an existing name, so the old copy is removed first. Writing into it
        // instead could change the present target, which may share its inode.
        if (::unlink(copyName.constData()) != 0 && errno != ENOENT)
            return fail(lastSystemError());
        if (::link(partialName.constData(), copyName.constData()) != 0) {
            // Where links are not possible the content is copied; any other link error ends the
            // commit.
            if (!noHardLinks(errno) || !copyContent(m_partial, copy, mode_t(m_mode))) {
                // The reason is read before unlink(), which removes a half-made copy and may
                // change errno.
                const QString reason = lastSystemError();
                ::unlink(copyName.constData());
                return fail(reason);
            }
        }
    }
    // The one step at which the target changes: readers that open the name get either the whole
    // old file or the whole new one.
    if (::rename(partialName.constData(), nativePath(m_target).constData()) != 0)
        return fail(lastSystemError());
    // The partial name is gone now, so the destructor must have nothing to delete.
    m_partial.clear();
    // Syncing the folder makes the rename itself last through a crash, not only the content.
    if (synced)
        syncFolder(m_target);
    m_lock.release();
    return Status::success();
}

Status replaceAtomically(const QString &path, QByteArrayView bytes)
{
    FileReplacement out(path);
    if (const Status begun = out.begin(); !begun)
        return begun;
    out.write(bytes);
    return out.commit();
}

Status replaceStreamed(const QString &path, const std::function<void(ByteSink &)> &produce)
{
    FileReplacement out(path);
    if (const Status begun = out.begin(); !begun)
        return begun;
    // The producer gets no result from its writes; if one failed, the rest are ignored and
    // commit() returns the error.
    produce(out);
    return out.commit();
}

Status createEmpty(const QString &path)
{
    const QString fail = QStringLiteral("Cannot create");
    // O_EXCL makes the test for an existing file and the creation one step, so a file that appears
    // meanwhile is never taken for a new one.
    const int fd = ::open(
        nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd >= 0) {
        ::close(fd);
        return Status::success();
    }
    if (errno != EEXIST)
        return Status::failure(describeError(fail, path, lastSystemError()));
    struct stat st
    {
    };
    // stat() follows links, so a link to a regular file counts as that file.
    if (::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return Status::success();
    return Status::failure(describeError(fail, path,
        S_ISDIR(st.st_mode) ? QStringLiteral("It is a folder, not a file.")
                            : QStringLiteral("It is not a regular file.")));
}

Status removeFile(const QString &path)
{
    QFile file(path);
    if (file.remove())
        return Status::success();
    return Status::failure(
        describeError(QStringLiteral("Cannot delete"), path, file.errorString()));
}

Status writeTextLines(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += CodePage::fromUnicode(line);
        // Every line is ended, the last one too: "a" and "b" give "a\r\nb\r\n", and an empty list
        // gives an empty file. No UTF-8 mark is added, so readTextLines() decodes the result by
        // the code page.
        bytes += "\r\n";
    }
    return replaceAtomically(path, bytes);
}

} // namespace FileIO
