/*
 * Shows one person of the cast catalogue with their films, and lets the user find, edit, save and
 * delete people. The person's texts live in the boxes, while m_state.PersonFilms holds the encoded
 * films; the film rows are drawn from it and must keep its order, because a row number serves as
 * an index into it. Edits set PersonModified, and choosing another name, clearing or closing goes
 * through offerToSave() first. Filling boxes from code fires the same change signals as typing, so
 * loading and clearing reset the flags as their last step.
 */
#include "people/gui/Form_Filmography.h"

#include "catalogue/ListBuilding.h"
#include "engine/Class_myDB.h"
#include "engine/RecordRules.h"
#include "people/PersonRecord.h"
#include "platform/gui/WindowServices.h"
#include "shell/AppState.h"
#include "widgets/Artwork.h"
#include "widgets/CommandControls.h"
#include "widgets/ListChoice.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString AddCaption = QStringLiteral(">>  ADD  <<");
const QString ModifyCaption = QStringLiteral(">>  MODIFY  <<");
constexpr int IconSide = 32;
const QSize InitialSize(900, 620);

QLabel *smallLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// A picture button with its caption label beside it; both run `command`.
QWidget *commandPair(QWidget *parent, const QString &buttonName, const QString &labelName,
    const QString &caption, const QString &iconRole, const std::function<void()> &command)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QToolButton *button
        = makePictureButton(buttonName, Artwork::commandIcon(iconRole), IconSide, caption, box);
    ClickLabel *label = makeCaptionLabel(labelName, caption, box);
    row->addWidget(button);
    row->addWidget(label, 1);
    // The box is the context of both connections, so they end when it is destroyed.
    QObject::connect(button, &QToolButton::clicked, box, command);
    QObject::connect(label, &ClickLabel::clicked, box, command);
    return box;
}

} // namespace

