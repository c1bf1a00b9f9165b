#include "import/CsvReader.h"

#include "engine/CodePage.h"
#include "engine/TextEncoding.h"
#include "import/XmlImport.h"

#include <QFile>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Hands out a file's bytes in blocks, from the start as often as asked.
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    virtual bool rewind() = 0;
    // The next block; empty at the end. `error()` tells a read failure.
    virtual QByteArrayView next() = 0;
    virtual QString error() const { return {}; }
};

// A file read twice (the encoding and separator first, then the rows): the progress is half
// the file on each pass.
class FileSource : public ByteSource
{
public:
    FileSource(const QString &path, const ImportControl &control)
        : m_file(path, ImportControl { control.cancel, {} })
        , m_control(control)
    {
    }
    bool open() const { return m_file.isOpen(); }
    QString openError() const { return m_file.error(); }
    bool rewind() override
    {
        ++m_pass;
        return m_file.seek(0);
    }
    QByteArrayView next() override
    {
        m_block.resize(1 << 20);
        const qint64 got = m_file.read(m_block.data(), m_block.size());
        if (got < 0) {
            m_error = m_file.errorString();
            return {};
        }
        if (const qint64 size = m_file.size(); size > 0)
            m_control.report((double(m_pass) + double(m_file.pos()) / double(size)) / 2);
        return QByteArrayView(m_block.constData(), got);
    }
    QString error() const override { return m_error.isEmpty() ? m_file.errorString() : m_error; }
    QString readError() const { return m_error; }

private:
    ImportFile m_file;
    // ImportFile reports its own share of one pass; this source reports both passes.
    ImportControl m_control;
    QByteArray m_block;
    QString m_error;
    int m_pass = 0;
};

class MemorySource : public ByteSource
{
public:
    explicit MemorySource(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }
    bool rewind() override
    {
        m_done = false;
        return true;
    }
    QByteArrayView next() override
    {
        if (m_done)
            return {};
        m_done = true;
        return m_bytes;
    }

private:
    QByteArrayView m_bytes;
    bool m_done = false;
};

QString normalisedName(const QString &name)
{
    QString n;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            n += c.toLower();
    }
    return n;
}

// One row of fields as the scanner found them: their bytes one after another in a buffer the
// scanner uses again for the next row.
struct CsvRow
{
    const QByteArray &bytes;
    const std::vector<qsizetype> &ends; // where each field ends in `bytes`

    qsizetype size() const { return qsizetype(ends.size()); }
    qsizetype start(qsizetype i) const { return i > 0 ? ends[size_t(i - 1)] : 0; }
    QByteArrayView field(qsizetype i) const
    {
        return QByteArrayView(bytes).sliced(start(i), ends[size_t(i)] - start(i));
    }
};

// Splits bytes into rows of fields, block by block. A row ends at LF, CR LF or a lone CR, as
// other programs write them; a row of more than MaxCsvColumns fields stops the scan.
class CsvScanner
{
public:
    using RowFn = std::function<bool(const CsvRow &row, qsizetype line)>;

    CsvScanner(char separator, RowFn onRow)
        : m_separator(separator)
        , m_onRow(std::move(onRow))
    {
    }

