/*
 * Reads facts about a film out of a file or folder name: title, year, IMDb id, episode mark and
 * part number, and whether the name is that of a sample or an extra. ParseReleaseName drops the
 * extension and bracketed text, splits the rest into tokens that remember their offsets, finds the
 * first token that no longer belongs to the title, and cuts the title out of the text by those
 * offsets. The part, sample and extra checks for files also start from the name without its
 * extension. Nothing is read from disk; between calls only constant tables, compiled patterns and
 * a per-thread cached year are kept.
 */
#include "scan/ReleaseName.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>

#include <array>

namespace {

// Lower case and without the dot, as HasVideoExtension compares them with what follows the last
// dot.
constexpr std::array VideoExtensions { u"avi", u"mkv", u"mp4", u"m4v", u"mov", u"wmv", u"mpg",
    u"mpeg", u"ts", u"m2ts", u"vob", u"ogm", u"webm", u"divx", u"flv" };

// The name without a video extension.
QStringView withoutExtension(QStringView name)
{
    // A dot at position 0 is not taken as the start of an extension, so ".mkv" stays whole instead
    // of becoming an empty name. An ending that is no video extension stays too: "Heat.1995" keeps
    // its year.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0 && HasVideoExtension(name))
        return name.first(dot);
    return name;
}

// A word of a name. `start` and `end` (exclusive) index the text it was split from, so the
// original spelling can be cut out again, while `lower` serves comparisons only.
struct Token
{
    qsizetype start = 0;
    qsizetype end = 0;
    QString lower;
};

// Apostrophes and "+" count as part of a word, so that "director's" and "dd+" each arrive as one
// token and can match the tags written that way.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'\'' || c == u'\u2019' || c == u'+';
}

// Splits at every character that is not a word character. The tokens come in text order and are
// never empty; a text of separators alone gives an empty list.
QList<Token> tokensOf(const QString &text)
{
    QList<Token> tokens;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !isWordChar(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && isWordChar(text[i]))
            ++i;
        if (i > start) {
            QString lower = text.mid(start, i - start).toLower();
            // The typographic apostrophe becomes the plain one, the form the edition words are
            // compared in.
            lower.replace(u'\u2019', u'\'');
            tokens.append({ start, i, lower });
        }
    }
    return tokens;
}

// Next year, the latest a name may hold. The local date is read at most once a minute: a
// scan asks for every four-digit word of every name, and reading it means a time zone look-up.
int latestYear()
{
    thread_local qint64 readUntil = 0;
    thread_local int year = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // `readUntil - 60` is the moment of the last reading, so the second test catches a clock that
    // was set back, which would otherwise keep the old year for too long. The initial 0 forces a
    // reading on each thread's first call.
    if (now >= readUntil || now < readUntil - 60) {
        year = QDate::currentDate().year() + 1;
        readUntil = now + 60;
    }
    return year;
}

// Accepts exactly four characters with a value from 1888 to next year, so "1080" and "2160" are
// not taken for years.
bool isYear(const QString &token)
{
    if (token.size() != 4)
        return false;
    bool ok = false;
    const int year = token.toInt(&ok);
    return ok && year >= 1888 && year <= latestYear();
}

