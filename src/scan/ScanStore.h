#pragma once

#include "engine/Class_myDB.h"
#include "engine/Result.h"
#include "import/ImportRun.h"
#include "scan/FolderScan.h"

#include <functional>

class MovieIndex;

struct ScanStoreOptions
{
    QString support = QStringLiteral("DivX"); // the support of every stored copy
    DuplicateChoice duplicates = DuplicateChoice::Skip; // a title stored on that support already
    MovieIndex *index = nullptr; // fills the chosen film's data as Confirm does; may be null
    Class_myDB::Conversion conversion = Class_myDB::Conversion::Refuse;
};

// Called with the share done (0 to 1); return false to cancel. A cancel stops the store
// before the catalogue is written, which then stays as it was.
using ScanStoreProgress = std::function<bool(double)>;

struct ScanStoreReport
{
    ImportReport report; // stored, replaced, and each copy skipped with why
    bool cancelled = false;
};

// The record of one copy: the support, the title, the chosen film's data from the index
// (original title, year, length, genre, directors, rating, cast), then the file's own data
// (length, quality, aspect ratio, file name, number of CDs, bitrate, audio). The record is
// UTF-8, except that a file name whose bytes are not UTF-8 keeps its bytes for `encoding`.
Result<QByteArray> ScannedCopyRecord(const ScannedCopy &copy, const ScanStoreOptions &options,
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Utf8);

// Stores the copies in one rewrite of the catalogue through the engine. A copy whose support
// and title the catalogue holds follows `options.duplicates`, as an import does.
Result<ScanStoreReport> StoreScannedCopies(Class_myDB &db, const QString &cataloguePath,
    const QList<ScannedCopy> &copies, const ScanStoreOptions &options,
    const ScanStoreProgress &progress = {});
