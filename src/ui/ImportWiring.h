#pragma once

#include "import/gui/Form_Import.h"

#include <QObject>
#include <QPointer>

class Form_Main;

// Connects Import... (`importRequested`) of the main window to the import window, and rebuilds
// the movie tree after an import, with the report's summary in the status line.
class ImportWiring : public QObject
{
    Q_OBJECT
public:
    explicit ImportWiring(Form_Main &main);

    // Shows the import window, created on first use; one on screen is brought forward.
    Form_Import *showImportWindow();
    Form_Import *importWindow() const { return m_import; }

private:
    Form_Main &m_main;
    QPointer<Form_Import> m_import;
};
