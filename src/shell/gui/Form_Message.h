#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
struct AppState;

// The message window: an information with Close, or a yes/no question. It records the answer
// in AppState::MessageAnswer ("Y" or "N") and tells its driver through answered().
class Form_Message : public QWidget
{
    Q_OBJECT
public:
    explicit Form_Message(AppState &state, QWidget *parent = nullptr);

    // Shows the text with Close (kind 'I') or with Yes and No (any other kind); does not wait.
    // For a `cancellable` question, the close box gives no answer (MessageAnswer stays "")
    // instead of No.
    void present(const QString &text, QChar kind, bool cancellable = false);
    // Whether the window was closed with its close box: it is then on its way out, and the
    // next message needs a new one.
    bool wasClosed() const { return m_closed; }

signals:
    void answered();
    void hidden();

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void answer(const QString &value);

    AppState &m_state;
    QLabel *m_alert;
    QLabel *m_text;
    QPushButton *m_yes;
    QPushButton *m_no;
    QPushButton *m_close;
    bool m_cancellable = false;
    bool m_closed = false;
};
