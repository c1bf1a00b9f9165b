#include "scan/ScanStore.h"

#include "catalogue/MovieRecord.h"
#include "engine/CodePage.h"
#include "engine/FileReading.h"
#include "engine/RecordRules.h"
#include "import/ImportedMovie.h"
#include "moviedata/MovieIndex.h"

#include <QUtf8StringView>

namespace {

// Stands in the file name's place until the record is UTF-8, so the name's own bytes can go
// in unchanged.
const QString FileNameMark = QStringLiteral("\x01"
                                            "file-name"
                                            "\x01");

} // namespace

Result<QByteArray> ScannedCopyRecord(
    const ScannedCopy &copy, const ScanStoreOptions &options, TextEncoding::Encoding encoding)
{
    MovieFields fields;
    QStringList cast;
    fields[MovieField::Support] = options.support;
    fields[MovieField::Movie] = copy.recordTitle();
    if (copy.year > 0)
        fields[MovieField::Year] = QString::number(copy.year);
    if (const FilmCandidate *film = copy.chosenFilm()) {
        if (film->year > 0)
            fields[MovieField::Year] = QString::number(film->year);
        if (options.index && options.index->isOpen() && !film->id.isEmpty()) {
            // The film's data as Confirm fills it from the index.
            auto values = options.index->title(film->id);
            if (values) {
                for (auto it = values->values.cbegin(); it != values->values.cend(); ++it) {
                    const int field = MovieField::indexOf(it.key());
                    if (field >= 0 && field != MovieField::Support && field != MovieField::Movie
                        && field != MovieField::Cast)
                        fields[size_t(field)] = it.value();
                }
                if (values->cast)
                    cast = *values->cast;
            }
        }
    }
    if (copy.technical) {
        const TechnicalData &t = *copy.technical;
        if (t.length > 0)
            fields[MovieField::Length] = QString::number(t.length);
        if (!t.quality.isEmpty())
            fields[MovieField::Quality] = t.quality;
        if (!t.aspectRatio.isEmpty())
            fields[MovieField::AspectRatio] = t.aspectRatio;
        if (t.bitrate > 0)
            fields[MovieField::Bitrate] = QString::number(t.bitrate);
        if (!t.audio.isEmpty())
            fields[MovieField::Audio] = t.audio;
    }
    if (fields[MovieField::Support].trimmed().isEmpty())
        return Status::failure(QStringLiteral("Insert the Support!"));
    if (fields[MovieField::Movie].trimmed().isEmpty())
        return Status::failure(QStringLiteral("Insert the Movie Title!"));
    const QByteArray name = copy.files.isEmpty() ? QByteArray() : copy.files.front().nameBytes();
    fields[MovieField::FileName] = FileNameMark;
    fields[MovieField::TotalCd]
        = copy.files.isEmpty() ? QString() : QString::number(copy.totalCd());
    QByteArray record = AssembleMovieRecord(fields, cast).toUtf8();

    // The file name as the catalogue will hold it: its UTF-8 text, or, when its bytes are not
    // UTF-8, those bytes themselves (a Windows-1252 catalogue gets them through the code page,
    // whose every byte is one character).
    QByteArray nameField;
    if (QUtf8StringView(name).isValidUtf8())
        AppendCleanField(nameField, name, false);
    else if (encoding == TextEncoding::Encoding::Utf8)
        AppendCleanField(nameField, name, false);
    else
        AppendCleanField(nameField, CodePage::toUnicode(name).toUtf8(), false);
    record.replace(FileNameMark.toUtf8(), nameField);
    return record;
}

Result<ScanStoreReport> StoreScannedCopies(Class_myDB &db, const QString &cataloguePath,
    const QList<ScannedCopy> &copies, const ScanStoreOptions &options,
    const ScanStoreProgress &progress)
{
    ScanStoreReport result;
    const TextEncoding::Encoding encoding = FileIO::LineReader(cataloguePath).encoding();
    ImportData data;
    QList<qsizetype> copyOf; // the copy of each record handed on
    for (qsizetype i = 0; i < copies.size(); ++i) {
        if (progress
            && !progress(0.5 * double(i) / double(std::max<qsizetype>(1, copies.size())))) {
            result.cancelled = true;
            return result;
        }
        auto record = ScannedCopyRecord(copies[i], options, encoding);
        if (!record) {
            result.report.skipped.append(
                { copies[i].files.isEmpty() ? QString() : copies[i].files.front().displayPath,
                    copies[i].recordTitle(), record.error() });
            continue;
        }
        data.add(record.value(), copyOf.size() + 1);
        copyOf.append(i);
    }
    if (progress && !progress(0.5)) {
        result.cancelled = true;
        return result;
    }
    // The catalogue is rewritten once; from here on the store runs to its end.
    auto stored = StoreImport(
        db, cataloguePath, data, options.duplicates, false,
        [&](double share) {
            if (progress)
                progress(0.5 + 0.5 * share);
        },
        options.conversion);
    if (!stored)
        return stored.status();
    const QList<ImportSkip> earlier = result.report.skipped;
    result.report = stored.value();
    // A skipped copy is named by its file rather than by its place in the batch ("line 3").
    for (ImportSkip &skip : result.report.skipped) {
        if (!skip.place.startsWith(QStringLiteral("line ")))
            continue;
        const qsizetype at = QStringView(skip.place).sliced(5).toLongLong() - 1;
        if (at >= 0 && at < copyOf.size() && !copies[copyOf[at]].files.isEmpty())
            skip.place = copies[copyOf[at]].files.front().displayPath;
    }
    result.report.skipped = earlier + result.report.skipped;
    return result;
}
