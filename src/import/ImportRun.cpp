#include "import/ImportRun.h"

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/RecordRules.h"
#include "import/XmlImport.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

std::optional<ImportFormat> importFormatNamed(const QString &name)
{
    if (name == u"tellico")
        return ImportFormat::Tellico;
    if (name == u"gcstar")
        return ImportFormat::Gcstar;
    if (name == u"amc")
        return ImportFormat::Amc;
    if (name == u"csv")
        return ImportFormat::Csv;
    return std::nullopt;
}

QString importFormatName(ImportFormat format)
{
    switch (format) {
    case ImportFormat::Tellico:
        return QStringLiteral("tellico");
    case ImportFormat::Gcstar:
        return QStringLiteral("gcstar");
    case ImportFormat::Amc:
        return QStringLiteral("amc");
    case ImportFormat::Csv:
        return QStringLiteral("csv");
    }
    return {};
}

ImportFormat DetectImportFormat(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tc")
        return ImportFormat::Tellico;
    if (suffix == u"gcs")
        return ImportFormat::Gcstar;
    if (suffix == u"csv" || suffix == u"tsv")
        return ImportFormat::Csv;
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(4096);
    if (head.startsWith("PK\x03\x04") || head.contains("<tellico"))
        return ImportFormat::Tellico;
    if (head.contains("<AntMovieCatalog"))
        return ImportFormat::Amc;
    if (head.contains("<collection"))
        return ImportFormat::Gcstar;
    return ImportFormat::Csv;
}

Result<ImportData> ReadCollection(
    const QString &path, ImportFormat format, const CsvOptions &csv, CsvLayout *layout)
{
    if (format == ImportFormat::Csv)
        return ReadCsv(path, csv, layout);
    if (format == ImportFormat::Tellico)
        return ReadTellicoFile(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::failure(path + QStringLiteral(": ") + file.errorString());
    return format == ImportFormat::Gcstar ? ReadGcstar(file, path)
                                          : ReadAntMovieCatalog(file, path);
}

namespace {

// Field `index` of a record line (empty when the line has fewer fields), found without
// splitting the line.
QByteArrayView recordField(QByteArrayView record, int index)
{
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype bar = record.indexOf(FieldSeparator.toLatin1(), start);
        if (bar < 0)
            return {};
        start = bar + 1;
    }
    const qsizetype end = record.indexOf(FieldSeparator.toLatin1(), start);
    return record.sliced(start, (end < 0 ? record.size() : end) - start);
}

QString titleOf(const ImportedMovie &movie)
{
    return QString::fromUtf8(recordField(movie.record, MovieField::Movie));
}

// What decides whether two movies are the same: their support and title as a search sees them.
QString sameMovieKey(const ImportedMovie &movie)
{
    return movieSearchText(
        QString::fromUtf8(recordField(movie.record, MovieField::Support)), titleOf(movie));
}

} // namespace

Result<ImportReport> StoreImport(Class_myDB &db, const QString &cataloguePath,
    const ImportData &data, DuplicateChoice choice, bool dryRun,
    const std::function<void(double)> &progress, Class_myDB::Conversion conversion)
{
    ImportReport report;
    report.dropped = data.dropped;
    QList<QByteArrayView> records;
    QList<qsizetype> movieOf; // index into data.movies of each record handed to the engine
    records.reserve(data.movies.size());
    movieOf.reserve(data.movies.size());
    for (qsizetype i = 0; i < data.movies.size(); ++i) {
        const ImportedMovie &movie = data.movies[i];
        const bool noTitle = recordField(movie.record, MovieField::Movie).isEmpty();
        if (noTitle || recordField(movie.record, MovieField::Support).isEmpty()) {
            report.skipped.append({ movie.place(), titleOf(movie),
                noTitle ? QStringLiteral("no title") : QStringLiteral("no support") });
            continue;
        }
        records.append(movie.record);
        movieOf.append(i);
    }
    const auto outcomes = db.AddMany(cataloguePath, records, QString::fromLatin1(MovieKey),
        choice == DuplicateChoice::Replace, !dryRun, progress, conversion);
    if (!outcomes)
        return outcomes.status();
    // Where the first movie of each support and title stands, for the report of a repeat.
    QHash<QString, QString> firstPlace;
    if (outcomes->contains(Class_myDB::BatchOutcome::RepeatedInBatch)) {
        for (const qsizetype i : std::as_const(movieOf)) {
            const QString key = sameMovieKey(data.movies[i]);
            if (!firstPlace.contains(key))
                firstPlace.insert(key, data.movies[i].place());
        }
    }
    for (qsizetype r = 0; r < records.size(); ++r) {
        const ImportedMovie &movie = data.movies[movieOf[r]];
        switch (outcomes.value()[r]) {
        case Class_myDB::BatchOutcome::Appended:
            ++report.imported;
            break;
        case Class_myDB::BatchOutcome::Replaced:
            ++report.replaced;
            break;
        case Class_myDB::BatchOutcome::KeptExisting:
            report.skipped.append(
                { movie.place(), titleOf(movie), QStringLiteral("already in the catalogue") });
            break;
        case Class_myDB::BatchOutcome::RepeatedInBatch:
            report.skipped.append({ movie.place(), titleOf(movie),
                QStringLiteral("the same support and title as the movie at ")
                    + firstPlace.value(sameMovieKey(movie)) });
            break;
        }
    }
    return report;
}

QString ImportSummary(const ImportReport &report)
{
    return QStringLiteral(" Imported ") + QString::number(report.imported)
        + (report.imported == 1 ? QStringLiteral(" movie") : QStringLiteral(" movies"))
        + QStringLiteral(", replaced ") + QString::number(report.replaced)
        + QStringLiteral(", skipped ") + QString::number(report.skipped.size());
}

QStringList ImportDetails(const ImportReport &report)
{
    QStringList lines;
    for (const ImportSkip &skip : report.skipped) {
        lines.append(QStringLiteral("Skipped ") + skip.place + QStringLiteral(": ")
            + (skip.title.isEmpty() ? QStringLiteral("(no title)") : skip.title)
            + QStringLiteral(": ") + skip.reason);
    }
    if (!report.dropped.isEmpty()) {
        QStringList parts;
        for (auto it = report.dropped.cbegin(); it != report.dropped.cend(); ++it)
            parts.append(it.key() + u' ' + QString::number(it.value()));
        lines.append(QStringLiteral("Not imported (no field for them): ")
            + parts.join(QStringLiteral(", ")));
    }
    return lines;
}
