#pragma once

#include "engine/Result.h"
#include "export/ExportFormats.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The entries in ascending order of their character codes (case-sensitive: "DVD" before
// "DivX", "Zorro" before "alien", a text before any longer text that begins with it; a
// character from U+10000 on after every character below it).
QStringList SortRecords(const QStringList &entries);

// The progress shown before record `index` (from 0) of `count`: index * 100 / count rounded to
// two decimals, kept within 1 and 100.
double ExportProgressValue(qsizetype index, qsizetype count);

// The closing status: " Data exported (N record)".
QString ExportDoneStatus(qsizetype count);

inline constexpr auto SortingStatus = " Please wait... sorting data...";
inline constexpr auto ExportingStatus = " Exporting data...";

struct ExportRequest
{
    QStringList entries; // movie tree entry texts ("DVD  Alien"), in tree order
    ExportKind kind = ExportKind::PlainText;
    QString fontChoice = QStringLiteral("Font Size 3"); // the HTML font size choice
    QString cataloguePath;
    // Files the export must never replace besides the catalogue it reads (the people
    // catalogue, the settings file): compared as files, however their paths are written.
    QStringList protectedFiles;
};

struct ExportCallbacks
{
    std::function<void(const QString &)> status;
    // Called before each record with its progress value, and with 100 once the last record is
    // written; the window lets events run here.
    std::function<void(double)> progress;
};

struct ExportCounts
{
    qsizetype listed = 0; // entries exported (counted also when not found)
    qsizetype found = 0; // records written
};

struct ExportOutput : ExportCounts
{
    QByteArray bytes; // the whole file, in the catalogue's encoding, CR LF after every line
};

// Sorts the entries, reads the catalogue once and writes the export to `path`: the header,
// the record of each entry found (the first record with the entry's support and title) and
// the footer. Entries whose record is not found are left out. The file is written as it is
// made into a temporary file beside `path` that then takes its place, so a failure leaves an
// existing file as it was; a file without write permission is refused, and so is the
// catalogue itself or a protected file. An unreadable catalogue fails before anything is
// written.
Result<ExportCounts> ExportToFile(
    const ExportRequest &request, const QString &path, const ExportCallbacks &callbacks = {});

// The same export, made in memory.
Result<ExportOutput> RunExport(const ExportRequest &request, const ExportCallbacks &callbacks = {});
