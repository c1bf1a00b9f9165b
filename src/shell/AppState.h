#pragma once

#include <QString>
#include <QStringList>

class Class_myDB;

// The program-wide values shared by the windows: one object for the whole run, passed by
// reference to whoever needs it, so a test can build a fresh program in a temporary folder.
struct AppState
{
    // The folder that holds the settings file, the people catalogue and the placeholders.
    QString programFolder;

    // Settings (Reeldex.cfg). Folder values end in the path separator once read.
    QString DVDCoversDir;
    QString VHSCoversDir;
    QString DivXCoversDir;
    // Blu-ray and 4K UHD covers: empty means the DVD covers folder (settings files written
    // before these media were added have no such line).
    QString BluRayCoversDir;
    QString UhdCoversDir;
    QString ActorPicturesDir;
    QString MoviePicturesDir;
    QString MicroDVDIniDir;
    QString PictureProgram;
    bool UseInternalViewer = false;
    int WebTimeout = 60;
    QString PrimaryCDDrive;
    QString SecondaryCDDrive;
    QString MovieCataloguePath;
    QString CastCataloguePath;
    // Address of the movie site the query window reads, ending in "/".
    QString MovieSite = QStringLiteral(REELDEX_IMDB_BASE);
    // Where Get Data looks: "INDEX" for the local movie index, anything else for the site.
    QString MovieDataSource;
    // The local movie index file; empty when the program has none.
    QString MovieIndexPath;

    // Message window.
    QString MessageAnswer;

    // Movie editor.
    bool MovieModified = false;
    bool MovieKeyChanged = false;
    bool CastModifyMode = false;

    // Filters of the movie tree and of the people name list.
    QString MovieFilterText;
    int MovieFilterField = 0;
    QString NameFilterText;
    QString NameFilterField = QStringLiteral("0");

    // Keys of the support icons, each followed by "|".
    QString SupportImageKeys;

    // Filmography window.
    QStringList PersonFilms;
    bool PersonModified = false;
    bool PersonNameChanged = false;
    bool FilmModifyMode = false;
};

// Program version shown in the main window caption.
namespace Version {
inline constexpr int Major = REELDEX_VERSION_MAJOR;
inline constexpr int Minor = REELDEX_VERSION_MINOR;
inline constexpr int Revision = REELDEX_VERSION_REVISION;
QString caption(); // "Reeldex v1.28 (build 71)"
} // namespace Version
