#include "catalogue/gui/CatalogueCommands.h"

#include "catalogue/BackupCatalogue.h"
#include "engine/Class_myDB.h"
#include "engine/FileReplacement.h"
#include "engine/PathChecks.h"
#include "engine/Paths.h"
#include "shell/AppState.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString CatalogueFilter = QStringLiteral("Catalogues (*.db);;All files (*)");

// The catalogue path for a name chosen in the save dialog: ".db" is appended unless the name
// already ends in exactly ".db" (case matters, so "FILMS.DB" becomes "FILMS.DB.db").
QString withCatalogueExtension(const QString &path)
{
    return path.endsWith(QStringLiteral(".db")) ? path : path + QStringLiteral(".db");
}

// Whether two paths name one file: the same file on disk, or, for a file not there yet, the
// same absolute path.
bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (FileIO::sameFile(a, b))
        return true;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath())
        == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

CatalogueCommands::CatalogueCommands(AppState &state, const Services &services,
    std::function<void()> refreshTree, std::function<bool()> releaseEditor, QObject *parent)
    : QObject(parent)
    , m_state(state)
    , m_services(services)
    , m_refreshTree(std::move(refreshTree))
    , m_releaseEditor(std::move(releaseEditor))
{
}

QString CatalogueCommands::ownFileRefusal(const AppState &state, const QString &path)
{
    const QString people = state.CastCataloguePath;
    const QString movies = state.MovieCataloguePath;
    const std::pair<QString, QString> own[] = {
        { people, QStringLiteral("the people catalogue") },
        { settingsPath(state), QStringLiteral("the settings file") },
        { backupPath(movies), QStringLiteral("the backup of ") + movies },
        { Class_myDB::temporaryPath(movies), QStringLiteral("the temporary file of ") + movies },
        { backupPath(people), QStringLiteral("the backup of ") + people },
        { Class_myDB::temporaryPath(people), QStringLiteral("the temporary file of ") + people },
    };
    for (const auto &[file, what] : own) {
        if (samePath(path, file))
            return FileIO::describeError(QStringLiteral("Cannot use"), path,
                QStringLiteral("It is ") + what
                    + QStringLiteral(", which cannot be a movie catalogue."));
    }
    return {};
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
    if (const QString refusal = ownFileRefusal(m_state, path); !refusal.isEmpty()) {
        inform(refusal);
        return;
    }
    const bool replaces = FileIO::exists(path);
    if (replaces
        && !m_services.messages->ShowMessage(
            QStringLiteral("Overwrite ") + Paths::fileName(path) + u'?', u'Q'))
        return;
    // The movie in the editor belongs to the catalogue in use: it is offered for saving there
    // first, and the editor is emptied.
    if (m_releaseEditor && !m_releaseEditor())
        return;
    if (replaces) {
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
    if (const QString refusal = ownFileRefusal(m_state, chosen); !refusal.isEmpty()) {
        inform(refusal);
        return;
    }
    if (m_releaseEditor && !m_releaseEditor())
        return;
    takeCatalogueIntoUse(chosen, m_state.MovieCataloguePath);
}

bool CatalogueCommands::takeCatalogueIntoUse(const QString &path, QString previousPath)
{
    m_state.MovieCataloguePath = path;
    // The start-up rule: a catalogue that lost most of its records replaces its backup only
    // when the user says so.
    const Status prepared = BackupCatalogue(m_state, [this](const QString &question) {
        return m_services.messages && m_services.messages->ShowMessage(question, u'Q');
    });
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
