// The catalogue reader: a catalogue file of any content is listed as the movie tree and the
// name list, searched, exported, and its records split; a record added to it leaves every
// other line as it was, and one with a field over the limit changes nothing. Each input is
// tried in both encodings: as it is, and with the UTF-8 mark added (or taken away when it has
// one).
#include "FuzzInput.h"

#include "catalogue/ListBuilding.h"
#include "catalogue/MovieRecord.h"
#include "engine/Class_myDB.h"
#include "engine/FileReading.h"
#include "engine/RecordRules.h"
#include "engine/TextEncoding.h"
#include "export/ExportRun.h"
#include "people/PersonRecord.h"
#include "shell/AppState.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace {

void tryCatalogue(const QByteArray &content)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_catalogue_")
        + QString::number(::getpid()) + QStringLiteral(".db");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(content);
    }

    AppState state;
    state.MovieCataloguePath = path;
    state.CastCataloguePath = path;
    state.SupportImageKeys = QStringLiteral("VHS|DVD|DivX|VCD|SVCD|LD|");
    Class_myDB db;
    auto tree = RefreshMovieTree(db, state);
    Fuzz::check(tree.ok(), "the movie tree failed", tree.error());
    // Each look-up reads the whole file again: a few are enough to reach every path.
    for (qsizetype i = 0; i < std::min<qsizetype>(tree->size(), 8); ++i) {
        const TreeEntryKey key = splitTreeEntry(tree->text(i));
        // Every listed movie can be looked up by its support and title.
        auto found
            = db.Search(path, movieSearchText(key.support, key.title), QStringLiteral("0,1"));
        Fuzz::check(found.ok(), "search failed", found.error());
    }
    // The listed movies export in every kind. An entry that begins with a character other than
    // a space has a support, so its record is always found in the file it was listed from.
    ExportRequest request;
    request.cataloguePath = path;
    qsizetype named = 0;
    for (const ListEntry &entry : tree.value()) {
        request.entries.append(entry.text);
        if (!entry.text.startsWith(u' '))
            ++named;
    }
    for (ExportKind kind : { ExportKind::PlainText, ExportKind::Html, ExportKind::Xml }) {
        request.kind = kind;
        auto exported = RunExport(request);
        Fuzz::check(exported.ok(), "the export failed", exported.error());
        Fuzz::check(exported->listed == tree->size() && exported->found <= exported->listed,
            "the export lost a listed movie");
        // Every named entry is found again, whatever the catalogue's encoding.
        Fuzz::check(exported->found >= named, "the export lost a listed movie");
        Fuzz::check(kind != ExportKind::Xml || exported->bytes.endsWith("</xml>\r\n"),
            "the XML export is not closed");
    }

    state.MovieFilterText = QStringLiteral("a");
    state.MovieFilterField = 3;
    (void)RefreshMovieTree(db, state);
    (void)RefreshNameList(db, state);

    // A record with a field over the limit is refused, and the catalogue stays as it was.
    static const QString oversized
        = QStringLiteral("DVD|Fuzz|") + QString(MaxFieldBytes + 1, u'p') + QStringLiteral("|x");
    Fuzz::check(!db.Add(path, oversized, QStringLiteral("0,1")).ok(),
        "a record over the field limit was stored");
    auto kept = FileIO::readAll(path);
    Fuzz::check(kept.ok() && kept.value() == content, "a refused record changed the catalogue");

    auto snapshot = CatalogueSnapshot::load(path);
    Fuzz::check(snapshot.ok(), "the snapshot failed", snapshot.error());
    const TextEncoding::Encoding encoding = TextEncoding::of(content);
    const QByteArrayView body = TextEncoding::body(content);
    qsizetype lines = 0;
    QByteArray copied = encoding == TextEncoding::Encoding::Utf8
        ? TextEncoding::Utf8Mark.toByteArray()
        : QByteArray();
    QByteArray converted = TextEncoding::Utf8Mark.toByteArray();
    FileIO::forEachLine(body, [&](QByteArrayView line) {
        ++lines;
        copied += line;
        copied += "\r\n";
        const QString text = TextEncoding::decode(line, encoding);
        converted += text.toUtf8();
        converted += "\r\n";
        const MovieFields movie = SplitMovieRecord(text);
        for (const QString &item : SplitCast(movie[MovieField::Cast]))
            (void)SplitCastItem(item);
        (void)plotForDisplay(movie[MovieField::PlotOutline]);
        const QStringList person = personFieldsFromList(text.split(u'|'));
        Fuzz::check(person.size() >= PersonField::Count, "a person record lost fields");
        (void)FilmListRows(person[PersonField::Films]);
        return lines < 2000;
    });
    if (lines < 2000) {
        Fuzz::check(lines == snapshot->lineCount(), "the line counts differ");
        // A record no line has is appended; every line is copied byte for byte.
        const QString record = QStringLiteral("\u03A9DVD|Fuzz \u6771\u4EAC|added");
        const auto present = db.Search(path, record, QStringLiteral("0,1"));
        if (present.ok() && !present.value()) {
            const Status added = db.Add(path, record, QStringLiteral("0,1"));
            if (encoding == TextEncoding::Encoding::Windows1252) {
                Fuzz::check(added.isUnstorable(), "a Windows-1252 catalogue took other characters");
                auto unchanged = FileIO::readAll(path);
                Fuzz::check(unchanged.ok() && unchanged.value() == content,
                    "a refused record changed the catalogue");
                // Converted, every line keeps its characters.
                const Status stored
                    = db.Add(path, record, QStringLiteral("0,1"), Class_myDB::Conversion::ToUtf8);
                Fuzz::check(stored.ok(), "the conversion failed", stored.error());
                auto written = FileIO::readAll(path);
                Fuzz::check(written.ok() && written.value() == converted + record.toUtf8() + "\r\n",
                    "the conversion changed a line");
            } else {
                Fuzz::check(added.ok(), "the add failed", added.error());
                auto written = FileIO::readAll(path);
                Fuzz::check(written.ok() && written.value() == copied + record.toUtf8() + "\r\n",
                    "the add changed other lines");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = Fuzz::bytes(data, size);
    tryCatalogue(content);
    if (TextEncoding::of(content) == TextEncoding::Encoding::Utf8)
        tryCatalogue(TextEncoding::body(content).toByteArray());
    else
        tryCatalogue(TextEncoding::Utf8Mark.toByteArray() + content);
    return 0;
}
