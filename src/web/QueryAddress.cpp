/*
 * Builds the site's addresses: a search address carries the query encoded here, an entry address
 * takes its link text unchanged.
 */
#include "web/QueryAddress.h"

#include "web/QueryAnswer.h"

QString EncodeQueryText(QStringView query)
{
    QString out;
    out.reserve(query.size());
    const QByteArray utf8 = query.toUtf8();
    for (const char byte : utf8) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == ' ') {
            out += u'+';
        } else if (c < 0x20 || c >= 0x7F || c == '#' || c == '&' || c == '%' || c == '+') {
            // A byte below 0x10 gives one hex digit, so it is padded: a tab becomes "%09", while
            // "é" becomes "%C3%A9".
            out += u'%' + QString::number(c, 16).toUpper().rightJustified(2, u'0');
        } else {
            out += QLatin1Char(char(c));
        }
    }
    return out;
}

QUrl SearchAddress(const QString &siteBase, QStringView kind, QStringView query)
{
    return QUrl(siteBase + kind.toString() + QStringLiteral("search?") + EncodeQueryText(query),
        QUrl::TolerantMode);
}

QUrl EntryAddress(const QString &siteBase, QStringView kind, const QString &link)
{
    const QString word = isTitleKind(kind) ? QStringLiteral("Title") : QStringLiteral("Name");
    // Encoding the link again would turn its "%" into "%25".
    return QUrl(siteBase + word + u'?' + link, QUrl::TolerantMode);
}
