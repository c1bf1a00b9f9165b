#include "ui/ExportWiring.h"

#include "catalogue/MovieRecord.h"
#include "divx/gui/Form_DivX.h"
#include "export/gui/Form_Export.h"
#include "shell/AppState.h"
#include "ui/Form_Main.h"

ExportWiring::ExportWiring(Form_Main &main)
    : QObject(&main)
    , m_main(main)
{
    connect(&main, &Form_Main::exportRequested, this, [this] { showExportWindow(); });
    connect(&main, &Form_Main::programEnding, this, [this] {
        if (m_export)
            m_export->abandon();
    });
    if (Form_DivX *divx = main.divxWindow())
        connect(divx, &Form_DivX::microDvdRequested, this, [this] { generateMicroDvd(); });
}

Form_Export *ExportWiring::showExportWindow()
{
    if (!m_export) {
        // A child of the main window, so it closes with it; it stays a window of its own.
        QPointer<Form_Main> main(&m_main);
        m_export = new Form_Export(
            m_main.state(), m_main.services(),
            [main] {
                // The entries are those of the catalogue as it is now on disk.
                if (!main)
                    return QStringList();
                main->refreshTreeIfCatalogueChanged();
                return main->movieTreeTexts();
            },
            &m_main);
    }
    m_export->show();
    m_export->raise();
    m_export->activateWindow();
    return m_export;
}

MicroDvdResult ExportWiring::generateMicroDvd()
{
    Form_DivX *divx = m_main.divxWindow();
    const Services &services = m_main.services();
    if (!divx || !services.random)
        return { QStringLiteral("The DivX window is not available."), {} };
    const MicroDvdInput input { m_main.editorTexts()[MovieField::Movie],
        divx->fieldText(MovieField::FileName), divx->fieldText(MovieField::TotalCd) };
    MicroDvdResult result = WriteMicroDvdIniFiles(m_main.state(), input, *services.random);
    if (!result.ok()) {
        if (services.messages)
            services.messages->ShowMessage(result.message, u'I');
        return result;
    }
    // The window stays open and says where the files went.
    divx->showWritten(m_main.state().MicroDVDIniDir, result.written);
    return result;
}
