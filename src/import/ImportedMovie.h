#pragma once

#include "catalogue/MovieRecord.h"
#include "import/RecordArena.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringEncoder>
#include <QStringList>

#include <memory>
#include <vector>

// One movie read from another program's file, before it is stored. The record is held in
// UTF-8 by the ImportData it belongs to, until the store encodes it for the catalogue.
struct ImportedMovie
{
    QByteArrayView
        record; // the catalogue line in UTF-8: every value cleaned, the cast items joined
    qsizetype line = 0; // the line of the file where the movie starts, for the report
    qint64 imdb
        = 0; // the number of the movie's IMDb id ("tt0000123" is 123) when the file gives it

    QString text() const { return QString::fromUtf8(record); }
    // "line 12".
    QString place() const { return QStringLiteral("line ") + QString::number(line); }
};

// How many movies the movie index completed (`done` when it was asked).
struct IndexFill
{
    bool done = false;
    qsizetype filled = 0;
    qsizetype notFound = 0;
};

// What a reader made of a whole file. Copies share the records' storage.
struct ImportData
{
    QList<ImportedMovie> movies;
    // Values of the file that have no field here, counted by the file's name for them.
    QMap<QString, qsizetype> dropped;
    // Values read for a field that could not be stored in it (a year "95"), by field name.
    QMap<QString, qsizetype> unstored;
    // Entries of the file that are not movies (series, episodes, games), left out and counted
    // by their type as the file names it.
    QMap<QString, qsizetype> otherTypes;
    IndexFill indexFill;

    // Adds a movie whose record (UTF-8) is copied into the data's own storage.
    void add(QByteArrayView record, qsizetype line, qint64 imdb = 0)
    {
        movies.append(ImportedMovie { m_records->add(record), line, imdb });
    }

    // Gives movie `index` another record (the old one's bytes stay until the data goes).
    void setRecord(qsizetype index, QByteArrayView record)
    {
        movies[index].record = m_records->add(record);
    }

private:
    std::shared_ptr<RecordArena> m_records = std::make_shared<RecordArena>();
};

// Gathers the values of one movie as a reader finds them and turns them into a record: several
// values of one field are joined by ", ", supports, running times and years are brought to
// this program's form, and cast entries become cast items. Values are cleaned as typed values
// are (separators replaced, "&amp;" read as "&"), except those kept as written, which are the
// stored text of this program's own export and only lose the characters a field cannot hold.
// One builder serves a whole file: reset() empties it and keeps its buffers.
class MovieBuilder
{
public:
    // Empties every field and forgets which are kept as written.
    void reset();
    // Adds a value to a field (joined to earlier ones by ", "); blank values are ignored.
    void add(int field, QStringView value);
    void addUtf8(int field, QByteArrayView value);
    // Takes the field's value as this program stores it: not brought to minutes, four digits
    // or a support name, and an "&amp;" in it stays (a column of this program's own export).
    void keepAsWritten(int field) { m_asWritten[size_t(field)] = true; }
    void addCast(QStringView actor, QStringView character);
    void addCastUtf8(QByteArrayView actor, QByteArrayView character);
    // Adds the entries of a foreign cast text: items split at "\", line breaks and commas
    // outside parentheses, each "Actor (Role)" or "Actor [Role]" or "Actor".
    void addCastList(QStringView text);
    void addCastListUtf8(QByteArrayView text);
    // Adds the items of a stored cast field (items split at "\", as this program writes them).
    void addStoredCastUtf8(QByteArrayView field);
    // Where the values that are read and cannot be stored are counted, by field name (a year
    // that is not four digits, a cast role without an actor); none when null.
    void countUnstoredIn(QMap<QString, qsizetype> *counts) { m_unstored = counts; }

    // The record line in UTF-8 (valid until the next call). Unless kept as written, the support
    // is "DVD", "VHS", "DivX", "VCD", "SVCD" or "LD" for those names in any case (and
    // "LaserDisc", "Video CD", "Super Video CD"), any other medium as written; a running time
    // is minutes ("112", "112 min", "1h 52m", "1:52"; unreadable text is kept); a year is the
    // first run of exactly four digits of a date or year ("16/06/1999" gives "1999"), or "".
    QByteArrayView record();

private:
    // `text` in UTF-8, in `buffer`.
    QByteArrayView utf8(QStringView text, QByteArray &buffer);
    QByteArrayView supportForMedium(QByteArrayView medium);
    QByteArrayView runningTimeMinutes(QByteArrayView text);
    QByteArrayView fourDigitYear(QByteArrayView text);

    // Every value is held, cleaned and joined as UTF-8, the form the record takes.
    std::array<QByteArray, MovieField::Count> m_fields;
    std::array<bool, MovieField::Count> m_asWritten {};
    QByteArray m_cast; // the cleaned cast items joined by "\"
    QByteArray m_line; // the record being made, kept for the next one
    QByteArray m_text; // a value given as text, in UTF-8
    QByteArray m_otherText;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
    QMap<QString, qsizetype> *m_unstored = nullptr;
    void countUnstored(int field);
};

// The number of an IMDb title id written as "tt0000123" or inside an address
// ("https://www.imdb.com/title/tt0000123/"); 0 when `text` holds none.
qint64 ImdbTitleNumber(QStringView text);

// True when UTF-8 `text` is empty or only white space (as QString::trimmed sees it).
bool IsBlankUtf8(QByteArrayView text);

// Appends UTF-8 `value` to `out` cleaned for a field: spaces trimmed, "\", "[", "]", "|" and
// "^" replaced by "/", "(", ")", "!" and "*", every line break (CR LF, CR or LF) by "<BR>"
// and, when `readAmp`, every "&amp;" by "&" (one pass).
void AppendCleanField(QByteArray &out, QByteArrayView value, bool readAmp = true);
