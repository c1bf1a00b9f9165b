#include "BenchData.h"

#include "engine/CodePage.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

const char *const Words[]
    = { "night", "train", "harbour", "blue", "lantern", "keeper", "silent", "river", "north",
          "garden", "winter", "shadow", "city", "letters", "caf\xe9", "r\xeave", "na\xefve",
          "stra\xdf"
          "e",
          "\x80uro", "glass" };
const char *const Supports[] = { "DVD", "VHS", "DivX", "VCD", "SVCD", "LD" };

QByteArray words(QRandomGenerator &rng, int from, int to, bool capital = true)
{
    QByteArray out;
    const int n = from + int(rng.bounded(to - from + 1));
    for (int i = 0; i < n; ++i) {
        QByteArray w = Words[rng.bounded(int(std::size(Words)))];
        if (capital)
            w[0] = char(toupper(static_cast<unsigned char>(w[0])));
        if (i)
            out += ' ';
        out += w;
    }
    return out;
}

} // namespace

namespace BenchData {

QByteArray movieCatalogue(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray out;
    out.reserve(qsizetype(count) * 360);
    for (int i = 0; i < count; ++i) {
        QByteArray line;
        line += Supports[rng.bounded(int(std::size(Supports)))];
        line += '|' + words(rng, 1, 4) + ' ' + QByteArray::number(i); // title, unique per record
        line += '|' + words(rng, 1, 4); // original title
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

QByteArray movieCatalogueUtf8(int count, quint32 seed)
{
    // Each ASCII letter of a title stands for a letter of the record's script.
    static const QString cyrillic = QStringLiteral("абвгдежзийклмнопрстуфхцчшщ");
    static const QString greek = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψωάέ");
    static const QString latin = QStringLiteral("àbçdéfghïjklmñöpqrštüvwxÿž");
    const QByteArray source = movieCatalogue(count, seed);
    QByteArray out("\xEF\xBB\xBF");
    out.reserve(source.size() * 3 / 2);
    qsizetype pos = 0;
    int record = 0;
    while (pos < source.size()) {
        const qsizetype end = source.indexOf("\r\n", pos);
        const QByteArrayView line = QByteArrayView(source).sliced(pos, end - pos);
        const qsizetype titleStart = line.indexOf('|') + 1;
        const qsizetype titleEnd = line.indexOf('|', titleStart);
        QString title = CodePage::toUnicode(line.sliced(titleStart, titleEnd - titleStart));
        for (QChar &c : title) {
            const char16_t letter = c.toLower().unicode();
            if (letter < u'a' || letter > u'z')
                continue;
            const int k = letter - u'a';
            switch (record % 4) {
            case 0:
                c = latin[k];
                break;
            case 1:
                c = cyrillic[k];
                break;
            case 2:
                c = greek[k];
                break;
            default:
                c = QChar(char16_t(0x4E00 + k * 37));
                break;
            }
        }
        out += line.first(titleStart);
        out += title.toUtf8();
        out += CodePage::toUnicode(line.sliced(titleEnd)).toUtf8();
        out += "\r\n";
        pos = end + 2;
        ++record;
    }
    return out;
}

QByteArray peopleCatalogue(int count, quint32 seed)
{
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