    // False when the row callback stopped or the text is malformed (see error()).
    bool feed(QByteArrayView block)
    {
        const char *p = block.data();
        const char *const end = p + block.size();
        while (p < end) {
            const char c = *p;
            if (m_afterReturn) {
                // The LF of a CR LF whose CR ended the row.
                m_afterReturn = false;
                if (c == '\n') {
                    ++p;
                    continue;
                }
            }
            switch (m_state) {
            case State::FieldStart:
                if (c == '"') {
                    m_state = State::Quoted;
                    m_quotedFrom = m_line;
                    m_wasQuoted = true;
                    ++p;
                    continue;
                }
                m_state = State::Unquoted;
                continue;
            case State::Unquoted: {
                // The bytes up to the next separator or line end belong to the field as they are.
                const char *stop = p;
                while (stop < end && *stop != m_separator && *stop != '\n' && *stop != '\r')
                    ++stop;
                m_bytes.append(p, stop - p);
                p = stop;
                if (p == end)
                    continue;
                const char ender = *p++;
                if (ender == m_separator) {
                    if (!endField())
                        return false;
                } else {
                    m_afterReturn = ender == '\r';
                    if (!endRow())
                        return false;
                }
                continue;
            }
            case State::Quoted: {
                // A line break inside the field counts as a line of the file: CR LF once.
                const char *stop = p;
                while (stop < end && *stop != '"') {
                    if (*stop == '\r' || (*stop == '\n' && !m_quotedReturn))
                        ++m_line;
                    m_quotedReturn = *stop == '\r';
                    ++stop;
                }
                m_bytes.append(p, stop - p);
                p = stop;
                if (p < end) {
                    m_state = State::QuoteInQuoted;
                    ++p;
                }
                continue;
            }
            case State::QuoteInQuoted:
                ++p;
                m_quotedReturn = false;
                if (c == '"') {
                    m_bytes += '"';
                    m_state = State::Quoted;
                } else if (c == m_separator) {
                    if (!endField())
                        return false;
                } else if (c == '\n' || c == '\r') {
                    m_afterReturn = c == '\r';
                    if (!endRow())
                        return false;
                } else {
                    m_error = QStringLiteral("text after the closing quote of a field");
                    return false;
                }
                continue;
            }
        }
        return true;
    }

    bool finish()
    {
        if (m_state == State::Quoted) {
            m_line = m_quotedFrom;
            m_error = QStringLiteral("a quoted field is never closed");
            return false;
        }
        if (m_state == State::FieldStart && m_ends.empty())
            return true;
        return endRow();
    }

    const QString &error() const { return m_error; }
    qsizetype line() const { return m_line; }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    // False, with the reason, for a row of too many fields.
    bool endField()
    {
        if (qsizetype(m_ends.size()) == MaxCsvColumns) {
            m_line = m_rowLine;
            m_error = QStringLiteral("more than ") + QString::number(MaxCsvColumns)
                + QStringLiteral(" columns, more than any collection has; the file is not read");
            return false;
        }
        m_ends.push_back(m_bytes.size());
        m_state = State::FieldStart;
        return true;
    }

    bool endRow()
    {
        const bool blank = m_ends.empty() && m_bytes.isEmpty() && !m_wasQuoted;
        if (!endField())
            return false;
        const qsizetype line = m_rowLine;
        ++m_line;
        m_rowLine = m_line;
        m_wasQuoted = false;
        bool go = true;
        if (!blank)
            go = m_onRow(CsvRow { m_bytes, m_ends }, line);
        // Both buffers keep their room for the next row.
        m_bytes.resize(0);
        m_ends.clear();
        return go;
    }

    char m_separator;
    RowFn m_onRow;
    State m_state = State::FieldStart;
    QByteArray m_bytes;
    std::vector<qsizetype> m_ends;
    qsizetype m_line = 1;
    qsizetype m_rowLine = 1;
    qsizetype m_quotedFrom = 1;
    bool m_wasQuoted = false;
    bool m_afterReturn = false; // the last row ended at a CR
    bool m_quotedReturn = false; // the last byte of a quoted field was a CR
    QString m_error;
};

// The UTF-8 text of a row's fields: the row's own bytes in a UTF-8 file; in a Windows-1252
// file each field converted into a buffer used again for each row.
class RowText
{
public:
    // `validUtf8`: the whole file is known to be valid UTF-8 (a file with the mark may not be).
    RowText(bool utf8, bool validUtf8)
        : m_utf8(utf8)
        , m_validUtf8(validUtf8)
    {
    }

