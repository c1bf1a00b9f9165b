#pragma once

#include "engine/Result.h"
#include "platform/Services.h"
#include "scan/FolderScan.h"
#include "scan/ScanStore.h"

#include <QWidget>

#include <memory>

struct AppState;
class Class_myDB;
class MovieIndex;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableView;
class ScanRunner;
class ScanTableModel;

// The scan window: walks a folder for video files, lists every copy found with the film
// recognised for it, and stores the copies the user ticked in one rewrite of the movie
// catalogue. For the copy chosen in the list the user can pick another candidate film, search
// the movie index for the right one and edit the title it is stored under. Scanning and
// storing run off the window's thread, with a progress bar and Cancel.
class Form_Scan : public QWidget
{
    Q_OBJECT
public:
    Form_Scan(AppState &state, Class_myDB &db, const Services &services, QWidget *parent = nullptr);
    ~Form_Scan() override;
    // Wide enough for the list's columns and a note beside them, within the screen.
    QSize sizeHint() const override;

    // Asks for a folder with the folder dialog and scans it; a cancelled dialog scans nothing.
    void chooseFolder();
    // Scans `folder` (the folder box is set to it).
    void scanFolder(const QString &folder);
    // The Click of Command_Store: stores the ticked copies.
    void storeTicked();
    void cancel();
    bool isRunning() const;

    ScanTableModel *model() const { return m_model; }

signals:
    // After copies were stored, with the status line's summary.
    void stored(const QString &summary);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void scanEnded(const Result<ScanResult> &result);
    void storeEnded(const Result<ScanStoreReport> &result);
    void startStore(Class_myDB::Conversion conversion);
    void showProgress(int percent, const QString &text);
    void setRunning(bool running);
    void currentRowChanged();
    // Sizes the columns to their header and texts, within bounds.
    void fitColumns();
    void filmChosen(int item);
    void titleEdited();
    void searchIndex();
    void updateCommands();
    void setStatus(const QString &text);
    MovieIndex *searchIndexHandle();
    int currentRow() const;

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    ScanRunner *m_runner;
    ScanTableModel *m_model;
    std::unique_ptr<MovieIndex> m_index; // opened for searches from the window
    bool m_storing = false;
    bool m_closeWhenDone = false;
    bool m_filling = false;
    QList<int> m_storeRows; // the rows being stored
    QString m_storeSupport;

    QLineEdit *m_folder = nullptr;
    QPushButton *m_browse = nullptr;
    QPushButton *m_scan = nullptr;
    QTableView *m_table = nullptr;
    QComboBox *m_film = nullptr;
    QLineEdit *m_title = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_searchButton = nullptr;
    QComboBox *m_support = nullptr;
    QRadioButton *m_skip = nullptr;
    QRadioButton *m_replace = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_store = nullptr;
    QPushButton *m_close = nullptr;
    QPlainTextEdit *m_report = nullptr;
    QLabel *m_status = nullptr;
};
