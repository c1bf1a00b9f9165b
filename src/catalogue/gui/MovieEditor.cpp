/*
 * Shows one movie record in a grid of controls and moves it between those controls and the
 * database. Loading searches the catalogue and fills the controls, while saving gathers their
 * texts into one record line and hands it to the database. Two flags in the shared application
 * state, one for any change and one for a changed title or support, are raised by the controls'
 * change handlers. Filling or clearing the controls raises them too, so code that does either must
 * lower them afterwards. Loading from the tree or by search first goes through clearCancel, which
 * offers to save pending changes and can stop the action. The technical fields live in a separate
 * DivX window that must be attached before a movie is loaded, read or cleared.
 */
#include "catalogue/gui/MovieEditor.h"

#include "catalogue/ListBuilding.h"
#include "catalogue/gui/CastList.h"
#include "divx/gui/Form_DivX.h"
#include "engine/RecordRules.h"
#include "shell/AppState.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

const QString SaveQuestion
    = QStringLiteral("Some data has been modified, do you want to save them?");

} // namespace

// Creates the controls, then places them, and connects them last, so nothing done while building
// counts as an edit. The DivX window is not known here; setDivxWindow supplies it.
MovieEditor::MovieEditor(AppState &state, Class_myDB &db, const Services &services, QWidget *parent)
    : QFrame(parent)
    , m_state(state)
    , m_db(db)
    , m_services(services)
{
    setObjectName(QStringLiteral("Frame_Editor"));
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    // Columns 0 and 2 hold captions, 1 and 3 hold fields and 4 holds the small buttons, so only
    // the field columns take up extra width.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Creation order is the tab order: left to right, top to bottom.
    m_title = namedLineEdit(QStringLiteral("Text_Movie_Title"), this);
    auto *queryMini = makePictureButton(QStringLiteral("Command_QueryIMDb_MinIco"),
        Artwork::commandIcon(QStringLiteral("query-small")), 18, QStringLiteral("Get Data"), this);
    m_originalTitle = namedLineEdit(QStringLiteral("Text_Original_Title"), this);
    m_director = namedLineEdit(QStringLiteral("Text_Director"), this);
    auto *directed = makePictureButton(QStringLiteral("Command_Directed"),
        Artwork::commandIcon(QStringLiteral("director")), 18,
        QStringLiteral("Director's filmography"), this);
    m_support = namedComboBox(QStringLiteral("Combo_Support"),
        { QStringLiteral("DivX"), QStringLiteral("DVD"), QStringLiteral("SVCD"),
            QStringLiteral("VCD"), QStringLiteral("VHS"), QStringLiteral("LD"),
            QStringLiteral("Blu-ray"), QStringLiteral("4K UHD") },
        this);
    m_divxButton = makePictureButton(QStringLiteral("Command_DivX"),
        Artwork::commandIcon(QStringLiteral("divx")), 18, QStringLiteral("DivX details"), this);
    // Stays hidden until supportChanged sees the text "DivX", since the details window concerns
    // that support only.
    m_divxButton->hide();
    m_quality = namedComboBox(QStringLiteral("Combo_Quality"),
        { QStringLiteral("Digital"), QStringLiteral("Good"), QStringLiteral("Sufficient"),
            QStringLiteral("Poor"), QStringLiteral("Ruined") },
        this);
    m_length = namedLineEdit(QStringLiteral("Text_Lenght"), this);
    m_aspectRatio = namedComboBox(QStringLiteral("Combo_Aspect_Ratio"),
        { QStringLiteral("16:9"), QStringLiteral("1:85"), QStringLiteral("2:35"),
            QStringLiteral("TV 4/3") },
        this);
    m_genre = namedLineEdit(QStringLiteral("Text_Genre"), this);
    m_language = namedLineEdit(QStringLiteral("Text_Original_Language"), this);
    m_year = namedLineEdit(QStringLiteral("Text_Year"), this);
    QStringList ratings;
    // Fills the list from "10" down to "1", so the best rating comes first.
    for (int r = 10; r >= 1; --r)
        ratings.append(QString::number(r));
    m_rating = namedComboBox(QStringLiteral("Combo_Rating"), ratings, this);
    m_country = namedLineEdit(QStringLiteral("Text_Country"), this);
    m_color = namedLineEdit(QStringLiteral("Text_Color"), this);
    m_sound = namedLineEdit(QStringLiteral("Text_Sound"), this);
    m_originalSound = namedLineEdit(QStringLiteral("Text_Original_Sound"), this);
    m_mpaa = namedLineEdit(QStringLiteral("Text_MPAA"), this);
    m_tagline = namedLineEdit(QStringLiteral("Text_Tagline"), this);
    m_cast = new CastList(m_state, m_services, this);

    int row = 0;
    // One field across columns 1 to 3, with an optional button in column 4. The row counter is
    // captured by reference, so each call moves the next one down a row.
    auto spanRow = [&](const QString &caption, QWidget *field, QWidget *button) {
        grid->addWidget(fieldLabel(caption, field, this), row, 0);
        grid->addWidget(field, row, 1, 1, 3);
        if (button)
            grid->addWidget(button, row, 4);
        ++row;
    };
    // Two captioned fields side by side. A null right field leaves columns 2 and 3 empty, as the
    // MPAA row does.
    auto pairRow = [&](const QString &leftCaption, QWidget *left, const QString &rightCaption,
                       QWidget *right) {
        grid->addWidget(fieldLabel(leftCaption, left, this), row, 0);
        grid->addWidget(left, row, 1);
        if (right) {
            grid->addWidget(fieldLabel(rightCaption, right, this), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };

    spanRow(QStringLiteral("Movie Title"), m_title, queryMini);
    spanRow(QStringLiteral("Original Title"), m_originalTitle, nullptr);
    spanRow(QStringLiteral("Directed by"), m_director, directed);

    // The combo box and the DivX button share one grid cell through this box. pairRow cannot build
    // the row, because the caption goes with the combo box while the cell holds the box around it.
    auto *supportBox = new QWidget(this);
    auto *supportRow = new QHBoxLayout(supportBox);
    supportRow->setContentsMargins(0, 0, 0, 0);
    supportRow->setSpacing(4);
    supportRow->addWidget(m_support, 1);
    supportRow->addWidget(m_divxButton);
    grid->addWidget(fieldLabel(QStringLiteral("Support"), m_support, this), row, 0);
    grid->addWidget(supportBox, row, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Quality"), m_quality, this), row, 2);
    grid->addWidget(m_quality, row, 3);
    ++row;
    pairRow(QStringLiteral("Length"), m_length, QStringLiteral("Aspect Ratio"), m_aspectRatio);
    pairRow(QStringLiteral("Genre"), m_genre, QStringLiteral("Original Language"), m_language);
    pairRow(QStringLiteral("Year"), m_year, QStringLiteral("Rating"), m_rating);
    pairRow(QStringLiteral("Country"), m_country, QStringLiteral("Color"), m_color);
    pairRow(QStringLiteral("Sound"), m_sound, QStringLiteral("Original Sound"), m_originalSound);
    pairRow(QStringLiteral("MPAA Rating"), m_mpaa, QString(), nullptr);
    spanRow(QStringLiteral("Tagline"), m_tagline, nullptr);

    // The caption is made for the actor box inside the cast control, not for the control as a
    // whole, and stays at the top because this row grows with the window.
    grid->addWidget(
        fieldLabel(QStringLiteral("Cast"), m_cast->actorBox(), this), row, 0, Qt::AlignTop);
    // Spans four columns, 1 to 4, since this row has no button of its own in the last one.
    grid->addWidget(m_cast, row, 1, 1, 4);
    grid->setRowStretch(row, 1); // the cast list and the plot share the height there is
    ++row;

    m_plot = new QPlainTextEdit(this);
    m_plot->setObjectName(QStringLiteral("Text_Plot_Outline"));
    // Tab moves on to the next control instead of typing a tab character, which keeps the tab
    // order usable past the plot.
    m_plot->setTabChangesFocus(true);
    m_plot->setMinimumHeight(62);
    grid->addWidget(fieldLabel(QStringLiteral("Plot Outline"), m_plot, this), row, 0, Qt::AlignTop);
    grid->addWidget(m_plot, row, 1, 1, 3);
    grid->setRowStretch(row, 1);
    ++row;

    m_lendTo = namedLineEdit(QStringLiteral("Text_LendTo"), this);
    m_lendDate = namedLineEdit(QStringLiteral("Text_LendDate"), this);
    auto *lend = m_lend = makePictureButton(QStringLiteral("Command_Lend"),
        Artwork::commandIcon(QStringLiteral("lend")), 18, QStringLiteral("List the lent movies"),
        this);
    // Checked while the tree lists the lent movies.
    lend->setCheckable(true);
    pairRow(QStringLiteral("Loaned to"), m_lendTo, QStringLiteral("Date"), m_lendDate);
    // pairRow has already advanced the counter, so row - 1 is the "Loaned to" row just built.
    grid->addWidget(lend, row - 1, 4);

    connect(queryMini, &QToolButton::clicked, this, &MovieEditor::queryImdbRequested);
    connect(directed, &QToolButton::clicked, this, &MovieEditor::directorRequested);
    connect(lend, &QToolButton::clicked, this, &MovieEditor::lentMoviesRequested);
    connect(m_cast, &CastList::filmographyRequested, this, &MovieEditor::filmographyRequested);
    connect(m_cast, &CastList::modified, this, &MovieEditor::markModified);

    // Change handlers: every change, typed or made by the program, marks the movie modified;
    // the title and the support also mark its key changed.
    connect(m_title, &QLineEdit::textChanged, this, &MovieEditor::markKeyChanged);
    // editTextChanged reports both typing and picking from the list, so one connection covers
    // either way of changing a combo box.
    connect(m_support, &QComboBox::editTextChanged, this, &MovieEditor::supportChanged);
    for (QComboBox *combo : { m_quality, m_aspectRatio, m_rating })
        connect(combo, &QComboBox::editTextChanged, this, &MovieEditor::markModified);
    for (QLineEdit *edit :
        { m_originalTitle, m_director, m_length, m_genre, m_language, m_year, m_tagline, m_country,
            m_color, m_sound, m_originalSound, m_mpaa, m_lendTo, m_lendDate })
        connect(edit, &QLineEdit::textChanged, this, &MovieEditor::markModified);
    connect(m_plot, &QPlainTextEdit::textChanged, this, &MovieEditor::markModified);

    // Enter in either title box fetches the movie's data, like Get Data.
    connect(m_title, &QLineEdit::returnPressed, this, &MovieEditor::queryImdbRequested);
    connect(m_originalTitle, &QLineEdit::returnPressed, this, &MovieEditor::queryImdbRequested);
}

// Call this once, before any load, save or clear, because those use the window without checking
// for null. A second call with the same window would connect the button twice and run showWindow
// twice per click.
void MovieEditor::setDivxWindow(Form_DivX *divx)
{
    m_divx = divx;
    connect(m_divxButton, &QToolButton::clicked, m_divx, &Form_DivX::showWindow);
}

// A click toggles the checkable button by itself; this sets it back to what the tree really shows.
// setChecked does not emit clicked, so no new request for the lent list follows.
void MovieEditor::showLentListInForce(bool inForce)
{
    m_lend->setChecked(inForce);
}

QListWidget *MovieEditor::castList() const
{
    return m_cast->list();
}

// Without a message service the text is dropped and the caller carries on.
void MovieEditor::inform(const QString &text)
{
    if (m_services.messages)
        m_services.messages->ShowMessage(text, u'I');
}

// Finds a movie and overwrites the controls with it, without asking about unsaved changes;
// loadMovie and loadTreeEntry therefore call clearCancel first. False means either an error, which
// is reported, or no match, which is not. In both cases the controls keep their contents.
bool MovieEditor::MovieSearch(const QString &film, const QString &fieldKey)
{
    const auto found = m_db.Search(m_state.MovieCataloguePath, film, fieldKey);
    if (!found.ok()) {
        inform(found.error());
        return false;
    }
    if (!found.value())
        return false;
    // The fields come from the search just made, so no other search may be put between the two
    // calls.
    const QStringList fields = m_db.LastFoundFields();
    auto field = [&](int index) { return fieldAt(fields, index); };

    m_title->setText(field(MovieField::Movie));
    m_support->setEditText(field(MovieField::Support));
    m_originalTitle->setText(field(MovieField::OriginalTitle));
    m_director->setText(field(MovieField::Director));
    m_quality->setEditText(field(MovieField::Quality));
    m_length->setText(field(MovieField::Length));
    m_aspectRatio->setEditText(field(MovieField::AspectRatio));
    m_genre->setText(field(MovieField::Genre));
    m_language->setText(field(MovieField::OriginalLanguage));
    m_year->setText(field(MovieField::Year));
    m_rating->setEditText(field(MovieField::Rating));
    m_cast->setItems(SplitCast(field(MovieField::Cast)));
    m_tagline->setText(field(MovieField::Tagline));
    m_plot->setPlainText(plotForDisplay(field(MovieField::PlotOutline)));
    m_country->setText(field(MovieField::Country));
    m_color->setText(field(MovieField::Color));
    m_sound->setText(field(MovieField::Sound));
    m_originalSound->setText(field(MovieField::OriginalSound));
    m_mpaa->setText(field(MovieField::MPAARating));
    // The fields from FileName to Audio, both included, belong to the DivX window. editorTexts
    // reads back the same range, so the two loops must stay in step or a save would lose fields.
    for (int f = MovieField::FileName; f <= MovieField::Audio; ++f)
        m_divx->setFieldText(f, field(f));
    m_lendTo->setText(field(MovieField::LendTo));
    m_lendDate->setText(field(MovieField::LendDate));

    // Filling the controls ran their change handlers; the loaded movie is unchanged.
    m_state.CastModifyMode = false;
    m_state.MovieModified = false;
    m_state.MovieKeyChanged = false;
    return true;
}

// Looks for the movie before touching the screen, so an error or a missing movie leaves the
// current one in place. Kept also covers a user who cancels or a save that does not go through.
MovieEditor::LoadResult MovieEditor::loadMovie(const QString &film, const QString &fieldKey)
{
    const auto found = m_db.Search(m_state.MovieCataloguePath, film, fieldKey);
    if (!found.ok()) {
        inform(found.error());
        return LoadResult::Kept;
    }
    if (!found.value())
        return LoadResult::NotFound;
    if (!clearCancel())
        return LoadResult::Kept;
    // Searches again rather than reusing the first result: clearCancel may have just saved the
    // previous movie, which changes the catalogue and may alter the very record wanted here.
    return MovieSearch(film, fieldKey) ? LoadResult::Loaded : LoadResult::NotFound;
}

// The result tells whether the editor could be cleared, not whether a movie was found. When no
// split of the entry matches, the controls stay empty and the result is still true.
bool MovieEditor::loadTreeEntry(const QString &text)
{
    if (!clearCancel())
        return false;
    // A support may hold a space itself ("Blu ray"): each way of splitting the entry is tried.
    for (const TreeEntryKey &key : treeEntryKeys(text)) {
        if (MovieSearch(movieSearchText(key.support, key.title), QString::fromLatin1(MovieKey)))
            break;
    }
    return true;
}

// Collects the texts as they stand on screen, untrimmed, indexed by MovieField. The cast list is
// joined into a single text to fit its one field.
MovieFields MovieEditor::editorTexts() const
{
    MovieFields texts;
    auto set = [&](int index, const QString &text) { texts[size_t(index)] = text; };
    set(MovieField::Support, m_support->currentText());
    set(MovieField::Movie, m_title->text());
    set(MovieField::OriginalTitle, m_originalTitle->text());
    set(MovieField::Director, m_director->text());
    set(MovieField::Quality, m_quality->currentText());
    set(MovieField::Length, m_length->text());
    set(MovieField::AspectRatio, m_aspectRatio->currentText());
    set(MovieField::Genre, m_genre->text());
    set(MovieField::OriginalLanguage, m_language->text());
    set(MovieField::Year, m_year->text());
    set(MovieField::Rating, m_rating->currentText());
    set(MovieField::Cast, JoinCast(castItems()));
    set(MovieField::Tagline, m_tagline->text());
    set(MovieField::PlotOutline, m_plot->toPlainText());
    set(MovieField::Country, m_country->text());
    set(MovieField::Color, m_color->text());
    set(MovieField::Sound, m_sound->text());
    set(MovieField::OriginalSound, m_originalSound->text());
    set(MovieField::MPAARating, m_mpaa->text());
    for (int f = MovieField::FileName; f <= MovieField::Audio; ++f)
        set(f, m_divx->fieldText(f));
    set(MovieField::LendTo, m_lendTo->text());
    set(MovieField::LendDate, m_lendDate->text());
    return texts;
}

QStringList MovieEditor::castItems() const
{
    return m_cast->items();
}

void MovieEditor::markModified()
{
    m_state.MovieModified = true;
}

void MovieEditor::markKeyChanged()
{
    m_state.MovieModified = true;
    m_state.MovieKeyChanged = true;
}

// The match is exact, so "divx" or "DivX " keeps the button hidden. This runs for loading and
// clearing as well as typing, so the button follows the movie on screen.
void MovieEditor::supportChanged(const QString &text)
{
    m_divxButton->setVisible(text == u"DivX");
    markKeyChanged();
}

// Checks, stores and announces the movie, then empties the editor. Refused means that a check or
// the user's answer stopped it, Failed that the database reported an error. Either way the
// controls and both flags stay as they were, so the save can be tried again.
MovieEditor::SaveResult MovieEditor::addModify()
{
    if (m_title->text().trimmed().isEmpty()) {
        inform(QStringLiteral("Insert the Movie Title!"));
        return SaveResult::Refused;
    }
    if (m_support->currentText().trimmed().isEmpty()) {
        inform(QStringLiteral("Insert the Support!"));
        return SaveResult::Refused;
    }
    const QString line = AssembleMovieRecord(editorTexts(), castItems());
    // An empty text means the assembled line is acceptable; anything else is the message for the
    // user.
    if (const QString problem = movieRecordProblem(line); !problem.isEmpty()) {
        inform(problem);
        return SaveResult::Refused;
    }
    Status stored = m_db.Add(m_state.MovieCataloguePath, line, QString::fromLatin1(MovieKey));
    if (stored.isUnstorable()) {
        // No keeps the movie on screen unstored, as any refused save does.
        if (!m_services.messages->ShowMessage(
                conversionQuestion(QStringLiteral("movie"), stored), u'Q'))
            return SaveResult::Refused;
        // The second attempt replaces the first status, so the check below reports a failure of
        // either one.
        stored = m_db.Add(m_state.MovieCataloguePath, line, QString::fromLatin1(MovieKey),
            Class_myDB::Conversion::ToUtf8);
    }
    if (!stored.ok()) {
        inform(stored.error());
        return SaveResult::Failed;
    }
    // Sent before the flags are lowered, because it passes the key flag on. The last argument is
    // support, two spaces and title, for example "DVD  Metropolis".
    emit movieStored(m_db.lastChange(), m_state.MovieKeyChanged,
        CleanField(m_support->currentText()) + QStringLiteral("  ") + CleanField(m_title->text()));
    // Must come before clearCancel, which would otherwise ask whether to save the movie just
    // stored.
    m_state.MovieModified = false;
    m_state.MovieKeyChanged = false;
    clearCancel();
    return SaveResult::Stored;
}

// Empties the editor, first asking about unsaved changes; false means nothing was cleared and the
// caller must stop. After a Save answer, addModify calls back into this method with the flag
// already lowered, so no second question appears, and the clearing below simply runs again on
// empty controls.
bool MovieEditor::clearCancel()
{
    if (m_state.MovieModified) {
        switch (m_services.messages->AskToSave(SaveQuestion)) {
        case MessageService::SaveAnswer::Save:
            // The user asked for the save: when it is refused (no title or support) or cannot
            // be written, everything stays on screen and whatever asked for the clearing stops.
            if (addModify() != SaveResult::Stored)
                return false;
            break;
        case MessageService::SaveAnswer::Discard:
            break;
        case MessageService::SaveAnswer::Cancel:
            // Escape or the close box: nothing saved, nothing dropped, the action stops.
            return false;
        }
    }
    clearEditorControls();
    m_cast->setModifyMode(false);
    // Clearing a filled title or support ran markKeyChanged, so lowering the flags any earlier
    // would leave an empty editor marked as modified.
    m_state.MovieModified = false;
    m_state.MovieKeyChanged = false;
    return true;
}

// Clears without asking and leaves the change flags raised if anything was filled in; clearCancel
// deals with both.
void MovieEditor::clearEditorControls()
{
    m_title->clear();
    // setEditText empties just the text. QComboBox::clear would also remove the choices from the
    // list.
    m_support->setEditText(QString());
    m_originalTitle->clear();
    m_director->clear();
    m_quality->setEditText(QString());
    m_length->clear();
    m_aspectRatio->setEditText(QString());
    m_genre->clear();
    m_language->clear();
    m_year->clear();
    m_rating->setEditText(QString());
    m_cast->clearAll();
    m_tagline->clear();
    m_plot->clear();
    m_country->clear();
    m_color->clear();
    m_sound->clear();
    m_originalSound->clear();
    m_mpaa->clear();
    m_divx->clearFields();
    m_lendTo->clear();
    m_lendDate->clear();
}

void MovieEditor::deleteMovie()
{
    // The record to delete is the one shown when the command starts, whatever happens while
    // the question waits.
    const QString support = m_support->currentText();
    const QString title = m_title->text();
    // The record is looked up by support and title together, so neither may be missing.
    if (support.isEmpty() || title.isEmpty()) {
        inform(QStringLiteral("Cannot delete: the Movie Title and Support must be present!"));
        return;
    }
    if (!m_services.messages->ShowMessage(
            QStringLiteral("Really delete ") + title + QStringLiteral(" ?"), u'Q'))
        return;
    // A stored support or title never holds "|": texts with one name no record, and passing
    // them on would let the engine match a record by their first part only.
    if (!support.contains(FieldSeparator) && !title.contains(FieldSeparator)) {
        const Status deleted = m_db.Delete(m_state.MovieCataloguePath,
            movieSearchText(support, title), QString::fromLatin1(MovieKey));
        // On an error the movie stays on screen and movieDeleted is not sent.
        if (!deleted.ok()) {
            inform(deleted.error());
            return;
        }
    }
    emit movieDeleted();
    clearCancel();
}

// An empty argument leaves its control alone: a length of "95" with the other two empty changes
// the length only.
void MovieEditor::applyTechnicalData(
    const QString &length, const QString &quality, const QString &aspectRatio)
{
    // Set through the controls' own setters, so their change handling runs as for typing.
    if (!length.isEmpty())
        m_length->setText(length);
    if (!quality.isEmpty())
        m_quality->setEditText(quality);
    if (!aspectRatio.isEmpty())
        m_aspectRatio->setEditText(aspectRatio);
    // The setters signal only when a text really differs, so the flag is raised here to mark the
    // movie modified even if the values match those already shown.
    m_state.MovieModified = true;
}
