/*
 * Joins the main window and the web query window in both directions: a request goes out through
 * MovieGetData, and the values that were read come back into the editor.
 */
#include "ui/QueryWiring.h"

#include "ui/Form_Main.h"
#include "web/gui/Form_Internet.h"
#include "web/gui/QueryCommands.h"

#include <QPointer>

void connectMovieQuery(Form_Main &mainWindow, Form_Internet &internet)
{
    Form_Main *window = &mainWindow;
    QPointer<Form_Internet> query = &internet;
    trackTitleTyping(mainWindow);
    QObject::connect(window, &Form_Main::queryImdbRequested, window, [window, query] {
        if (query && window->services().messages)
            MovieGetData(*window, *window->services().messages, *query);
    });
    // The main window is the receiver, so its destruction ends the connection before the captured
    // raw pointer could dangle.
    QObject::connect(
        query, &Form_Internet::titlePageRead, window, [window](const TitlePageValues &values) {
            FillMovieEditor(*window, window->state(), values);
        });
    QObject::connect(
        query, &Form_Internet::movieDataRead, window, [window](const MovieDataValues &values) {
            FillMovieData(*window, window->state(), values);
        });
}
