#include "catalogue/gui/CatalogueCommands.h"

#include "catalogue/BackupCatalogue.h"
#include "engine/FileIO.h"
#include "engine/Paths.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

namespace {

const QString CatalogueFilter = QStringLiteral("Catalogues (*.db);;All files (*)");

// The catalogue path for a name chosen in the save dialog: ".db" is appended unless the name
// already ends in exactly ".db" (case matters, so "FILMS.DB" becomes "FILMS.DB.db").
QString withCatalogueExtension(const QString &path)
{
    return path.endsWith(QStringLiteral(".db")) ? path : path + QStringLiteral(".db");
}

} // namespace

CatalogueCommands::CatalogueCommands(
    AppState &state, const Services &services, std::function<void()> refreshTree, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_services(services)
    , m_refreshTree(std::move(refreshTree))
{
}

void CatalogueCommands::inform(const QString &text)
{
    if (m_services.messages)
        m_services.messages->ShowMessage(text, u'I');
}

void CatalogueCommands::newCatalogue()
{
    const QString chosen
        = m_services.fileDialogs->saveFile(QStringLiteral("Enter the DB filename to create"),
            Paths::folderOf(m_state.MovieCataloguePath) + QStringLiteral("*.db"), CatalogueFilter);
    if (chosen.isEmpty())
        return;
    const QString path = withCatalogueExtension(chosen);
    if (FileIO::exists(path)) {
        if (!m_services.messages->ShowMessage(
                QStringLiteral("Overwrite ") + Paths::fileName(path) + u'?', u'Q'))
            return;
        // A file that cannot be deleted must not quietly become the "new" catalogue.
        const Status deleted = FileIO::removeFile(path);
        if (!deleted.ok()) {
            inform(deleted.error());
            return;
        }
    }
    takeCatalogueIntoUse(path, m_state.MovieCataloguePath);
}

void CatalogueCommands::openCatalogue()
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

bool CatalogueCommands::takeCatalogueIntoUse(const QString &path, QString previousPath)
{
    m_state.MovieCataloguePath = path;
    const Status prepared = BackupCatalogue(m_state);
    if (!prepared.ok()) {
        inform(prepared.error());
        // A catalogue that could not be created is not taken into use.
        if (!FileIO::exists(path)) {
            m_state.MovieCataloguePath = previousPath;
            m_refreshTree();
            return false;
        }
    }
    m_refreshTree();
    const Status saved = SaveSettings(m_state);
    if (!saved.ok())
        inform(saved.error());
    return true;
}
