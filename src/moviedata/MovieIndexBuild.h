#pragma once

#include "engine/Result.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The dataset files a movie index is built from, as downloaded.
namespace DatasetNames {
inline constexpr auto TitleBasics = "title.basics.tsv.gz";
inline constexpr auto TitleCrew = "title.crew.tsv.gz";
inline constexpr auto TitlePrincipals = "title.principals.tsv.gz";
inline constexpr auto TitleRatings = "title.ratings.tsv.gz";
inline constexpr auto NameBasics = "name.basics.tsv.gz";
inline constexpr auto TitleAkas = "title.akas.tsv.gz"; // optional
} // namespace DatasetNames

struct IndexBuildReport
{
    qint64 titles = 0;
    qint64 people = 0;
    qint64 castRows = 0;
    qint64 skippedLines = 0;
    QStringList warnings; // the first skipped lines, each naming its file and line
};

struct IndexBuildControl
{
    // Called now and then with the share done (0 to 1) and the file being read.
    std::function<void(double done, const QString &file)> progress;
    // Set from any thread to stop the build; the previous index then stays as it was.
    const std::atomic<bool> *cancel = nullptr;
    // While another build writes the same index: wait for it (calling `waiting` once, and
    // still stopping on cancel), or stop at once with a message saying so.
    bool waitForOtherBuild = false;
    std::function<void()> waiting;
};

// Builds the movie index `indexPath` from the dataset files in `folder`. The index is written
// to a temporary file of its own beside it and renamed into place only when complete, so a
// failed or cancelled build keeps the previous index; one build at a time writes an index (a
// lock on MovieIndexLockPath). Lines with the wrong number of columns, longer than any real
// line or with an id beyond any real range are skipped and counted; a missing file, a wrong
// header or a corrupt file stops the build with a message naming the file and the line, and
// so does a failure of the build itself (out of memory), never ending the program.
Result<IndexBuildReport> BuildMovieIndex(
    const QString &folder, const QString &indexPath, const IndexBuildControl &control = {});

// The file whose lock a build of `indexPath` holds.
QString MovieIndexLockPath(const QString &indexPath);

// The index file's default place, shared by the program and reeldex-tool:
// movie_index.sqlite in the user's data folder (~/.local/share/Reeldex).
QString DefaultMovieIndexPath();
