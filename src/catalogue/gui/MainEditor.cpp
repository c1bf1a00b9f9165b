// The movie catalogue's handlers of the main window: the movie tree with its filters, the
// movie editor with its cast list and loan, and the New DB / Open DB commands.

#include "ui/Form_Main.h"

#include "catalogue/BackupCatalogue.h"
#include "catalogue/ListBuilding.h"
#include "catalogue/gui/CatalogueFiles.h"
#include "catalogue/gui/CatalogueWatch.h"
#include "catalogue/gui/MovieTreeModel.h"
#include "divx/gui/Form_DivX.h"
#include "engine/Class_myDB.h"
#include "engine/FileIO.h"
#include "engine/Paths.h"
#include "engine/RecordRules.h"
#include "shell/AppState.h"
#include "shell/Settings.h"
#include "ui/ListChoice.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString SaveQuestion
    = QStringLiteral("Some data has been modified, do you want to save them?");
const QString AddCaption = QStringLiteral(">>  ADD  <<");
const QString ModifyCaption = QStringLiteral(">>  MODIFY  <<");
const QString CatalogueFilter = QStringLiteral("Catalogues (*.db);;All files (*)");

} // namespace

void Form_Main::connectHandlers()
{
    // Change handlers: every change, typed or made by the program, marks the movie modified;
    // the title and the support also mark its key changed.
    connect(m_title, &QLineEdit::textChanged, this, &Form_Main::markKeyChanged);
    connect(m_support, &QComboBox::editTextChanged, this, &Form_Main::supportChanged);
    for (QComboBox *combo : { m_quality, m_aspectRatio, m_rating })
        connect(combo, &QComboBox::editTextChanged, this, &Form_Main::markModified);
    for (QLineEdit *edit :
        { m_originalTitle, m_director, m_length, m_genre, m_language, m_year, m_tagline, m_country,
            m_color, m_sound, m_originalSound, m_mpaa, m_lendTo, m_lendDate })
        connect(edit, &QLineEdit::textChanged, this, &Form_Main::markModified);
    connect(m_plot, &QPlainTextEdit::textChanged, this, &Form_Main::markModified);

    // Enter in either title box fetches the movie's data, like Get Data.
    connect(m_title, &QLineEdit::returnPressed, this, &Form_Main::queryImdbRequested);
    connect(m_originalTitle, &QLineEdit::returnPressed, this, &Form_Main::queryImdbRequested);

    connect(m_divxButton, &QToolButton::clicked, m_divx, &Form_DivX::showWindow);

    connect(m_search, &QPushButton::clicked, this, &Form_Main::titleSearch);
    connect(m_titleFilter, &QLineEdit::returnPressed, this, &Form_Main::titleSearch);
    connect(m_searchClear, &QPushButton::clicked, this, &Form_Main::clearTitleSearch);
    // A row chosen by keyboard loads like a click, with the same question first.
    m_treeChoice = new ListChoice(m_movieList);
    connect(m_treeChoice, &ListChoice::chosen, this, &Form_Main::movieTreeChosen);

    connect(m_castAdd, &QPushButton::clicked, this, &Form_Main::castAdd);
    connect(m_actor, &QLineEdit::returnPressed, this, &Form_Main::castAdd);
    connect(m_character, &QLineEdit::returnPressed, this, &Form_Main::castAdd);
    m_castChoice = new ListChoice(m_cast);
    connect(m_castChoice, &ListChoice::chosen, this, &Form_Main::castRowChosen);
    m_actor->installEventFilter(this);
    m_character->installEventFilter(this);
}

