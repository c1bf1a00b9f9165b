#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// The program's own remembered choices, kept apart from Reeldex.cfg (whose content other
// programs may rely on): the main window's geometry and the split between its movie tree and
// editor, the movie tree's order, the last export destination. One INI file in the user's
// configuration folder, ~/.config/Reeldex/Reeldex.ini; tests move it with
// QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ...).
//
// Earlier versions kept the export destination in a second file beside it, Reeldex.conf. The
// first Preferences opened while that file exists moves its values over (a value the INI file
// already holds wins) and removes it, so nothing the user chose is lost.
class Preferences
{
public:
    Preferences();

    // The file the preferences are kept in.
    QString fileName() const;
    // The file earlier versions kept the export destination in.
    static QString formerFileName();

    QByteArray mainWindowGeometry() const;
    void setMainWindowGeometry(const QByteArray &geometry);
    QByteArray mainWindowSplitter() const;
    void setMainWindowSplitter(const QByteArray &state);
    // The movie tree's order by its name (see TreeOrder); empty when none was chosen.
    QString treeOrder() const;
    void setTreeOrder(const QString &name);
    QString exportDestination() const;
    void setExportDestination(const QString &path);

private:
    void takeOverFormerFile();

    QSettings m_settings;
};
