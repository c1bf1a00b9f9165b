/*
 * Ties the director and cast links of the main window to one filmography window, which is built on
 * first use and reused until it closes. Both links fill that window from the movie editor's texts
 * before bringing it to the front.
 */
#include "people/gui/PeopleLinks.h"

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
    // When the program ends the filmography window goes without offering to save.
    connect(&main, &Form_Main::programEnding, this, [this] { delete m_window.data(); });
}

// The reference holds only while the window stays open, because closing deletes it; callers ask
// again each time, and a null m_window leads to a new one.
Form_Filmography &PeopleLinks::window()
{
    if (!m_window) {
        m_window = new Form_Filmography(m_main.state(), m_main.db(), m_main.services());
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setMovieSearch([this](const QString &film, const QString &fieldKey) {
            return m_main.MovieSearch(film, fieldKey);
        });
        m_window->load();
        // Sent once per window, after load(), so receivers get a window whose name list is already
        // built.
        emit windowCreated(m_window);
    }
    return *m_window;
}

void PeopleLinks::showWindow()
{
    Form_Filmography &form = window();
    // Centres only a hidden window, so one already open stays where the user put it.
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
    // Title Alien, year 1979 and character Ripley, if cleaning leaves them unchanged, give
    // %Alien\$1979\=Ripley; without the character the entry ends after 1979.
    const MovieFields texts = m_main.editorTexts();
    QString entry = u'%' + CleanField(texts[MovieField::Movie]) + QStringLiteral("\\$")
        + CleanField(texts[MovieField::Year]);
    if (withCharacter)
        entry += QStringLiteral("\\=") + CleanField(character);
    return entry;
}

void PeopleLinks::directorLink()
{
    Form_Filmography &form = window();
    form.ClearForm();
    const QString director = m_main.editorTexts()[MovieField::Director];
    if (!director.isEmpty() && !form.showPerson(director)) {
        const bool hasTitle = !trimSpaces(m_main.editorTexts()[MovieField::Movie]).isEmpty();
        form.prepareNewPerson(director, hasTitle ? filmEntryFromEditor(false, {}) : QString());
    }
    showWindow();
}

void PeopleLinks::castMemberLink()
{
    auto *cast = m_main.findChild<QListWidget *>(QStringLiteral("List_Cast"));
    QListWidgetItem *item = cast ? cast->currentItem() : nullptr;
    // A Qt list can keep a current item that is no longer selected, so both are tested. With no
    // selected member the window comes up with its contents untouched.
    if (!item || !item->isSelected()) {
        showWindow();
        return;
    }
    Form_Filmography &form = window();
    form.ClearForm();
    const CastItem member = SplitCastItem(item->text());
    if (!form.showPerson(member.actor)) {
        const bool hasTitle = !trimSpaces(m_main.editorTexts()[MovieField::Movie]).isEmpty();
        form.prepareNewPerson(
            member.actor, hasTitle ? filmEntryFromEditor(true, member.character) : QString());
    }
    showWindow();
}
