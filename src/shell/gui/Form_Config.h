#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class MessageService;
class ScreenService;
struct AppState;

// The settings window: folders, picture program and viewer, web time-out and CD-ROM drives.
// Accept normalises the texts, stores them in the program-wide values and rewrites the
// settings file at once; Cancel stores nothing.
class Form_Config : public QWidget
{
    Q_OBJECT
public:
    Form_Config(AppState &state, MessageService *messages, ScreenService *screen,
        QWidget *parent = nullptr);

    // Fills the controls from the stored values and shows the window without modality.
    void open();
    void accept();
    void cancel();

private:
    void fill();

    AppState &m_state;
    MessageService *m_messages;
    ScreenService *m_screen;
    bool m_placed = false;
    QLineEdit *m_dvd;
    QLineEdit *m_vhs;
    QLineEdit *m_divx;
    QLineEdit *m_pic;
    QLineEdit *m_movie;
    QLineEdit *m_program;
    QCheckBox *m_shower;
    QLineEdit *m_timeout;
    QLineEdit *m_ini;
    QLineEdit *m_cd1;
    QLineEdit *m_cd2;
};
