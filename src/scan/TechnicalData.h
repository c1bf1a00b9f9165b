#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a video file's own data says of the copy, in the words the DivX details use.
struct TechnicalData
{
    double seconds = 0; // running time, every part added
    int length = 0; // minutes, rounded; 0 when unknown
    QString quality; // "1080p H.264", "576p XviD", "2160p HEVC"
    int bitrate = 0; // overall kbit/s; 0 when unknown
    QString audio; // "AC-3 5.1 eng, AAC 2.0 fra"
    QString aspectRatio; // "16:9", "2.39:1"
    qint64 size = 0; // bytes, every part added
};

// Reads the technical data of one file with libmediainfo. Only the parts of the file the
// reader asks for are read (its head and, for most containers, its tail), never the whole
// file. `path` is the file's name in the file system's own bytes. An error names the file and
// the reason (missing, no permission, not a regular file, not a video, truncated).
Result<TechnicalData> ReadTechnicalData(const QByteArray &path);
Result<TechnicalData> ReadTechnicalData(const QString &path);

// The data of a film in several files: running times, sizes added; the first part's quality,
// audio and aspect ratio; the bitrate of all parts together.
TechnicalData CombineParts(const QList<TechnicalData> &parts);

// The bytes the last ReadTechnicalData of this thread read from its file (for the tests that
// check it never reads a whole file).
qint64 LastTechnicalReadBytes();
