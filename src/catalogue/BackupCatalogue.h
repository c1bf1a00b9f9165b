#pragma once

#include "engine/FileIO.h"
#include "engine/Result.h"

#include <QStringList>

#include <array>
#include <memory>

struct AppState;

// Keys of the support icons of the movie tree, in the order of the image list.
const QStringList &supportImageKeyList();

// Prepares both catalogue files when a movie catalogue is taken into use: resets the filters,
// backs up each existing file (Films.db -> Films.bak beside it) or creates it empty, and sets
// SupportImageKeys. An empty or unreadable catalogue never replaces a non-empty backup.
// Returns the first failure; the other steps are still done.
Status BackupCatalogue(AppState &state);

// The same in two steps, so the copying may run on another thread while the window fills.
// Making it does the quick part at once: the state, the missing catalogues created, and each
// catalogue to back up opened, so its backup holds what it holds now whatever is changed
// afterwards. run() makes the copies (once) and returns the first failure.
class CatalogueBackup
{
public:
    explicit CatalogueBackup(AppState &state);
    ~CatalogueBackup();
    CatalogueBackup(const CatalogueBackup &) = delete;
    CatalogueBackup &operator=(const CatalogueBackup &) = delete;

    Status run();

private:
    struct Part
    {
        Status prepared; // the outcome when nothing is left to copy
        std::unique_ptr<FileIO::SourceFile> source; // the catalogue to copy, if any
        QString backup;
    };
    static Part prepare(const QString &path);

    std::array<Part, 2> m_parts; // the movies, then the people
};
