#pragma once

#include "platform/Services.h"

#include <QPointer>

#include <functional>

class QWidget;
struct AppState;
class Form_Message;

// ShowMessage through the real message window. An information is shown without modality and
// returns at once. A question is modal to the whole application while it waits, so no other
// command can change what the question is about before it is answered.
class MessageWindowService final : public MessageService
{
public:
    MessageWindowService(AppState &state, ScreenService *screen);
    ~MessageWindowService() override;

    bool ShowMessage(const QString &text, QChar kind) override;

    // The message window while it exists (for tests and for closing the program).
    Form_Message *window() const;

private:
    AppState &m_state;
    ScreenService *m_screen;
    QPointer<Form_Message> m_window;
};

// The common open and save dialogs. An initial path whose file name holds a wildcard
// ("folder/*.db") opens in that folder showing the files that match.
class DialogFileService final : public FileDialogService
{
public:
    QString openFile(
        const QString &title, const QString &initialPath, const QString &filter) override;
    QString saveFile(
        const QString &title, const QString &initialPath, const QString &filter) override;
    QString chooseFolder(const QString &title, const QString &initialFolder) override;
};

// Opens addresses with the user's associated program.
class DesktopShellService final : public ShellService
{
public:
    bool openUrl(const QUrl &url) override;
};

// The size of the primary screen, 1024 x 768 when there is none.
class PrimaryScreenService final : public ScreenService
{
public:
    QSize screenSize() const override;
};

// Places a window in the middle of the screen the service reports.
void centreOnScreen(QWidget *window, const ScreenService *screen);

// Shows a window that is hidden rather than closed and brings it to the front; the first time
// (`placed` still false) it is centred, later it comes back where the user left it.
void showAndRaise(QWidget *window, bool &placed, const ScreenService *screen);

// Escape in a secondary window hides it, or runs `action` when given (a window whose cancel
// command does more than hide). Only an Escape that no control took for itself counts: an
// open list, a cell editor or a completer still closes on its own first.
void hideOnEscape(QWidget *window, std::function<void()> action = {});
