#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class FileDialogService;
class IndexBuildRunner;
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
    // The file dialogs "Build movie index..." asks for the dataset's folder with.
    void setFileDialogs(FileDialogService *dialogs) { m_dialogs = dialogs; }
    // "Build movie index...": asks for a file of the downloaded dataset and builds the local
    // movie index from its folder, off the window's thread.
    void buildIndex();
    void cancelIndexBuild();

    // The warning shown beside a folder or program box (by the box's name), or empty.
    QString warningOf(const QString &boxName) const;

private:
    enum class PathKind { None, Folder, Program };
    struct PathBox
    {
        QLineEdit *edit;
        QLabel *warning;
        PathKind kind;
    };
    void updateWarning(QLineEdit *edit);
    void browse(QLineEdit *edit, PathKind kind, const QString &title);

    void fill();
    void indexBuildEnded(bool ok, const QString &message);
    void updateSourceControls();

    AppState &m_state;
    MessageService *m_messages;
    ScreenService *m_screen;
    bool m_placed = false;
    QLineEdit *m_dvd;
    QLineEdit *m_vhs;
    QLineEdit *m_divx;
    QLineEdit *m_bluray;
    QLineEdit *m_uhd;
    QLineEdit *m_pic;
    QLineEdit *m_movie;
    QLineEdit *m_program;
    QCheckBox *m_shower;
    QLineEdit *m_timeout;
    QLineEdit *m_ini;
    QLineEdit *m_cd1;
    QLineEdit *m_cd2;
    QLineEdit *m_site;
    QComboBox *m_source;
    QLabel *m_credit;
    QPushButton *m_build;
    QProgressBar *m_progress;
    QPushButton *m_cancelBuild;
    IndexBuildRunner *m_runner;
    FileDialogService *m_dialogs = nullptr;
    QList<PathBox> m_paths;
};
