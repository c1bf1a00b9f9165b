#pragma once

#include "engine/Class_myDB.h"
#include "engine/Result.h"
#include "import/CsvReader.h"
#include "import/ImportSource.h"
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

// Reads a whole file of the given format into movie records. A folder, a device or a pipe is
// refused; `control` may stop the read (the result is then a failure saying so).
Result<ImportData> ReadCollection(const QString &path, ImportFormat format,
    const CsvOptions &csv = {}, CsvLayout *layout = nullptr, const ImportControl &control = {});

// Reads a collection of any format this program reads: the format's own reader, a CSV file
// from a zip export, and a refusal ("FILE is not a collection this program reads") for a file
// that is none of them (empty, binary, an Ant Movie Catalog .amc database).
Result<ImportData> ReadAnyCollection(const QString &path, ImportFormat format,
    const CsvOptions &csv = {}, CsvLayout *layout = nullptr, const ImportControl &control = {});

// What happens to a movie whose support and title the catalogue (or an earlier movie of the
// file) already holds: skipped, replacing it, or, when their years differ, stored beside it
// as "Title (Year)" (a remake); one of the same year is skipped.
enum class DuplicateChoice { Skip, Replace, KeepBoth };

// Gives `support` to every movie that has none (cleaned as a typed value is).
void GiveSupport(ImportData &data, const QString &support);
// True when some movie of the file has a support of its own.
bool AnyMovieHasSupport(const ImportData &data);

class MovieIndex;
// Completes each movie from the movie index: found by its IMDb id when the file gives one,
// else by its exact title and year (only when a single title matches). Only empty fields are
// filled: original title, year, length, genre, director, rating and cast. The counts go into
// the data's `indexFill`.
Status FillFromIndex(ImportData &data, MovieIndex &index);

struct ImportSkip
{
    QString place; // where the movie stands in the file
    QString title;
    QString reason;
};

struct ImportReport
{
    qsizetype read = 0; // the movies of the file, those left out as not movies included
    qsizetype imported = 0; // added as new records
    qsizetype replaced = 0; // took the place of a record with the same support and title
    QList<ImportSkip> skipped;
    QMap<QString, qsizetype> dropped; // values without a field, by the file's name for them
    QMap<QString, qsizetype> unstored; // values read that their field cannot hold, by field
    QMap<QString, qsizetype> otherTypes; // entries left out as not movies, by their type
    QList<ImportSkip> keptBoth; // remakes stored as "Title (Year)" (the new title as `title`)
    IndexFill indexFill;

    // True when the file held movies and none of them was stored.
    bool storedNone() const { return read > 0 && imported + replaced == 0; }
};

// Stores the movies in one rewrite of the catalogue through the engine (or, with `dryRun`,
// only works out what would happen). A movie without a title or a support is skipped; so is
// one whose support and title an earlier movie of the file has, and, with Skip, one the
// catalogue holds already. `progress` gets the share done, from 0 to 1. Movies holding
// characters a Windows-1252 catalogue cannot hold are refused as the engine refuses them (an
// unstorable status), unless `conversion` asks for the catalogue to become UTF-8; a dry run
// refuses them the same way.
Result<ImportReport> StoreImport(Class_myDB &db, const QString &cataloguePath,
    const ImportData &data, DuplicateChoice choice, bool dryRun = false,
    const std::function<void(double)> &progress = {},
    Class_myDB::Conversion conversion = Class_myDB::Conversion::Refuse);

// " Imported 3 movies, replaced 1, skipped 2" (the status line).
QString ImportSummary(const ImportReport &report);
// One line per skipped movie ("line 4: Alien: already in the catalogue") and one for the
// dropped values ("Not imported (no field): comments 2, rating 3").
QStringList ImportDetails(const ImportReport &report);