Form_Filmography::Form_Filmography(
    AppState &state, Class_myDB &db, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_state(state)
    , m_db(db)
    , m_services(services)
{
    setObjectName(QStringLiteral("Form_Filmography"));
    setWindowTitle(QStringLiteral("Reeldex - Filmography"));
    // The controls and their layout must exist before the size hint below is asked for, since it
    // is worked out from them.
    buildControls();
    // The window can be resized and maximised; the name list and the film list take the
    // room. It starts at its designed size and shrinks no further than its controls allow.
    setMinimumSize(minimumSizeHint());
    // Width and height are compared separately: a hint of 950 by 500 would give a window of 950 by
    // 620.
    resize(InitialSize.expandedTo(minimumSizeHint()));
    // Escape hides the window and keeps the person shown, as the links from the main window
    // do; only the close box offers a modified person for saving.
    hideOnEscape(this);
}

void Form_Filmography::buildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 8);
    outer->setSpacing(10);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    // The stretch gives spare height to the columns, so the status line added below them keeps its
    // own.
    outer->addLayout(columns, 1);

    // Left: name filter and the sorted name list.
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    m_nameFilter = new QLineEdit(this);
    m_nameFilter->setObjectName(QStringLiteral("Text_NameFilter"));
    m_nameFilter->setPlaceholderText(QStringLiteral("Name filter"));
    auto *searchButton = new QPushButton(QStringLiteral("Search"), this);
    searchButton->setObjectName(QStringLiteral("Command_Search"));
    auto *clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("Command_Search_Clear"));
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(6);
    filterRow->addWidget(m_nameFilter, 1);
    filterRow->addWidget(searchButton);
    filterRow->addWidget(clearButton);
    left->addLayout(filterRow);
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("List_Name"));
    // The list measures one row and uses that height for the rest, which keeps a long list quick;
    // it relies on rows of a single line in one font.
    m_names->setUniformItemSizes(true);
    m_names->setMinimumWidth(220);
    left->addWidget(m_names, 1);
    columns->addLayout(left);

    // Right: the person, the film entry boxes, the film list and the commands.
    auto *right = new QVBoxLayout;
    right->setSpacing(8);
    // Spare width goes to this column, since the left one is added without a stretch.
    columns->addLayout(right, 1);

    auto *person = new QGridLayout;
    person->setHorizontalSpacing(8);
    person->setVerticalSpacing(6);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text_Name"));
    m_name->setAlignment(Qt::AlignCenter);
    QFont big = m_name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_name->setFont(big);
    m_realName = new QLineEdit(this);
    m_realName->setObjectName(QStringLiteral("Text_Real_Name"));
    m_birthdate = new QLineEdit(this);
    m_birthdate->setObjectName(QStringLiteral("Text_Birthdate"));
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("Text_Location"));
    const std::pair<const char *, QLineEdit *> rows[] = { { "Name", m_name },
        { "Real Name", m_realName }, { "Birthdate", m_birthdate }, { "Location", m_location } };
    int r = 0;
    for (const auto &[caption, box] : rows) {
        auto *label = new QLabel(QString::fromLatin1(caption), this);
        label->setBuddy(box);
        person->addWidget(label, r, 0, Qt::AlignRight | Qt::AlignVCenter);
        person->addWidget(box, r, 1);
        ++r;
    }
    // Get Data beside the name: the picture runs the query; its caption label does too.
    auto *query = new QWidget(this);
    auto *queryColumn = new QVBoxLayout(query);
    queryColumn->setContentsMargins(0, 0, 0, 0);
    queryColumn->setSpacing(2);
    QToolButton *queryButton = makePictureButton(QStringLiteral("Command_QueryIMDb"),
        Artwork::commandIcon(QStringLiteral("query")), IconSide, QStringLiteral("Get Data"), query);
    ClickLabel *queryLabel
        = makeCaptionLabel(QStringLiteral("Label_QueryIMDb"), QStringLiteral("Get Data"), query);
    queryLabel->setAlignment(Qt::AlignHCenter);
    queryColumn->addWidget(queryButton, 0, Qt::AlignHCenter);
    queryColumn->addWidget(queryLabel);
    // Spanning two rows lets the picture and its caption stand beside Name and Real Name without
    // making the first row taller.
    person->addWidget(query, 0, 2, 2, 1, Qt::AlignTop);
    person->setColumnStretch(1, 1);
    right->addLayout(person);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    right->addWidget(line);

    // Film entry: title, year and character with their labels below, then the ADD button.
    auto *film = new QGridLayout;
    film->setHorizontalSpacing(6);
    film->setVerticalSpacing(2);
    auto *filmographyLabel = new QLabel(QStringLiteral("Filmography"), this);
    QFont bold = filmographyLabel->font();
    bold.setBold(true);
    filmographyLabel->setFont(bold);
    m_filmTitle = new QLineEdit(this);
    m_filmTitle->setObjectName(QStringLiteral("Text_FilmADD"));
    m_filmYear = new QLineEdit(this);
    m_filmYear->setObjectName(QStringLiteral("Text_YearADD"));
    m_filmYear->setMaximumWidth(70);
    m_filmCharacter = new QLineEdit(this);
    m_filmCharacter->setObjectName(QStringLiteral("Text_CharacterADD"));
    m_filmAdd = new QPushButton(AddCaption, this);
    m_filmAdd->setObjectName(QStringLiteral("Command_Film_ADD"));
    film->addWidget(filmographyLabel, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    film->addWidget(m_filmTitle, 0, 1);
    film->addWidget(m_filmYear, 0, 2);
    film->addWidget(m_filmCharacter, 0, 3);
    film->addWidget(m_filmAdd, 0, 4);
    film->addWidget(smallLabel(QStringLiteral("Movie"), this), 1, 1);
    film->addWidget(smallLabel(QStringLiteral("Year"), this), 1, 2);
    film->addWidget(smallLabel(QStringLiteral("Character"), this), 1, 3);
    // Spare width is shared three to two between the title and the character; the year gets none.
    film->setColumnStretch(1, 3);
    film->setColumnStretch(3, 2);
    right->addLayout(film);

    // Film list with its commands beside it.
    auto *filmArea = new QHBoxLayout;
    filmArea->setSpacing(10);
    m_films = new QListWidget(this);
    m_films->setObjectName(QStringLiteral("List_Film"));
    m_films->setMinimumHeight(120);
    filmArea->addWidget(m_films, 1);
    auto *filmCommands = new QVBoxLayout;
    filmCommands->setSpacing(8);
    filmCommands->addWidget(commandPair(this, QStringLiteral("Command_Filmography"),
        QStringLiteral("Label_Filmography"), QStringLiteral("Local search"),
        QStringLiteral("filmography"), [this] { localSearch(); }));
    filmCommands->addWidget(commandPair(this, QStringLiteral("Command_Cast_REMOVE"),
        QStringLiteral("Label_Cast_REMOVE"), QStringLiteral("Remove"), QStringLiteral("remove"),
        [this] { filmRemove(); }));
    // The gallery is asked for with the text in the name box as it stands, whether or not that
    // person is stored.
    filmCommands->addWidget(commandPair(this, QStringLiteral("Image_Gallery"),
        QStringLiteral("Label_Gallery"), QStringLiteral("Image Gallery"), QStringLiteral("gallery"),
        [this] { emit galleryRequested(m_name->text()); }));
    filmCommands->addStretch(1);
    filmArea->addLayout(filmCommands);
    right->addLayout(filmArea, 1);

    // Record commands along the bottom.
    auto *commands = new QHBoxLayout;
    commands->setSpacing(24);
    commands->addStretch(1);
    // The lambdas here drop the results of addModify() and clearCancel(): after a button press
    // there is no further step to hold back when they refuse.
    commands->addWidget(
        commandPair(this, QStringLiteral("Command_ADD"), QStringLiteral("Label_ADD"),
            QStringLiteral("Add / Modify"), QStringLiteral("add"), [this] { addModify(); }));
    commands->addWidget(
        commandPair(this, QStringLiteral("Command_DELETE"), QStringLiteral("Label_DELETE"),
            QStringLiteral("Delete"), QStringLiteral("delete"), [this] { deletePerson(); }));
    commands->addWidget(
        commandPair(this, QStringLiteral("Command_CANCEL"), QStringLiteral("Label_CANCEL"),
            QStringLiteral("Clear / Cancel"), QStringLiteral("clear"), [this] { clearCancel(); }));
    right->addLayout(commands);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Filmography_Status"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    m_status->setAlignment(Qt::AlignCenter);
    // A height taken from the font keeps the line from collapsing while it has no text.
    m_status->setMinimumHeight(m_status->fontMetrics().height() + 8);
    outer->addWidget(m_status);

    // Events.
    connect(searchButton, &QPushButton::clicked, this, &Form_Filmography::search);
    connect(m_nameFilter, &QLineEdit::returnPressed, this, &Form_Filmography::search);
    connect(clearButton, &QPushButton::clicked, this, &Form_Filmography::clearSearch);
    // A row chosen by keyboard runs the same handler as a click.
    m_nameChoice = new ListChoice(m_names);
    connect(m_nameChoice, &ListChoice::chosen, this, &Form_Filmography::nameChosen);
    m_filmChoice = new ListChoice(m_films);
    connect(m_filmChoice, &ListChoice::chosen, this, &Form_Filmography::filmChosen);
    connect(m_filmAdd, &QPushButton::clicked, this, &Form_Filmography::filmAdd);
    connect(queryButton, &QToolButton::clicked, this, &Form_Filmography::getDataRequested);
    connect(queryLabel, &ClickLabel::clicked, this, &Form_Filmography::getDataRequested);
    // This fires for setText() and clear() as well as for typing. PersonNameChanged is separate
    // because it decides whether addModify() has to read the name list again.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        m_state.PersonModified = true;
        m_state.PersonNameChanged = true;
    });
    for (QLineEdit *box : { m_realName, m_birthdate, m_location })
        connect(box, &QLineEdit::textChanged, this, [this] { m_state.PersonModified = true; });
    // Enter in a film box runs Film ADD; while one has the focus the button is the default.
    for (QLineEdit *box : { m_filmTitle, m_filmYear, m_filmCharacter }) {
        connect(box, &QLineEdit::returnPressed, this, &Form_Filmography::filmAdd);
        box->installEventFilter(this);
    }

    // Tab order follows the layout: filter, list, person boxes, film boxes, film list.
    setTabOrder(m_nameFilter, searchButton);
    setTabOrder(searchButton, clearButton);
    setTabOrder(clearButton, m_names);
    setTabOrder(m_names, m_name);
    setTabOrder(m_name, m_realName);
    setTabOrder(m_realName, m_birthdate);
    setTabOrder(m_birthdate, m_location);
    setTabOrder(m_location, queryButton);
    setTabOrder(queryButton, m_filmTitle);
    setTabOrder(m_filmTitle, m_filmYear);
    setTabOrder(m_filmYear, m_filmCharacter);
    setTabOrder(m_filmCharacter, m_filmAdd);
    setTabOrder(m_filmAdd, m_films);
    // Then the film commands beside the list and the record commands below it.
    QWidget *previous = m_films;
    // commandPair() returns the surrounding box and not the button, so the buttons are looked up
    // by object name; a name changed there has to be changed here too.
    for (const char *name : { "Command_Filmography", "Command_Cast_REMOVE", "Image_Gallery",
             "Command_ADD", "Command_DELETE", "Command_CANCEL" }) {
        QWidget *next = findChild<QWidget *>(QString::fromLatin1(name));
        setTabOrder(previous, next);
        previous = next;
    }
}

