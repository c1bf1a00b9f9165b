#pragma once

#include "engine/Result.h"
#include "export/ExportFormats.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

// The entries in ascending order of their character codes (case-sensitive: "DVD" before
// "DivX", "Zorro" before "alien", a text before any longer text that begins with it).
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
};

struct ExportCallbacks
{
    std::function<void(const QString &)> status;
    // Called before each record with its progress value; the window lets events run here.
    std::function<void(double)> progress;
};

struct ExportOutput
{
    QByteArray bytes; // the whole file, Windows-1252, CR LF after every line
    qsizetype listed = 0; // entries exported (counted also when not found)
    qsizetype found = 0; // records written
};

// Sorts the entries, reads the catalogue once and builds the export: the header, the record
// of each entry found (the first record with the entry's support and title) and the footer.
// Entries whose record is not found are left out. Fails only when the catalogue cannot be read.
Result<ExportOutput> RunExport(const ExportRequest &request, const ExportCallbacks &callbacks = {});

// Puts the export at `path` through a temporary file beside it, so a failure leaves an
// existing file as it was. A file that has no write permission is refused.
Status WriteExportFile(const QString &path, QByteArrayView bytes);
