#pragma once

#include "divx/MicroDvdIni.h"

#include <QObject>
#include <QPointer>

#include "export/gui/Form_Export.h"
class Form_Main;

// Connects the export and MicroDVD commands of the main window and the DivX window:
// Export Data (`exportRequested`) shows the export window over the movie tree's entries, and
// `Img_MicroDVD`/`Txt_MicroDVD` (`microDvdRequested`) writes the MicroDVD ini files for the
// movie in the editor. Made once, after the main window; it lives as the main window's child.
class ExportWiring : public QObject
{
    Q_OBJECT
public:
    explicit ExportWiring(Form_Main &main);

    // Shows the export window, created on first use and after it was closed; a window on
    // screen already is only brought forward.
    Form_Export *showExportWindow();
    Form_Export *exportWindow() const { return m_export; }

    // Writes the ini files from the editor's title and the DivX window's fields. A refusal or
    // a failed write is shown as an information; success is told in the DivX window's status
    // line (the folder and the files written). The window stays open either way.
    MicroDvdResult generateMicroDvd();

private:
    Form_Main &m_main;
    QPointer<Form_Export> m_export;
};