// Watches the three film boxes that installed it. Moving from one of them to the next takes the
// default away and gives it back at once. The event is passed on, so the box still handles its own
// focus.
bool Form_Filmography::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_filmAdd->setDefault(true);
    else if (event->type() == QEvent::FocusOut)
        m_filmAdd->setDefault(false);
    return QWidget::eventFilter(watched, event);
}

void Form_Filmography::setMovieSearch(
    std::function<MovieLoad(const QString &, const QString &)> search)
{
    // The search is optional: without one, localSearch() reports the movie as not found. Its
    // second argument selects which title is compared.
    m_movieSearch = std::move(search);
}

void Form_Filmography::showError(const QString &error)
{
    m_services.messages->ShowMessage(error, u'I');
}

void Form_Filmography::load()
{
    // The person shown is left alone; what starts afresh is the film entry mode and the name list,
    // whose stored filter is emptied before the list is read.
    setFilmModifyMode(false);
    m_state.NameFilterText.clear();
    RefreshNameList();
}

void Form_Filmography::setFilmModifyMode(bool on)
{
    // Flag and caption change together here, so the button tells truly whether filmAdd() will
    // replace the selected film or append one.
    m_state.FilmModifyMode = on;
    m_filmAdd->setText(on ? ModifyCaption : AddCaption);
}

