/*
 * Keeps at most one import window, shown again on every request; a finished import rebuilds the
 * movie tree first and then puts its summary in the status line.
 */
#include "ui/ImportWiring.h"

#include "engine/Class_myDB.h"
#include "import/gui/Form_Import.h"
#include "ui/Form_Main.h"

ImportWiring::ImportWiring(Form_Main &main)
    : QObject(&main)
    , m_main(main)
{
    connect(&main, &Form_Main::importRequested, this, [this] { showImportWindow(); });
}

Form_Import *ImportWiring::showImportWindow()
{
    // A destroyed window leaves this guarded pointer null, so the next request builds and connects
    // a new one.
    if (!m_import) {
        m_import = new Form_Import(m_main.state(), m_main.db(), m_main.services(), &m_main);
        connect(m_import, &Form_Import::imported, &m_main, [this](const QString &summary) {
            m_main.RefreshMovieTree();
            m_main.db().DB_Status(summary);
        });
        m_import->resize(m_import->sizeHint().expandedTo(QSize(640, 560)));
    }
    m_import->show();
    m_import->raise();
    m_import->activateWindow();
    return m_import;
}
