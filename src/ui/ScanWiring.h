#pragma once

#include "scan/gui/Form_Scan.h"

#include <QObject>
#include <QPointer>

class Form_Main;
class Form_Scan;

// Joins the scan window to the main window: "Scan folder..." opens it and asks for a folder,
// and stored copies rebuild the movie tree and show the summary in the status line.
class ScanWiring : public QObject
{
    Q_OBJECT
public:
    explicit ScanWiring(Form_Main &main);

    // Shows the scan window (created the first time).
    Form_Scan *showScanWindow();
    Form_Scan *scanWindow() const { return m_scan; }

private:
    Form_Main &m_main;
    QPointer<Form_Scan> m_scan;
};
