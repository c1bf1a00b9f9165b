#include "engine/FileIO.h"

#include "engine/CodePage.h"
#include "engine/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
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

// Writes into an existing device in place through `fill` (false with errno set on a failure);
// a full device reports why it cannot take the bytes.
Status writeDeviceWith(const QString &path, const std::function<bool(int)> &fill)
{
    const QString fail = QStringLiteral("Cannot write");
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(describeError(fail, path, lastSystemError()));
    bool ok = fill(fd);
    QString reason = ok ? QString() : lastSystemError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = lastSystemError();
    }
    return ok ? Status::success() : Status::failure(describeError(fail, path, reason));
}

Status writeDevice(const QString &path, QByteArrayView bytes)
{
    return writeDeviceWith(
        path, [&](int fd) { return writeFully(fd, bytes.data(), bytes.size()); });
}

} // namespace

void preferLargePages(char *begin, qsizetype size)
{
    constexpr quintptr Large = 2 << 20;
    if (size < 4 * qsizetype(Large))
        return;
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
        return Status::failure(
            describeError(QStringLiteral("Cannot read"), path, lastSystemError()));
    struct stat st
    {
    };
    ::fstat(fd, &st);
    if (const QString why = unreadableReason(st); !why.isEmpty()) {
        ::close(fd);
        return Status::failure(describeError(QStringLiteral("Cannot read"), path, why));
    }
    // Read straight into a buffer of the file's size (one more byte shows the end); a file
    // that grows meanwhile grows the buffer.
    QByteArray data(std::max<qsizetype>(qsizetype(st.st_size) + 1, 4096), Qt::Uninitialized);
    preferLargePages(data.data(), data.size());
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

namespace {

// Replaces `path` by a new file that `fill` writes (returning false with errno set on a
// failure): a unique file beside the target, synced, renamed over it, the folder synced.
// A device at `path` is written into by `intoDevice` instead.
Status replaceWith(const QString &path, const std::function<bool(int)> &fill,
    const std::function<Status()> &intoDevice, bool syncToDisk = true)
{
    const QString fail = QStringLiteral("Cannot write");
    if (QFileInfo(path).isDir())
        return Status::failure(
            describeError(fail, path, QStringLiteral("It is a folder, not a file.")));

    mode_t mode = 0644;
    struct stat existing
    {
    };
    if (::stat(nativePath(path).constData(), &existing) == 0) {
        // A device is written into: renaming a file over it would replace the device itself.
        if (S_ISCHR(existing.st_mode))
            return intoDevice();
        if (!S_ISREG(existing.st_mode))
            return Status::failure(
                describeError(fail, path, QStringLiteral("It is not a regular file.")));
        // A rename would replace a write-protected file; the user protected it, so it is kept.
        if ((existing.st_mode & 0222) == 0)
            return Status::failure(
                describeError(fail, path, QStringLiteral("The file is read-only.")));
        mode = existing.st_mode & 07777;
    }

    // A unique name beside the target, so the rename stays within one folder.
    const QString partial = path + QStringLiteral(".part-")
        + QString::number(QRandomGenerator::global()->generate(), 16);
    const QByteArray partialName = nativePath(partial);
    const int fd = ::open(partialName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return Status::failure(describeError(fail, path, lastSystemError()));

    bool ok = fill(fd) && (!syncToDisk || ::fsync(fd) == 0);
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
    if (syncToDisk)
        syncFolder(path);
    return Status::success();
}

} // namespace

Status replaceAtomically(const QString &path, QByteArrayView bytes)
{
    return replaceWith(
        path, [&](int fd) { return writeFully(fd, bytes.data(), bytes.size()); },
        [&] { return writeDevice(path, bytes); });
}

Status replaceStreamed(const QString &path, const std::function<void(ByteSink &)> &produce)
{
    auto fill = [&](int fd) {
        DescriptorSink sink(fd);
        produce(sink);
        if (sink.flush())
            return true;
        errno = sink.failure();
        return false;
    };
    return replaceWith(path, fill, [&] { return writeDeviceWith(path, fill); });
}

Status createEmpty(const QString &path)
{
    const int fd = ::open(nativePath(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return Status::failure(
            describeError(QStringLiteral("Cannot create"), path, lastSystemError()));
    ::close(fd);
    return Status::success();
}

SourceFile::SourceFile(const QString &path)
    : m_path(path)
    , m_fd(::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC))
{
    if (m_fd < 0) {
        m_error = describeError(QStringLiteral("Cannot read"), path, lastSystemError());
        return;
    }
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
        m_error = describeError(
            QStringLiteral("Cannot read"), path, QStringLiteral("It is not a regular file."));
    else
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
    const int in = source.fd();
    const QString &from = source.path();
    QString readError;
    // The kernel copies between the files where it can; otherwise the copy goes through one
    // reused buffer. Either way a large catalogue never sits in memory whole.
    auto copy = [&](int out) {
        off_t offset = 0;
        for (;;) {
            const ssize_t n
                = ::copy_file_range(in, &offset, out, nullptr, size_t(16 * BlockSize), 0);
            if (n == 0)
                return true;
            if (n > 0 || errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)
                break; // not between these files: the buffer goes on from `offset`
            return false;
        }
        QByteArray block(BlockSize, Qt::Uninitialized);
        char *buffer = block.data();
        for (;;) {
            const ssize_t n = readSome(in, buffer, BlockSize, offset);
            if (n < 0) {
                readError = describeError(QStringLiteral("Cannot read"), from, lastSystemError());
                return false;
            }
            if (n == 0)
                return true;
            if (!writeFully(out, buffer, n))
                return false;
            offset += n;
        }
    };
    Status status = replaceWith(
        to, copy,
        [&] {
            auto data = readAll(from);
            return data ? writeDevice(to, data.value()) : Status::failure(data.error());
        },
        durability == Durability::Synced);
    if (!readError.isEmpty())
        return Status::failure(readError);
    return status;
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

QString unreadableReason(const struct stat &st)
{
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("It is a folder, not a file.");
    // A device such as /dev/zero or /dev/full never ends: reading it would fill the memory.
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISSOCK(st.st_mode))
        return QStringLiteral("It is a device, not a file.");
    return {};
}

LineReader::LineReader(const QString &path)
    : m_path(path)
{
    m_fd = ::open(nativePath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = describeError(QStringLiteral("Cannot read"), path, lastSystemError());
        return;
    }
    struct stat st
    {
    };
    ::fstat(m_fd, &st);
    if (const QString why = unreadableReason(st); !why.isEmpty()) {
        m_error = describeError(QStringLiteral("Cannot read"), path, why);
        return;
    }
    // A small file gets a buffer of its size; a long line still grows it when needed.
    m_buffer.resize(std::clamp<qsizetype>(qsizetype(st.st_size) + 1, 4096, BlockSize));
}

LineReader::~LineReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool LineReader::refill()
{
    // Keep the unfinished line at the front and read after it, growing for very long lines.
    if (m_start > 0) {
        memmove(m_buffer.data(), m_buffer.constData() + m_start, size_t(m_end - m_start));
        m_end -= m_start;
        m_start = 0;
    }
    if (m_end == m_buffer.size())
        m_buffer.resize(m_buffer.size() * 2);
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

bool LineReader::next(QByteArrayView &line)
{
    if (!m_error.isEmpty())
        return false;
    for (;;) {
        const char *data = m_buffer.constData();
        const qsizetype from = m_start + m_scanned;
        const void *hit = from < m_end ? memchr(data + from, '\n', size_t(m_end - from)) : nullptr;
        if (hit) {
            const qsizetype lf = static_cast<const char *>(hit) - data;
            qsizetype end = lf;
            if (end > m_start && data[end - 1] == '\r')
                --end;
            line = QByteArrayView(data + m_start, end - m_start);
            m_start = lf + 1;
            m_scanned = 0;
            return true;
        }
        m_scanned = m_end - m_start;
        if (m_eof || !refill()) {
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
    if (m_errno != 0)
        return;
    if (m_buffer.size() + bytes.size() > BlockSize && !flush())
        return;
    if (bytes.size() >= BlockSize)
        writeOut(bytes);
    else
        m_buffer.append(bytes.data(), bytes.size());
}

BufferedWriter::BufferedWriter(const QString &path, unsigned mode)
    : m_path(path)
    , m_fd(::open(
          nativePath(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode)))
    , m_sink(m_fd)
{
    if (m_fd < 0)
        m_error = describeError(QStringLiteral("Cannot write"), path, lastSystemError());
}

BufferedWriter::~BufferedWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString BufferedWriter::error() const
{
    if (!m_error.isEmpty())
        return m_error;
    if (m_sink.failure() != 0)
        return describeError(QStringLiteral("Cannot write"), m_path,
            QString::fromLocal8Bit(std::strerror(m_sink.failure())));
    return {};
}

void BufferedWriter::write(QByteArrayView bytes)
{
    if (m_fd >= 0)
        m_sink.write(bytes);
}

Status BufferedWriter::finish()
{
    if (m_fd < 0)
        return Status::failure(error());
    QString reason;
    if (!m_sink.flush())
        reason = QString::fromLocal8Bit(std::strerror(m_sink.failure()));
    else if (::fsync(m_fd) != 0)
        reason = lastSystemError();
    if (::close(m_fd) != 0 && reason.isEmpty())
        reason = lastSystemError();
    m_fd = -1;
    if (!reason.isEmpty())
        m_error = describeError(QStringLiteral("Cannot write"), m_path, reason);
    return m_error.isEmpty() ? Status::success() : Status::failure(m_error);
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
