#pragma once

#include "platform/Services.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QWidget;
struct AppState;
class Form_Message;

// ShowMessage through the real message window. An information is shown without modality and
// returns at once. A question is modal to the whole application while it waits, so no other
// command can change what the question is about before it is answered. A question keeps its
// window until it is answered: an information that arrives meanwhile (a background job that
// ends) is shown once the question is answered, and a question asked meanwhile gets a window
// of its own. Every message takes the keyboard focus when shown.
class MessageWindowService final : public MessageService
{
public:
    MessageWindowService(AppState &state, ScreenService *screen);
    ~MessageWindowService() override;

    bool ShowMessage(const QString &text, QChar kind) override;
    SaveAnswer AskToSave(const QString &text) override;

    // The message window while it exists (for tests and for closing the program).
    Form_Message *window() const;

private:
    // Waits for the answer to a question; "Y", "N", or "" when the question was dismissed
    // without one (Escape, the close box) and `cancellable` lets that stand.
    QString ask(const QString &text, bool cancellable);
    void inform(const QString &text);

    AppState &m_state;
    ScreenService *m_screen;
    QPointer<Form_Message> m_window;
    int m_questionsWaiting = 0;
    QStringList m_heldInformations;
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
