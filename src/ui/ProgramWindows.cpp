#include "ui/ProgramWindows.h"

#include "people/gui/Form_Filmography.h"
#include "pictures/gui/PictureWindows.h"
#include "shell/AppState.h"
#include "ui/ExportWiring.h"
#include "ui/Form_Main.h"
#include "ui/ImportWiring.h"
#include "ui/PeopleLinks.h"
#include "ui/PictureWiring.h"
#include "ui/QueryWiring.h"
#include "ui/ScanWiring.h"
#include "web/NamePage.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/QueryCommands.h"

#include <QCoreApplication>
#include <QLineEdit>

ProgramWindows::ProgramWindows(
    AppState &state, Class_myDB &db, Services services, const QString &siteBase)
    : m_main(std::make_unique<Form_Main>(state, db, services))
{
    Form_Main &main = *m_main;
    // One web query window, shared by the movie editor and the filmography window.
    m_internet = new Form_Internet(state, services, siteBase, &main);
    connectMovieQuery(main, *m_internet);
    // A query waiting for its page when the program ends stops at once.
    QObject::connect(&main, &Form_Main::programEnding, m_internet, &Form_Internet::abandon);

    m_pictures = std::make_unique<PictureWindows>(state, services, &main);
    connectPictureCommands(main, *m_pictures);

    m_exports = new ExportWiring(main);
    m_imports = new ImportWiring(main);
    m_scans = new ScanWiring(main);

    m_people = new PeopleLinks(main);
    QObject::connect(m_people, &PeopleLinks::windowCreated, m_people,
        [this, services](Form_Filmography *window) {
            connectFilmographyGallery(*window, *m_pictures);
            QObject::connect(
                window, &Form_Filmography::getDataRequested, window, [this, window, services] {
                    const auto *name = window->findChild<QLineEdit *>(QStringLiteral("Text_Name"));
                    NameGetData(
                        name ? name->text() : QString(), *services.messages, *m_internet, window);
                });
        });
    // A confirmed name page fills the filmography window that asked for it.
    connectNameQuery(*m_internet, m_people, [this](const NamePageValues &values) {
        if (Form_Filmography *window = m_people->existingWindow())
            window->applyNamePage(
                values.realName, values.birthDate, values.birthPlace, values.films);
    });
    // Another source (the local index, a saved page) fills only what it found.
    connectPersonData(*m_internet, m_people, [this, &state](const PersonDataValues &values) {
        Form_Filmography *window = m_people->existingWindow();
        if (!window)
            return;
        auto shown = [window](const char *name) {
            const auto *edit = window->findChild<QLineEdit *>(QString::fromLatin1(name));
            return edit ? edit->text() : QString();
        };
        window->applyNamePage(values.realName.value_or(shown("Text_Real_Name")),
            values.birthDate.value_or(shown("Text_Birthdate")),
            values.birthPlace.value_or(shown("Text_Location")),
            values.films.value_or(state.PersonFilms));
    });
}

ProgramWindows::~ProgramWindows()
{
    // The picture windows hang off the main window; let them go first.
    m_pictures.reset();
    m_main.reset();
}

void endProgramWhenMainWindowCloses(ProgramWindows &windows)
{
    // The event loop is left directly, not through QApplication::quit: quit asks every window
    // to close first and gives up when one refuses (the DivX window only hides itself), which
    // would leave the program running without its main window.
    QObject::connect(
        &windows.main(), &Form_Main::programEnding, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
}
