#pragma once

class QString;

namespace FileIO {

// The exclusive advisory lock (flock) on a folder that every writer of a file in it holds
// from its read to its rename, in this program and in reeldex-tool alike, so changes take
// turns. A lock the file system does not support is not waited for.
class FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the lock of the folder holding `file`, waiting up to `waitMs` milliseconds.
    // False when another writer held it all that time.
    bool acquire(const QString &file, int waitMs);
    void release();

private:
    int m_fd = -1;
};

// How long a writer waits for the lock before it gives up.
inline constexpr int DefaultLockWaitMs = 5000;

// Why a writer gave up waiting for the lock.
inline constexpr auto CatalogueBusy = "The catalogue is being changed by another program";
inline constexpr auto FileBusy = "The file is being changed by another program";

} // namespace FileIO
