#pragma once

#include <QString>
#include <QStringView>

// What the name of a video file (or of its folder) tells about the film it holds.
struct ReleaseName
{
    QString title; // the words of the title, dots and underscores read as spaces
    int year = 0; // 0 when the name holds none
    QString imdbId; // "tt0133093" when the name holds an IMDb id, else empty
    bool episode = false; // the name marks an episode of a series ("S01E02", "1x02")
};

// Reads a file or folder name (with or without its extension): the title, the year (the last
// four digits from 1888 to next year standing alone in the name, unless they start it and
// nothing else is left for the title), an IMDb id; resolutions, sources, codecs, audio,
// editions, languages after the title, the release group after a final "-" and text in
// [..] and {..} are dropped.
ReleaseName ParseReleaseName(QStringView name);

// The first IMDb title id ("tt" and 7 or 8 digits) standing alone in `text`, or empty.
QString FindImdbId(QStringView text);

// The part of a film that a file name marks ("CD1", "cd 2", "part1", "pt2", "disc 1",
// "Disk2", a final "-a" or "-b"), and the name without that mark; number 0 when it marks none.
struct PartMark
{
    int number = 0;
    QString rest; // the name without the mark and its extension, used to pair the parts
    bool letter = false; // marked "-a", "-b": a part only when a sibling has the next letter
};
PartMark FindPartMark(QStringView fileName);

// True for a file name of a sample ("sample.mkv", "heat-sample.mkv") or an extra
// ("heat-trailer.mkv", "heat-featurette.mkv"), and for folder names that hold only those
// ("Sample", "Extras", "Featurettes", "Behind The Scenes", "Deleted Scenes", ...).
bool IsSampleName(QStringView fileName);
bool IsExtraName(QStringView fileName);
bool IsSampleFolder(QStringView folderName);
bool IsExtrasFolder(QStringView folderName);

// True when `fileName` ends with one of the video extensions the scan looks for, any case.
bool HasVideoExtension(QStringView fileName);
