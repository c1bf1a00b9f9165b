#pragma once

#include "catalogue/MovieRecord.h"

#include <QString>

// The three export kinds, in the order of the export window's buttons.
enum class ExportKind : int { PlainText = 0, Html = 1, Xml = 2 };

// The product's web address as the export headers write it: the full form with its scheme,
// and the short form without it ("reeldex.example.org/").
QString exportSiteAddress();
QString exportSiteAddressShort();

// Replaces "&", "<", ">" and the double quote by their entities, each character at most once.
QString EscapeMarkup(const QString &text);

// The font tag written before every HTML value: "<font size=" + the last character of the
// font size choice ("Font Size 3") + ">".
QString HtmlFontTag(const QString &fontChoice);

// The writers of each kind. Every text returned ends each of its lines with CR LF; a writer
// with nothing to write returns "". Records are taken by field index as stored.
QString PlainTextHeader();
QString PlainTextRecord(const MovieFields &fields);
QString PlainTextFooter();

QString HtmlHeader();
QString HtmlRecord(const MovieFields &fields, const QString &fontTag);
QString HtmlFooter();

QString XmlHeader();
QString XmlRecord(const MovieFields &fields);
QString XmlFooter();

// The writers of one kind together; the HTML font tag is fixed once, when the header is made.
class ExportWriter
{
public:
    ExportWriter(ExportKind kind, const QString &fontChoice);
    QString header() const;
    QString record(const MovieFields &fields) const;
    QString footer() const;

private:
    ExportKind m_kind;
    QString m_fontTag;
};
