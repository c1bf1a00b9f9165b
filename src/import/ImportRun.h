#pragma once

#include "engine/Class_myDB.h"
#include "engine/Result.h"
#include "import/CsvReader.h"
#include "import/ImportedMovie.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

enum class ImportFormat { Tellico, Gcstar, Amc, Csv };

// "tellico", "gcstar", "amc", "csv".
std::optional<ImportFormat> importFormatNamed(const QString &name);
QString importFormatName(ImportFormat format);
// The format of a file by its name (.tc, .gcs, .csv, .tsv) and, failing that, by its start.
ImportFormat DetectImportFormat(const QString &path);

// Reads a whole file of the given format into movie records.
Result<ImportData> ReadCollection(const QString &path, ImportFormat format,
    const CsvOptions &csv = {}, CsvLayout *layout = nullptr);

// What happens to a movie whose support and title the catalogue already holds.
enum class DuplicateChoice { Skip, Replace };

struct ImportSkip
{
    QString place; // where the movie stands in the file
    QString title;
    QString reason;
};

struct ImportReport
{
    qsizetype imported = 0; // added as new records
    qsizetype replaced = 0; // took the place of a record with the same support and title
    QList<ImportSkip> skipped;
    QMap<QString, qsizetype> dropped; // values without a field, by the file's name for them
};

// Stores the movies in one rewrite of the catalogue through the engine (or, with `dryRun`,
// only works out what would happen). A movie without a title or a support is skipped; so is
// one whose support and title an earlier movie of the file has, and, with Skip, one the
// catalogue holds already. `progress` gets the share done, from 0 to 1. Movies holding
// characters a Windows-1252 catalogue cannot hold are refused as the engine refuses them (an
// unstorable status), unless `conversion` asks for the catalogue to become UTF-8.
Result<ImportReport> StoreImport(Class_myDB &db, const QString &cataloguePath,
    const ImportData &data, DuplicateChoice choice, bool dryRun = false,
    const std::function<void(double)> &progress = {},
    Class_myDB::Conversion conversion = Class_myDB::Conversion::Refuse);

// " Imported 3 movies, replaced 1, skipped 2" (the status line).
QString ImportSummary(const ImportReport &report);
// One line per skipped movie ("line 4: Alien: already in the catalogue") and one for the
// dropped values ("Not imported (no field): comments 2, rating 3").
QStringList ImportDetails(const ImportReport &report);
