#include "export/ExportFormats.h"

#include "engine/CodePage.h"
#include "engine/TextEncoding.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const QByteArray CrLf = QByteArrayLiteral("\r\n");
const QString Title = QStringLiteral("Movie List - Generated with Reeldex");

using TextEncoding::Encoding;

QByteArray encoded(const QString &text, Encoding encoding = Encoding::Windows1252)
{
    return TextEncoding::encode(text, encoding);
}

// A byte that starts a character of UTF-8 text (every byte but the continuation bytes).
bool startsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
}

// The characters of valid UTF-8 text; one outside the Basic Multilingual Plane counts as one.
qsizetype utf8Length(QByteArrayView text)
{
    qsizetype count = 0;
    for (const char c : text)
        count += startsCharacter(c);
    return count;
}

// The bytes of the first `count` characters of valid UTF-8 text, and in `taken` how many
// characters that is (fewer when the text is shorter).
qsizetype utf8Prefix(QByteArrayView text, qsizetype count, qsizetype &taken)
{
    qsizetype i = 0;
    taken = 0;
    for (; i < text.size(); ++i) {
        if (startsCharacter(text[i])) {
            if (taken == count)
                break;
            ++taken;
        }
    }
    return i;
}

// The tags of the XML elements, named as the fields ("cast" for each cast item).
struct ElementTags
{
    QByteArray open; // "<name>"
    QByteArray close; // "</name>"
};

const std::array<ElementTags, MovieField::Count> &elementTags()
{
    static const std::array<ElementTags, MovieField::Count> table = [] {
        std::array<ElementTags, MovieField::Count> tags;
        for (int i = 0; i < MovieField::Count; ++i) {
            const QByteArray name = MovieField::names()[size_t(i)].toLatin1();
            tags[size_t(i)] = { '<' + name + '>', "</" + name + '>' };
        }
        return tags;
    }();
    return table;
}

// The bytes from 0x80 to 0x9F: where Windows-1252 and ISO-8859-1 differ.
constexpr bool isC1(char c)
{
    return (static_cast<unsigned char>(c) & 0xe0) == 0x80;
}

#if defined(__SSE2__)
template <char First, char... Rest> __m128i equalToAny(__m128i bytes)
{
    const __m128i hit = _mm_cmpeq_epi8(bytes, _mm_set1_epi8(First));
    if constexpr (sizeof...(Rest) == 0)
        return hit;
    else
        return _mm_or_si128(hit, equalToAny<Rest...>(bytes));
}
#endif

// The bytes below 0x20: the control characters (tab and the line ends among them).
constexpr bool isControl(char c)
{
    return (static_cast<unsigned char>(c) & 0xe0) == 0;
}

// The first byte from `p` on, before `end`, that is one of `Stops` (or, with `StopAtC1`, from
// 0x80 to 0x9F; with `StopAtControls`, below 0x20); `end` when there is none. The writers look
// at every byte of every value, so this looks at sixteen at a time where the processor can
// (never reading at or past `end`).
template <bool StopAtC1, bool StopAtControls, char... Stops>
const char *findStopOf(const char *p, const char *end)
{
#if defined(__SSE2__)
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        __m128i hit = equalToAny<Stops...>(bytes);
        const __m128i high = _mm_and_si128(bytes, _mm_set1_epi8(char(0xe0)));
        if constexpr (StopAtC1)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(high, _mm_set1_epi8(char(0x80))));
        if constexpr (StopAtControls)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(high, _mm_setzero_si128()));
        if (const int mask = _mm_movemask_epi8(hit))
            return p + std::countr_zero(unsigned(mask));
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (((c == Stops) || ...) || (StopAtC1 && isC1(c)) || (StopAtControls && isControl(c)))
            return p;
    }
    return end;
}

template <bool StopAtC1, char... Stops> const char *findStop(const char *p, const char *end)
{
    return findStopOf<StopAtC1, false, Stops...>(p, end);
}

// The XML file declares ISO-8859-1, which lacks the characters Windows-1252 keeps at 0x80 to
// 0x9F ("€", "’", "–"...). The XML writer gives each of them as a decimal character
// reference ("&#8364;"); the five bytes Windows-1252 leaves undefined read as the C1 control
// characters of the same value in both code pages and stay as they are. By byte - 0x80; empty
// when the byte stays.
const std::array<QByteArray, 32> &xmlReferences()
{
    static const std::array<QByteArray, 32> table = [] {
        std::array<QByteArray, 32> references;
        for (int byte = 0x80; byte <= 0x9f; ++byte) {
            const char c = char(byte);
            const char16_t ch = CodePage::toUnicode(QByteArrayView(&c, 1)).at(0).unicode();
            if (ch > 0xff)
                references[size_t(byte - 0x80)] = "&#" + QByteArray::number(int(ch)) + ';';
        }
        return references;
    }();
    return table;
}

