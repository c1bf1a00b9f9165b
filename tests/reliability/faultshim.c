/* An LD_PRELOAD library that makes one kind of file call fail, to test how the program copes
 * with I/O errors. It is driven by the environment:
 *   REELDEX_FAULT_CALL     read, write, fsync, rename, close or link (read and pread count
 *                          as reads; copy_file_range counts as a read of its input file and a
 *                          write to its output file)
 *   REELDEX_FAULT_NTH      the first call that fails (1 is the first call)
 *   REELDEX_FAULT_MODE     "once" (only that call fails) or "persistent" (every call from it on)
 *   REELDEX_FAULT_ERRNO    the error number given (default EIO)
 *   REELDEX_FAULT_DIR      only calls on files whose path begins with it are counted
 *   REELDEX_FAULT_LOG      written at exit: "<calls counted> <calls failed>"
 * Without REELDEX_FAULT_CALL every call goes straight through, and so does every call after
 * the program calls reeldex_fault_stop(). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

enum { CallNone, CallRead, CallWrite, CallFsync, CallRename, CallClose, CallLink };

static int g_call = -1; /* -1: not read yet */
static long g_nth;
static int g_persistent;
static int g_errno = EIO;
static const char *g_dir;
static long g_counted;
static long g_failed;
static int g_stopped;

static void writeLog(void)
{
    const char *log = getenv("REELDEX_FAULT_LOG");
    if (!log || g_call == CallNone)
        return;
    char text[64];
    const int n = snprintf(text, sizeof text, "%ld %ld\n", g_counted, g_failed);
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        syscall(SYS_write, fd, text, (size_t)n);
        syscall(SYS_close, fd);
    }
}

static void setUp(void)
{
    if (g_call >= 0)
        return;
    g_call = CallNone;
    const char *call = getenv("REELDEX_FAULT_CALL");
    if (!call)
        return;
    if (strcmp(call, "read") == 0)
        g_call = CallRead;
    else if (strcmp(call, "write") == 0)
        g_call = CallWrite;
    else if (strcmp(call, "fsync") == 0)
        g_call = CallFsync;
    else if (strcmp(call, "rename") == 0)
        g_call = CallRename;
    else if (strcmp(call, "close") == 0)
        g_call = CallClose;
    else if (strcmp(call, "link") == 0)
        g_call = CallLink;
    const char *nth = getenv("REELDEX_FAULT_NTH");
    g_nth = nth ? atol(nth) : 1;
    const char *mode = getenv("REELDEX_FAULT_MODE");
    g_persistent = mode && strcmp(mode, "persistent") == 0;
    const char *err = getenv("REELDEX_FAULT_ERRNO");
    if (err && atoi(err) > 0)
        g_errno = atoi(err);
    g_dir = getenv("REELDEX_FAULT_DIR");
    atexit(writeLog);
}

static int inFolder(const char *path)
{
    return path && (!g_dir || strncmp(path, g_dir, strlen(g_dir)) == 0);
}

static int fdInFolder(int fd)
{
    if (!g_dir)
        return 1;
    char link[64];
    char target[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return 0;
    target[n] = 0;
    return inFolder(target);
}

/* True when this call of the chosen kind is to fail. */
static int shouldFail(int call, int relevant)
{
    setUp();
    if (call != g_call || !relevant || g_stopped)
        return 0;
    ++g_counted;
    if (g_counted == g_nth || (g_persistent && g_counted > g_nth)) {
        ++g_failed;
        return 1;
    }
    return 0;
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

/* Lets the program end the failures, e.g. before it checks what the operation left. */
void reeldex_fault_stop(void)
{
    setUp();
    g_stopped = 1;
}

ssize_t read(int fd, void *buf, size_t count)
{
    if (fd > 2 && g_call != CallNone && shouldFail(CallRead, fdInFolder(fd))) {
        errno = g_errno;
        return -1;
    }
    return REAL("read", ssize_t (*)(int, void *, size_t))(fd, buf, count);
}

ssize_t pread(int fd, void *buf, size_t count, off_t offset)
{
    if (g_call != CallNone && shouldFail(CallRead, fdInFolder(fd))) {
        errno = g_errno;
        return -1;
    }
    return REAL("pread", ssize_t (*)(int, void *, size_t, off_t))(fd, buf, count, offset);
}

ssize_t pread64(int fd, void *buf, size_t count, off_t offset)
{
    if (g_call != CallNone && shouldFail(CallRead, fdInFolder(fd))) {
        errno = g_errno;
        return -1;
    }
    return REAL("pread64", ssize_t (*)(int, void *, size_t, off_t))(fd, buf, count, offset);
}

ssize_t write(int fd, const void *buf, size_t count)
{
    if (fd > 2 && g_call != CallNone && shouldFail(CallWrite, fdInFolder(fd))) {
        errno = g_errno;
        return -1;
    }
    return REAL("write", ssize_t (*)(int, const void *, size_t))(fd, buf, count);
}

ssize_t copy_file_range(int in, off_t *inOffset, int out, off_t *outOffset, size_t length,
                        unsigned int flags)
{
    if (g_call != CallNone
        && (shouldFail(CallWrite, fdInFolder(out)) || shouldFail(CallRead, fdInFolder(in)))) {
        errno = g_errno;
        return -1;
    }
    return REAL("copy_file_range", ssize_t (*)(int, off_t *, int, off_t *, size_t, unsigned int))(
            in, inOffset, out, outOffset, length, flags);
}

int fsync(int fd)
{
    if (g_call != CallNone && shouldFail(CallFsync, fdInFolder(fd))) {
        errno = g_errno;
        return -1;
    }
    return REAL("fsync", int (*)(int))(fd);
}

int close(int fd)
{
    if (fd > 2 && g_call != CallNone && shouldFail(CallClose, fdInFolder(fd))) {
        /* Like a real failing close, the descriptor is released all the same. */
        REAL("close", int (*)(int))(fd);
        errno = g_errno;
        return -1;
    }
    return REAL("close", int (*)(int))(fd);
}

int rename(const char *from, const char *to)
{
    if (g_call != CallNone && shouldFail(CallRename, inFolder(to))) {
        errno = g_errno;
        return -1;
    }
    return REAL("rename", int (*)(const char *, const char *))(from, to);
}

int link(const char *from, const char *to)
{
    if (g_call != CallNone && shouldFail(CallLink, inFolder(to))) {
        errno = g_errno;
        return -1;
    }
    return REAL("link", int (*)(const char *, const char *))(from, to);
}
