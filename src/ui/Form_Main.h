#pragma once

#include "catalogue/MovieRecord.h"
#include "engine/Result.h"
#include "platform/Services.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class CatalogueWatch;
class Class_myDB;
class QThread;
class Form_Config;
class Form_DivX;
class ListChoice;
class MovieTreeModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class StatusObserver;
struct AppState;

// The main window: the movie tree with its filters on the left, the movie editor with its cast
// list and loan on the right, the catalogue and program commands around them.
class Form_Main : public QWidget
{
    Q_OBJECT
public:
    Form_Main(AppState &state, Class_myDB &db, Services services, QWidget *parent = nullptr);
    ~Form_Main() override;

    // The start-up: centre, caption, settings, catalogue preparation, tree, flags, random seed,
    // then the window is shown. The catalogues' backups are copied on another thread meanwhile;
    // a failure is shown once it is known. A `catalogue` named on the command line is taken
    // into use as Open DB would take it: remembered in the settings, "DB not found!" when
    // no such file exists (the last catalogue stays open then).
    void start(const QString &catalogue = {});
    // Waits until the start-up backups are made and shows their failure, if any.
    void waitForBackup();

    // Finds a movie record (`film` a search text, `fieldKey` a record key such as "0,1" or
    // "2") and loads it into the editor with the flags cleared. False, with the editor
    // unchanged, when no record matches or the catalogue cannot be read (then with a message).
    bool MovieSearch(const QString &film, const QString &fieldKey);

    // Rebuilds the movie tree from the catalogue under the current filter.
    void RefreshMovieTree();

    // The tree's entry texts ("support  title") in tree order.
    QStringList movieTreeTexts() const;
    // Rebuilds the tree when the catalogue changed on disk since it was built (another
    // program changed it); true when it did.
    bool refreshTreeIfCatalogueChanged();

    // The editor's current texts by record field, as typed (not cleaned); index 11 holds the
    // cast items joined as stored.
    MovieFields editorTexts() const;
    QStringList castItems() const;

    // Editor commands. Add / Modify reports whether the movie was stored, refused (title or
    // support missing, with its message) or could not be written (with the file's error; the
    // editor then keeps its content). Clear / Cancel returns false only when the offered save
    // failed to write, in which case the editor is left as it was.
    enum class SaveResult { Stored, Refused, Failed };
    SaveResult addModify();
    bool clearCancel();
    void deleteMovie();

    // Loads a movie found by `film` and `fieldKey` (as MovieSearch) for another window: a
    // modified movie in the editor is offered for saving first, as for a click in the tree.
    // Kept: the editor was left as it was (the save the user asked for was refused or failed,
    // or the catalogue could not be read), and the user has been told why.
    enum class LoadResult { Loaded, NotFound, Kept };
    LoadResult loadMovie(const QString &film, const QString &fieldKey);

    // A check run when the main window closes, after the movie was offered for saving; it
    // returns false to keep the program open (another window's save the user asked for failed).
    void addCloseCheck(std::function<bool()> check);

    AppState &state() const { return m_state; }
    Class_myDB &db() const { return m_db; }
    const Services &services() const { return m_services; }
    Form_DivX *divxWindow() const { return m_divx; }

signals:
    // Commands carried out by other windows.
    void queryImdbRequested(); // Get Data, or Enter in the title or original title box
    void filmographyRequested(); // the selected cast row's person
    void directorRequested(); // the director's person
    void coverRequested(); // View Cover
    void galleryRequested(); // Image Gallery
    void exportRequested(); // Export Data
    void importRequested(); // Import...
    // The main window was closed: the program ends.
    void programEnding();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    QWidget *buildTreeColumn();
    QWidget *buildEditor();
    QWidget *buildCommandBar();
    void connectHandlers();

    // Movie tree and filters.
    void setMovieFilter(const QString &text, int field);
    void titleSearch();
    void clearTitleSearch();
    void movieTreeChosen();
    void showLentMovies();

    // Editor.
    void clearEditorControls();
    void supportChanged(const QString &text);
    void markModified();
    void markKeyChanged();

    // Cast list.
    void setCastModifyMode(bool on);
    void castAdd();
    void castRemove();
    void castRowChosen();

    // Catalogue files, settings, web site.
    void newCatalogue();
    void openCatalogue();
    bool takeCatalogueIntoUse(const QString &path, QString previousPath);
    void openConfig();
    void openWebSite();

    void inform(const QString &text);

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    std::unique_ptr<StatusObserver> m_statusObserver;
    std::unique_ptr<QThread> m_backupThread;
    Status m_backupStatus; // written by the backup thread, read once it has ended
    MovieTreeModel *m_treeModel = nullptr;
    CatalogueWatch *m_catalogueWatch = nullptr;
    Form_DivX *m_divx = nullptr;
    QPointer<Form_Config> m_config;
    std::vector<std::function<bool()>> m_closeChecks;

    // Tree column.
    QListView *m_movieList = nullptr;
    ListChoice *m_treeChoice = nullptr;
    QLineEdit *m_titleFilter = nullptr;
    QPushButton *m_search = nullptr;
    QPushButton *m_searchClear = nullptr;
    QLabel *m_status = nullptr;

    // Editor controls.
    QLineEdit *m_title = nullptr;
    QComboBox *m_support = nullptr;
    QLineEdit *m_originalTitle = nullptr;
    QLineEdit *m_director = nullptr;
    QComboBox *m_quality = nullptr;
    QLineEdit *m_length = nullptr;
    QComboBox *m_aspectRatio = nullptr;
    QLineEdit *m_genre = nullptr;
    QLineEdit *m_language = nullptr;
    QLineEdit *m_year = nullptr;
    QComboBox *m_rating = nullptr;
    QLineEdit *m_actor = nullptr;
    QLineEdit *m_character = nullptr;
    QPushButton *m_castAdd = nullptr;
    QListWidget *m_cast = nullptr;
    ListChoice *m_castChoice = nullptr;
    QLineEdit *m_tagline = nullptr;
    QPlainTextEdit *m_plot = nullptr;
    QLineEdit *m_country = nullptr;
    QLineEdit *m_color = nullptr;
    QLineEdit *m_sound = nullptr;
    QLineEdit *m_originalSound = nullptr;
    QLineEdit *m_mpaa = nullptr;
    QLineEdit *m_lendTo = nullptr;
    QLineEdit *m_lendDate = nullptr;
    QToolButton *m_divxButton = nullptr;
};
