#include "BenchData.h"

#include <QRandomGenerator>
#include <QStringList>

#include <span>

namespace {

const char *const Words[]
    = { "night", "train", "harbour", "blue", "lantern", "keeper", "silent", "river", "north",
          "garden", "winter", "shadow", "city", "letters", "caf\xe9", "r\xeave", "na\xefve",
          "stra\xdf"
          "e",
          "\x80uro", "glass" };
// The same words in UTF-8.
const char *const WordsUtf8[] = { "night", "train", "harbour", "blue", "lantern", "keeper", "silent",
    "river", "north", "garden", "winter", "shadow", "city", "letters", "café", "rêve", "naïve",
    "straße", "€uro", "glass" };
// Words in several scripts for a UTF-8 catalogue: Latin with accents, Cyrillic, Greek,
// Japanese, Chinese, Korean, Arabic and a character past U+FFFF.
const char *const Utf8Words[]
    = { "night", "train", "café", "rêve", "straße", "€uro", "фильм", "ночь", "Ωmega", "θάλασσα",
          "東京", "物語", "夜の", "列車", "中文", "영화", "바다", "مدينة", "🎬", "glass" };

const char *const Supports[] = { "DVD", "VHS", "DivX", "VCD", "SVCD", "LD" };

using WordTable = std::span<const char *const>;

QByteArray words(QRandomGenerator &rng, WordTable table, int from, int to, bool capital = true)
{
    QByteArray out;
    const int n = from + int(rng.bounded(to - from + 1));
    for (int i = 0; i < n; ++i) {
        QByteArray w = table[rng.bounded(int(table.size()))];
        if (capital && static_cast<unsigned char>(w[0]) < 0x80)
            w[0] = char(toupper(static_cast<unsigned char>(w[0])));
        if (i)
            out += ' ';
        out += w;
    }
    return out;
}

// The records of a movie catalogue: titles made of the words of `titleTable`, every other
// field of the words of `table`. The tables are the same size, so the same seed gives the same
// records whatever the tables' words.
QByteArray movieRecords(int count, quint32 seed, WordTable titleTable, WordTable table)
{
    auto words = [&](QRandomGenerator &rng, int from, int to, bool capital = true) {
        return ::words(rng, table, from, to, capital);
    };
    auto title = [&](QRandomGenerator &rng) { return ::words(rng, titleTable, 1, 4); };
    QRandomGenerator rng(seed);
    QByteArray out;
    out.reserve(qsizetype(count) * 360);
    for (int i = 0; i < count; ++i) {
        QByteArray line;
        line += Supports[rng.bounded(int(std::size(Supports)))];
        line += '|' + title(rng) + ' ' + QByteArray::number(i); // title, unique per record
        line += '|' + title(rng); // original title
        line += '|' + words(rng, 2, 2); // director
        line += "|Good|" + QByteArray::number(80 + rng.bounded(90)) + " min|16:9";
        line += '|' + words(rng, 1, 2) + '|' + words(rng, 1, 1);
        line += '|' + QByteArray::number(1930 + rng.bounded(80)) + '|'
            + QByteArray::number(1 + rng.bounded(10));
        QByteArray cast;
        const int items = 5 + int(rng.bounded(16));
        for (int c = 0; c < items; ++c) {
            if (c)
                cast += '\\';
            cast += words(rng, 2, 2);
            if (rng.bounded(2))
                cast += " [" + words(rng, 1, 1) + ']';
        }
        line += '|' + cast;
        line += '|' + words(rng, 2, 5, false); // tagline
        line += '|' + words(rng, 5, 12, false) + "<BR>" + words(rng, 2, 5, false); // plot
        line += '|' + words(rng, 1, 1) + "|Color|Dolby|Dolby|Rated PG";
        line += "|||||"; // DivX fields
        line += rng.bounded(10) == 0 ? '|' + words(rng, 2, 2) + "|1 May 2005" : QByteArray("||");
        out += line + "\r\n";
    }
    return out;
}

} // namespace

namespace BenchData {

QByteArray movieCatalogue(int count, quint32 seed)
{
    return movieRecords(count, seed, Words, Words);
}

QByteArray movieCatalogueUtf8(int count, quint32 seed)
{
    static_assert(std::size(Words) == std::size(Utf8Words));
    static_assert(std::size(Words) == std::size(WordsUtf8));
    return "\xEF\xBB\xBF" + movieRecords(count, seed, Utf8Words, WordsUtf8);
}

QByteArray peopleCatalogue(int count, quint32 seed)
{
    auto words
        = [](QRandomGenerator &rng, int from, int to) { return ::words(rng, Words, from, to); };
    QRandomGenerator rng(seed);
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray films;
        const int n = 1 + int(rng.bounded(30));
        for (int f = 0; f < n; ++f) {
            if (f)
                films += '^';
            films += '%' + words(rng, 1, 4) + "\\$" + QByteArray::number(1930 + rng.bounded(80))
                + "\\=" + words(rng, 1, 2);
        }
        out += words(rng, 2, 2) + ' ' + QByteArray::number(i) + '|' + words(rng, 2, 3)
            + "|3 March 1950|" + words(rng, 1, 2) + '|' + films + "\r\n";
    }
    return out;
}

QString titlePage(const QString &fixture, qsizetype bytes)
{
    // Filler markup between every line of the fixture, so every marker search crosses it.
    const QStringList lines = fixture.split(QStringLiteral("\r\n"));
    const QString filler = QStringLiteral(
        "<DIV class=\"ad\"><A href=\"/x\">Sponsored</A> lorem ipsum dolor sit amet</DIV>");
    const qsizetype perGap = std::max<qsizetype>(
        0, (bytes - fixture.size()) / std::max<qsizetype>(1, lines.size()) / filler.size());
    QString page;
    page.reserve(bytes + fixture.size());
    for (const QString &line : lines) {
        // The cast table stays one table: no filler between its rows.
        if (!line.startsWith(QStringLiteral("<TR"))
            && !line.startsWith(QStringLiteral("</TABLE"))) {
            for (qsizetype i = 0; i < perGap; ++i)
                page += filler;
        }
        page += line;
    }
    return page;
}

} // namespace BenchData
