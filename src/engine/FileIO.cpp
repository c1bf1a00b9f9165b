/*
 * Reads files whole or line by line and replaces them in one step, handing errors back as text.
 * Reads open through openForReading(), which takes regular files only. New content goes through a
 * FileReplacement: begin() follows links, takes the folder's lock and creates a partial file
 * beside the target, write() fills it through a DescriptorSink, and commit() flushes it and
 * renames it over the target. A failure before the rename drops the partial file and leaves a
 * regular target as it was.
 */
#include "engine/FileIO.h"

#include "engine/CodePage.h"
#include "engine/Paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

QString unreadableReason(const struct stat &st);

namespace {
// The block size of streamed reads and writes.
constexpr qsizetype BlockSize = 1 << 20;
} // namespace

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

// One read() (or pread() at `offset` when it is not negative), repeated when a signal
// interrupts it.
ssize_t readSome(int fd, char *buffer, qsizetype size, off_t offset = -1)
{
    for (;;) {
        const ssize_t n = offset < 0 ? ::read(fd, buffer, size_t(size))
                                     : ::pread(fd, buffer, size_t(size), offset);
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Makes a finished rename survive a power loss, since a folder's entries are synced apart from the
// content of its files.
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

// Opens a file for reading without waiting on a pipe, and refuses anything but a regular
// file (a pipe or a device may never end). Returns the descriptor, or -1 with `error` set.
int openForReading(const QString &path, QString &error, struct stat &st)
{
    const QString fail = QStringLiteral("Cannot read");
    // Without O_NONBLOCK the open itself would wait for a writer when the path names a pipe,
    // before fstat() can tell what it is. The flag is cleared once the file has proved regular.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = describeError(fail, path, lastSystemError());
        return -1;
    }
    QString why;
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
    return fd;
}

// Removes the partial files that writers of `target` left when they died. Called with the
// folder lock held, when no writer of the folder is at work.
void removeLeftovers(const QString &target)
{
    QString folder = Paths::folderOf(target);
    const QByteArray prefix = nativePath(Paths::fileName(target)) + ".part-";
    DIR *dir = ::opendir(nativePath(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        // For Films.db this matches Films.db.part-1a2b but not Films.db itself. begin() has to
        // call this before it creates its own partial file, which would match too.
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
    const int out
        = ::open(nativePath(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    bool ok = out >= 0;
    QByteArray block(BlockSize, Qt::Uninitialized);
    while (ok) {
        const ssize_t n = readSome(in, block.data(), BlockSize);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writeFully(out, block.constData(), n);
    }
    const int saved = errno;
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    ::close(in);
    errno = saved;
    return ok;
}

} // namespace

void preferLargePages(char *begin, qsizetype size)
{
    constexpr quintptr Large = 2 << 20;
    if (size < 4 * qsizetype(Large))
        return;
    // Only whole large pages inside the buffer are advised. With a start at 3 MiB and a size of 8
    // MiB, the start rounds up to 4 MiB and the end rounds down from 11 to 10 MiB, so 6 MiB are
    // covered.
    const auto start = reinterpret_cast<quintptr>(begin);
    const quintptr first = (start + Large - 1) & ~(Large - 1);
    const quintptr last = (start + quintptr(size)) & ~(Large - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

QString lastSystemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The message has two lines: the action and path, then the reason, as in "Cannot read
// /data/Films.db" followed by "No such file or directory".
QString describeError(const QString &action, const QString &path, const QString &reason)
{
    return action + u' ' + path + QStringLiteral("\r\n") + reason;
}

bool exists(const QString &path)
{
    return QFileInfo(path).isFile();
}

Status removeFile(const QString &path)
{
    QFile file(path);
    if (file.remove())
        return Status::success();
    return Status::failure(
        describeError(QStringLiteral("Cannot delete"), path, file.errorString()));
}

Result<QByteArray> readAll(const QString &path)
{
    QString error;
    struct stat st
    {
    };
    const int fd = openForReading(path, error, st);
    if (fd < 0)
        return Status::failure(error);
    // Read straight into a buffer of the file's size (one more byte shows the end); a file
    // that grows meanwhile grows the buffer.
    QByteArray data(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096), Qt::Uninitialized);
    preferLargePages(data.data(), data.size());
    // A file of 10000 bytes gets a buffer of 10001: once 10000 are read, the next read has room
    // for one byte and returns 0. The buffer doubles only when the file holds more than its
    // reported size allowed for.
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = readSome(fd, data.data() + filled, data.size() - filled);
        if (n < 0) {
            const QString reason = lastSystemError();
            ::close(fd);
            return Status::failure(describeError(QStringLiteral("Cannot read"), path, reason));
        }
        if (n == 0)
            break;
        filled += n;
    }
    ::close(fd);
    data.truncate(filled);
    return data;
}

QString copyPath(const QString &target, const QString &extension)
{
    return target + u'.' + extension;
}

// Finds the file a chain of links ends at, so that a replacement renames over that file and the
// links stay. A path that does not exist is returned as it is, so a link to a missing file gets
// that file created. Links that name each other run out of hops and end in an error.
Result<QString> finalTarget(const QString &path)
{
    QString current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st
        {
        };
        if (::lstat(nativePath(current).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray link(4096, Qt::Uninitialized);
        const ssize_t n
            = ::readlink(nativePath(current).constData(), link.data(), size_t(link.size()));
        // readlink() cuts a long target without an error, so a completely filled buffer counts as
        // too long.
        if (n < 0 || n >= link.size())
            return Status::failure(describeError(QStringLiteral("Cannot write"), path,
                n < 0 ? lastSystemError() : QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))));
        const QString to = QFile::decodeName(link.left(n));
        // A relative target counts from the link's own folder: /data/Films.db pointing to
        // store/Films.db gives /data/store/Films.db.
        current = to.startsWith(Paths::Separator) ? to : Paths::folderOf(current) + to;
    }
    return Status::failure(describeError(
        QStringLiteral("Cannot write"), path, QString::fromLocal8Bit(std::strerror(ELOOP))));
}

namespace {
// A replacement normally brings another inode and a write in place another size or time, so the
// four values are kept together. The time is in nanoseconds: 2 s and 5 ns give 2000000005.
FileStamp stampOfStat(const struct stat &st)
{
    return { quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
        qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec };
}
} // namespace

FileStamp stampOf(const QString &path)
{
    struct stat st
    {
    };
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
    return ::stat(nativePath(a).constData(), &sa) == 0
        && ::stat(nativePath(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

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

// Takes an exclusive flock() on the folder that holds `file`; false means that another holder kept
// it for the whole wait. Each call opens the folder anew, so two FolderLock objects of one process
// exclude each other as two programs do.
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
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // With a wait of 0 the lock is tried just once. An error other than EWOULDBLOCK means the
        // folder cannot be locked at all, and the caller goes on without a lock.
        if (errno != EWOULDBLOCK || waited.elapsed() >= waitMs) {
            const bool unsupported = errno != EWOULDBLOCK;
            release();
            return unsupported;
        }
        ::usleep(useconds_t(pauseMs) * 1000);
        // The pauses run 1, 2, 4, 8, 16 and then 25 ms, so a short wait ends soon and a long one
        // costs little.
        pauseMs = std::min(pauseMs * 2, 25);
    }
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

// Undoes what begin() did, at whatever stage, and may run twice. The partial file goes before the
// lock, so that it is removed while other writers are still kept out. After a successful commit()
// nothing is left to undo.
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

Status FileReplacement::failure(const QString &reason) const
{
    return Status::failure(describeError(QStringLiteral("Cannot write"), m_path, reason));
}

Status FileReplacement::begin()
{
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
            // A device gets no lock, partial file or rename: bytes reach it whenever the sink
            // flushes and cannot be taken back.
            m_fd = ::open(targetName.constData(), O_WRONLY | O_CLOEXEC);
            if (m_fd < 0)
                return failure(lastSystemError());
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
        m_mode = st.st_mode & 07777;
        if (m_options.catalogue && st.st_nlink > 1) {
            // The copy beside the catalogue shares its content through a link of its own.
            struct stat copy
            {
            };
            // A link count of 2 is accepted when the second name is the copy an earlier commit()
            // made, shown by the same device and inode. Any other name would go on pointing at the
            // old file after the rename.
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
    removeLeftovers(m_target);

    // A unique name beside the target, so the rename stays within one folder and no other
    // writer ever takes this file for its own.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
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
        // The message is made first because the calls in abandon() may change errno.
        const Status status = failure(lastSystemError());
        abandon();
        return status;
    }
    m_sink = std::make_unique<DescriptorSink>(m_fd);
    return Status::success();
}

// Reports nothing: a write error stays in the sink until commit() flushes it. Without a successful
// begin() the bytes are dropped, and commit() fails for want of a descriptor.
void FileReplacement::write(QByteArrayView bytes)
{
    if (m_sink)
        m_sink->write(bytes);
}

void FileReplacement::fail(const QString &error)
{
    if (m_error.isEmpty())
        m_error = error;
}

// The order matters: the content is flushed and, if asked for, synced, then the copy is made, and
// the rename comes last. Renaming before the sync could leave the target's name on an incomplete
// file after a power loss.
Status FileReplacement::commit()
{
    if (m_fd < 0)
        return failure(QString::fromLocal8Bit(std::strerror(EBADF)));
    // An empty reason stands for the message given to fail(), which is complete already; any other
    // reason gets the action and path put before it.
    auto fail = [this](const QString &reason) {
        const Status status = reason.isEmpty() ? Status::failure(m_error) : failure(reason);
        abandon();
        return status;
    };
    if (!m_error.isEmpty())
        return fail({});
    if (!m_sink->flush())
        return fail(QString::fromLocal8Bit(std::strerror(m_sink->failure())));
    const bool synced = m_options.durability == Durability::Synced;
    if (!m_device && synced && ::fsync(m_fd) != 0)
        return fail(lastSystemError());
    // Neither the link nor the rename below changes the device, inode, size or modification time,
    // so this stamp also describes the target once it is in place.
    m_stamp = stampOf(m_fd);
    const int fd = m_fd;
    // Cleared before close(), because the descriptor is gone even when close() reports an error.
    // abandon() must not close a number that may belong to another file by then.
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
        // link() refuses a name that exists, so the old copy goes first. It may be a second name
        // of the current target, and writing into it would change the target before the rename;
        // removing the name leaves the content alone.
        if (::unlink(copyName.constData()) != 0 && errno != ENOENT)
            return fail(lastSystemError());
        if (::link(partialName.constData(), copyName.constData()) != 0) {
            if (!noHardLinks(errno) || !copyContent(m_partial, copy, mode_t(m_mode))) {
                const QString reason = lastSystemError();
                ::unlink(copyName.constData());
                return fail(reason);
            }
        }
    }
    if (::rename(partialName.constData(), nativePath(m_target).constData()) != 0)
        return fail(lastSystemError());
    m_partial.clear();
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

// `produce` runs while the folder's lock is held. A replacement it began in the same folder would
// wait for that lock and then fail as busy.
Status replaceStreamed(const QString &path, const std::function<void(ByteSink &)> &produce)
{
    FileReplacement out(path);
    if (const Status begun = out.begin(); !begun)
        return begun;
    produce(out);
    return out.commit();
}

// An existing regular file counts as success and keeps its content. O_EXCL makes the check and the
// creation one step, so of two programs creating the same file neither can empty what the other
// has written.
Status createEmpty(const QString &path)
{
    const QString fail = QStringLiteral("Cannot create");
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
    if (::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return Status::success();
    return Status::failure(describeError(fail, path,
        S_ISDIR(st.st_mode) ? QStringLiteral("It is a folder, not a file.")
                            : QStringLiteral("It is not a regular file.")));
}

SourceFile::SourceFile(const QString &path)
    : m_path(path)
{
    struct stat st
    {
    };
    m_fd = openForReading(path, m_error, st);
    if (m_fd >= 0)
        m_size = qint64(st.st_size);
}

SourceFile::~SourceFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Status copyOver(const QString &from, const QString &to, Durability durability)
{
    return copyOver(SourceFile(from), to, durability);
}

Status copyOver(const SourceFile &source, const QString &to, Durability durability)
{
    if (!source.error().isEmpty())
        return Status::failure(source.error());
    ReplaceOptions options;
    options.durability = durability;
    // The source is open before the target is touched, so a file can even be copied over itself:
    // the descriptor keeps the old content.
    FileReplacement replacement(to, options);
    if (const Status begun = replacement.begin(); !begun)
        return begun;
    const int in = source.fd();
    const int out = replacement.fd();
    // The kernel copies between the files where it can; otherwise the copy goes through one
    // reused buffer. Either way a large catalogue never sits in memory whole.
    auto copy = [&]() -> QString {
        // Both ways share this offset. If the kernel copies 16 MiB and then refuses, the buffer
        // reads on from 16 MiB, and the output's own position stands there too.
        off_t offset = 0;
        for (;;) {
            const ssize_t n
                = ::copy_file_range(in, &offset, out, nullptr, size_t(16 * BlockSize), 0);
            if (n == 0)
                return {};
            if (n > 0 || errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                break; // not between these files: the buffer goes on from `offset`
            return describeError(QStringLiteral("Cannot write"), to, lastSystemError());
        }
        QByteArray block(BlockSize, Qt::Uninitialized);
        char *buffer = block.data();
        for (;;) {
            const ssize_t n = readSome(in, buffer, BlockSize, offset);
            if (n < 0)
                return describeError(
                    QStringLiteral("Cannot read"), source.path(), lastSystemError());
            if (n == 0)
                return {};
            if (!writeFully(out, buffer, n))
                return describeError(QStringLiteral("Cannot write"), to, lastSystemError());
            offset += n;
        }
    };
    if (const QString error = copy(); !error.isEmpty())
        replacement.fail(error);
    return replacement.commit();
}

// The lines are views into `data` and hold only as long as its bytes do.
QList<QByteArrayView> splitLines(QByteArrayView data)
{
    QList<QByteArrayView> lines;
    forEachLine(data, [&](QByteArrayView line) {
        lines.append(line);
        return true;
    });
    return lines;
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

LineReader::LineReader(const QString &path)
    : m_path(path)
{
    struct stat st
    {
    };
    m_fd = openForReading(path, m_error, st);
    if (m_fd < 0)
        return;
    // A small file gets a buffer of its size; a long line still grows it when needed.
    m_buffer.resize(std::clamp<qsizetype>(qsizetype(st.st_size) + 1, 4096, BlockSize));
    // The first bytes are read at once: they tell the encoding, and the mark is skipped.
    while (m_end < TextEncoding::Utf8Mark.size() && !m_eof && refill()) { }
    if (m_error.isEmpty()
        && TextEncoding::of(QByteArrayView(m_buffer.constData(), m_end))
            == TextEncoding::Encoding::Utf8) {
        m_encoding = TextEncoding::Encoding::Utf8;
        m_start = TextEncoding::Utf8Mark.size();
    }
}

// A file that cannot be read counts as Windows-1252, and one shorter than three bytes is judged by
// the bytes it has.
TextEncoding::Encoding encodingOf(const QString &path)
{
    QString error;
    struct stat st
    {
    };
    const int fd = openForReading(path, error, st);
    if (fd < 0)
        return TextEncoding::Encoding::Windows1252;
    char start[3];
    qsizetype got = 0;
    while (got < 3) {
        const ssize_t n = readSome(fd, start + got, 3 - got);
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    return TextEncoding::of(QByteArrayView(start, got));
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The bytes not yet handed out lie from m_start to m_end. Moving them or growing the buffer
// invalidates the view next() gave last. True means that bytes were added; the end of the file
// sets m_eof and gives false.
bool LineReader::refill()
{
    // Keep the unfinished line at the front and read after it, growing for very long lines.
    if (m_start > 0) {
        memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        m_start = 0;
    }
    if (m_end == m_buffer.size()) {
        // One line fills the buffer: it grows up to the longest line taken, no further.
        if (m_buffer.size() > MaxLineLength) {
            m_error = describeError(QStringLiteral("Cannot read"), m_path,
                QStringLiteral("Line %1 is longer than %2 MiB.")
                    .arg(m_lines + 1)
                    .arg(MaxLineLength >> 20));
            return false;
        }
        // The two bytes over the limit let a line of exactly MaxLineLength fit together with its
        // "\r\n".
        m_buffer.resize(std::min(m_buffer.size() * 2, MaxLineLength + 2));
    }
    const ssize_t n = readSome(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
    if (n < 0) {
        m_error = describeError(QStringLiteral("Cannot read"), m_path, lastSystemError());
        return false;
    }
    if (n == 0)
        m_eof = true;
    m_end += n;
    return n > 0;
}

// The line is a view into the buffer, valid until the next call. False stands for the end of the
// file as well as for an error, so a caller must look at the error to tell them apart.
bool LineReader::next(QByteArrayView &line)
{
    if (!m_error.isEmpty())
        return false;
    for (;;) {
        const char *data = m_buffer.constData();
        // m_scanned counts the bytes after m_start already searched, so a long line is not
        // searched from its beginning after each refill. Being relative to m_start, it stays right
        // when refill() moves the line to the front.
        const qsizetype from = m_start + m_scanned;
        const void *hit = from < m_end ? memchr(data + from, '\n', size_t(m_end - from)) : nullptr;
        if (hit) {
            const qsizetype lf = static_cast<const char *>(hit) - data;
            qsizetype end = lf;
            // For "ab\r\n" at the start of the buffer, lf is 3 and end becomes 2, which gives
            // "ab". The test against m_start keeps an empty line from looking at the byte before
            // it.
            if (end > m_start && data[end - 1] == '\r')
                --end;
            line = QByteArrayView(data + m_start, end - m_start);
            m_start = lf + 1;
            m_scanned = 0;
            ++m_lines;
            return true;
        }
        m_scanned = m_end - m_start;
        if (m_eof || !refill()) {
            // After an error the part of a line still in the buffer is not handed out, so a cut
            // line never passes for a whole one.
            if (!m_error.isEmpty() || m_start >= m_end)
                return false;
            // The last line has no line end.
            line = QByteArrayView(m_buffer.constData() + m_start, m_end - m_start);
            m_start = m_end;
            m_scanned = 0;
            return true;
        }
    }
}

DescriptorSink::DescriptorSink(int fd)
    : m_fd(fd)
{
    m_buffer.reserve(BlockSize);
}

bool DescriptorSink::writeOut(QByteArrayView bytes)
{
    if (!writeFully(m_fd, bytes.data(), bytes.size())) {
        // A non-zero m_errno is also the mark of failure, so it must not stay 0 here.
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
    m_buffer.resize(0);
    return true;
}

void DescriptorSink::write(QByteArrayView bytes)
{
    // After a failed write all later bytes are dropped, so the file never goes on past a gap.
    if (m_errno != 0)
        return;
    // Flushing first keeps the bytes in order, because a piece of BlockSize or more goes straight
    // to the descriptor. Even one buffered byte plus such a piece exceeds BlockSize, so the buffer
    // is always empty by then.
    if (m_buffer.size() + bytes.size() > BlockSize && !flush())
        return;
    if (bytes.size() >= BlockSize)
        writeOut(bytes);
    else
        m_buffer.append(bytes.data(), bytes.size());
}

Result<QStringList> readTextLines(const QString &path)
{
    auto data = readAll(path);
    if (!data)
        return Status::failure(data.error());
    const TextEncoding::Encoding encoding = TextEncoding::of(data.value());
    QStringList lines;
    forEachLine(TextEncoding::body(data.value()), [&](QByteArrayView line) {
        lines.append(TextEncoding::decode(line, encoding));
        return true;
    });
    return lines;
}

// Writes Windows-1252 whatever encoding the file had before. Every line, the last included, ends
// in "\r\n", and an empty list gives an empty file.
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