// How a value is escaped: the markup only (HTML, and XML in UTF-8), or the markup and the
// character references of an XML file that declares ISO-8859-1.
enum class Escape { Markup, MarkupAndReferences };

// The longest text one byte can become: "&quot;" or a reference such as "&#8364;".
constexpr qsizetype MaxEscapedBytes = 7;

// Writes one record at the end of a byte array through a plain pointer. The array is first
// grown by the most the record can take (`room`); what is left over is cut off at the end.
// Records are written a hundred thousand at a time, so this stays free of per-call checks.
class RecordOutput
{
public:
    RecordOutput(QByteArray &out, qsizetype room)
        : m_out(out)
    {
        const qsizetype start = out.size();
        out.resize(start + room);
        m_at = out.data() + start;
        m_end = m_at + room;
    }
    ~RecordOutput()
    {
        Q_ASSERT(m_at <= m_end);
        m_out.truncate(m_at - m_out.constData());
    }
    RecordOutput(const RecordOutput &) = delete;
    RecordOutput &operator=(const RecordOutput &) = delete;

    RecordOutput &put(QByteArrayView bytes)
    {
        return put(bytes.data(), bytes.data() + bytes.size());
    }
    RecordOutput &put(const char *from, const char *to)
    {
        // An empty field may have no data pointer at all.
        if (from != to) {
            memcpy(m_at, from, size_t(to - from));
            m_at += to - from;
        }
        return *this;
    }
    RecordOutput &put(char c)
    {
        *m_at++ = c;
        return *this;
    }
    RecordOutput &spaces(qsizetype count)
    {
        if (count > 0) {
            memset(m_at, ' ', size_t(count));
            m_at += count;
        }
        return *this;
    }
    // The value cut to `width` characters, or padded with spaces to `width`.
    RecordOutput &column(QByteArrayView value, qsizetype width, Encoding encoding)
    {
        if (encoding == Encoding::Utf8) {
            qsizetype taken = 0;
            const qsizetype bytes = utf8Prefix(value, width, taken);
            return put(value.first(bytes)).spaces(width - taken);
        }
        const qsizetype used = std::min(value.size(), width);
        return put(value.first(used)).spaces(width - used);
    }
    // "&", "<", ">" and the double quote as entities: at most 6 bytes for each byte.
    RecordOutput &escaped(QByteArrayView text) { return escape<Escape::Markup, false>(text); }

    // The text escaped: "&", "<", ">" and the double quote as entities, and with
    // MarkupAndReferences every character ISO-8859-1 lacks as a character reference (at most
    // MaxEscapedBytes for each byte). With `Breaks` every "<BR>" becomes one space first. With
    // `XmlChars` the control characters XML does not allow (all below 0x20 but tab, LF and CR)
    // are left out: not even a character reference may stand for them.
    template <Escape How, bool Breaks, bool XmlChars = false>
    RecordOutput &escape(QByteArrayView text)
    {
        constexpr bool References = How == Escape::MarkupAndReferences;
        const char *p = text.data();
        const char *const end = p + text.size();
        while (p != end) {
            const char *stop = findStopOf<References, XmlChars, '&', '<', '>', '"'>(p, end);
            put(p, stop);
            if (stop == end)
                break;
            p = stop + 1;
            const char c = *stop;
            if (XmlChars && isControl(c)) {
                if (c == '\t' || c == '\n' || c == '\r')
                    put(c);
            } else if (Breaks && c == '<' && end - p >= 3 && memcmp(p, "BR>", 3) == 0) {
                put(' ');
                p += 3;
            } else if (References && isC1(c)) {
                const QByteArray &reference = xmlReferences()[size_t(uchar(c) - 0x80)];
                if (reference.isEmpty())
                    put(c);
                else
                    put(reference);
            } else {
                entity(c);
            }
        }
        return *this;
    }
    // The entity of "&", "<", ">" or the double quote.
    RecordOutput &entity(char c)
    {
        switch (c) {
        case '&':
            return put("&amp;");
        case '<':
            return put("&lt;");
        case '>':
            return put("&gt;");
        default:
            return put("&quot;");
        }
    }
    // "<name>" + the value escaped + "</name>": an XML element, so without the control
    // characters XML forbids.
    template <Escape How, bool Breaks = false>
    RecordOutput &element(const ElementTags &tags, QByteArrayView value)
    {
        return put(tags.open).escape<How, Breaks, true>(value).put(tags.close);
    }

private:
    QByteArray &m_out;
    char *m_at;
    const char *m_end;
};

