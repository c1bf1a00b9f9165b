// Person records and film entries: building, splitting and decoding.
#include "FuzzInput.h"

#include "engine/RecordRules.h"
#include "people/PersonRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::parts(data, size, 5);
    QStringList texts;
    for (const QByteArray &part : parts)
        texts.append(CodePage::toUnicode(part));

    // A stored film list of any content decodes entry by entry.
    const QStringList films = SplitFilmList(texts[4]);
    for (const QString &entry : films) {
        (void)DecodeFilmEntry(entry);
        (void)FilmEntryTitle(entry);
        (void)FilmDisplayRow(entry);
    }
    Fuzz::check(FilmListRows(texts[4]).size() == films.size(), "rows and entries differ");

    // An entry made from any three texts keeps them, cleaned, and stays one entry.
    const QString entry = EncodeFilmEntry(texts[0], texts[1], texts[2]);
    Fuzz::check(SplitFilmList(JoinFilmList({ entry, entry })).size() == 2, "an entry split", entry);
    // Cleaning is a single pass ("&amp;amp;" gives "&amp;"), so an entry is compared with the
    // cleaned texts rather than encoded a second time.
    const FilmEntry decoded = DecodeFilmEntry(entry);
    Fuzz::check(decoded.title == CleanField(texts[0]) && decoded.year == CleanField(texts[1])
            && decoded.character == CleanField(texts[2]),
        "an entry does not decode to its parts", entry);

    // A record built from any texts has the five fields of a person.
    const QString record = BuildPersonRecord(texts[0], texts[1], texts[2], texts[3], { entry });
    Fuzz::check(
        record.split(u'|').size() == PersonField::Count, "a person record lost its shape", record);
    Fuzz::check(
        !record.contains(u'\n') && !record.contains(u'\r'), "a person record spans lines", record);
    return 0;
}
