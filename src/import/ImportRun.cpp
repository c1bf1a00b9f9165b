/*
 * Works out which format a collection file has, reads it into records and stores those in the
 * catalogue. ReadAnyCollection refuses files that are no collection and otherwise hands over to a
 * reader, mostly through ReadCollection. GiveSupport and FillFromIndex then complete the
 * ImportData in place; a support has to be given before StoreImport, which skips movies without
 * one. StoreImport passes the records to the engine, twice when remakes are to be kept, and fills
 * the report that ImportSummary and ImportDetails put into words. Records are UTF-8 lines with
 * fields parted by '|', handled mostly as views, so their owner must outlive the work.
 */
#include "import/ImportRun.h"

#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/CodePage.h"
#include "engine/FileReading.h"
#include "engine/RecordRules.h"
#include "import/XmlImport.h"
#include "moviedata/MovieIndex.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <zip.h>

// The match is exact, case included, and an unknown name gives nullopt. The spellings must stay
// the same as those importFormatName returns, so that a name can be turned back into its format.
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
    // There is no default label, so a compiler can warn when a new format is added without a name.
    // The empty string after the switch serves only values outside the enum.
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
    // Only the part after the last dot counts, in lower case: "Films.2.GCS" gives "gcs". A known
    // suffix decides without the file being opened.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"tc")
        return ImportFormat::Tellico;
    if (suffix == u"gcs")
        return ImportFormat::Gcstar;
    if (suffix == u"csv" || suffix == u"tsv")
        return ImportFormat::Csv;
    ImportFile file(path);
    QByteArray head;
    // A file that cannot be opened leaves the head empty, matches none of the tests below and ends
    // as Csv.
    if (file.isOpen())
        head = file.read(4096);
    if (head.startsWith("PK\x03\x04")) {
        // A Tellico file is a zip holding tellico.xml; a service's zip export holds CSV files.
        int code = 0;
        zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
        // An archive libzip cannot open counts as Tellico too; only one that opens and lacks
        // tellico.xml is taken for a CSV export. The name is looked up without regard to case.
        const bool tellico
            = !archive || zip_name_locate(archive, "tellico.xml", ZIP_FL_NOCASE) >= 0;
        // Frees the archive without writing anything; it was opened only for the lookup.
        if (archive)
            zip_discard(archive);
        return tellico ? ImportFormat::Tellico : ImportFormat::Csv;
    }
    // These tests find the tag anywhere in the first 4096 bytes, not just at the root. A Tellico
    // document has a <collection> element as well, so <tellico must be tried before <collection,
    // or it would be taken for GCstar.
    if (head.contains("<tellico"))
        return ImportFormat::Tellico;
    if (head.contains("<AntMovieCatalog"))
        return ImportFormat::Amc;
    if (head.contains("<collection"))
        return ImportFormat::Gcstar;
    // Csv is the answer when nothing else fits, so it does not prove the file is text.
    // ReadAnyCollection checks for empty and binary content before it reads such a file.
    return ImportFormat::Csv;
}

Result<ImportData> ReadCollection(const QString &path, ImportFormat format, const CsvOptions &csv,
    CsvLayout *layout, const ImportControl &control)
{
    // The lambda gathers the returns of all readers in one result, so that the cancel check after
    // it covers each format. CSV and Tellico readers take the path and open the file themselves;
    // the two others read from the ImportFile opened here.
    Result<ImportData> read = [&]() -> Result<ImportData> {
        if (format == ImportFormat::Csv)
            return ReadCsv(path, csv, layout, control);
        if (format == ImportFormat::Tellico)
            return ReadTellicoFile(path, control);
        ImportFile file(path, control);
        if (!file.isOpen())
            return Status::failure(file.error());
        return format == ImportFormat::Gcstar ? ReadGcstar(file, path)
                                              : ReadAntMovieCatalog(file, path);
    }();
    // A reader stopped half-way reports the place it stopped at; the user only asked to stop.
    if (control.cancelled())
        return Status::failure(ImportCancelled());
    return read;
}

