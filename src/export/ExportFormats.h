#pragma once

#include "catalogue/MovieRecord.h"
#include "engine/TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// The export kinds, in the order of the export window's buttons.
enum class ExportKind : int { PlainText = 0, Html = 1, Xml = 2, Csv = 3 };

// The product's web address as the export headers write it: the full form with its scheme,
// and the short form without it ("reeldex.example.org/").
QString exportSiteAddress();
QString exportSiteAddressShort();

// The writers work on the stored bytes, so a record goes from the catalogue to the export
// without being decoded: Windows-1252 (one byte per character) or, for a catalogue that starts
// with the UTF-8 mark, valid UTF-8 (the export run replaces bytes that are not). An export is
// written in the encoding of its catalogue. Every field of a stored line, as views into it;
// fields the line does not have are empty.
using MovieFieldBytes = std::array<QByteArrayView, MovieField::Count>;
// Only the first `count` fields are split off when fewer are needed; the others stay empty.
MovieFieldBytes splitMovieLine(QByteArrayView line, int count = MovieField::Count);

// `text` with "&", "<", ">" and the double quote replaced by their entities, each character
// at most once.
QByteArray EscapeMarkup(QByteArrayView text);

// The font tag written before every HTML value: "<font size=" + the last character of the
// font size choice ("Font Size 3") + ">".
QByteArray HtmlFontTag(const QString &fontChoice);

// The writers of each kind. Every line they write ends with CR LF; a writer with nothing to
// write gives "". Records are taken by field index as stored and appended to `out`. The HTML
// and XML values go through EscapeMarkup.
// In Windows-1252 the files are as they always were: the XML declares ISO-8859-1 and gives
// every character it lacks as a decimal character reference ("&#8364;"). In UTF-8 the text
// table starts with the mark and keeps its columns by characters (not bytes), the HTML head
// holds <meta charset="utf-8"> and the XML declares "UTF-8".
QByteArray PlainTextHeader(TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
void PlainTextRecord(QByteArray &out, const MovieFieldBytes &fields,
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
QByteArray PlainTextFooter();

QByteArray HtmlHeader(TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
void HtmlRecord(QByteArray &out, const MovieFieldBytes &fields, QByteArrayView fontTag);
QByteArray HtmlFooter();

QByteArray XmlHeader(TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
void XmlRecord(QByteArray &out, const MovieFieldBytes &fields,
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
QByteArray XmlFooter();

// CSV (RFC 4180): UTF-8 with a mark whatever the catalogue's encoding, a header row of the
// field names, one row per record with every field (the DivX fields too), a field quoted when
// it holds a comma, a quote, a line break or an outer space.
QByteArray CsvHeader();
void CsvRecord(QByteArray &out, const MovieFieldBytes &fields,
    TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
QByteArray CsvFooter();

// The writers of one kind for a catalogue's encoding together; the HTML font tag is fixed
// once, when the writer is made.
class ExportWriter
{
public:
    ExportWriter(ExportKind kind, const QString &fontChoice,
        TextEncoding::Encoding encoding = TextEncoding::Encoding::Windows1252);
    QByteArray header() const;
    void record(QByteArray &out, const MovieFieldBytes &fields) const;
    QByteArray footer() const;
    // How many fields of a record, from the first, the records of this kind write.
    int fieldsRead() const;

private:
    ExportKind m_kind;
    TextEncoding::Encoding m_encoding;
    QByteArray m_fontTag;
};
