#pragma once

#include <QObject>
#include <QPointer>

class Form_Filmography;
class Form_Main;

// The filmography window as the main window uses it: created on first use (its window load
// runs then), reused while it is only hidden, created anew after it was closed, and dropped
// without its close handling when the program ends. Also carries the two links from the movie
// editor to people: the director and the selected cast member.
class PeopleLinks : public QObject
{
    Q_OBJECT
public:
    explicit PeopleLinks(Form_Main &main);

    // The window, created and loaded when it does not exist.
    Form_Filmography &window();
    Form_Filmography *existingWindow() const { return m_window; }

    void directorLink();
    void castMemberLink();

signals:
    // A new filmography window was created; other subsystems connect its commands here.
    void windowCreated(Form_Filmography *window);

private:
    void showWindow();
    bool clearForLink();
    void showNamedPerson(const QString &typedName, const QString &filmEntry);
    QString filmEntryFromEditor(bool withCharacter, const QString &character) const;

    Form_Main &m_main;
    QPointer<Form_Filmography> m_window;
};
