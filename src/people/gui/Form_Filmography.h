#pragma once

#include "platform/Services.h"

#include <QWidget>

#include <functional>

class Class_myDB;
class ClickLabel;
class ListChoice;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
struct AppState;

// The window of the people catalogue: the sorted, filtered name list on the left and one
// person record with its filmography on the right.
class Form_Filmography : public QWidget
{
    Q_OBJECT
public:
    Form_Filmography(AppState &state, Class_myDB &db, Services services, QWidget *parent = nullptr);

    // What loading a movie into the movie editor came to. Kept: the editor still holds its
    // own movie (the user's save of it was refused or failed, or the catalogue could not be
    // read) and the user has been told why.
    enum class MovieLoad { Loaded, NotFound, Kept };
    // Finds a movie by one field and loads it into the movie editor, offering the movie shown
    // there for saving first (the main window's loadMovie); Local search uses it.
    void setMovieSearch(
        std::function<MovieLoad(const QString &film, const QString &fieldKey)> search);

    // The window load: film boxes in add mode, no name filter, the name list rebuilt.
    void load();

    void ClearForm();
    // Shows the person record the engine found last.
    void ShowData();
    // Appends one display row per entry of a film entry or film list to List_Film.
    void List_FilmADD(const QString &filmList);
    void RefreshNameList();

    // Fills the boxes and the film list from a fetched name page; the typed name stays and
    // the person counts as modified.
    void applyNamePage(const QString &realName, const QString &birthDate, const QString &birthPlace,
        const QStringList &films);

    // Shows a new person with that name and, when given, one film entry (the links from the
    // movie editor); the person counts as modified.
    void prepareNewPerson(const QString &name, const QString &filmEntry);
    // Shows the stored person with exactly that name. Failed: the people catalogue could not
    // be read (the error was shown); the window is left as it was.
    enum class Lookup { Found, NotFound, Failed };
    Lookup showPerson(const QString &name);

    // Offers a modified person for saving ("The Filmography has been modified..."). False when
    // the user asked for the save and it was refused or could not be written: the person then
    // stays on screen and whatever was about to replace it must stop.
    bool offerToSave();

    // Commands, as the buttons run them. Add / Modify returns true when the person was stored;
    // Clear / Cancel returns false when it kept the person (offerToSave).
    bool addModify();
    bool clearCancel();
    void deletePerson();
    void filmAdd();
    void filmRemove();
    void localSearch();
    void search();
    void clearSearch();

signals:
    void getDataRequested();
    void galleryRequested(const QString &personName);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void nameChosen();
    void filmChosen();
    void setFilmModifyMode(bool on);
    void showError(const QString &error);
    void refillFilmRows();

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    std::function<MovieLoad(const QString &, const QString &)> m_movieSearch;

    QLineEdit *m_nameFilter = nullptr;
    QListWidget *m_names = nullptr;
    ListChoice *m_nameChoice = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_realName = nullptr;
    QLineEdit *m_birthdate = nullptr;
    QLineEdit *m_location = nullptr;
    QLineEdit *m_filmTitle = nullptr;
    QLineEdit *m_filmYear = nullptr;
    QLineEdit *m_filmCharacter = nullptr;
    QPushButton *m_filmAdd = nullptr;
    QListWidget *m_films = nullptr;
    ListChoice *m_filmChoice = nullptr;
    QLabel *m_status = nullptr;
};
