#pragma once

#include "engine/Result.h"
#include "scan/FilmMatcher.h"
#include "scan/TechnicalData.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class MovieIndex;

// One file of a copy.
struct ScannedFile
{
    QByteArray path; // the path in the file system's own bytes (any encoding)
    QString displayPath; // the path for people: UTF-8 read, bytes that are not shown as U+FFFD
    qint64 size = 0;

    // The file's name as its bytes, and as text for showing.
    QByteArray nameBytes() const;
    QString name() const;
};

// One copy of a film found by a scan: a file, or the parts of one film beside each other.
struct ScannedCopy
{
    QList<ScannedFile> files; // the parts in order; the first names the copy
    QString title; // the title recognised from the names (file, and folder when it names the film)
    int year = 0; // the year recognised from the names; 0 for none
    QString imdbId; // an IMDb id found in the name or in an .nfo beside the file
    bool episode = false; // the name marks an episode: no film is offered
    QList<FilmCandidate> candidates; // best first
    int chosen = -1; // index into candidates; -1 when no film is chosen
    std::optional<TechnicalData> technical; // absent when not read or unreadable
    QString error; // why the file's data could not be read ("heat.mkv: truncated ..."), or empty
    // The title to store; empty means the chosen film's title, or the recognised title
    // without one. The review window sets it when the user edits the title.
    QString storeTitle;

    int totalCd() const { return int(files.size()); }
    const FilmCandidate *chosenFilm() const
    {
        return chosen >= 0 && chosen < candidates.size() ? &candidates[chosen] : nullptr;
    }
    // The title a store gives the record.
    QString recordTitle() const;
    // Ticked for storing unless the film is only a low-confidence guess or none was found.
    bool tickedByDefault() const;
};

// A file or folder the scan could not use, with the reason ("symbolic link loop",
// "permission denied", "not a regular file").
struct ScanProblem
{
    QString path;
    QString reason;
};

struct ScanOptions
{
    MovieIndex *index = nullptr; // the local movie index; null scans without one
    bool readTechnical = true; // read each file's technical data with libmediainfo
    // The catalogue whose file names are known already: copies named so are listed in
    // `known` and not offered again. Empty: none.
    QString cataloguePath;
};

// How far a scan is: `done` of `total` copies recognised (`total` is 0 while the folders are
// being walked; `done` then counts the files found). Return false to stop the scan.
struct ScanProgress
{
    qsizetype done = 0;
    qsizetype total = 0;
    QString current; // the folder or file at hand
};
using ScanProgressCallback = std::function<bool(const ScanProgress &)>;

struct ScanResult
{
    QList<ScannedCopy> copies; // the copies offered, in path order
    QList<ScannedCopy> known; // copies whose file name the catalogue holds already
    QList<ScanProblem> problems; // files and folders that could not be read, each with why
    qsizetype skippedFiles = 0; // samples, extras, hidden files left out
    bool cancelled = false; // the callback stopped the scan; the lists hold what was done
};

// Walks `folder` for video files (by extension, any case), leaving out hidden files and
// folders, samples and extras; reads each copy's name (and its folder's when that names the
// film), matches it against the index and reads its technical data. Symbolic links are
// followed, each folder at most once; FIFOs, devices and unreadable folders are listed as
// problems. Fails only when `folder` itself cannot be read.
Result<ScanResult> ScanFolder(
    const QString &folder, const ScanOptions &options, const ScanProgressCallback &progress = {});

// The copy's file names as a catalogue holds them in its DivX file name, read from the
// catalogue file in its own bytes.
QSet<QByteArray> KnownFileNames(const QString &cataloguePath);