// Single words that mark the technical part of a release name: what follows is no title.
const QSet<QString> &strongTags()
{
    // Entries are compared with a whole lower-case token, so an entry with a capital, a dot or a
    // dash would never match. Marks written across separators belong in strongTagAt.
    static const QSet<QString> tags {
        // resolutions
        QStringLiteral("480p"),
        QStringLiteral("480i"),
        QStringLiteral("576p"),
        QStringLiteral("576i"),
        QStringLiteral("720p"),
        QStringLiteral("1080p"),
        QStringLiteral("1080i"),
        QStringLiteral("2160p"),
        QStringLiteral("4k"),
        QStringLiteral("uhd"),
        // sources
        QStringLiteral("bluray"),
        QStringLiteral("bdrip"),
        QStringLiteral("brrip"),
        QStringLiteral("bdremux"),
        QStringLiteral("webdl"),
        QStringLiteral("webrip"),
        QStringLiteral("hdtv"),
        QStringLiteral("dvdrip"),
        QStringLiteral("dvdscr"),
        QStringLiteral("hdrip"),
        QStringLiteral("remux"),
        QStringLiteral("hddvd"),
        QStringLiteral("dvdr"),
        QStringLiteral("dvd5"),
        QStringLiteral("dvd9"),
        QStringLiteral("tvrip"),
        QStringLiteral("vhsrip"),
        QStringLiteral("hdcam"),
        QStringLiteral("telesync"),
        QStringLiteral("bd25"),
        QStringLiteral("bd50"),
        // codecs
        QStringLiteral("x264"),
        QStringLiteral("x265"),
        QStringLiteral("h264"),
        QStringLiteral("h265"),
        QStringLiteral("hevc"),
        QStringLiteral("xvid"),
        QStringLiteral("divx"),
        QStringLiteral("avc"),
        QStringLiteral("av1"),
        QStringLiteral("vc1"),
        QStringLiteral("mpeg2"),
        QStringLiteral("10bit"),
        QStringLiteral("hdr"),
        QStringLiteral("hdr10"),
        QStringLiteral("dv"),
        // audio
        QStringLiteral("ac3"),
        QStringLiteral("eac3"),
        QStringLiteral("dts"),
        QStringLiteral("truehd"),
        QStringLiteral("atmos"),
        QStringLiteral("aac"),
        QStringLiteral("flac"),
        QStringLiteral("mp3"),
        QStringLiteral("dd"),
        QStringLiteral("ddp"),
        QStringLiteral("dd+"),
    };
    return tags;
}

// Words that end a title only when nothing but such words follow: editions, languages and the
// marks of a release. "The French Connection" keeps its "French"; "Heat German" loses it.
const QSet<QString> &weakTags()
{
    // "cut" is missing here because it counts only behind certain words, which isWeakTagAt checks.
    static const QSet<QString> tags {
        QStringLiteral("extended"),
        QStringLiteral("unrated"),
        QStringLiteral("remastered"),
        QStringLiteral("criterion"),
        QStringLiteral("theatrical"),
        QStringLiteral("uncut"),
        QStringLiteral("uncensored"),
        QStringLiteral("edition"),
        QStringLiteral("collection"),
        QStringLiteral("dc"),
        QStringLiteral("imax"),
        QStringLiteral("proper"),
        QStringLiteral("repack"),
        QStringLiteral("limited"),
        QStringLiteral("internal"),
        QStringLiteral("readnfo"),
        QStringLiteral("complete"),
        QStringLiteral("restored"),
        QStringLiteral("multi"),
        QStringLiteral("dual"),
        QStringLiteral("subbed"),
        QStringLiteral("dubbed"),
        QStringLiteral("english"),
        QStringLiteral("french"),
        QStringLiteral("truefrench"),
        QStringLiteral("vostfr"),
        QStringLiteral("vff"),
        QStringLiteral("german"),
        QStringLiteral("italian"),
        QStringLiteral("spanish"),
        QStringLiteral("castellano"),
        QStringLiteral("latino"),
        QStringLiteral("russian"),
        QStringLiteral("japanese"),
        QStringLiteral("korean"),
        QStringLiteral("chinese"),
        QStringLiteral("hindi"),
        QStringLiteral("dutch"),
        QStringLiteral("flemish"),
        QStringLiteral("swedish"),
        QStringLiteral("danish"),
        QStringLiteral("norwegian"),
        QStringLiteral("finnish"),
        QStringLiteral("polish"),
        QStringLiteral("portuguese"),
        QStringLiteral("czech"),
        QStringLiteral("hungarian"),
        QStringLiteral("turkish"),
        QStringLiteral("greek"),
        QStringLiteral("nordic"),
        QStringLiteral("ita"),
        QStringLiteral("eng"),
        QStringLiteral("ger"),
        QStringLiteral("fre"),
        QStringLiteral("spa"),
        QStringLiteral("rus"),
        QStringLiteral("jap"),
        QStringLiteral("subs"),
        QStringLiteral("dubs"),
    };
    return tags;
}

