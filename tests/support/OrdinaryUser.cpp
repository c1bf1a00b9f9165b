/*
 * Lets work run without root's rights even when the tests run as root. runAsOrdinaryUser() forks,
 * gives up root in the child, runs the work there and brings its text back through a pipe; only
 * that text returns, so changes the work makes to variables stay in the child. shareWithEveryone()
 * and SharedFolder prepare the files the child may use.
 */
#include "support/OrdinaryUser.h"

#include <QDirIterator>
#include <QFile>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t Nobody = 65534;
}

QString runAsOrdinaryUser(const std::function<QString()> &work)
{
    if (::geteuid() != 0)
        return work();
    int channel[2];
    if (::pipe(channel) != 0)
        qFatal("cannot make a pipe");
    const pid_t child = ::fork();
    if (child < 0)
        qFatal("cannot start a child process");
    if (child == 0) {
        ::close(channel[0]);
        QByteArray answer;
        // setuid() comes last: once root is given up, the process may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
            answer = "cannot become an ordinary user";
        else
            answer = work().toUtf8();
        for (qsizetype done = 0; done < answer.size();) {
            const ssize_t n
                = ::write(channel[1], answer.constData() + done, size_t(answer.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    QByteArray answer;
    char buffer[4096];
    // Reads to the end before waitpid(): a child with more text than the pipe holds would
    // otherwise block and never exit.
    for (;;) {
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return QString::fromUtf8(answer);
}

void shareWithEveryone(const QString &folder)
{
    // Copies the owner's bits to group and others, so 0700 becomes 0777 and 0600 becomes 0666.
    auto share = [](const QString &path) {
        QFile::Permissions p = QFile::permissions(path);
        if (p & QFile::ReadOwner)
            p |= QFile::ReadGroup | QFile::ReadOther;
        if (p & QFile::WriteOwner)
            p |= QFile::WriteGroup | QFile::WriteOther;
        if (p & QFile::ExeOwner)
            p |= QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(path, p);
    };
    share(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        share(it.next());
}

SharedFolder::SharedFolder()
{
    shareWithEveryone(m_dir.path());
}

QString SharedFolder::copy(const QString &file) const
{
    const QString path = m_dir.filePath(file.mid(file.lastIndexOf(u'/') + 1));
    // QFile::copy() does not overwrite, so an earlier copy of that name goes first.
    QFile::remove(path);
    if (!QFile::copy(file, path))
        qFatal("cannot copy %s", qPrintable(file));
    shareWithEveryone(path);
    return path;
}