    void decode(const CsvRow &row)
    {
        m_row = &row;
        if (TextEncoding::isAscii(row.bytes) || (m_utf8 && m_validUtf8)
            || (m_utf8 && TextEncoding::isValidUtf8(row.bytes)))
            return; // the bytes are their own UTF-8
        // A field's sequence that cannot be decoded becomes U+FFFD, as it would on its own.
        m_text.resize(0);
        m_ends.resize(size_t(row.size()));
        for (qsizetype i = 0; i < row.size(); ++i) {
            const QByteArrayView bytes = row.field(i);
            m_text += (m_utf8 ? QString::fromUtf8(bytes) : CodePage::toUnicode(bytes)).toUtf8();
            m_ends[size_t(i)] = m_text.size();
        }
        m_row = nullptr;
    }

    QByteArrayView field(qsizetype i) const
    {
        if (m_row)
            return m_row->field(i);
        const qsizetype start = i > 0 ? m_ends[size_t(i - 1)] : 0;
        return QByteArrayView(m_text).sliced(start, m_ends[size_t(i)] - start);
    }

private:
    bool m_utf8;
    bool m_validUtf8;
    const CsvRow *m_row = nullptr; // the row whose bytes are the fields' text
    QByteArray m_text;
    std::vector<qsizetype> m_ends;
};

// Whether bytes given block by block are valid UTF-8; a sequence cut at the end of a block is
// completed from the next.
class Utf8Check
{
public:
    void feed(QByteArrayView block)
    {
        if (!m_valid)
            return;
        if (!m_cut.isEmpty()) {
            const qsizetype need
                = std::min(sequenceLength(uchar(m_cut[0])) - m_cut.size(), block.size());
            m_cut.append(block.first(need));
            block = block.sliced(need);
            if (m_cut.size() < sequenceLength(uchar(m_cut[0])))
                return; // still cut (a block of one or two bytes)
            m_valid = QByteArrayView(m_cut).isValidUtf8();
            m_cut.clear();
        }
        // A lead byte among the last three whose sequence runs past the block waits for the next.
        qsizetype keep = 0;
        for (qsizetype k = 1; k <= 3 && k <= block.size(); ++k) {
            const uchar c = uchar(block[block.size() - k]);
            if ((c & 0xC0) == 0x80)
                continue; // a continuation byte
            if (c >= 0xC0 && sequenceLength(c) > k)
                keep = k;
            break;
        }
        m_cut = block.last(keep).toByteArray();
        m_valid = m_valid && block.first(block.size() - keep).isValidUtf8();
    }
    // Valid when nothing is left cut at the end.
    bool valid() const { return m_valid && m_cut.isEmpty(); }

private:
    static qsizetype sequenceLength(uchar lead)
    {
        return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    }

    QByteArray m_cut;
    bool m_valid = true;
};

// The separator of the first row: the most frequent of comma, semicolon and tab outside
// quotes; a comma when there is none.
char detectSeparator(QByteArrayView block)
{
    int counts[3] = {};
    bool quoted = false;
    for (const char c : block) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++counts[0];
        else if (!quoted && c == ';')
            ++counts[1];
        else if (!quoted && c == '\t')
            ++counts[2];
    }
    if (counts[1] > counts[0] && counts[1] >= counts[2])
        return ';';
    if (counts[2] > counts[0] && counts[2] > counts[1])
        return '\t';
    return ',';
}

// What a column that holds no field of the movie is for.
enum class ColumnRole : char {
    Value, // a value (counted as dropped when it has no field)
    ImdbId, // the movie's IMDb id or address, used to complete it from the movie index
    TitleType, // an IMDb title type, which tells movies from series and episodes
};

bool isOneOf(const QString &normalised, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (normalised == QLatin1StringView(n))
            return true;
    }
    return false;
}

CsvKind csvKind(const QStringList &normalisedHeader)
{
    const auto has
        = [&](const char *name) { return normalisedHeader.contains(QLatin1StringView(name)); };
    if (has("const") && has("title") && (has("titletype") || has("url")))
        return CsvKind::Imdb;
    if (has("letterboxduri") && has("name"))
        return CsvKind::Letterboxd;
    if (has("title") && (has("productionyear") || has("plotsummary") || has("colormode")))
        return CsvKind::Tellico;
    return CsvKind::Plain;
}

