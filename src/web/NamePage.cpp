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

    if (page.enterSection(u">BIRTH NAME<")) {
        page.dropThrough(u">");
        page.dropThrough(u">");
        v.realName = page.valueBefore(u"<");
    }

    // The day link holds the day and the month ("day=3&month=March"); they are written month
    // first, then the year of the following year link.
    if (page.enterSection(u"/ONTHISDAY?")) {
        page.dropThrough(u"=");
        const QString day = page.valueBefore(u"&");
        page.dropThrough(u"=");
        const QString month = page.valueBefore(u"\"");
        // Without a day link whose parts are all there, there is no date to give.
        if (!page.missed() && !month.isEmpty()) {
            v.birthDate = month + u' ' + day;
            // Without a year link the text is left as it is, and the next "?" and quote would
            // give a year cut from another link: the date then goes without its year.
            // A year link the page does not finish gives no year (and no ", ").
            if (page.enterSection(u"/BORNINYEAR?")) {
                page.dropThrough(u"?");
                const QString year = page.valueBefore(u"\"");
                if (!year.isEmpty())
                    v.birthDate += QStringLiteral(", ") + year;
            }
        }
    }

    if (page.enterSection(u"/BORNWHERE?")) {
        page.dropThrough(u">");
        v.birthPlace = page.valueBefore(u"<");
    }

    while (page.enterSection(u"/TITLE?")) {
        page.dropThrough(u">");
        QString entry = FilmEntryFromLinkText(page.valueBefore(u"<"));
        if (page.contains(u"....")) {
            page.dropThrough(u"....");
            page.clearMissed();
            page.dropThrough(u" ");
            if (firstNonSpace(page.rest()) == u'<')
                page.dropThrough(u">");
            entry += QStringLiteral("\\=") + CleanField(page.valueBefore(u"<"));
        }
        if (!seen.contains(entry)) {
            seen.insert(entry);
            v.films.append(entry);
        }
    }
    return v;
}