// The room a record's markup needs besides its values: every element's tags, every line end.
constexpr qsizetype MarkupRoom = 64 * MovieField::Count + 64;

} // namespace

QString exportSiteAddress()
{
    return QStringLiteral(REELDEX_SITE_URL);
}

QString exportSiteAddressShort()
{
    const QString full = exportSiteAddress();
    const qsizetype scheme = full.indexOf(QStringLiteral("://"));
    return scheme < 0 ? full : full.mid(scheme + 3);
}

MovieFieldBytes splitMovieLine(QByteArrayView line, int count)
{
    MovieFieldBytes fields;
    const char *start = line.data();
    const char *const end = start + line.size();
    for (int i = 0; i < std::min(count, int(fields.size())); ++i) {
        const char *bar = findStop<false, '|'>(start, end);
        fields[size_t(i)] = QByteArrayView(start, bar - start);
        if (bar == end)
            break;
        start = bar + 1;
    }
    return fields;
}

QByteArray EscapeMarkup(QByteArrayView text)
{
    QByteArray out;
    RecordOutput(out, 6 * text.size()).escaped(text);
    return out;
}

QByteArray HtmlFontTag(const QString &fontChoice)
{
    return "<font size=" + encoded(fontChoice.right(1)) + '>';
}

QByteArray PlainTextHeader(Encoding encoding)
{
    QByteArray text
        = encoding == Encoding::Utf8 ? TextEncoding::Utf8Mark.toByteArray() : QByteArray();
    text += CrLf + encoded(Title + QStringLiteral(" - ") + exportSiteAddress(), encoding) + CrLf
        + CrLf + CrLf;
    text
        += "SUPPORT  -  MOVIE" + QByteArray(40, ' ') + "-    LENGTH    -  QUALITY   - GENRE" + CrLf;
    text += QByteArray(9, '-') + '+' + QByteArray(47, '-') + '+' + QByteArray(14, '-') + '+'
        + QByteArray(12, '-') + '+' + QByteArray(49, '-') + CrLf;
    return text;
}

void PlainTextRecord(QByteArray &out, const MovieFieldBytes &fields, Encoding encoding)
{
    using namespace MovieField;
    const QByteArrayView quality = fields[Quality];
    const QByteArrayView genre = fields[Genre];
    // The columns take at most 64 characters of 4 bytes each.
    RecordOutput record(out, MarkupRoom + 4 * 64 + quality.size() + genre.size());
    record.put(' ').column(fields[Support], 7, encoding).put(" | ");
    record.column(fields[Movie], 45, encoding).put(" | ");
    record.column(fields[Length], 12, encoding).put(" | ");
    // The quality is never cut: a longer one shifts the genre to the right.
    const qsizetype qualityLength
        = encoding == Encoding::Utf8 ? utf8Length(quality) : quality.size();
    record.put(quality).spaces(11 - qualityLength);
    record.put("| ").put(genre).put("\r\n");
}

QByteArray PlainTextFooter()
{
    return {};
}

QByteArray HtmlHeader(Encoding encoding)
{
    const QByteArray site = encoded(exportSiteAddress(), encoding);
    const QByteArray title = encoded(Title, encoding);
    const QByteArrayView charset = encoding == Encoding::Utf8
        ? QByteArrayView("<meta charset=\"utf-8\">")
        : QByteArrayView();
    QByteArray text = "<html><head>" + charset + "<title>" + title
        + "</title></head>"
          "<body bgcolor=\"#f0f0f0\" text=\"#000000\" link=\"#000000\" "
          "vlink=\"#000000\" alink=\"#000000\"><br>"
          "<center><font size=\"3\">"
        + title + " - <a href=\"" + site + "\">" + site + "</a></font></center><br><br>" + CrLf;
    text += "<table border=1 cellspacing=3 cellpadding=0 align=center>"
            "<tr><td>&nbsp;<b>SUPPORT</b>&nbsp;</td><td>&nbsp;<b>MOVIE</b></td><td"
            " align=center>&nbsp;<b>LENGTH</b>&nbsp;</td><td>&nbsp;<b>QUALITY</b>"
            "&nbsp;</td><td>&nbsp;<b>GENRE</b>&nbsp;</td></tr><tr><td colspan=4>&nbsp;"
            "</td></tr>"
        + CrLf;
    return text;
}

