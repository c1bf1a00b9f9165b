#include "web/NamePage.h"

#include "engine/RecordRules.h"
#include "web/PageText.h"

#include <QSet>

namespace {

QChar firstNonSpace(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return c;
    }
    return {};
}

} // namespace

QString FilmEntryFromLinkText(const QString &linkText)
{
    QString s = linkText;
    for (;;) {
        const qsizetype n = s.size();
        if (n <= 5)
            return u'%' + CleanField(s);
        if (s[n - 6] == u'(')
            return u'%' + CleanField(s.left(n - 6)) + QStringLiteral("\\$")
                + CleanField(s.mid(n - 5, 4));
        const qsizetype open = s.lastIndexOf(u'(');
        if (open < 0)
            return u'%' + CleanField(s);
        s = spaceTrimmed(QStringView(s).left(open));
    }
}

NamePageValues ExtractNamePage(const QString &pageText)
{
    NamePageValues v;
    QSet<QString> seen;
    PageText page(pageText);

    if (page.contains(u">BIRTH NAME<", Match::AnyCase)) {
        page.dropThrough(u">BIRTH NAME<", Match::AnyCase);
        page.dropThrough(u">");
        page.dropThrough(u">");
        v.realName = page.textBefore(u"<");
    }

    // The day link holds the day and the month ("day=3&month=March"); they are written month
    // first, then the year of the following year link.
    if (page.contains(u"/ONTHISDAY?", Match::AnyCase)) {
        page.dropThrough(u"/ONTHISDAY?", Match::AnyCase);
        page.dropThrough(u"=");
        const QString day = page.textBefore(u"&");
        page.dropThrough(u"=");
        QString date = page.textBefore(u"\"") + u' ' + day;
        page.dropThrough(u"/BORNINYEAR?", Match::AnyCase);
        page.dropThrough(u"?");
        date += QStringLiteral(", ") + page.textBefore(u"\"");
        v.birthDate = date;
    }

    if (page.contains(u"/BORNWHERE?", Match::AnyCase)) {
        page.dropThrough(u"/BORNWHERE?", Match::AnyCase);
        page.dropThrough(u">");
        v.birthPlace = page.textBefore(u"<");
    }

    while (page.contains(u"/TITLE?", Match::AnyCase)) {
        page.dropThrough(u"/TITLE?", Match::AnyCase);
        page.dropThrough(u">");
        QString entry = FilmEntryFromLinkText(page.textBefore(u"<"));
        if (page.contains(u"....")) {
            page.dropThrough(u"....");
            page.dropThrough(u" ");
            if (firstNonSpace(page.rest()) == u'<')
                page.dropThrough(u">");
            entry += QStringLiteral("\\=") + CleanField(page.textBefore(u"<"));
        }
        if (!seen.contains(entry)) {
            seen.insert(entry);
            v.films.append(entry);
        }
    }
    return v;
}
