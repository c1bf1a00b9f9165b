/*
 * Opens the scan window on request, asks for a folder when it is idle and empty, and carries the
 * outcome of storing back to the main window's tree and status line.
 */
#include "ui/ScanWiring.h"

#include "engine/Class_myDB.h"
#include "scan/gui/Form_Scan.h"
#include "scan/gui/ScanTableModel.h"
#include "ui/Form_Main.h"

ScanWiring::ScanWiring(Form_Main &main)
    : QObject(&main)
    , m_main(main)
{
    connect(&main, &Form_Main::scanRequested, this, [this] {
        Form_Scan *window = showScanWindow();
        // A window with a scan under way or a list to review is only brought forward.
        if (!window->isRunning() && window->model()->rowCount() == 0)
            window->chooseFolder();
    });
}

Form_Scan *ScanWiring::showScanWindow()
{
    if (!m_scan) {
        m_scan = new Form_Scan(m_main.state(), m_main.db(), m_main.services(), &m_main);
        // Closing deletes the window and so clears `m_scan`; the next request then builds and
        // connects a new one.
        m_scan->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_scan, &Form_Scan::stored, &m_main, [this](const QString &summary) {
            m_main.RefreshMovieTree();
            m_main.db().DB_Status(summary);
        });
        m_scan->resize(m_scan->sizeHint().expandedTo(QSize(980, 600)));
    }
    m_scan->show();
    m_scan->raise();
    m_scan->activateWindow();
    return m_scan;
}
