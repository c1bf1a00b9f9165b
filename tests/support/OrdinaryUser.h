#pragma once

#include <QString>
#include <QTemporaryDir>

#include <functional>

// Runs `work` with the permissions of an ordinary user and returns what it returned. The
// superuser may write into a read-only folder and read any file, so when the tests run as
// root the work runs in a child process that has become the user "nobody" (uid 65534); any
// other user runs it in this process. Files the work needs must grant what it needs to all
// users (see shareWithEveryone).
QString runAsOrdinaryUser(const std::function<QString()> &work);

// Gives every user the owner's permissions on a folder and everything in it, so that the
// ordinary user of runAsOrdinaryUser may use them.
void shareWithEveryone(const QString &folder);

// A temporary folder that every user may use, for the files a test hands to the ordinary user
// of runAsOrdinaryUser: that user may not reach the files of the checkout (a clone in root's
// home or in any folder of mode 0700), so the work reads copies kept here.
class SharedFolder
{
public:
    SharedFolder();
    // A copy of `file` in this folder, readable and writable by every user; its path.
    QString copy(const QString &file) const;

private:
    QTemporaryDir m_dir;
};
