#pragma once

#include "platform/Services.h"

#include <QWidget>

class ListChoice;
class QLineEdit;
class QListWidget;
class QPushButton;
struct AppState;

// The cast of the movie in the editor: the list `List_Cast`, edited one item at a time through
// the actor and character boxes and the button that adds a row or replaces the chosen one
// (its caption follows the program-wide CastModifyMode), with Remove and the link to the
// selected person's filmography beside the list.
class CastList : public QWidget
{
    Q_OBJECT
public:
    CastList(AppState &state, const Services &services, QWidget *parent);

    QStringList items() const;
    // Empties both boxes, leaves modify mode and shows `items` (an empty list clears it).
    void setItems(const QStringList &items);
    // Empties the boxes and the list; the modify mode is left as it is.
    void clearAll();
    void setModifyMode(bool on);

    // The actor box, for the caption label beside the cast.
    QLineEdit *actorBox() const { return m_actor; }
    // The list, which takes the room the editor gives the cast.
    QListWidget *list() const { return m_cast; }

signals:
    // A row was added, replaced or removed.
    void modified();
    // Filmography of the selected person.
    void filmographyRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void castAdd();
    void castRemove();
    void castRowChosen();

    AppState &m_state;
    Services m_services;
    QLineEdit *m_actor = nullptr;
    QLineEdit *m_character = nullptr;
    QPushButton *m_castAdd = nullptr;
    QListWidget *m_cast = nullptr;
    ListChoice *m_castChoice = nullptr;
};