// The separator between token i and the next one, as written.
QStringView gapAfter(const QString &text, const QList<Token> &tokens, qsizetype i)
{
    // The last token has no gap; the empty view makes the callers' tests for "." and "-" fail
    // there.
    if (i + 1 >= tokens.size())
        return {};
    return QStringView(text).sliced(tokens[i].end, tokens[i + 1].start - tokens[i].end);
}

// The number of tokens a technical mark spans at token i (0: none). Marks written across
// separators ("WEB-DL", "H.264", "DD5.1", "5.1", "Blu-ray", "DTS-HD") count as one.
qsizetype strongTagAt(const QString &text, const QList<Token> &tokens, qsizetype i)
{
    const QString &t = tokens[i].lower;
    const QString next = i + 1 < tokens.size() ? tokens[i + 1].lower : QString();
    const QStringView gap = gapAfter(text, tokens, i);
    if ((t == u"web" && next == u"dl") || (t == u"blu" && next == u"ray")
        || (t == u"h" && (next == u"264" || next == u"265")))
        return 2;
    // The dot is required here, unlike for "WEB-DL" above, where any separator will do: "5.1" is a
    // mark, but "5 1" may be part of a title.
    static const QRegularExpression channels(QStringLiteral("^[1-7]$"));
    if (gap == u"." && (next == u"0" || next == u"1") && channels.match(t).hasMatch())
        return 2; // "5.1"
    static const QRegularExpression audioWithChannels(
        QStringLiteral("^(dd|ddp|dd\\+|aac|ac3|eac3|dts|truehd|flac|opus)[1-7]$"));
    // "DD5.1" splits into "dd5" and "1" and spans two tokens; "dd5" without a following ".0" or
    // ".1" is still a mark, of one token.
    if (audioWithChannels.match(t).hasMatch())
        return gap == u"." && (next == u"0" || next == u"1") ? 2 : 1; // "DD5.1", "AAC2.0"
    // An episode's mark ("S01E02", "S01 E02", "1x02") ends a series' name.
    static const QRegularExpression episodeMark(
        QStringLiteral("^(s\\d{1,2}(e\\d{1,3})?|\\d{1,2}x\\d{2})$"));
    static const QRegularExpression episodeNumber(QStringLiteral("^e\\d{1,3}$"));
    if (const auto m = episodeMark.match(t); m.hasMatch()) {
        // "1x02" and "S01E02" are complete in one token. A bare "s01" counts only when the next
        // token is an episode number such as "e02"; otherwise it falls through to the tag list and
        // stays in the title.
        if (!m.captured(1).startsWith(u's') || !m.captured(2).isEmpty())
            return 1;
        if (episodeNumber.match(next).hasMatch())
            return 2;
    }
    return strongTags().contains(t) ? 1 : 0;
}

bool isWeakTagAt(const QList<Token> &tokens, qsizetype i)
{
    // "cut" by itself is an ordinary title word, so it needs an edition word right before it.
    const QString &t = tokens[i].lower;
    if (weakTags().contains(t))
        return true;
    // "Director's Cut", "Directors Cut", "Extended Cut", "Final Cut" after the title.
    if (t == u"cut" && i > 0) {
        const QString &before = tokens[i - 1].lower;
        return before == u"director's" || before == u"directors" || before == u"extended"
            || before == u"final" || before == u"theatrical";
    }
    return t == u"director's" || t == u"directors";
}

// The id must not follow a letter or digit, and at most 8 digits may stand in a row: "tt0133093"
// matches, "tt123456789" does not. Group 1 holds the digits alone.
const QRegularExpression &imdbIdPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9])tt(\\d{7,8})(?!\\d)"));
    return pattern;
}

// Removes text in [..] and {..}; an unclosed bracket runs to the end.
QString withoutBracketed(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // The bracket being waited for; null while outside brackets. Inside a pair other brackets are
    // ignored, so "[a{b]" ends at the "]".
    QChar closing;
    for (const QChar c : text) {
        if (!closing.isNull()) {
            if (c == closing)
                closing = QChar();
            continue;
        }
        if (c == u'[')
            closing = u']';
        else if (c == u'{')
            closing = u'}';
        else
            out.append(c);
        // One space takes the place of the bracketed text, so that "Heat[x]Two" does not run
        // together into one word.
        if (!closing.isNull())
            out.append(u' ');
    }
    return out;
}

} // namespace