// The field of a column in a file of `kind`: the general guess, except for names those
// exports use for something else.
int kindField(CsvKind kind, const QString &column, const QString &normalised, bool hasMedium)
{
    // "Format" is the video standard (PAL, NTSC) beside a medium column, not the support.
    if (normalised == u"format" && (hasMedium || kind == CsvKind::Tellico))
        return -1;
    // A list's notes on an item, and Letterboxd's own stars, are not the movie's plot and rating.
    if (kind == CsvKind::Imdb && normalised == u"description")
        return -1;
    if (kind == CsvKind::Letterboxd && normalised == u"rating")
        return -1;
    return GuessCsvField(column);
}

ColumnRole columnRole(const QString &normalised)
{
    if (isOneOf(normalised,
            { "const", "tconst", "imdbid", "imdb", "url", "imdburl", "imdblink", "imdbaddress" }))
        return ColumnRole::ImdbId;
    if (normalised == u"titletype")
        return ColumnRole::TitleType;
    return ColumnRole::Value;
}

// The IMDb title types kept as movies: the dataset's names and the spelled-out ones of older
// exports (an entry without a type is kept).
bool isMovieType(QStringView type)
{
    const QString n = normalisedName(type.toString());
    return n.isEmpty()
        || isOneOf(n,
            { "movie", "tvmovie", "video", "short", "featurefilm", "shortfilm", "documentary",
                "film" });
}

// Tellico's CSV export writes a table's rows joined by "; " (or "|") and its columns by "::"
// (or ":"): "Actor::Role; Actor::Role".
void addTellicoCast(MovieBuilder &m, QByteArrayView text)
{
    const char rowSeparator = text.contains('|') ? '|' : ';';
    for (qsizetype start = 0; start <= text.size();) {
        qsizetype end = text.indexOf(rowSeparator, start);
        if (end < 0)
            end = text.size();
        const QByteArrayView row = text.sliced(start, end - start);
        start = end + 1;
        qsizetype colon = row.indexOf("::");
        qsizetype after = colon + 2;
        if (colon < 0) {
            colon = row.indexOf(':');
            after = colon + 1;
        }
        if (colon < 0)
            m.addCastUtf8(row, {});
        else
            m.addCastUtf8(row.first(colon), row.sliced(after));
    }
}

