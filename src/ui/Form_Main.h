#pragma once

#include "catalogue/gui/MovieEditor.h"
#include "engine/Result.h"
#include "platform/Services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CatalogueCommands;
class Class_myDB;
class Form_Config;
class Form_DivX;
class MovieTreePanel;
class QLabel;
class QSplitter;
class QThread;
class StatusObserver;
struct AppState;

// The main window: the frame around its parts (the movie tree on the left, the movie editor
// on the right), the catalogue and program commands, the status line, and the wiring between
// them. What the other windows ask of the main window goes through here.
class Form_Main : public QWidget
{
    Q_OBJECT
public:
    Form_Main(AppState &state, Class_myDB &db, Services services, QWidget *parent = nullptr);
    ~Form_Main() override;

    // The start-up: place and size (as the window was left last time, else centred at its
    // first size), caption, settings, catalogue preparation, tree, flags, random seed, then
    // the window is shown. The catalogues' backups are copied on another thread meanwhile;
    // a failure is shown once it is known. A `catalogue` named on the command line is taken
    // into use as Open DB would take it: remembered in the settings, "DB not found!" when
    // no such file exists (the last catalogue stays open then).
    void start(const QString &catalogue = {});
    // Waits until the start-up backups are made and shows their failure, if any.
    void waitForBackup();

    // The editor's and the tree's commands for the other windows (see MovieEditor and
    // MovieTreePanel).
    bool MovieSearch(const QString &film, const QString &fieldKey);
    void RefreshMovieTree();
    QStringList movieTreeTexts() const;
    bool refreshTreeIfCatalogueChanged();
    MovieFields editorTexts() const;
    QStringList castItems() const;
    using SaveResult = MovieEditor::SaveResult;
    SaveResult addModify();
    bool clearCancel();
    void deleteMovie();
    using LoadResult = MovieEditor::LoadResult;
    LoadResult loadMovie(const QString &film, const QString &fieldKey);

    // A check run when the main window closes, after the movie was offered for saving; it
    // returns false to keep the program open (another window's save the user asked for failed).
    void addCloseCheck(std::function<bool()> check);

    AppState &state() const { return m_state; }
    Class_myDB &db() const { return m_db; }
    const Services &services() const { return m_services; }
    Form_DivX *divxWindow() const { return m_divx; }
    MovieTreePanel &movieTree() const { return *m_tree; }
    MovieEditor &editor() const { return *m_editor; }

signals:
    // Commands carried out by other windows.
    void queryImdbRequested(); // Get Data, or Enter in the title or original title box
    void filmographyRequested(); // the selected cast row's person
    void directorRequested(); // the director's person
    void coverRequested(); // View Cover
    void galleryRequested(); // Image Gallery
    void exportRequested(); // Export Data
    void importRequested(); // Import...
    void scanRequested(); // Scan folder...
    // The main window was closed: the program ends.
    void programEnding();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildWindow();
    QWidget *buildTreeColumn(QWidget *parent);
    QWidget *buildCommandBar(QWidget *parent);
    void addShortcuts();
    void treeEntryChosen(const QString &text);
    void movieStored(
        const Class_myDB::ChangeStamps &change, bool keyChanged, const QString &entryText);
    void treeRebuilt(int count);
    void openConfig();
    void openWebSite();
    void inform(const QString &text);

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    std::unique_ptr<StatusObserver> m_statusObserver;
    std::unique_ptr<QThread> m_backupThread;
    Status m_backupStatus; // written by the backup thread, read once it has ended
    Form_DivX *m_divx = nullptr;
    QPointer<Form_Config> m_config;
    std::vector<std::function<bool()>> m_closeChecks;

    QSplitter *m_splitter = nullptr;
    MovieTreePanel *m_tree = nullptr;
    MovieEditor *m_editor = nullptr;
    CatalogueCommands *m_catalogueCommands = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_count = nullptr;
};
