#pragma once

class Form_Internet;
class Form_Main;

// Wires Get Data of the main window: its queryImdbRequested() runs MovieGetData, and a
// confirmed title page (or the values another source found) fills its editor.
void connectMovieQuery(Form_Main &mainWindow, Form_Internet &internet);