void HtmlRecord(QByteArray &out, const MovieFieldBytes &fields, QByteArrayView fontTag)
{
    using namespace MovieField;
    static constexpr int Columns[] = { Support, Movie, Length, Quality, Genre };
    qsizetype room = MarkupRoom + 5 * fontTag.size();
    for (int index : Columns)
        room += 6 * fields[size_t(index)].size();
    RecordOutput record(out, room);
    record.put("<tr>");
    // Values are escaped, so a title such as "<b>Night</b>" shows as typed in the page.
    for (int index : Columns)
        record.put("<td>&nbsp;").put(fontTag).escaped(fields[size_t(index)]).put("</font></td>");
    record.put("</tr>\r\n");
}

QByteArray HtmlFooter()
{
    return "</table><br><br></body></html>" + CrLf;
}

QByteArray XmlHeader(Encoding encoding)
{
    const QByteArrayView declared = encoding == Encoding::Utf8 ? "UTF-8" : "ISO-8859-1";
    return "<?xml version=\"1.0\" encoding=\"" + declared + "\"?>" + CrLf + "<xml><info>"
        + encoded(Title + QStringLiteral(" - ") + exportSiteAddressShort(), encoding) + "</info>"
        + CrLf;
}

namespace {

template <Escape How> void writeXmlRecord(QByteArray &out, const MovieFieldBytes &fields)
{
    using namespace MovieField;
    static constexpr int Opening[] = { Support, Movie, OriginalTitle, Director, Quality, Length,
        AspectRatio, Genre, OriginalLanguage, Year, Rating };
    static constexpr int Closing[]
        = { Country, Color, Sound, OriginalSound, MPAARating, LendTo, LendDate };
    const auto &tags = elementTags();
    const QByteArrayView cast = fields[Cast];
    qsizetype room = MarkupRoom;
    for (const QByteArrayView field : fields)
        room += MaxEscapedBytes * field.size();
    // Each cast item has its own element and line: a "\" becomes at most 16 bytes.
    room += 16 * cast.size();
    RecordOutput record(out, room);

    record.put("<data>");
    for (int index : Opening)
        record.element<How>(tags[size_t(index)], fields[size_t(index)]);
    record.put("\r\n");

    // One element per cast item, split at every "\"; an empty cast has no items.
    if (!cast.isEmpty()) {
        const char *const end = cast.data() + cast.size();
        for (const char *start = cast.data();;) {
            const char *item = findStop<false, '\\'>(start, end);
            record.element<How>(tags[Cast], QByteArrayView(start, item - start)).put("\r\n");
            if (item == end)
                break;
            start = item + 1;
        }
    }

    record.element<How>(tags[Tagline], fields[Tagline]);
    // The stored line breaks of the plot become spaces before the value is escaped.
    record.element<How, true>(tags[PlotOutline], fields[PlotOutline]);
    for (int index : Closing)
        record.element<How>(tags[size_t(index)], fields[size_t(index)]);
    record.put("</data>\r\n");
}

} // namespace

void XmlRecord(QByteArray &out, const MovieFieldBytes &fields, Encoding encoding)
{
    if (encoding == Encoding::Utf8)
        writeXmlRecord<Escape::Markup>(out, fields);
    else
        writeXmlRecord<Escape::MarkupAndReferences>(out, fields);
}

QByteArray XmlFooter()
{
    return "</xml>" + CrLf;
}

ExportWriter::ExportWriter(ExportKind kind, const QString &fontChoice, Encoding encoding)
    : m_kind(kind)
    , m_encoding(encoding)
    , m_fontTag(HtmlFontTag(fontChoice))
{
}

QByteArray ExportWriter::header() const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextHeader(m_encoding);
    case ExportKind::Html:
        return HtmlHeader(m_encoding);
    case ExportKind::Xml:
        return XmlHeader(m_encoding);
    case ExportKind::Csv:
        return CsvHeader();
    }
    return {};
}

void ExportWriter::record(QByteArray &out, const MovieFieldBytes &fields) const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextRecord(out, fields, m_encoding);
    case ExportKind::Html:
        return HtmlRecord(out, fields, m_fontTag);
    case ExportKind::Xml:
        return XmlRecord(out, fields, m_encoding);
    case ExportKind::Csv:
        return CsvRecord(out, fields, m_encoding);
    }
}

int ExportWriter::fieldsRead() const
{
    // The text table and the HTML page show support, title, length, quality and genre.
    if (m_kind == ExportKind::PlainText || m_kind == ExportKind::Html)
        return MovieField::Genre + 1;
    return MovieField::Count;
}

QByteArray ExportWriter::footer() const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextFooter();
    case ExportKind::Html:
        return HtmlFooter();
    case ExportKind::Xml:
        return XmlFooter();
    case ExportKind::Csv:
        return CsvFooter();
    }
    return {};
}