Result<ImportData> readCsv(
    ByteSource &source, const QString &name, const CsvOptions &options, CsvLayout *layoutOut)
{
    CsvLayout scratch;
    CsvLayout &layout = layoutOut ? *layoutOut : scratch;
    layout = CsvLayout();
    auto failure = [&](qsizetype line, const QString &why) {
        return Status::failure(
            name + QStringLiteral(": line ") + QString::number(line) + QStringLiteral(": ") + why);
    };

    // First pass: the encoding (UTF-8 when every byte sequence is valid) and the separator.
    Utf8Check utf8;
    bool first = true;
    bool mark = false;
    char separator = 0;
    if (!options.separator.isNull()) {
        const char16_t s = options.separator.unicode();
        if (s != u',' && s != u';' && s != u'\t')
            return Status::failure(
                name + QStringLiteral(": the separator must be a comma, a semicolon or a tab"));
        separator = char(s);
    }
    for (QByteArrayView block = source.next(); !block.isEmpty(); block = source.next()) {
        if (first) {
            mark = block.startsWith("\xEF\xBB\xBF");
            if (!separator)
                separator = detectSeparator(mark ? block.sliced(3) : block);
            first = false;
        }
        utf8.feed(block);
    }
    if (!source.error().isEmpty() && first)
        return Status::failure(name + QStringLiteral(": ") + source.error());
    if (!separator)
        separator = ',';
    const bool isUtf8 = mark || utf8.valid();
    layout.separator = QChar(char16_t(separator));
    layout.encoding = isUtf8 ? QStringLiteral("UTF-8") : QStringLiteral("Windows-1252");

    ImportData data;
    QString mappingError;
    qsizetype refusedLine = 0;
    QList<bool> ownNames;
    QList<ColumnRole> roles;
    qsizetype typeColumn = -1;
    QSet<QByteArray> seenMovies; // Letterboxd: each film once, however often it was watched
    QByteArray movieKey;
    RowText text(isUtf8, utf8.valid());
    MovieBuilder m;
    m.countUnstoredIn(&data.unstored);
    CsvScanner scanner(separator, [&](const CsvRow &row, qsizetype line) {
        text.decode(row);
        if (layout.header.isEmpty()) {
            QStringList normalised;
            for (qsizetype c = 0; c < row.size(); ++c) {
                layout.header.append(QString::fromUtf8(text.field(c)).trimmed());
                normalised.append(normalisedName(layout.header.last()));
            }
            layout.kind = csvKind(normalised);
            const bool hasMedium = normalised.contains(u"medium"_s)
                || normalised.contains(u"media"_s) || normalised.contains(u"mediatype"_s);
            QStringList unused = options.mapping.keys();
            for (qsizetype c = 0; c < layout.header.size(); ++c) {
                const QString &column = layout.header[c];
                int field = kindField(layout.kind, column, normalised[c], hasMedium);
                roles.append(field < 0 ? columnRole(normalised[c]) : ColumnRole::Value);
                if (roles.last() == ColumnRole::TitleType && typeColumn < 0)
                    typeColumn = c;
                ownNames.append(MovieField::indexOf(column) >= 0);
                const auto chosen = options.mapping.constFind(column);
                if (chosen != options.mapping.cend()) {
                    unused.removeAll(column);
                    const QString wanted = chosen.value().trimmed();
                    field
                        = wanted.isEmpty() || wanted == u"skip" ? -1 : MovieField::indexOf(wanted);
                    if (field < 0 && !wanted.isEmpty() && wanted != u"skip") {
                        mappingError = QStringLiteral("no movie field is named ") + wanted;
                        return false;
                    }
                    if (field >= 0 && ownNames.last() && field != MovieField::indexOf(column))
                        ownNames.last() = false;
                }
                layout.fields.append(field);
            }
            if (!unused.isEmpty()) {
                mappingError = QStringLiteral("no column is named ") + unused.first();
                return false;
            }
            return true;
        }
        if (row.size() != layout.header.size()) {
            mappingError = QString::number(row.size())
                + QStringLiteral(" fields where the first row names ")
                + QString::number(layout.header.size());
            refusedLine = line;
            return false;
        }
        if (typeColumn >= 0 && !options.allTypes) {
            const QString type = QString::fromUtf8(text.field(typeColumn)).trimmed();
            if (!isMovieType(type)) {
                ++data.otherTypes[type];
                return true;
            }
        }
        if (layout.kind == CsvKind::Letterboxd) {
            // A diary lists a film once per viewing: a rewatch is the same film.
            movieKey.resize(0);
            for (qsizetype c = 0; c < row.size(); ++c) {
                if (layout.fields[c] == MovieField::Movie || layout.fields[c] == MovieField::Year) {
                    movieKey += text.field(c).trimmed();
                    movieKey += '\x1f';
                }
            }
            if (seenMovies.contains(movieKey))
                return true;
            seenMovies.insert(movieKey);
        }
        m.reset();
        qint64 imdb = 0;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const int field = layout.fields[c];
            if (field < 0) {
                if (roles[c] == ColumnRole::TitleType)
                    continue;
                if (roles[c] == ColumnRole::ImdbId) {
                    // The movie's id (Const) and its address (URL) name the same title.
                    const qint64 id = ImdbTitleNumber(QString::fromUtf8(text.field(c)));
                    if (imdb == 0)
                        imdb = id;
                    if (id != 0)
                        continue;
                }
                if (!row.field(c).trimmed().isEmpty())
                    ++data.dropped[layout.header[c]];
                continue;
            }
            const QByteArrayView value = text.field(c);
            if (ownNames[c])
                m.keepAsWritten(field);
            if (field == MovieField::Cast) {
                if (ownNames[c])
                    m.addStoredCastUtf8(value);
                else if (layout.kind == CsvKind::Tellico)
                    addTellicoCast(m, value);
                else
                    m.addCastListUtf8(value);
            } else if (layout.kind == CsvKind::Tellico && !ownNames[c] && value.contains("; ")
                && field != MovieField::PlotOutline) {
                // Several values of one field, which Tellico joins by "; ".
                for (const QByteArray &part :
                    value.toByteArray().replace("; ", "\x1f").split('\x1f'))
                    m.addUtf8(field, part);
            } else {
                m.addUtf8(field, value);
            }
        }
        data.add(m.record(), line, imdb);
        return true;
    });

    if (!source.rewind())
        return Status::failure(name + QStringLiteral(": ") + source.error());
    bool ok = true;
    bool firstBlock = true;
    for (QByteArrayView block = source.next(); ok && !block.isEmpty(); block = source.next()) {
        if (firstBlock && mark)
            block = block.sliced(3);
        firstBlock = false;
        ok = scanner.feed(block);
    }
    if (ok)
        ok = scanner.finish();
    if (!ok) {
        if (!mappingError.isEmpty()) {
            if (refusedLine == 0)
                return Status::failure(name + QStringLiteral(": ") + mappingError);
            return failure(refusedLine, mappingError);
        }
        return failure(scanner.line(), scanner.error());
    }
    if (layout.header.isEmpty())
        return Status::failure(
            name + QStringLiteral(" is not a collection this program reads (the file is empty)"));
    return data;
}

} // namespace

