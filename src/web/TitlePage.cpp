#include "web/TitlePage.h"

#include "engine/RecordRules.h"
#include "web/PageText.h"

namespace {

// Year, director, country, language and colour share a shape: after the marker, skip one or
// two tags and take the text up to the next tag.
QString valueAfterLink(PageText &page, QStringView marker)
{
    if (!page.enterSection(marker))
        return {};
    page.dropThrough(u">");
    page.dropThrough(u">");
    return page.valueBefore(u"<");
}

// The rest of the page through the "<" of its first line break tag, written "<BR>", "<BR/>",
// "<BR />" or with other spaces, in any case; "" when there is none.
QString textThroughFirstBreak(const PageText &page)
{
    const QStringView rest = page.rest();
    for (qsizetype at = rest.indexOf(u"<BR", 0, Qt::CaseInsensitive); at >= 0;
         at = rest.indexOf(u"<BR", at + 1, Qt::CaseInsensitive)) {
        qsizetype i = at + 3;
        auto skipSpaces = [&] {
            while (i < rest.size() && rest[i].isSpace())
                ++i;
        };
        skipSpaces();
        if (i < rest.size() && rest[i] == u'/') {
            ++i;
            skipSpaces();
        }
        if (i < rest.size() && rest[i] == u'>')
            return rest.first(at + 1).toString();
    }
    return {};
}

QString dropLastTwo(QString text)
{
    text.chop(2);
    return text;
}

} // namespace

QString OriginalTitleFromRow(const QString &row)
{
    const qsizetype n = row.size();
    if (n > 5 && row[n - 6] == u'(')
        return CleanField(row.left(n - 6));
    return row;
}

TitlePageValues ExtractTitlePage(const QString &pageText, const QString &row)
{
    TitlePageValues v;
    v.originalTitle = OriginalTitleFromRow(row);
    PageText page(pageText);

    if (page.enterSection(u"/YEARS")) {
        page.dropThrough(u">");
        v.year = page.valueBefore(u"<");
    }

    if (page.enterSection(u"DIRECTED BY")) {
        page.dropThrough(u"A HREF", Match::AnyCase);
        page.dropThrough(u">");
        v.director = page.valueBefore(u"<");
    }

    // The genre links are read from a copy of the text up to the next line break tag (of any
    // spelling); the page itself is cut only to the first link, so the links stay in it for
    // later steps.
    if (page.contains(u"GENRES", Match::AnyCase)) {
        page.dropThrough(u"GENRE", Match::AnyCase);
        page.dropThrough(u"<A", Match::AnyCase);
        PageText chunk(textThroughFirstBreak(page));
        QString genre;
        while (chunk.contains(u"GENRES", Match::AnyCase)) {
            const qsizetype before = chunk.position();
            chunk.dropThrough(u">");
            genre += chunk.textBefore(u"<") + QStringLiteral(", ");
            chunk.dropThrough(u">");
            // A chunk with no ">" left would never move on.
            if (chunk.position() == before)
                break;
        }
        v.genre = dropLastTwo(genre);
    }

    if (page.enterSection(u"TAGLINE")) {
        page.dropThrough(u">");
        v.tagline = spaceTrimmed(page.valueBefore(u"<"));
    }

    if (page.enterSection(u"PLOT OUTLINE")) {
        page.dropThrough(u">");
        v.plotOutline = spaceTrimmed(page.valueBefore(u"<"));
    }

    if (page.enterSection(u"USER RATING")) {
        page.dropPast(u"<B>", Match::AnyCase);
        v.rating = page.valueBefore(u"/");
    }

    // Every later step reads only the text after the last actor link.
    while (page.contains(u"/Name?")) {
        page.dropThrough(u"/NAME?", Match::AnyCase);
        page.clearMissed();
        page.dropThrough(u">");
        const QString name = page.valueBefore(u"<");
        // A link whose name the page does not finish (a page cut short) gives no actor.
        const bool noName = name.isEmpty();
        page.clearMissed();
        page.dropThrough(u"....");
        page.dropThrough(u">");
        page.dropThrough(u">");
        const bool noCharacter = page.missed() || !page.contains(u"<");
        const QString character = spaceTrimmed(page.valueBefore(u"<"));
        if (noName)
            continue;
        // Both parts are cleaned so that a "|", "\", "[" or "]" on the page can neither split
        // the stored record nor the cast item. When the rest of the page holds no character
        // (or one it does not finish), the item is the actor alone rather than "Name []".
        if (noCharacter)
            v.cast.append(CleanField(name));
        else
            v.cast.append(CleanField(name) + QStringLiteral(" [") + CleanField(character) + u']');
    }

    if (page.enterSection(u"MPAA")) {
        page.dropThrough(u":");
        page.dropThrough(u">");
        v.mpaa = spaceTrimmed(page.valueBefore(u"<"));
    }

    if (page.enterSection(u"RUNTIME")) {
        page.dropThrough(u">");
        v.length = spaceTrimmed(page.valueBefore(u"min"));
    }

    v.country = valueAfterLink(page, u"COUNTRY");
    v.language = valueAfterLink(page, u"LANGUAGE");
    v.color = valueAfterLink(page, u"COLOR");

    // A sound-mix link without a name (an empty link, or a page cut short inside it) adds
    // nothing, so the list never ends in ", " or holds an empty name.
    QStringList sound;
    while (page.enterSection(u"SOUND-MIX")) {
        page.dropThrough(u">");
        const QString name = page.valueBefore(u"<");
        if (!name.isEmpty())
            sound.append(name);
    }
    v.sound = sound.join(QStringLiteral(", "));
    return v;
}