void Form_Filmography::RefreshNameList()
{
    // The leading "::" reaches the free function, which this method of the same name would
    // otherwise hide.
    auto entries = ::RefreshNameList(m_db, m_state);
    // Emptied before the error check, so after a failed read no names of an earlier filter remain
    // on screen.
    m_names->clear();
    if (!entries) {
        showError(entries.error());
        return;
    }
    QStringList names;
    names.reserve(entries->size());
    for (const ListEntry &entry : entries.value())
        names.append(entry.text);
    // The list shows the names alphabetically, whatever their case.
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        // Names that differ only in case compare as equal, and the stable sort leaves them in the
        // order they were read.
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    m_names->addItems(names);
}

void Form_Filmography::search()
{
    // The filter is kept in the shared state and not read from the box at each refresh, so text
    // typed but not yet searched for has no effect when a save or delete refreshes the list.
    m_state.NameFilterText = trimSpaces(m_nameFilter->text());
    RefreshNameList();
}

void Form_Filmography::clearSearch()
{
    m_nameFilter->clear();
    // Going through search() empties the stored filter too, not just the box.
    search();
}

// Drops what is shown without asking; the question about unsaved edits belongs to offerToSave().
void Form_Filmography::ClearForm()
{
    for (QLineEdit *box :
        { m_name, m_realName, m_birthdate, m_location, m_filmTitle, m_filmYear, m_filmCharacter })
        box->clear();
    m_films->clear();
    m_state.PersonFilms.clear();
    m_status->clear();
    setFilmModifyMode(false);
    // Clearing the boxes above has set these flags through the change signals, so they have to be
    // reset after it.
    m_state.PersonModified = false;
    m_state.PersonNameChanged = false;
}