bool HasVideoExtension(QStringView fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    // A name ending in a dot gives an empty extension here, which matches none of the list.
    const QStringView ext = fileName.sliced(dot + 1);
    for (const char16_t *known : VideoExtensions) {
        if (ext.compare(QStringView(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString FindImdbId(QStringView text)
{
    const auto match = imdbIdPattern().match(text);
    return match.hasMatch() ? QStringLiteral("tt") + match.captured(1) : QString();
}

ReleaseName ParseReleaseName(QStringView name)
{
    ReleaseName result;
    const QStringView stem = withoutExtension(name);
    // The id and the episode mark are read from the stem, before bracketed text goes, because they
    // may stand inside brackets, as in "Heat [tt0113277]".
    result.imdbId = FindImdbId(stem);
    // The look-arounds keep a resolution such as "1920x1080" from being read as an episode.
    // strongTagAt has its own pattern for ending the title at such a mark, so a new form of mark
    // has to be added to both.
    static const QRegularExpression episode(
        QStringLiteral("(?i)(?<![a-z0-9])(s\\d{1,2}[ ._-]?e\\d{1,3}|\\d{1,2}x\\d{2})(?![a-z0-9])"));
    result.episode = episode.match(stem).hasMatch();

    QString text = withoutBracketed(stem);
    // An id outside brackets would otherwise remain as a word of the title. All changes to `text`
    // must come before tokensOf, since the tokens hold offsets into it.
    if (!result.imdbId.isEmpty())
        text.replace(imdbIdPattern(), QStringLiteral(" "));
    const QList<Token> tokens = tokensOf(text);
    if (tokens.isEmpty())
        return result;

    // The year: the last four digits of a year that do not start the name.
    qsizetype yearAt = -1;
    // Searching from the back makes "Blade Runner 2049 2017" a film of 2017 that keeps 2049 in its
    // title. Token 0 is left out, so "1917" alone is a title without a year.
    for (qsizetype i = tokens.size() - 1; i > 0; --i) {
        if (isYear(tokens[i].lower)) {
            yearAt = i;
            break;
        }
    }
    // `cut` is the index of the first token behind the title. Both loops start or stop at token 1,
    // so at least one token is left for the title. In "Heat.1995.1080p" the tag gives 2 and the
    // year lowers it to 1.
    qsizetype cut = tokens.size();
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        if (strongTagAt(text, tokens, i) > 0) {
            cut = i;
            break;
        }
    }
    if (yearAt > 0) {
        result.year = tokens[yearAt].lower.toInt();
        cut = std::min(cut, yearAt);
    }

    // A release group after a final "-" behind an edition or language goes with it.
    qsizetype end = cut;
    // Applies only when neither a year nor a technical tag ended the title. "Heat German-GRP"
    // loses "GRP" here and "German" in the loop below, while "Heat-GRP" stays whole, since the
    // last word could belong to the title.
    if (end == tokens.size() && end >= 3 && gapAfter(text, tokens, end - 2) == u"-"
        && isWeakTagAt(tokens, end - 2))
        --end;
    while (end > 1 && isWeakTagAt(tokens, end - 1)) {
        // "Final Cut" goes as a whole: "Final" alone is no edition.
        if (tokens[end - 1].lower == u"cut" && end > 2)
            --end;
        --end;
    }

    // Cut from the text rather than joined from tokens, which keeps capitals and inner punctuation
    // such as the dash in "Spider-Man". `end` is at least 1 here, so the index is valid.
    QString title = text.mid(tokens[0].start, tokens[end - 1].end - tokens[0].start);
    title.replace(u'.', u' ').replace(u'_', u' ');
    title = title.simplified();
    // Dashes and parentheses left hanging at the end ("Heat -", "Heat (") go.
    while (
        !title.isEmpty() && (title.back() == u'-' || title.back() == u'(' || title.back() == u' '))
        title.chop(1);
    result.title = title;
    return result;
}

PartMark FindPartMark(QStringView fileName)
{
    PartMark mark;
    const QString stem = withoutExtension(fileName).toString();
    // The mark must stand between separators or at an end of the name, and has at most two digits.
    // The separators before it are part of the match and go with it; the one behind is only looked
    // at, so it can also open the next mark.
    static const QRegularExpression numbered(QStringLiteral(
        "(?i)(^|[ ._\\-\\[(]+)(cd|part|pt|disc|disk)[ ._-]?(\\d{1,2})[\\])]?(?=$|[ ._\\-\\])])"));
    QRegularExpressionMatch last;
    for (const auto &m : numbered.globalMatch(stem)) {
        // The last mark wins and a zero is passed over: "Kill.Bill.Part.2.CD1" gives part 1 with
        // the rest "Kill.Bill.Part.2".
        if (m.captured(3).toInt() > 0)
            last = m;
    }
    if (last.hasMatch()) {
        mark.number = last.captured(3).toInt();
        const QString rest
            = stem.left(last.capturedStart(0)) + u' ' + stem.mid(last.capturedEnd(0));
        // Collapsing the spaces gives "Heat CD1" and "Heat CD2" the same rest, "Heat", by which
        // they can be paired.
        mark.rest = rest.simplified();
        return mark;
    }
    static const QRegularExpression letter(QStringLiteral("(?i)-([a-h])$"));
    // Tried only when no numbered mark was found. "-a" to "-h" become 1 to 8, and something must
    // stand before the dash. A title like "Vitamin-C" matches as part 3 as well, which is why
    // `letter` is set for the caller to check.
    const auto m = letter.match(stem);
    if (m.hasMatch() && m.capturedStart(0) > 0) {
        mark.number = m.captured(1).toLower().front().unicode() - u'a' + 1;
        mark.letter = true;
        mark.rest = stem.left(m.capturedStart(0));
        return mark;
    }
    mark.rest = stem;
    return mark;
}

namespace {

// The words of a name, lower case.
QStringList lowerWords(QStringView name)
{
    QStringList words;
    for (const Token &t : tokensOf(name.toString()))
        words.append(t.lower);
    return words;
}

} // namespace

bool IsSampleName(QStringView fileName)
{
    // Compares whole words, so "heat-sample.mkv" matches and "Sampler.mkv" does not.
    return lowerWords(withoutExtension(fileName)).contains(u"sample");
}

bool IsExtraName(QStringView fileName)
{
    // The marks media servers know at the end of an extra's name ("Heat-trailer.mkv").
    static const QRegularExpression suffix(QStringLiteral(
        "(?i)[-._ ](trailer|featurette|behindthescenes|deleted|deletedscene|interview|scene|"
        "short|extra|other|teaser)$"));
    // Most of the marks are common title words and count only at the end behind a separator, so
    // "The Other Guys" is no extra. "trailer" and "featurette" count as whole words anywhere,
    // which also covers "trailer.mkv", where no separator comes first.
    const QStringView stem = withoutExtension(fileName);
    if (suffix.match(stem).hasMatch())
        return true;
    const QStringList words = lowerWords(stem);
    return words.contains(u"trailer") || words.contains(u"featurette");
}

bool IsSampleFolder(QStringView folderName)
{
    return folderName.compare(u"sample", Qt::CaseInsensitive) == 0
        || folderName.compare(u"samples", Qt::CaseInsensitive) == 0;
}

bool IsExtrasFolder(QStringView folderName)
{
    // Compared with the whole folder name in lower case, so entries must be lower case, and a
    // folder "Trailers 2" does not match.
    static const QSet<QString> names { QStringLiteral("extras"), QStringLiteral("extra"),
        QStringLiteral("featurettes"), QStringLiteral("behind the scenes"),
        QStringLiteral("deleted scenes"), QStringLiteral("interviews"), QStringLiteral("scenes"),
        QStringLiteral("shorts"), QStringLiteral("trailers"), QStringLiteral("other"),
        QStringLiteral("bonus"), QStringLiteral("bonus features") };
    return names.contains(folderName.toString().toLower());
}