bool Form_Main::eventFilter(QObject *watched, QEvent *event)
{
    // While the cursor is in a cast entry box, Enter runs Cast ADD: show it as the default.
    if ((watched == m_actor || watched == m_character)
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_castAdd->setDefault(event->type() == QEvent::FocusIn);
    return QWidget::eventFilter(watched, event);
}

// ---- Movie tree, filters and title search --------------------------------------------------

void Form_Main::RefreshMovieTree()
{
    auto entries = ::RefreshMovieTree(m_db, m_state);
    // A tree that could not be built is not tried again until the file changes.
    if (m_catalogueWatch)
        m_catalogueWatch->treeBuilt(m_db.lastReadStamp());
    if (!entries.ok()) {
        inform(entries.error());
        return;
    }
    m_treeModel->setEntries(std::move(entries).value());
}

QStringList Form_Main::movieTreeTexts() const
{
    return m_treeModel->texts();
}

bool Form_Main::refreshTreeIfCatalogueChanged()
{
    return m_catalogueWatch && m_catalogueWatch->refreshIfChanged();
}

void Form_Main::setMovieFilter(const QString &text, int field)
{
    m_state.MovieFilterText = text;
    m_state.MovieFilterField = field;
    RefreshMovieTree();
}

void Form_Main::titleSearch()
{
    setMovieFilter(m_titleFilter->text(), MovieField::Movie);
}

void Form_Main::clearTitleSearch()
{
    m_titleFilter->clear();
    setMovieFilter(QString(), 0);
}

void Form_Main::showLentMovies()
{
    setMovieFilter(QStringLiteral("*"), MovieField::LendTo);
}

void Form_Main::movieTreeChosen()
{
    const QModelIndex index = m_treeChoice->current();
    if (!index.isValid() || m_treeModel->rowCount() == 0)
        return;
    // The entry is taken now: saving the edited movie first may rebuild the tree.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!clearCancel()) {
        // The movie on screen stays, and so does the tree's row for it.
        m_treeChoice->restore();
        return;
    }
    // A support may hold a space itself ("Blu ray"): each way of splitting the entry is tried.
    for (const TreeEntryKey &key : treeEntryKeys(text)) {
        if (MovieSearch(movieSearchText(key.support, key.title), QString::fromLatin1(MovieKey)))
            break;
    }
    // A save that rebuilt the tree dropped its selection: show the loaded entry selected.
    if (!m_treeChoice->current().isValid()) {
        const qsizetype row = m_treeModel->texts().indexOf(text);
        if (row >= 0)
            m_treeChoice->select(m_treeModel->index(int(row), 0));
    }
}

bool Form_Main::MovieSearch(const QString &film, const QString &fieldKey)
{
    const auto found = m_db.Search(m_state.MovieCataloguePath, film, fieldKey);
    if (!found.ok()) {
        inform(found.error());
        return false;
    }
    if (!found.value())
        return false;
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
    m_actor->clear();
    m_character->clear();
    setCastModifyMode(false);
    m_cast->clear();
    m_cast->addItems(SplitCast(field(MovieField::Cast)));
    m_tagline->setText(field(MovieField::Tagline));
    m_plot->setPlainText(plotForDisplay(field(MovieField::PlotOutline)));
    m_country->setText(field(MovieField::Country));
    m_color->setText(field(MovieField::Color));
    m_sound->setText(field(MovieField::Sound));
    m_originalSound->setText(field(MovieField::OriginalSound));
    m_mpaa->setText(field(MovieField::MPAARating));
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

Form_Main::LoadResult Form_Main::loadMovie(const QString &film, const QString &fieldKey)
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
    return MovieSearch(film, fieldKey) ? LoadResult::Loaded : LoadResult::NotFound;
}

// ---- Movie editor ---------------------------------------------------------------------------

MovieFields Form_Main::editorTexts() const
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

QStringList Form_Main::castItems() const
{
    QStringList items;
    for (int row = 0; row < m_cast->count(); ++row)
        items.append(m_cast->item(row)->text());
    return items;
}

void Form_Main::markModified()
{
    m_state.MovieModified = true;
}

void Form_Main::markKeyChanged()
{
    m_state.MovieModified = true;
    m_state.MovieKeyChanged = true;
}

void Form_Main::supportChanged(const QString &text)
{
    m_divxButton->setVisible(text == u"DivX");
    markKeyChanged();
}

Form_Main::SaveResult Form_Main::addModify()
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
    Status stored = m_db.Add(m_state.MovieCataloguePath, line, QString::fromLatin1(MovieKey));
    if (stored.isUnstorable()) {
        // No keeps the movie on screen unstored, as any refused save does.
        if (!m_services.messages->ShowMessage(
                conversionQuestion(QStringLiteral("movie"), stored), u'Q'))
            return SaveResult::Refused;
        stored = m_db.Add(m_state.MovieCataloguePath, line, QString::fromLatin1(MovieKey),
            Class_myDB::Conversion::ToUtf8);
    }
    if (!stored.ok()) {
        inform(stored.error());
        return SaveResult::Failed;
    }
    m_catalogueWatch->changedHere(m_db.lastChange());
    if (m_state.MovieKeyChanged)
        RefreshMovieTree();
    m_state.MovieModified = false;
    m_state.MovieKeyChanged = false;
    clearCancel();
    return SaveResult::Stored;
}

bool Form_Main::clearCancel()
{
    if (m_state.MovieModified && m_services.messages->ShowMessage(SaveQuestion, u'Q')) {
        // The user asked for the save: when it is refused (no title or support) or cannot be
        // written, everything stays on screen and whatever asked for the clearing stops.
        if (addModify() != SaveResult::Stored)
            return false;
    }
    clearEditorControls();
    setCastModifyMode(false);
    m_state.MovieModified = false;
    m_state.MovieKeyChanged = false;
    return true;
}

