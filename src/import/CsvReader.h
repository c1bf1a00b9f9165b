#pragma once

#include "engine/Result.h"
#include "import/ImportSource.h"
#include "import/ImportedMovie.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// CSV files (RFC 4180): fields separated by a comma, a semicolon or a tab, quoted with double
// quotes (a quote inside a quoted field doubled; separators and line breaks allowed inside),
// in UTF-8 with or without a mark, or in Windows-1252 when the file is not valid UTF-8; rows end
// at LF, CR LF or CR. The first row names the columns; each column is assigned to a movie field
// or skipped.

// The most columns a file may have: a collection has a few dozen; a file of thousands is not a
// collection, and each column costs a row of the import window.
inline constexpr qsizetype MaxCsvColumns = 1000;

struct CsvOptions
{
    QChar separator; // null: detected from the first row (the most frequent of , ; tab)
    // Column name -> field name ("support", "movie", ...) or "" to skip it; overrides the guess.
    QMap<QString, QString> mapping;
    // Keeps the entries of an IMDb export that are not movies (series, episodes, games).
    bool allTypes = false;
};

// The services' and programs' exports told by their columns; their columns are read as those
// exports mean them.
enum class CsvKind {
    Plain, // any other CSV: each column's field guessed from its name
    Imdb, // an IMDb list, ratings or watchlist export ("Const", "Title Type", ...)
    Letterboxd, // a Letterboxd export ("Name", "Year", "Letterboxd URI", ...)
    Tellico, // Tellico's CSV export ("Title", "Medium", "Production Year", "Cast", ...)
};

struct CsvLayout
{
    QChar separator;
    QString encoding; // "UTF-8" or "Windows-1252"
    QStringList header;
    QList<int> fields; // the movie field of each column, -1 when it is skipped
    CsvKind kind = CsvKind::Plain;
};

// "IMDb export", "Letterboxd export", "Tellico CSV export"; empty for a plain CSV.
QString CsvKindName(CsvKind kind);

// The movie field a column name suggests, or -1: this program's own field names ("movie",
// "lend_date") and the usual names of other programs ("Title", "Actors", "Format", "Media").
int GuessCsvField(const QString &columnName);

// Reads the file; `layout` (when given) receives what was detected and used, also when the
// rows are refused. Errors name the file, the line and the reason.
Result<ImportData> ReadCsv(const QString &path, const CsvOptions &options = {},
    CsvLayout *layout = nullptr, const ImportControl &control = {});
Result<ImportData> ReadCsvBytes(QByteArrayView bytes, const QString &name,
    const CsvOptions &options = {}, CsvLayout *layout = nullptr);

// The CSV file to import from a zip export (Letterboxd's): "watched.csv", else the first of
// "ratings.csv", "diary.csv", "watchlist.csv" and "reviews.csv" it holds. `entry` receives
// its name. Refused when it holds none, or one over the zip limits.
Result<QByteArray> ReadCsvFromZip(const QString &path, QString *entry = nullptr);
