#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>

// The platform services the windows use, each behind a small interface with a real
// implementation (platform/gui) and a scripted one for tests (tests/support).

// Informs the user (kind 'I', returns false at once) or asks a yes/no question (kind 'Q',
// returns true for Yes). Texts may hold several lines.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual bool ShowMessage(const QString &text, QChar kind) = 0;

    // The answers to a question whether to save unsaved work before an action that would
    // drop it: save it, drop it, or neither (the action stops).
    enum class SaveAnswer { Save, Discard, Cancel };
    // Asks such a question with Yes and No; Escape or the window's close box cancel the action
    // that asked rather than count as No. A service that cannot tell them apart answers as
    // ShowMessage does.
    virtual SaveAnswer AskToSave(const QString &text)
    {
        return ShowMessage(text, u'Q') ? SaveAnswer::Save : SaveAnswer::Discard;
    }
};

// Common open and save dialogs; an empty result means the user cancelled.
class FileDialogService
{
public:
    virtual ~FileDialogService() = default;
    virtual QString openFile(
        const QString &title, const QString &initialPath, const QString &filter)
        = 0;
    virtual QString saveFile(
        const QString &title, const QString &initialPath, const QString &filter)
        = 0;
    // A folder chooser starting in `initialFolder`; the chosen folder, or empty.
    virtual QString chooseFolder(const QString &title, const QString &initialFolder) = 0;
};

// Opens an address with the user's associated program (the web browser).
class ShellService
{
public:
    virtual ~ShellService() = default;
    virtual bool openUrl(const QUrl &url) = 0;
};

// Starts a program detached, without a shell; false when it cannot be started.
class ProcessService
{
public:
    virtual ~ProcessService() = default;
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
};

// A source of random numbers, seeded once at start-up.
class RandomService
{
public:
    virtual ~RandomService() = default;
    virtual void seed(quint32 value) = 0;
    // A number in [0, bound).
    virtual quint32 bounded(quint32 bound) = 0;
};

// The size of the screen in pixels.
class ScreenService
{
public:
    virtual ~ScreenService() = default;
    virtual QSize screenSize() const = 0;
};

class WebClient; // web/WebClient.h

// The services a window needs, passed in by whoever builds the window: main.cpp wires the
// real ones, tests the scripted ones. Pointers are never null once the program runs.
struct Services
{
    MessageService *messages = nullptr;
    FileDialogService *fileDialogs = nullptr;
    ShellService *shell = nullptr;
    ProcessService *process = nullptr;
    RandomService *random = nullptr;
    ScreenService *screen = nullptr;
    WebClient *web = nullptr;
};