// The order of the checks matters: emptiness and .amc are refused whatever the format, then other
// formats than CSV go to their reader, and only what is left is tested as a zip or for NUL bytes.
Result<ImportData> ReadAnyCollection(const QString &path, ImportFormat format,
    const CsvOptions &csv, CsvLayout *layout, const ImportControl &control)
{
    const auto notACollection = [&](const QString &why) {
        return Status::failure(path + QStringLiteral(" is not a collection this program reads")
            + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
    };
    // The head is read in a block of its own, so this first ImportFile is closed before a reader
    // opens the path again.
    QByteArray head;
    {
        ImportFile file(path);
        if (!file.isOpen())
            return Status::failure(file.error());
        head = file.read(4096);
    }
    if (head.isEmpty())
        return notACollection(QStringLiteral("the file is empty"));
    if (QFileInfo(path).suffix().compare(u"amc", Qt::CaseInsensitive) == 0
        || head.startsWith(" AMC_") || head.startsWith("AMC_"))
        return notACollection(QStringLiteral(
            "an Ant Movie Catalog database; export it as XML from Ant Movie Catalog"));
    // The second signature is the end record that a zip without entries starts with. Such a file
    // goes to the zip reader too, not to the NUL test.
    const bool zip = head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06");
    // This has to come before the NUL test, because a Tellico file may be a zip and would be
    // refused there as binary.
    if (format != ImportFormat::Csv)
        return ReadCollection(path, format, csv, layout, control);
    if (zip) {
        QString entry;
        const auto bytes = ReadCsvFromZip(path, &entry);
        if (!bytes)
            return bytes.status();
        // The entry's name is added to the path, so places in messages name both: "export.zip
        // (movies.csv)".
        return ReadCsvBytes(bytes.value(), path + QStringLiteral(" (") + entry + u')', csv, layout);
    }
    // Text has no NUL byte, unless it is UTF-16, which a CSV file here is not.
    if (head.contains('\0'))
        return notACollection(QString());
    return ReadCollection(path, format, csv, layout, control);
}

namespace {

// Field `index` of a record line (empty when the line has fewer fields), found without
// splitting the line.
QByteArrayView recordField(QByteArrayView record, int index)
{
    // For "a|b|c" and index 1, one bar is passed, start is 2 and the next bar is at 3, giving "b".
    // Index 3 runs out of bars and gives an empty view. The result points into `record` and is
    // valid only as long as its bytes are.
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
    // catalogueYears builds its keys the same way, support first and then title. The two must stay
    // alike, or the movies of the file would no longer find their years in the catalogue.
    return movieSearchText(
        QString::fromUtf8(recordField(movie.record, MovieField::Support)), titleOf(movie));
}

} // namespace

namespace {

// The record with field `index` set to UTF-8 `value`, cleaned as a typed value is unless
// `clean` is false (a value cleaned already).
QByteArray withField(QByteArrayView record, int index, QByteArrayView value, bool clean = true)
{
    // Copies the record field by field up to MovieField::Count, so a short record comes out with
    // all its fields, the missing ones empty. The result owns its bytes and shares none with
    // `record`.
    QByteArray out;
    out.reserve(record.size() + value.size());
    qsizetype start = 0;
    for (int i = 0; i < MovieField::Count; ++i) {
        const qsizetype bar = record.indexOf(FieldSeparator.toLatin1(), start);
        const qsizetype end = bar < 0 ? record.size() : bar;
        if (i > 0)
            out += '|';
        if (i == index && clean)
            AppendCleanField(out, value);
        else if (i == index)
            out += value;
        else
            out += record.sliced(
                std::min(start, record.size()), std::max<qsizetype>(0, end - start));
        start = end + 1;
    }
    return out;
}

QString yearOf(QByteArrayView record)
{
    return QString::fromUtf8(recordField(record, MovieField::Year));
}

// The years of the catalogue's movies whose keys are among `keys`, by key.
QHash<QString, QString> catalogueYears(const QString &path, const QSet<QString> &keys)
{
    QHash<QString, QString> years;
    FileIO::LineReader reader(path);
    const bool utf8 = reader.encoding() == TextEncoding::Encoding::Utf8;
    QByteArrayView line;
    while (reader.next(line)) {
        // The line becomes UTF-8 before it is split, so keys and years compare equal with those of
        // the file's records whatever the catalogue's encoding.
        const QByteArray text = utf8 ? line.toByteArray() : CodePage::toUnicode(line).toUtf8();
        const QString key
            = movieSearchText(QString::fromUtf8(recordField(text, MovieField::Support)),
                QString::fromUtf8(recordField(text, MovieField::Movie)));
        // When the catalogue holds several movies of one key, the year of the first one counts.
        if (keys.contains(key) && !years.contains(key))
            years.insert(key, yearOf(text));
    }
    return years;
}

// The characters a Windows-1252 catalogue at `path` cannot hold from these records; empty
// when it can hold them all (or is UTF-8).
QString unstorableIn(const QString &path, const QList<QByteArrayView> &records)
{
    if (FileIO::LineReader(path).encoding() == TextEncoding::Encoding::Utf8)
        return {};
    QString text;
    for (const QByteArrayView record : records) {
        // Gathers the whole text of each record that does not convert exactly;
        // unstorableCharacters then picks the characters out of it. With no such record the text
        // stays empty, which means all can be stored.
        if (!CodePage::fromUtf8Exact(record, nullptr))
            text += QString::fromUtf8(record);
    }
    return text.isEmpty() ? QString() : unstorableCharacters(text);
}

} // namespace

void GiveSupport(ImportData &data, const QString &support)
{
    const QByteArray value = support.trimmed().toUtf8();
    // A support of nothing but spaces changes no movie.
    if (value.isEmpty())
        return;
    for (qsizetype i = 0; i < data.movies.size(); ++i) {
        const QByteArrayView record = data.movies[i].record;
        // withField has finished its own copy before setRecord is called, so the view of the old
        // record is not needed any more.
        if (recordField(record, MovieField::Support).isEmpty())
            data.setRecord(i, withField(record, MovieField::Support, value));
    }
}

bool AnyMovieHasSupport(const ImportData &data)
{
    for (const ImportedMovie &movie : data.movies) {
        if (!recordField(movie.record, MovieField::Support).isEmpty())
            return true;
    }
    return false;
}

// Looks each movie up by id and then by title, and works on a copy of its record that is put back
// once at the end. A title search that fails ends the run with its status, and the movies before
// it keep what they were given.
Status FillFromIndex(ImportData &data, MovieIndex &index)
{
    static const char *const filledFields[]
        = { "original_title", "year", "length", "genre", "director", "rating" };
    // Starts the counts afresh and marks the fill as done, so ImportDetails reports it even when
    // no movie was found.
    data.indexFill = IndexFill { true, 0, 0 };
    for (qsizetype i = 0; i < data.movies.size(); ++i) {
        const ImportedMovie &movie = data.movies[i];
        QString id;
        if (movie.imdb > 0)
            id = TitleIdText(movie.imdb);
        // Starting as a failure lets a movie without an id and one whose id lookup failed take the
        // same way into the title search.
        Result<MovieDataValues> values = Status::failure(QString());
        if (!id.isEmpty())
            values = index.title(id);
        if (!values) {
            // No id, or one the index does not hold: a single title of that name and year.
            const QString title = QString::fromUtf8(recordField(movie.record, MovieField::Movie));
            // A year that is empty or not a number becomes 0.
            const int year = yearOf(movie.record).toInt();
            const auto found = index.findExactTitles(title, year);
            if (!found)
                return found.status();
            // With no match or with several the values stay a failure and the movie is counted as
            // not found, since picking one of several could fill in another film's data.
            if (found->size() == 1)
                values = index.title(found->first());
        }
        if (!values) {
            ++data.indexFill.notFound;
            continue;
        }
        // Each withField call builds on the one before, so the loop needs an owned record that can
        // be replaced while `movie` still views the old one.
        QByteArray record = movie.record.toByteArray();
        for (const char *name : filledFields) {
            // One name serves both as the record field and as the key of the index's values, so an
            // entry of filledFields must be known to both.
            const int field = MovieField::indexOf(QString::fromLatin1(name));
            const QString value = values->values.value(QString::fromLatin1(name));
            if (!value.isEmpty() && recordField(record, field).isEmpty())
                record = withField(record, field, value.toUtf8(), false);
        }
        // The items are cleaned already; they are joined as a stored cast is.
        if (values->cast && recordField(record, MovieField::Cast).isEmpty())
            record = withField(record, MovieField::Cast, values->cast->join(u'\\').toUtf8(), false);
        if (record != movie.record)
            data.setRecord(i, record);
        // Counts each movie found in the index, also one that had no empty field to fill.
        ++data.indexFill.filled;
    }
    return Status::success();
}

Result<ImportReport> StoreImport(Class_myDB &db, const QString &cataloguePath,
    const ImportData &data, DuplicateChoice choice, bool dryRun,
    const std::function<void(double)> &progress, Class_myDB::Conversion conversion)
{
    ImportReport report;
    report.dropped = data.dropped;
    report.unstored = data.unstored;
    report.otherTypes = data.otherTypes;
    report.indexFill = data.indexFill;
    // With 10 movies and otherTypes of 3 books and 2 games, read becomes 15.
    report.read = data.movies.size();
    for (const qsizetype n : data.otherTypes)
        report.read += n;
    // Views into `data`, except where the remake step below puts in a renamed record. Skipped
    // movies make the positions differ: if movie 0 is skipped, records[0] is movie 1 and
    // movieOf[0] is 1. Both lists must therefore grow together.
    QList<QByteArrayView> records;
    QList<qsizetype> movieOf; // index into data.movies of each record handed to the engine
    records.reserve(data.movies.size());
    movieOf.reserve(data.movies.size());
    for (qsizetype i = 0; i < data.movies.size(); ++i) {
        const ImportedMovie &movie = data.movies[i];
        // The title is looked at first, so a movie lacking both is reported as having no title.
        const bool noTitle = recordField(movie.record, MovieField::Movie).isEmpty();
        if (noTitle || recordField(movie.record, MovieField::Support).isEmpty()) {
            report.skipped.append({ movie.place(), titleOf(movie),
                noTitle ? QStringLiteral("no title") : QStringLiteral("no support") });
            continue;
        }
        if (const QString problem = movieRecordProblem(movie.record); !problem.isEmpty()) {
            report.skipped.append({ movie.place(), titleOf(movie), problem });
            continue;
        }
        records.append(movie.record);
        movieOf.append(i);
    }
    if (dryRun && conversion == Class_myDB::Conversion::Refuse) {
        // The engine's dry run never refuses; the real import would.
        const QString characters = unstorableIn(cataloguePath, records);
        if (!characters.isEmpty())
            return Status::unstorable(characters);
    }
    // Remakes: a movie that meets one of the same support and title but of another year is
    // stored as "Title (Year)". A first dry pass finds the meetings.
    QList<QByteArray> renamed; // the new records, alive until the store
    if (choice == DuplicateChoice::KeepBoth) {
        // Neither replaces nor writes. Conversion is allowed so that characters a Windows-1252
        // catalogue cannot hold do not stop this pass; the call that stores applies the caller's
        // choice.
        const auto first = db.AddMany(cataloguePath, records, QString::fromLatin1(MovieKey), false,
            false, {}, Class_myDB::Conversion::ToUtf8);
        if (!first)
            return first.status();
        QSet<QString> inCatalogue;
        for (qsizetype r = 0; r < records.size(); ++r) {
            if (first.value()[r] == Class_myDB::BatchOutcome::KeptExisting)
                inCatalogue.insert(sameMovieKey(data.movies[movieOf[r]]));
        }
        // The years of the movies each support and title stands for so far: the catalogue's,
        // then those of the file in order.
        QHash<QString, QStringList> knownYears;
        // The catalogue is read for years only when some movie met one of its records.
        if (!inCatalogue.isEmpty()) {
            const QHash<QString, QString> stored = catalogueYears(cataloguePath, inCatalogue);
            for (auto it = stored.cbegin(); it != stored.cend(); ++it)
                knownYears[it.key()].append(it.value());
        }
        renamed.reserve(records.size());
        // Say the catalogue has "Alien" of 1979 and the file has two of 2003 with the same
        // support. The first meets a known list of 1979 alone, is renamed "Alien (2003)" and adds
        // 2003. The second finds 2003 in the list and keeps its title, so the engine treats it as
        // a duplicate.
        for (qsizetype r = 0; r < records.size(); ++r) {
            const ImportedMovie &movie = data.movies[movieOf[r]];
            const QString key = sameMovieKey(movie);
            const QString year = yearOf(records[r]);
            QStringList &known = knownYears[key];
            const auto outcome = first.value()[r];
            const bool meets = outcome == Class_myDB::BatchOutcome::KeptExisting
                || outcome == Class_myDB::BatchOutcome::RepeatedInBatch;
            // A movie stored without a year adds an empty string, which says nothing about a
            // remake and would otherwise count as a different year.
            known.removeAll(QString());
            // A rename needs a meeting, a year of its own and at least one other known year.
            // Without these a remake cannot be told from a duplicate, and the record goes on
            // unchanged. A movie that met nothing is the first of its key, so its year is noted
            // for those after it.
            if (!meets || year.isEmpty() || known.isEmpty() || known.contains(year)) {
                if (!meets)
                    known.append(year);
                continue;
            }
            const QString title = titleOf(movie) + QStringLiteral(" (") + year + u')';
            renamed.append(withField(records[r], MovieField::Movie, title.toUtf8()));
            // The view now points to bytes owned by `renamed`, which has to live until the engine
            // call below is over.
            records[r] = renamed.last();
            report.keptBoth.append({ movie.place(), title,
                QStringLiteral("another movie of that title is from ")
                    + known.join(QStringLiteral(", ")) });
            known.append(year);
        }
    }
    // KeepBoth passes the same "do not replace" as Skip; its remakes get in because their new
    // titles make them different movies. A dry run makes the same call without writing.
    const auto outcomes = db.AddMany(cataloguePath, records, QString::fromLatin1(MovieKey),
        choice == DuplicateChoice::Replace, !dryRun, progress, conversion);
    if (!outcomes)
        return outcomes.status();
    // Where the first movie of each support and title stands, for the report of a repeat.
    QHash<QString, QString> firstPlace;
    // Built only when a repeat has to be explained. movieOf follows the file's order and the first
    // place of a key is kept, so a repeat names the earliest movie.
    if (outcomes->contains(Class_myDB::BatchOutcome::RepeatedInBatch)) {
        for (const qsizetype i : std::as_const(movieOf)) {
            const QString key = sameMovieKey(data.movies[i]);
            if (!firstPlace.contains(key))
                firstPlace.insert(key, data.movies[i].place());
        }
    }
    // Outcome r belongs to record r, and movieOf leads from there back to the movie with its place
    // and title.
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
    for (const ImportSkip &kept : report.keptBoth) {
        lines.append(QStringLiteral("Stored ") + kept.place + QStringLiteral(" as ") + kept.title
            + QStringLiteral(": ") + kept.reason);
    }
    // Adds one line per map, and none for an empty map. A map of "" with 2 and "rating" with 3
    // gives "(no name) 2, rating 3"; QMap keeps its keys sorted, so the order is the same on each
    // run.
    const auto counts = [&](const QString &caption, const QMap<QString, qsizetype> &map) {
        if (map.isEmpty())
            return;
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts.append((it.key().isEmpty() ? QStringLiteral("(no name)") : it.key()) + u' '
                + QString::number(it.value()));
        lines.append(caption + parts.join(QStringLiteral(", ")));
    };
    counts(QStringLiteral("Not imported (no field for them): "), report.dropped);
    counts(QStringLiteral("Not imported (the field cannot hold them): "), report.unstored);
    counts(QStringLiteral("Left out (not movies): "), report.otherTypes);
    if (report.indexFill.done) {
        lines.append(QStringLiteral("Completed from the movie index: ")
            + QString::number(report.indexFill.filled) + QStringLiteral(", not found: ")
            + QString::number(report.indexFill.notFound));
    }
    return lines;
}