// Shows the record found by the last search of m_db, so no other search may come between that
// search and this call.
void Form_Filmography::ShowData()
{
    ClearForm();
    const QStringList fields = personFieldsFromList(m_db.LastFoundFields());
    m_name->setText(fields[PersonField::Name]);
    m_realName->setText(fields[PersonField::RealName]);
    m_birthdate->setText(fields[PersonField::BirthDate]);
    m_location->setText(fields[PersonField::BirthPlace]);
    // Entries and rows come from the same field, which gives them the same count and order from
    // the start.
    m_state.PersonFilms = SplitFilmList(fields[PersonField::Films]);
    List_FilmADD(fields[PersonField::Films]);
    // Filling the boxes counted as an edit; without this reset, a person merely looked at would be
    // offered for saving.
    m_state.PersonModified = false;
    m_state.PersonNameChanged = false;
}

// Appends and does not clear. A single encoded entry is also a valid film list, so callers adding
// one film pass it as it is.
void Form_Filmography::List_FilmADD(const QString &filmList)
{
    if (filmList.isEmpty())
        return;
    m_films->addItems(FilmListRows(filmList));
}

void Form_Filmography::refillFilmRows()
{
    // Emptying and filling the list can move the current row; the mute lasts to the end of the
    // method and keeps that from counting as the user's choice, which would load a film into the
    // boxes and turn modify mode on.
    const ListChoice::Mute mute(*m_filmChoice);
    m_films->clear();
    List_FilmADD(JoinFilmList(m_state.PersonFilms));
}

// The caller has to tell two misses apart: for Failed the user has already seen the error, for
// NotFound nothing was shown yet. Neither touches the person on screen.
Form_Filmography::Lookup Form_Filmography::showPerson(const QString &name)
{
    auto found = m_db.Search(m_state.CastCataloguePath, name, QString::fromLatin1(PersonKey));
    if (!found) {
        showError(found.error());
        return Lookup::Failed;
    }
    if (!found.value())
        return Lookup::NotFound;
    ShowData();
    return Lookup::Found;
}

void Form_Filmography::prepareNewPerson(const QString &name, const QString &filmEntry)
{
    m_name->setText(name);
    if (!filmEntry.isEmpty()) {
        // The entries are replaced but the row is appended, so the film list must be empty
        // beforehand for the two to match.
        m_state.PersonFilms = { filmEntry };
        List_FilmADD(filmEntry);
    }
}

// Replaces everything but the name. The films must be encoded entries, as they go into PersonFilms
// unchanged, and an empty text empties its box.
void Form_Filmography::applyNamePage(const QString &realName, const QString &birthDate,
    const QString &birthPlace, const QStringList &films)
{
    m_realName->setText(realName);
    m_birthdate->setText(birthDate);
    m_location->setText(birthPlace);
    m_films->clear();
    m_state.PersonFilms = films;
    List_FilmADD(JoinFilmList(films));
    // Set by hand because changed films fire no text signal, and setText() with the text already
    // there fires none either.
    m_state.PersonModified = true;
}

void Form_Filmography::nameChosen()
{
    const QList<QListWidgetItem *> selected = m_names->selectedItems();
    if (selected.isEmpty())
        return;
    // The name is copied before clearCancel(), because a save in there can refill the name list
    // and delete the selected item.
    const QString name = selected.first()->text();
    if (!clearCancel()) {
        // The save of the shown person was refused or failed: it stays, with its row.
        m_nameChoice->restore();
        return;
    }
    // The former person is gone by now, so a name that is not found leaves an empty form; a failed
    // search has shown its own message.
    if (showPerson(name) == Lookup::NotFound)
        showError(QStringLiteral("Sorry, this person is not present in your db!"));
}

