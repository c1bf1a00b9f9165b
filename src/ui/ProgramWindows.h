#pragma once

#include "platform/Services.h"

#include <memory>

class Class_myDB;
class ExportWiring;
class ImportWiring;
class ScanWiring;
class Form_Internet;
class Form_Main;
class PeopleLinks;
class PictureWindows;
class QString;
struct AppState;

// The whole program's windows: the main window and every window and command joined to it
// (web query, people, pictures, export and MicroDVD). main.cpp builds one with the real
// services; tests build one with scripted services in a temporary program folder.
class ProgramWindows
{
public:
    ProgramWindows(AppState &state, Class_myDB &db, Services services, const QString &siteBase);
    ~ProgramWindows();

    Form_Main &main() const { return *m_main; }
    Form_Internet &internet() const { return *m_internet; }
    PeopleLinks &people() const { return *m_people; }
    PictureWindows &pictures() const { return *m_pictures; }
    ExportWiring &exports() const { return *m_exports; }
    ImportWiring &imports() const { return *m_imports; }
    ScanWiring &scans() const { return *m_scans; }

private:
    std::unique_ptr<Form_Main> m_main;
    Form_Internet *m_internet = nullptr; // children of the main window
    PeopleLinks *m_people = nullptr;
    ExportWiring *m_exports = nullptr;
    ImportWiring *m_imports = nullptr;
    ScanWiring *m_scans = nullptr;
    std::unique_ptr<PictureWindows> m_pictures;
};

// Ends the program's event loop once the main window has closed (after its questions; the
// close cannot be refused by any other window). main.cpp uses it.
void endProgramWhenMainWindowCloses(ProgramWindows &windows);
