/*
 * Copies one file over another through a FileReplacement, so a regular target keeps its old
 * content until commit(). A SourceFile opens the source once and holds either the descriptor or
 * the reason it failed. copyOver() checks that reason first, then begins the replacement, copies
 * to the end of the source and commits. An error on the way is handed to the replacement, whose
 * commit() returns it.
 */
#include "engine/FileCopy.h"

#include "engine/PathChecks.h"
#include "engine/SystemCalls.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace FileIO {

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
    FileReplacement replacement(to, options);
    if (const Status begun = replacement.begin(); !begun)
        return begun;
    const int in = source.fd();
    const int out = replacement.fd();
    // The kernel copies between the files where it can; otherwise the copy goes through one
    // reused buffer. Either way a large catalogue never sits in memory whole.
    auto copy = [&]() -> QString {
        // Reading by an explicit offset leaves the descriptor's own position alone, so one
        // SourceFile can be copied several times, from the start each time.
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
            // The output needs no offset: both ways write at the descriptor's own position, which
            // stands where the kernel's copying stopped.
            if (!writeFully(out, buffer, n))
                return describeError(QStringLiteral("Cannot write"), to, lastSystemError());
            offset += n;
        }
    };
    if (const QString error = copy(); !error.isEmpty())
        replacement.fail(error);
    return replacement.commit();
}

} // namespace FileIO