// Returns true when the person was stored, and the form is then empty. On false the boxes and
// films are as they were, so the user can correct them and try again.
bool Form_Filmography::addModify()
{
    if (trimSpaces(m_name->text()).isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Insert the name!"), u'I');
        return false;
    }
    // The rows set the limit: with three rows shown, at most the first three entries are stored.
    const QStringList films = m_state.PersonFilms.mid(0, m_films->count());
    const QString line = BuildPersonRecord(
        m_name->text(), m_realName->text(), m_birthdate->text(), m_location->text(), films);
    // Checked before writing, so the message can name the field that is too long and the catalogue
    // is not touched.
    if (const QString problem = personRecordProblem(line); !problem.isEmpty()) {
        m_services.messages->ShowMessage(problem, u'I');
        return false;
    }
    Status saved = m_db.Add(m_state.CastCataloguePath, line, QString::fromLatin1(PersonKey));
    if (saved.isUnstorable()) {
        // No keeps the person on screen unstored, as any refused save does.
        if (!m_services.messages->ShowMessage(
                conversionQuestion(QStringLiteral("person"), saved), u'Q'))
            return false;
        // The same line is tried again with conversion allowed. The result replaces the first one,
        // so the check below serves both attempts.
        saved = m_db.Add(m_state.CastCataloguePath, line, QString::fromLatin1(PersonKey),
            Class_myDB::Conversion::ToUtf8);
    }
    if (!saved) {
        // Nothing typed is lost: the person stays on screen, still modified.
        showError(saved.error());
        return false;
    }
    // This has to come before ClearForm(), which resets the flag. With the name unchanged the list
    // would show nothing new, so the read is spared.
    if (m_state.PersonNameChanged)
        RefreshNameList();
    m_state.PersonModified = false;
    ClearForm();
    // Set after ClearForm(), which empties the status line too.
    m_status->setText(QStringLiteral("Data inserted / updated"));
    return true;
}

// True means that the caller may go on and replace the person; false means that it must leave
// everything as it is.
bool Form_Filmography::offerToSave()
{
    if (!m_state.PersonModified)
        return true;
    // Escape or the close box on the question stop the action: nothing is saved or dropped.
    const MessageService::SaveAnswer answer = m_services.messages->AskToSave(
        QStringLiteral("The Filmography has been modified, do you want to save it?"));
    // Discard returns true but drops nothing here: the edits stay, still marked as modified, until
    // the caller clears the form.
    if (answer != MessageService::SaveAnswer::Save)
        return answer == MessageService::SaveAnswer::Discard;
    // The user asked for the save: when it is refused (no name) or cannot be written, the
    // person stays on screen rather than being dropped.
    return addModify();
}

bool Form_Filmography::clearCancel()
{
    if (!offerToSave())
        return false;
    // After a save the form is already empty; after Discard this is the step that drops the edits.
    ClearForm();
    return true;
}

void Form_Filmography::deletePerson()
{
    // The name in the box decides who is deleted, not the row selected in the name list.
    const QString name = trimSpaces(m_name->text());
    if (!m_services.messages->ShowMessage(
            QStringLiteral("Really delete ") + name + QStringLiteral(" ?"), u'Q'))
        return;
    // A stored name never holds "|": such a text names no record, and passing it on would
    // let the engine match another person by its first part only.
    if (!name.contains(FieldSeparator)) {
        const Status removed
            = m_db.Delete(m_state.CastCataloguePath, name, QString::fromLatin1(PersonKey));
        if (!removed) {
            showError(removed.error());
            return;
        }
    }
    // Otherwise clearCancel() would offer to save the person just deleted, and a yes would store
    // them again.
    m_state.PersonModified = false;
    clearCancel();
    RefreshNameList();
}