void Form_Main::clearEditorControls()
{
    m_title->clear();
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
    m_actor->clear();
    m_character->clear();
    m_cast->clear();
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

void Form_Main::deleteMovie()
{
    // The record to delete is the one shown when the command starts, whatever happens while
    // the question waits.
    const QString support = m_support->currentText();
    const QString title = m_title->text();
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
        if (!deleted.ok()) {
            inform(deleted.error());
            return;
        }
    }
    RefreshMovieTree();
    clearCancel();
}

// ---- Cast list ------------------------------------------------------------------------------

void Form_Main::setCastModifyMode(bool on)
{
    m_state.CastModifyMode = on;
    m_castAdd->setText(on ? ModifyCaption : AddCaption);
}

void Form_Main::castAdd()
{
    if (m_actor->text().trimmed().isEmpty()) {
        inform(QStringLiteral("Insert the actor!"));
        return;
    }
    const QString item = MakeCastItem(m_actor->text(), m_character->text());
    if (m_state.CastModifyMode) {
        setCastModifyMode(false);
        const QList<QListWidgetItem *> selected = m_cast->selectedItems();
        // The list may have been refilled since the row was chosen: the item becomes a new row.
        if (selected.isEmpty())
            m_cast->addItem(item);
        else
            selected.first()->setText(item);
        m_castChoice->select(QModelIndex());
    } else {
        m_cast->addItem(item);
    }
    m_actor->clear();
    m_character->clear();
    m_state.MovieModified = true;
}

void Form_Main::castRemove()
{
    const QList<QListWidgetItem *> selected = m_cast->selectedItems();
    if (selected.isEmpty()) {
        inform(QStringLiteral("Select an actor!"));
        return;
    }
    {
        const ListChoice::Mute mute(*m_castChoice);
        delete m_cast->takeItem(m_cast->row(selected.first()));
        m_cast->clearSelection();
    }
    m_actor->clear();
    m_character->clear();
    setCastModifyMode(false);
    m_state.MovieModified = true;
}

void Form_Main::castRowChosen()
{
    if (m_cast->selectedItems().isEmpty())
        return;
    const CastItem parts = SplitCastItem(m_cast->selectedItems().first()->text());
    m_actor->setText(parts.actor);
    m_character->setText(parts.character);
    setCastModifyMode(true);
}

// ---- Catalogue files ------------------------------------------------------------------------

void Form_Main::newCatalogue()
{
    const QString chosen
        = m_services.fileDialogs->saveFile(QStringLiteral("Enter the DB filename to create"),
            Paths::folderOf(m_state.MovieCataloguePath) + QStringLiteral("*.db"), CatalogueFilter);
    if (chosen.isEmpty())
        return;
    const QString path = CatalogueFiles::withCatalogueExtension(chosen);
    if (FileIO::exists(path)) {
        if (!m_services.messages->ShowMessage(
                QStringLiteral("Overwrite ") + Paths::fileName(path) + u'?', u'Q'))
            return;
        // A file that cannot be deleted must not quietly become the "new" catalogue.
        const Status deleted = CatalogueFiles::deleteFile(path);
        if (!deleted.ok()) {
            inform(deleted.error());
            return;
        }
    }
    takeCatalogueIntoUse(path, m_state.MovieCataloguePath);
}

void Form_Main::openCatalogue()
{
    const QString chosen = m_services.fileDialogs->openFile(QStringLiteral("Select the DB to open"),
        Paths::folderOf(m_state.MovieCataloguePath) + QStringLiteral("*.db"), CatalogueFilter);
    if (chosen.isEmpty())
        return;
    if (!FileIO::exists(chosen)) {
        inform(QStringLiteral("DB not found!"));
        return;
    }
    takeCatalogueIntoUse(chosen, m_state.MovieCataloguePath);
}

bool Form_Main::takeCatalogueIntoUse(const QString &path, QString previousPath)
{
    m_state.MovieCataloguePath = path;
    const Status prepared = BackupCatalogue(m_state);
    if (!prepared.ok()) {
        inform(prepared.error());
        // A catalogue that could not be created is not taken into use.
        if (!FileIO::exists(path)) {
            m_state.MovieCataloguePath = previousPath;
            RefreshMovieTree();
            return false;
        }
    }
    RefreshMovieTree();
    const Status saved = SaveSettings(m_state);
    if (!saved.ok())
        inform(saved.error());
    return true;
}
