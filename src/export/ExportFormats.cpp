#include "export/ExportFormats.h"

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Title = QStringLiteral("Movie List - Generated with Reeldex");

// The value cut to `width` characters, or padded with spaces to `width`.
QString column(const QString &value, qsizetype width)
{
    return value.leftJustified(width, u' ', true);
}

QString field(const MovieFields &fields, int index)
{
    return fields[size_t(index)];
}

// "<name>" + the escaped value + "</name>".
QString element(const QString &name, const QString &value)
{
    return u'<' + name + u'>' + EscapeMarkup(value) + QStringLiteral("</") + name + u'>';
}

QString element(const MovieFields &fields, int index)
{
    return element(MovieField::names()[size_t(index)], field(fields, index));
}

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

QString EscapeMarkup(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QStringLiteral("&amp;");
            break;
        case u'<':
            out += QStringLiteral("&lt;");
            break;
        case u'>':
            out += QStringLiteral("&gt;");
            break;
        case u'"':
            out += QStringLiteral("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString HtmlFontTag(const QString &fontChoice)
{
    return QStringLiteral("<font size=") + fontChoice.right(1) + u'>';
}

QString PlainTextHeader()
{
    QString text = CrLf + Title + QStringLiteral(" - ") + exportSiteAddress() + CrLf + CrLf + CrLf;
    text += QStringLiteral("SUPPORT  -  MOVIE") + QString(40, u' ')
        + QStringLiteral("-    LENGTH    -  QUALITY   - GENRE") + CrLf;
    text += QString(9, u'-') + u'+' + QString(47, u'-') + u'+' + QString(14, u'-') + u'+'
        + QString(12, u'-') + u'+' + QString(49, u'-') + CrLf;
    return text;
}

QString PlainTextRecord(const MovieFields &fields)
{
    // The quality is never cut: a longer one shifts the genre to the right.
    return u' ' + column(field(fields, MovieField::Support), 7) + QStringLiteral(" | ")
        + column(field(fields, MovieField::Movie), 45) + QStringLiteral(" | ")
        + column(field(fields, MovieField::Length), 12) + QStringLiteral(" | ")
        + field(fields, MovieField::Quality).leftJustified(11) + QStringLiteral("| ")
        + field(fields, MovieField::Genre) + CrLf;
}

QString PlainTextFooter()
{
    return {};
}

QString HtmlHeader()
{
    const QString site = exportSiteAddress();
    QString text = QStringLiteral("<html><head><title>") + Title
        + QStringLiteral("</title></head>"
                         "<body bgcolor=\"#f0f0f0\" text=\"#000000\" link=\"#000000\" "
                         "vlink=\"#000000\" alink=\"#000000\"><br>"
                         "<center><font size=\"3\">")
        + Title + QStringLiteral(" - <a href=\"") + site + QStringLiteral("\">") + site
        + QStringLiteral("</a></font></center><br><br>") + CrLf;
    text += QStringLiteral(
                "<table border=1 cellspacing=3 cellpadding=0 align=center>"
                "<tr><td>&nbsp;<b>SUPPORT</b>&nbsp;</td><td>&nbsp;<b>MOVIE</b></td><td"
                " align=center>&nbsp;<b>LENGTH</b>&nbsp;</td><td>&nbsp;<b>QUALITY</b>"
                "&nbsp;</td><td>&nbsp;<b>GENRE</b>&nbsp;</td></tr><tr><td colspan=4>&nbsp;"
                "</td></tr>")
        + CrLf;
    return text;
}

QString HtmlRecord(const MovieFields &fields, const QString &fontTag)
{
    const QString open = QStringLiteral("<td>&nbsp;") + fontTag;
    const QString close = QStringLiteral("</font></td>");
    QString text = QStringLiteral("<tr>");
    for (int index : { MovieField::Support, MovieField::Movie, MovieField::Length,
             MovieField::Quality, MovieField::Genre })
        text += open + field(fields, index) + close;
    return text + QStringLiteral("</tr>") + CrLf;
}

QString HtmlFooter()
{
    return QStringLiteral("</table><br><br></body></html>") + CrLf;
}

QString XmlHeader()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + CrLf
        + QStringLiteral("<xml><info>") + Title + QStringLiteral(" - ") + exportSiteAddressShort()
        + QStringLiteral("</info>") + CrLf;
}

QString XmlRecord(const MovieFields &fields)
{
    using namespace MovieField;
    QString text = QStringLiteral("<data>");
    for (int index : { Support, Movie, OriginalTitle, Director, Quality, Length, AspectRatio, Genre,
             OriginalLanguage, Year, Rating })
        text += element(fields, index);
    text += CrLf;

    for (const QString &item : SplitCast(field(fields, Cast)))
        text += element(QStringLiteral("cast"), item) + CrLf;

    text += element(fields, Tagline);
    // The stored line breaks of the plot become spaces before the value is escaped.
    text += element(names()[PlotOutline],
        QString(field(fields, PlotOutline)).replace(QStringLiteral("<BR>"), QStringLiteral(" ")));
    for (int index : { Country, Color, Sound, OriginalSound, MPAARating, LendTo, LendDate })
        text += element(fields, index);
    return text + QStringLiteral("</data>") + CrLf;
}

QString XmlFooter()
{
    return QStringLiteral("</xml>") + CrLf;
}

ExportWriter::ExportWriter(ExportKind kind, const QString &fontChoice)
    : m_kind(kind)
    , m_fontTag(HtmlFontTag(fontChoice))
{
}

QString ExportWriter::header() const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextHeader();
    case ExportKind::Html:
        return HtmlHeader();
    case ExportKind::Xml:
        return XmlHeader();
    }
    return {};
}

QString ExportWriter::record(const MovieFields &fields) const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextRecord(fields);
    case ExportKind::Html:
        return HtmlRecord(fields, m_fontTag);
    case ExportKind::Xml:
        return XmlRecord(fields);
    }
    return {};
}

QString ExportWriter::footer() const
{
    switch (m_kind) {
    case ExportKind::PlainText:
        return PlainTextFooter();
    case ExportKind::Html:
        return HtmlFooter();
    case ExportKind::Xml:
        return XmlFooter();
    }
    return {};
}
