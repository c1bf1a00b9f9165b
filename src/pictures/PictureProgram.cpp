/*
 * Checks the configured picture program and then starts it with one picture; each failure shows
 * its message here before false is returned, so a caller needs none of its own.
 */
#include "pictures/PictureProgram.h"

#include "platform/Services.h"
#include "shell/AppState.h"

#include <QFileInfo>

namespace PictureProgram {

bool CheckImageProgram(const AppState &state, MessageService &messages)
{
    if (state.PictureProgram.isEmpty()) {
        messages.ShowMessage(QString::fromLatin1(NotConfiguredMessage), u'I');
        return false;
    }
    // A folder at the configured path is refused as well, since isFile accepts nothing but a file.
    if (!QFileInfo(state.PictureProgram).isFile()) {
        messages.ShowMessage(QString::fromLatin1(NotFoundMessage), u'I');
        return false;
    }
    return true;
}

QString notStartedMessage(const QString &program)
{
    return u"Sorry! Image software " + program + u" could not be started!";
}

bool openExternally(const AppState &state, MessageService &messages, ProcessService &process,
    const QString &picturePath)
{
    // The check has already told the user the reason, so this return adds no second message.
    if (!CheckImageProgram(state, messages))
        return false;
    // An absolute path never starts with "-", so the program cannot take it for an option.
    const QString argument = QFileInfo(picturePath).absoluteFilePath();
    if (process.startDetached(state.PictureProgram, { argument }))
        return true;
    messages.ShowMessage(notStartedMessage(state.PictureProgram), u'I');
    return false;
}

} // namespace PictureProgram
