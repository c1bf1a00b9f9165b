#pragma once

#include "moviedata/MovieData.h"
#include "web/NamePage.h"
#include "web/TitlePage.h"

#include <QString>

#include <functional>

struct AppState;
class Form_Internet;
class MessageService;
class QObject;
class QWidget;

// The Get Data command of the movie editor, run on the window that holds the editor's
// controls (found by object name): starts a title query for the title the user typed last,
// the Original Title, or the Movie Title when the Original Title is empty or the Movie Title
// was typed after it last changed; that Movie Title fills the Original Title box once entries
// are listed. Shows "Movie not found!" when the site lists nothing (not when the page did not
// arrive: that has been reported). While another query or Confirm is under way, brings the
// query window forward instead.
void MovieGetData(QWidget &editor, MessageService &messages, Form_Internet &internet);

// Starts watching the editor's title boxes for MovieGetData (done by connectMovieQuery, and
// by the first MovieGetData otherwise).
void trackTitleTyping(QWidget &editor);

// Writes the values of a confirmed title page into the editor's controls, each one like typed
// text (empty values too), and marks the movie as modified and unsaved.
void FillMovieEditor(QWidget &editor, AppState &state, const TitlePageValues &values);

// Writes the values another source found (the local index, a saved page) into the editor's
// controls; a control the source has no value for keeps what it holds. Marks the movie as
// modified and unsaved.
void FillMovieData(QWidget &editor, AppState &state, const MovieDataValues &values);

// The Get Data command of the filmography window for the name typed in Text_Name: shows
// "Insert the Name!" when it is blank, otherwise starts a name query and shows "Name not
// found!" when the site lists nothing (brings the query window forward while another query
// is under way). Returns true when entries are listed; the values of the entry
// the user confirms then reach the function given to connectNameQuery.
// The entries are listed for `requester` (the filmography window): once it is closed,
// Confirm fetches nothing.
bool NameGetData(const QString &name, MessageService &messages, Form_Internet &internet,
    QWidget *requester = nullptr);

// Calls `fill` with the values of every name page confirmed in `internet`, for as long as
// `context` lives. The film entries are each listed once, in page order.
void connectNameQuery(
    Form_Internet &internet, QObject *context, std::function<void(const NamePageValues &)> fill);

// Calls `fill` with the values of every person another source gives (the local index, a
// saved page), for as long as `context` lives.
void connectPersonData(
    Form_Internet &internet, QObject *context, std::function<void(const PersonDataValues &)> fill);
