#pragma once

#include "engine/FileCopy.h"
#include "engine/Result.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>

struct AppState;

// Keys of the support icons of the movie tree, in the order of the image list.
const QStringList &supportImageKeyList();

// Asked before a backup is replaced by a catalogue that lost most of its records (the
// question text names both files); true replaces the backup.
using BackupQuestion = std::function<bool(const QString &question)>;

// The backup of a catalogue: its whole name followed by ".bak" ("Films.db" -> "Films.db.bak"),
// so it is never another catalogue of the same base name ("Films.bak" beside "Films.db").
QString backupPath(const QString &catalogue);

// Prepares both catalogue files when a movie catalogue is taken into use: resets the filters,
// backs up each existing file (to backupPath() beside it) or creates it empty, and sets
// SupportImageKeys. An empty or unreadable catalogue never replaces a non-empty backup, and
// one holding fewer than half the records of its backup replaces it only when `ask` says so
// (without `ask`, never). Returns the first failure; the other steps are still done.
Status BackupCatalogue(AppState &state, const BackupQuestion &ask = {});

// The question asked before a backup with `backupRecords` records is replaced by a catalogue
// with `records`.
QString shrunkCatalogueQuestion(
    const QString &catalogue, qsizetype records, const QString &backup, qsizetype backupRecords);

// The same in two steps, so the copying may run on another thread while the window fills.
// Making it does the quick part at once: the state, the missing catalogues created, and each
// catalogue to back up opened, so its backup holds what it holds now whatever is changed
// afterwards. run() makes the copies (once) and returns the first failure.
class CatalogueBackup
{
public:
    explicit CatalogueBackup(AppState &state, const BackupQuestion &ask = {});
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
    static Part prepare(const QString &path, const BackupQuestion &ask);

    std::array<Part, 2> m_parts; // the movies, then the people
};
