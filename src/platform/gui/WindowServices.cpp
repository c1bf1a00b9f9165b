#include "platform/gui/WindowServices.h"

#include "shell/AppState.h"
#include "shell/gui/Form_Message.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

void centreOnScreen(QWidget *window, const ScreenService *screen)
{
    if (!window || !screen)
        return;
    const QSize area = screen->screenSize();
    const QSize size = window->frameSize().isValid() && window->isVisible() ? window->frameSize()
                                                                            : window->size();
    window->move(
        qMax(0, (area.width() - size.width()) / 2), qMax(0, (area.height() - size.height()) / 2));
}

void showAndRaise(QWidget *window, bool &placed, const ScreenService *screen)
{
    if (!placed) {
        centreOnScreen(window, screen);
        placed = true;
    }
    window->show();
    window->raise();
    window->activateWindow();
}

namespace {

// Watches a window for an Escape that reached it unhandled (the key events a control ignores
// travel on to its window).
class EscapeFilter final : public QObject
{
public:
    EscapeFilter(QWidget *window, std::function<void()> action)
        : QObject(window)
        , m_window(window)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (m_action)
            m_action();
        else
            m_window->hide();
        return true;
    }

private:
    QWidget *m_window;
    std::function<void()> m_action;
};

} // namespace

void hideOnEscape(QWidget *window, std::function<void()> action)
{
    if (window)
        new EscapeFilter(window, std::move(action));
}

MessageWindowService::MessageWindowService(AppState &state, ScreenService *screen)
    : m_state(state)
    , m_screen(screen)
{
}

MessageWindowService::~MessageWindowService()
{
    delete m_window.data();
}

Form_Message *MessageWindowService::window() const
{
    return m_window;
}

bool MessageWindowService::ShowMessage(const QString &text, QChar kind)
{
    if (kind != u'Q') {
        inform(text);
        return false;
    }
    return ask(text, false) == u"Y";
}

MessageService::SaveAnswer MessageWindowService::AskToSave(const QString &text)
{
    const QString answer = ask(text, true);
    if (answer == u"Y")
        return SaveAnswer::Save;
    return answer == u"N" ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

void MessageWindowService::inform(const QString &text)
{
    // The question on screen keeps its window; the information follows its answer.
    if (m_questionsWaiting > 0) {
        m_heldInformations.append(text);
        return;
    }
    if (m_window && m_window->wasClosed())
        m_window = nullptr;
    const bool fresh = !m_window;
    if (fresh)
        m_window = new Form_Message(m_state);
    Form_Message *window = m_window;
    window->present(text, u'I');
    if (fresh)
        centreOnScreen(window, m_screen);
    // Modality can only change while the window is hidden.
    if (window->windowModality() != Qt::NonModal) {
        window->hide();
        window->setWindowModality(Qt::NonModal);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QString MessageWindowService::ask(const QString &text, bool cancellable)
{
    // The shared window asks the first question; one asked while it waits has its own.
    const bool nested = m_questionsWaiting > 0;
    const bool fresh = nested || !m_window || m_window->wasClosed();
    QPointer<Form_Message> window;
    if (nested) {
        window = new Form_Message(m_state);
    } else {
        if (m_window && m_window->wasClosed())
            m_window = nullptr;
        if (!m_window)
            m_window = new Form_Message(m_state);
        window = m_window;
    }
    window->present(text, u'Q', cancellable);
    // A new window is centred; the shared one comes back where the user left it.
    if (fresh)
        centreOnScreen(window, m_screen);
    if (window->windowModality() != Qt::ApplicationModal) {
        window->hide();
        window->setWindowModality(Qt::ApplicationModal);
    }

    ++m_questionsWaiting;
    m_state.MessageAnswer.clear();
    QString answer;
    QEventLoop loop;
    // The wait ends with Yes, No, the close box, or any other way the window goes away, so a
    // question can never wait for ever on a hidden window.
    QObject::connect(window, &Form_Message::answered, &loop, [&answer, this, &loop] {
        answer = m_state.MessageAnswer;
        loop.quit();
    });
    QObject::connect(window, &Form_Message::hidden, &loop, &QEventLoop::quit);
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    window->raise();
    window->activateWindow();
    loop.exec();
    --m_questionsWaiting;

    // Dismissed without an answer: No, or nothing at all for a question that may cancel.
    if (answer.isEmpty() && !cancellable)
        answer = QStringLiteral("N");
    m_state.MessageAnswer = answer;
    if (window && window->isVisible())
        window->hide();
    if (nested)
        delete window.data();
    else if (window && window->wasClosed())
        m_window = nullptr; // deleted by Qt in a moment; the next message makes a new one

    if (m_questionsWaiting == 0 && !m_heldInformations.isEmpty()) {
        const QString held = m_heldInformations.join(QStringLiteral("\r\n\r\n"));
        m_heldInformations.clear();
        inform(held);
    }
    return answer;
}

namespace {

struct DialogStart
{
    QString folder;
    QString filter;
};

DialogStart dialogStart(const QString &initialPath, const QString &filter)
{
    const qsizetype slash = initialPath.lastIndexOf(u'/');
    const QString name = initialPath.mid(slash + 1);
    DialogStart start { initialPath, filter };
    if (name.contains(u'*') || name.contains(u'?')) {
        start.folder = slash >= 0 ? initialPath.left(slash + 1) : QString();
        if (start.filter.isEmpty())
            start.filter = name;
    }
    return start;
}

} // namespace

QString DialogFileService::openFile(
    const QString &title, const QString &initialPath, const QString &filter)
{
    const DialogStart start = dialogStart(initialPath, filter);
    return QFileDialog::getOpenFileName(
        QApplication::activeWindow(), title, start.folder, start.filter);
}

QString DialogFileService::saveFile(
    const QString &title, const QString &initialPath, const QString &filter)
{
    const DialogStart start = dialogStart(initialPath, filter);
    // The program asks before it overwrites a file itself.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, start.folder,
        start.filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString DialogFileService::chooseFolder(const QString &title, const QString &initialFolder)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, initialFolder);
}

bool DesktopShellService::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

QSize PrimaryScreenService::screenSize() const
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->size();
    return { 1024, 768 };
}
