#pragma once

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "platform/Services.h"

#include <QFrame>

class CastList;
class Form_DivX;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QToolButton;
struct AppState;

// The right side of the main window: the editor of one movie record with its cast list and
// loan, and the commands on it (Add / Modify, Clear / Cancel, Delete). It keeps the
// program-wide flags MovieModified and MovieKeyChanged; the DivX fields live in Form_DivX.
class MovieEditor : public QFrame
{
    Q_OBJECT
public:
    MovieEditor(AppState &state, Class_myDB &db, const Services &services, QWidget *parent);
    // The window that holds the DivX fields; set before the editor is used.
    void setDivxWindow(Form_DivX *divx);

    // Finds a movie record (`film` a search text, `fieldKey` a record key such as "0,1" or
    // "2") and loads it with the flags cleared. False, with the editor unchanged, when no
    // record matches or the catalogue cannot be read (then with a message).
    bool MovieSearch(const QString &film, const QString &fieldKey);

    // Loads a movie for another window: a modified movie is offered for saving first.
    // Kept: the editor was left as it was (the save the user asked for was refused or failed,
    // or the catalogue could not be read), and the user has been told why.
    enum class LoadResult { Loaded, NotFound, Kept };
    LoadResult loadMovie(const QString &film, const QString &fieldKey);
    // Loads the movie of a tree entry ("support  title") after offering to save the one
    // shown; false when the user's save failed and the movie shown stays.
    bool loadTreeEntry(const QString &text);

    // The texts by record field, as typed (not cleaned); index 11 holds the cast items
    // joined as stored.
    MovieFields editorTexts() const;
    QStringList castItems() const;

    // Add / Modify reports whether the movie was stored, refused (title or support missing,
    // with its message) or could not be written (with the file's error; the editor then keeps
    // its content). Clear / Cancel returns false only when the offered save failed to write,
    // in which case the editor is left as it was.
    enum class SaveResult { Stored, Refused, Failed };
    SaveResult addModify();
    bool clearCancel();
    void deleteMovie();

    // Fills length, quality and aspect ratio from a video file's data (the DivX window's "Read
    // from file..."); an empty value leaves its box as it was.
    void applyTechnicalData(
        const QString &length, const QString &quality, const QString &aspectRatio);

    // Shows the loan button pressed while the tree lists the lent movies.
    void showLentListInForce(bool inForce);

    QListWidget *castList() const;
    QPlainTextEdit *plotBox() const { return m_plot; }

signals:
    void queryImdbRequested(); // the small Get Data button, or Enter in a title box
    void directorRequested();
    void filmographyRequested();
    void lentMoviesRequested();
    // A movie was written to the catalogue as the entry "support  title"; when `keyChanged`
    // the tree must be rebuilt to show it.
    void movieStored(
        const Class_myDB::ChangeStamps &change, bool keyChanged, const QString &entryText);
    // The Delete command changed the catalogue (or found nothing to delete).
    void movieDeleted();

private:
    void clearEditorControls();
    void supportChanged(const QString &text);
    void markModified();
    void markKeyChanged();
    void inform(const QString &text);

    AppState &m_state;
    Class_myDB &m_db;
    Services m_services;
    Form_DivX *m_divx = nullptr;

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
    CastList *m_cast = nullptr;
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
    QToolButton *m_lend = nullptr;
};
