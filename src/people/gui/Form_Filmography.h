#pragma once

#include "platform/Services.h"

#include <QWidget>

#include <functional>

class Class_myDB;
class ClickLabel;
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

    // Finds a movie by one field and loads it into the movie editor (the main window's
    // MovieSearch); Local search uses it.
    void setMovieSearch(std::function<bool(const QString &film, const QString &fieldKey)> search);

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
    // Shows the stored person with exactly that name; false when there is none.
    bool showPerson(const QString &name);

    // Commands, as the buttons run them.
    void addModify();
    void clearCancel();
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
    void nameClicked();
    void filmClicked();
    void setFilmModifyMode(bool on);
    void showError(const QString &error);
    void refillFilmRows();

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    std::function<bool(const QString &, const QString &)> m_movieSearch;

    QLineEdit *m_nameFilter = nullptr;
    QListWidget *m_names = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_realName = nullptr;
    QLineEdit *m_birthdate = nullptr;
    QLineEdit *m_location = nullptr;
    QLineEdit *m_filmTitle = nullptr;
    QLineEdit *m_filmYear = nullptr;
    QLineEdit *m_filmCharacter = nullptr;
    QPushButton *m_filmAdd = nullptr;
    QListWidget *m_films = nullptr;
    QLabel *m_status = nullptr;
};
