#include "ui/PeopleLinks.h"

#include "catalogue/MovieRecord.h"
#include "engine/RecordRules.h"
#include "people/gui/Form_Filmography.h"
#include "platform/gui/WindowServices.h"
#include "ui/Form_Main.h"

#include <QListWidget>

PeopleLinks::PeopleLinks(Form_Main &main)
    : QObject(&main)
    , m_main(main)
{
    connect(&main, &Form_Main::directorRequested, this, &PeopleLinks::directorLink);
    connect(&main, &Form_Main::filmographyRequested, this, &PeopleLinks::castMemberLink);
    // Closing the main window offers a modified person for saving, after the movie; a save
    // the user asked for that fails keeps the program open. Then the window goes without
    // its own close handling.
    main.addCloseCheck([this] { return !m_window || m_window->offerToSave(); });
    connect(&main, &Form_Main::programEnding, this, [this] { delete m_window.data(); });
}

Form_Filmography &PeopleLinks::window()
{
    if (!m_window) {
        m_window = new Form_Filmography(m_main.state(), m_main.db(), m_main.services());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setMovieSearch([this](const QString &film, const QString &fieldKey) {
            switch (m_main.loadMovie(film, fieldKey)) {
            case Form_Main::LoadResult::Loaded:
                return Form_Filmography::MovieLoad::Loaded;
            case Form_Main::LoadResult::NotFound:
                return Form_Filmography::MovieLoad::NotFound;
            case Form_Main::LoadResult::Kept:
                break;
            }
            return Form_Filmography::MovieLoad::Kept;
        });
        m_window->load();
        emit windowCreated(m_window);
    }
    return *m_window;
}

void PeopleLinks::showWindow()
{
    Form_Filmography &form = window();
    if (!form.isVisible())
        centreOnScreen(&form, m_main.services().screen);
    form.show();
    form.raise();
    form.activateWindow();
}

// The film entry for the movie in the editor. Title, year and character are cleaned so that
// an unsaved title holding a separator cannot break the person's record or film list.
QString PeopleLinks::filmEntryFromEditor(bool withCharacter, const QString &character) const
{
    const MovieFields texts = m_main.editorTexts();
    QString entry = u'%' + CleanField(texts[MovieField::Movie]) + QStringLiteral("\\$")
        + CleanField(texts[MovieField::Year]);
    if (withCharacter)
        entry += QStringLiteral("\\=") + CleanField(character);
    return entry;
}

bool PeopleLinks::clearForLink()
{
    Form_Filmography &form = window();
    // A modified person is offered for saving before another one replaces it; when the
    // save the user asked for fails, the window shows that person still.
    if (!form.offerToSave())
        return false;
    form.ClearForm();
    return true;
}

void PeopleLinks::showNamedPerson(const QString &typedName, const QString &filmEntry)
{
    Form_Filmography &form = window();
    // The person is looked up under the name as it is stored (cleaned: trimmed, separators
    // replaced), so "Ann Example " finds "Ann Example" instead of starting an empty person
    // whose save would replace hers.
    const QString name = CleanField(typedName);
    if (name.isEmpty())
        return;
    const Form_Filmography::Lookup found = form.showPerson(name);
    // A catalogue that cannot be read shows nothing: a new person saved then could replace
    // the stored one.
    if (found == Form_Filmography::Lookup::NotFound)
        form.prepareNewPerson(name, filmEntry);
}

void PeopleLinks::directorLink()
{
    if (clearForLink()) {
        const MovieFields texts = m_main.editorTexts();
        if (!texts[MovieField::Director].isEmpty()) {
            const bool hasTitle = !trimSpaces(texts[MovieField::Movie]).isEmpty();
            showNamedPerson(
                texts[MovieField::Director], hasTitle ? filmEntryFromEditor(false, {}) : QString());
        }
    }
    showWindow();
}

void PeopleLinks::castMemberLink()
{
    auto *cast = m_main.findChild<QListWidget *>(QStringLiteral("List_Cast"));
    QListWidgetItem *item = cast ? cast->currentItem() : nullptr;
    if (!item || !item->isSelected()) {
        showWindow();
        return;
    }
    const CastItem member = SplitCastItem(item->text());
    if (clearForLink()) {
        const bool hasTitle = !trimSpaces(m_main.editorTexts()[MovieField::Movie]).isEmpty();
        showNamedPerson(
            member.actor, hasTitle ? filmEntryFromEditor(true, member.character) : QString());
    }
    showWindow();
}