int GuessCsvField(const QString &columnName)
{
    const int own = MovieField::indexOf(columnName.trimmed());
    if (own >= 0)
        return own;
    static const struct
    {
        const char *name;
        int field;
    } guesses[] = {
        { "support", MovieField::Support },
        { "format", MovieField::Support },
        { "media", MovieField::Support },
        { "medium", MovieField::Support },
        { "mediatype", MovieField::Support },
        { "title", MovieField::Movie },
        { "movie", MovieField::Movie },
        { "movietitle", MovieField::Movie },
        { "name", MovieField::Movie },
        { "originaltitle", MovieField::OriginalTitle },
        { "original", MovieField::OriginalTitle },
        { "director", MovieField::Director },
        { "directors", MovieField::Director },
        { "directedby", MovieField::Director },
        { "quality", MovieField::Quality },
        { "length", MovieField::Length },
        { "runtime", MovieField::Length },
        { "runtimemins", MovieField::Length },
        { "runtimeminutes", MovieField::Length },
        { "runningtime", MovieField::Length },
        { "duration", MovieField::Length },
        { "aspectratio", MovieField::AspectRatio },
        { "genre", MovieField::Genre },
        { "genres", MovieField::Genre },
        { "category", MovieField::Genre },
        { "language", MovieField::OriginalLanguage },
        { "languages", MovieField::OriginalLanguage },
        { "originallanguage", MovieField::OriginalLanguage },
        { "year", MovieField::Year },
        { "releaseyear", MovieField::Year },
        { "productionyear", MovieField::Year },
        { "rating", MovieField::Rating },
        { "imdbrating", MovieField::Rating },
        { "cast", MovieField::Cast },
        { "actors", MovieField::Cast },
        { "starring", MovieField::Cast },
        { "tagline", MovieField::Tagline },
        { "plot", MovieField::PlotOutline },
        { "plotoutline", MovieField::PlotOutline },
        { "plotsummary", MovieField::PlotOutline },
        { "synopsis", MovieField::PlotOutline },
        { "description", MovieField::PlotOutline },
        { "country", MovieField::Country },
        { "countries", MovieField::Country },
        { "nationality", MovieField::Country },
        { "color", MovieField::Color },
        { "colour", MovieField::Color },
        { "colormode", MovieField::Color },
        { "sound", MovieField::Sound },
        { "originalsound", MovieField::OriginalSound },
        { "mpaarating", MovieField::MPAARating },
        { "mpaa", MovieField::MPAARating },
        { "certification", MovieField::MPAARating },
        { "filename", MovieField::FileName },
        { "cdlabel", MovieField::CdLabel },
        { "totalcd", MovieField::TotalCd },
        { "disks", MovieField::TotalCd },
        { "discs", MovieField::TotalCd },
        { "bitrate", MovieField::Bitrate },
        { "audio", MovieField::Audio },
        { "lendto", MovieField::LendTo },
        { "loanedto", MovieField::LendTo },
        { "borrower", MovieField::LendTo },
        { "lenddate", MovieField::LendDate },
        { "loandate", MovieField::LendDate },
    };
    const QString n = normalisedName(columnName);
    for (const auto &g : guesses) {
        if (n == QLatin1StringView(g.name))
            return g.field;
    }
    return -1;
}

