/*
 * Turns a query's answer into rows and links at matching indexes, telling a search page from a
 * direct hit by its title.
 */
#include "web/QueryAnswer.h"

#include "web/PageText.h"
#include "web/QueryAddress.h"

QueryResults ReadResultList(const QString &pageText, QStringView marker)
{
    QueryResults results;
    PageText page(pageText);
    if (!page.contains(marker))
        return results;
    for (;;) {
        // Each pass moves past one marker, so the loop ends.
        page.dropPast(marker);
        const QString link = page.textBefore(u"\"");
        // Through the quote that ends the address and the ">" that ends the tag.
        page.dropPast(u"\"");
        page.skip(1);
        const QString label = page.textBefore(u"<");
        // Tested before the append, so a link with no other after it is left out: three links give
        // two entries.
        if (!page.contains(marker))
            break;
        results.links.append(link);
        results.rows.append(label);
    }
    return results;
}

QueryResults ReadQueryAnswer(const QString &page, QStringView kind, const QString &query)
{
    const bool title = isTitleKind(kind);
    const PageText text(page);
    const QStringView searchTitle = title ? u"TITLE SEARCH</TITLE>" : u"NAME SEARCH</TITLE>";
    if (!text.contains(searchTitle, Match::AnyCase)) {
        QueryResults hit;
        hit.rows.append(query);
        // A name is encoded here because EntryAddress adds the link as it stands.
        hit.links.append(title ? FoundLink.toString() : EncodeQueryText(query));
        return hit;
    }
    return ReadResultList(page, title ? u"/Title?" : u"/Name?");
}