void Form_Filmography::filmAdd()
{
    if (trimSpaces(m_filmTitle->text()).isEmpty()) {
        m_services.messages->ShowMessage(QStringLiteral("Insert the movie!"), u'I');
        return;
    }
    const QString entry
        = EncodeFilmEntry(m_filmTitle->text(), m_filmYear->text(), m_filmCharacter->text());
    const int row = m_films->currentRow();
    // Modify mode alone is not enough: a list can have a current row that is not selected, and the
    // row must also have an entry to overwrite.
    const bool replace = m_state.FilmModifyMode && m_films->currentItem()
        && m_films->currentItem()->isSelected() && row >= 0 && row < m_state.PersonFilms.size();
    if (replace) {
        m_state.PersonFilms[row] = entry;
        setFilmModifyMode(false);
        // The rows are redrawn from the entries, which also drops the selection, so the next film
        // typed is added and does not overwrite this one.
        refillFilmRows();
    } else {
        // Without a selected row (the list was refilled meanwhile) the entry is a new film.
        setFilmModifyMode(false);
        m_state.PersonFilms.append(entry);
        List_FilmADD(entry);
    }
    for (QLineEdit *box : { m_filmTitle, m_filmYear, m_filmCharacter })
        box->clear();
    // The film boxes do not mark the person as modified while typed in; a film counts as an edit
    // once it is in the list.
    m_state.PersonModified = true;
}

void Form_Filmography::filmChosen()
{
    const int row = m_films->currentRow();
    // A current row without a selection is no choice, so nothing is loaded from it.
    if (row < 0 || !m_films->currentItem()->isSelected())
        return;
    for (QLineEdit *box : { m_filmTitle, m_filmYear, m_filmCharacter })
        box->clear();
    // value() gives an empty text for a row past the end, which decodes to three empty boxes.
    const FilmEntry film = DecodeFilmEntry(m_state.PersonFilms.value(row));
    m_filmTitle->setText(film.title);
    m_filmYear->setText(film.year);
    m_filmCharacter->setText(film.character);
    // From here on the button replaces this row, until the film is stored or removed, or the form
    // is cleared.
    setFilmModifyMode(true);
}

void Form_Filmography::filmRemove()
{
    const int row = m_films->currentRow();
    if (row < 0 || !m_films->currentItem()->isSelected()) {
        m_services.messages->ShowMessage(QStringLiteral("Select a movie!"), u'I');
        return;
    }
    {
        // Taking a row out moves the current row to a neighbour; unmuted, that film would be
        // loaded as if the user had picked it.
        const ListChoice::Mute mute(*m_filmChoice);
        // takeItem() hands the item over to the caller, so it is deleted here.
        delete m_films->takeItem(row);
        // With no current row left, pressing Remove again asks for a selection and does not delete
        // the neighbour.
        m_films->setCurrentRow(-1);
    }
    // The same index leaves the entries, or the rows below would point at the wrong films.
    if (row < m_state.PersonFilms.size())
        m_state.PersonFilms.removeAt(row);
    // The boxes may still hold the removed film from filmChosen().
    for (QLineEdit *box : { m_filmTitle, m_filmYear, m_filmCharacter })
        box->clear();
    setFilmModifyMode(false);
    m_state.PersonModified = true;
}

void Form_Filmography::localSearch()
{
    const int row = m_films->currentRow();
    if (row < 0 || !m_films->currentItem()->isSelected()) {
        m_services.messages->ShowMessage(QStringLiteral("Select a movie!"), u'I');
        return;
    }
    const QString title = FilmEntryTitle(m_state.PersonFilms.value(row));
    // The original title is tried first, then the title.
    MovieLoad load = MovieLoad::NotFound;
    if (m_movieSearch) {
        load = m_movieSearch(title, QStringLiteral("2"));
        // The second search runs just for NotFound; another outcome of the first, such as Kept, is
        // final.
        if (load == MovieLoad::NotFound)
            load = m_movieSearch(title, QStringLiteral("1"));
    }
    if (load == MovieLoad::Kept)
        return; // the movie editor kept its own movie; the user was told why
    if (load == MovieLoad::NotFound) {
        m_services.messages->ShowMessage(
            QStringLiteral("Sorry, this movie is not present in your db!"), u'I');
        return;
    }
    // The movie is loaded by now. This window goes away once unsaved edits are dealt with, and
    // stays open when the user cancels or the save fails.
    if (clearCancel())
        hide();
}

void Form_Filmography::closeEvent(QCloseEvent *event)
{
    if (!clearCancel()) {
        event->ignore(); // the save was refused or failed: keep the window and its person
        return;
    }
    // The form has been cleared here, so the person does not reappear when the window is shown
    // again.
    QWidget::closeEvent(event);
}