Result<ImportData> ReadCsv(
    const QString &path, const CsvOptions &options, CsvLayout *layout, const ImportControl &control)
{
    FileSource source(path, control);
    if (!source.open())
        return Status::failure(source.openError());
    auto result = readCsv(source, path, options, layout);
    if (!source.readError().isEmpty())
        return Status::failure(path + QStringLiteral(": ") + source.readError());
    return result;
}

Result<ImportData> ReadCsvBytes(
    QByteArrayView bytes, const QString &name, const CsvOptions &options, CsvLayout *layout)
{
    MemorySource source(bytes);
    return readCsv(source, name, options, layout);
}

QString CsvKindName(CsvKind kind)
{
    switch (kind) {
    case CsvKind::Plain:
        break;
    case CsvKind::Imdb:
        return QStringLiteral("IMDb export");
    case CsvKind::Letterboxd:
        return QStringLiteral("Letterboxd export");
    case CsvKind::Tellico:
        return QStringLiteral("Tellico CSV export");
    }
    return {};
}

Result<QByteArray> ReadCsvFromZip(const QString &path, QString *entry)
{
    int code = 0;
    zip_t *archive
        = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString why = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        return Status::failure(path + QStringLiteral(": not a readable zip: ") + why);
    }
    const auto closer = [](zip_t *z) { zip_discard(z); };
    std::unique_ptr<zip_t, decltype(closer)> guard(archive, closer);
    zip_int64_t index = -1;
    const char *chosen = nullptr;
    for (const char *candidate :
        { "watched.csv", "ratings.csv", "diary.csv", "watchlist.csv", "reviews.csv" }) {
        index = zip_name_locate(archive, candidate, ZIP_FL_NOCASE);
        if (index >= 0) {
            chosen = candidate;
            break;
        }
    }
    if (index < 0)
        return Status::failure(path
            + QStringLiteral(" is not a collection this program reads (the zip holds no "
                             "tellico.xml, watched.csv, ratings.csv, diary.csv, watchlist.csv "
                             "or reviews.csv)"));
    const QString name = QString::fromLatin1(chosen);
    if (entry)
        *entry = name;
    const auto failure = [&](const QString &why) {
        return Status::failure(path + QStringLiteral(": ") + name + QStringLiteral(": ") + why);
    };
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
        || !(st.valid & ZIP_STAT_COMP_SIZE))
        return failure(QString::fromUtf8(zip_strerror(archive)));
    if (st.size > zip_uint64_t(MaxZipEntrySize))
        return failure(QStringLiteral("larger than 1 GiB once decompressed; not read"));
    if (st.size > 0 && st.size > st.comp_size * zip_uint64_t(MaxZipRatio))
        return failure(QStringLiteral("compressed more than 100 times; not read"));
    zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(index), 0);
    if (!file)
        return failure(QString::fromUtf8(zip_strerror(archive)));
    QByteArray bytes(qsizetype(st.size) + 1, Qt::Uninitialized);
    const zip_int64_t got = zip_fread(file, bytes.data(), zip_uint64_t(bytes.size()));
    const QString readError = got < 0 ? QString::fromUtf8(zip_file_strerror(file)) : QString();
    zip_fclose(file);
    if (got < 0)
        return failure(readError);
    if (zip_uint64_t(got) > st.size)
        return failure(QStringLiteral("holds more than its stated size; not read"));
    bytes.truncate(qsizetype(got));
    return bytes;
}
