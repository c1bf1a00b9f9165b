#pragma once

#include "engine/Result.h"
#include "import/ImportedMovie.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// CSV files (RFC 4180): fields separated by a comma, a semicolon or a tab, quoted with double
// quotes (a quote inside a quoted field doubled; separators and line breaks allowed inside),
// in UTF-8 with or without a mark, or in Windows-1252 when the file is not valid UTF-8. The
// first row names the columns; each column is assigned to a movie field or skipped.

struct CsvOptions
{
    QChar separator; // null: detected from the first row (the most frequent of , ; tab)
    // Column name -> field name ("support", "movie", ...) or "" to skip it; overrides the guess.
    QMap<QString, QString> mapping;
};

struct CsvLayout
{
    QChar separator;
    QString encoding; // "UTF-8" or "Windows-1252"
    QStringList header;
    QList<int> fields; // the movie field of each column, -1 when it is skipped
};

// The movie field a column name suggests, or -1: this program's own field names ("movie",
// "lend_date") and the usual names of other programs ("Title", "Actors", "Format", "Media").
int GuessCsvField(const QString &columnName);

// Reads the file; `layout` (when given) receives what was detected and used, also when the
// rows are refused. Errors name the file, the line and the reason.
Result<ImportData> ReadCsv(
    const QString &path, const CsvOptions &options = {}, CsvLayout *layout = nullptr);
Result<ImportData> ReadCsvBytes(QByteArrayView bytes, const QString &name,
    const CsvOptions &options = {}, CsvLayout *layout = nullptr);
