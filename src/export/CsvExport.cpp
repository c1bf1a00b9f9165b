/*
 * Writes the catalogue as comma-separated UTF-8 text, whatever encoding it is stored in. The
 * header carries the byte order mark and the column names, and each record appends one line with
 * the same number of columns in the same order. Values pass through appendCsvField(), which quotes
 * where needed.
 */
#include "engine/CodePage.h"
#include "export/ExportFormats.h"

namespace {

void appendCsvField(QByteArray &out, const QByteArray &utf8)
{
    const bool quote = utf8.contains(',') || utf8.contains('"') || utf8.contains('\r')
        || utf8.contains('\n') || utf8.startsWith(' ') || utf8.endsWith(' ');
    if (!quote) {
        out += utf8;
        return;
    }
    // Inner quotes are doubled: Say "hi" is written as "Say ""hi""".
    out += '"';
    for (const char c : utf8) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

QByteArray CsvHeader()
{
    QByteArray out("\xEF\xBB\xBF");
    for (int i = 0; i < MovieField::Count; ++i) {
        if (i > 0)
            out += ',';
        out += MovieField::names()[size_t(i)].toUtf8();
    }
    out += "\r\n";
    return out;
}

void CsvRecord(QByteArray &out, const MovieFieldBytes &fields, TextEncoding::Encoding encoding)
{
    const bool utf8 = encoding == TextEncoding::Encoding::Utf8;
    for (int i = 0; i < MovieField::Count; ++i) {
        if (i > 0)
            out += ',';
        const QByteArrayView value = fields[size_t(i)];
        // UTF-8 text, and Windows-1252 text of ASCII only, is written as it is.
        bool asStored = true;
        // ASCII bytes are the same in both encodings, so only a value with a byte from 0x80 on
        // needs converting: 0xE9 becomes 0xC3 0xA9.
        if (!utf8) {
            for (const char c : value)
                asStored = asStored && (static_cast<unsigned char>(c) < 0x80);
        }
        appendCsvField(out, asStored ? value.toByteArray() : CodePage::toUnicode(value).toUtf8());
    }
    out += "\r\n";
}

QByteArray CsvFooter()
{
    return {};
}
