#pragma once

#include <QString>

// The files an index build writes beside the index, and the lock that lets one build at a time
// write them. A build works in files of names no other build uses ("INDEX.build-XXXXXX") and
// renames the finished one over the index; what a killed build left is removed by the next.
namespace IndexBuildFiles {

// The lock that lets one build at a time write an index: an flock on INDEX.lock, released by
// the system when the build's process ends, however it ends. The file itself stays, so no
// second build can lock a file that a third one has just removed.
class BuildLock
{
public:
    BuildLock() = default;
    ~BuildLock();
    BuildLock(const BuildLock &) = delete;
    BuildLock &operator=(const BuildLock &) = delete;

    // 1 when taken, 0 when another build holds it, -1 when the lock file cannot be opened.
    int tryTake(const QString &path);

private:
    int m_fd = -1;
};

// A new empty file of a name no other build uses, beside the index: "INDEX.build-XXXXXX".
// Empty when it cannot be made (errno tells why).
QString uniqueFile(const QString &indexPath);

// Writes what the file holds to the disk before it takes the index's name, so a crash just
// after the rename cannot leave a damaged index in place.
bool syncFile(const QString &path);

// Removes a file when there is one (an empty path is no file).
void removeFile(const QString &path);

// Removes the files that builds of this index left when they were killed. Called under the
// lock, when no other build is at work.
void removeLeftBuilds(const QString &indexPath);

} // namespace IndexBuildFiles
