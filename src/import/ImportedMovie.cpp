#include "import/ImportedMovie.h"

#include "engine/RecordRules.h"
#include "engine/TextEncoding.h"

#include <QStringDecoder>

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>

namespace {

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// Whether `character` (the UTF-8 bytes of one character that is not ASCII) is white space as
// QChar sees it.
bool isSpaceCharacter(QByteArrayView character)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QChar decoded[4];
    const QChar *end = decoder.appendToBuffer(decoded, character);
    return end - decoded == 1 && decoded[0].isSpace();
}

// The bytes of the first and of the last character of non-empty UTF-8 text.
qsizetype firstCharacterSize(QByteArrayView text)
{
    qsizetype n = 1;
    while (n < text.size() && n < 4 && isContinuation(text[n]))
        ++n;
    return n;
}
qsizetype lastCharacterSize(QByteArrayView text)
{
    qsizetype n = 1;
    while (n < text.size() && n < 4 && isContinuation(text[text.size() - n]))
        ++n;
    return n;
}

// UTF-8 text without the white space at either end (as QString::trimmed), or, `spacesOnly`,
// without the spaces (as the record rules trim a stored value).
QByteArrayView trimmedUtf8(QByteArrayView text, bool spacesOnly)
{
    if (spacesOnly) {
        while (!text.isEmpty() && text.front() == ' ')
            text = text.sliced(1);
        while (!text.isEmpty() && text.back() == ' ')
            text.chop(1);
        return text;
    }
    // An ASCII byte is a whole character, told from white space without decoding.
    while (!text.isEmpty()) {
        const bool ascii = uchar(text.front()) < 0x80;
        const qsizetype n = ascii ? 1 : firstCharacterSize(text);
        if (ascii ? !QChar::isSpace(uchar(text.front())) : !isSpaceCharacter(text.first(n)))
            break;
        text = text.sliced(n);
    }
    while (!text.isEmpty()) {
        const bool ascii = uchar(text.back()) < 0x80;
        const qsizetype n = ascii ? 1 : lastCharacterSize(text);
        if (ascii ? !QChar::isSpace(uchar(text.back())) : !isSpaceCharacter(text.last(n)))
            break;
        text.chop(n);
    }
    return text;
}

// A table of the bytes `chars`: the builder's scans look every byte of every record up in one.
constexpr std::array<bool, 256> byteTable(std::initializer_list<char> chars)
{
    std::array<bool, 256> table {};
    for (const char c : chars)
        table[uchar(c)] = true;
    return table;
}

// The characters the cleaning of a field changes.
constexpr std::array<bool, 256> ChangesInField
    = byteTable({ '\\', '[', ']', '|', '^', '\r', '\n', '&' });
constexpr bool changesInField(char c)
{
    return ChangesInField[uchar(c)];
}

// The characters that split a foreign cast text into entries or nest inside one.
constexpr std::array<bool, 256> SplitsOrNestsCast
    = byteTable({ '(', '[', ')', ']', '\\', '\n', '\r', ',', ';' });

// Actor and character of one cast item "Actor [Character]" or "Actor": the character ends at
// the first "]" after the "[" (without one it runs to the end).
std::pair<QByteArrayView, QByteArrayView> splitItem(QByteArrayView item)
{
    const qsizetype open = item.indexOf('[');
    if (open < 0)
        return { item, QByteArrayView() };
    const qsizetype close = item.indexOf(']');
    const qsizetype end = close > open ? close : item.size();
    return { item.first(open), item.sliced(open + 1, end - open - 1) };
}

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// True when the ";" at `at` ends a character reference ("&amp;", "&#233;"): it does not
// separate two cast entries.
bool endsReference(QByteArrayView text, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && at - i <= 10; --i) {
        const char c = text[i];
        if (c == '&')
            return i + 1 < at;
        if (!isAsciiLetterOrDigit(c) && c != '#')
            return false;
    }
    return false;
}

// True for "Actor" or "Actor [Character]" with no blank at either end of the actor or the
// character and none of the characters cleaning changes: the item it would be made into.
bool isCleanItem(QByteArrayView item)
{
    const auto blankAtAnEnd
        = [](QByteArrayView text) { return trimmedUtf8(text, false).size() != text.size(); };
    if (item.isEmpty() || blankAtAnEnd(item))
        return false;
    const qsizetype open = item.indexOf('[');
    QByteArrayView actor = item;
    if (open >= 0) {
        // "Actor [Character]": one space before "[", the "]" last, a character between.
        if (open < 2 || item[open - 1] != ' ' || item.back() != ']' || item.size() - open < 3)
            return false;
        actor = item.first(open - 1);
        const QByteArrayView character = item.sliced(open + 1, item.size() - open - 2);
        if (blankAtAnEnd(actor) || blankAtAnEnd(character)
            || std::any_of(character.begin(), character.end(), changesInField))
            return false;
    }
    return std::none_of(actor.begin(), actor.end(), changesInField);
}

// Foreign medium names and the supports they become.
struct MediumName
{
    const char *name;
    const char *support;
};
constexpr MediumName MediumNames[] = {
    { "DVD", "DVD" },
    { "VHS", "VHS" },
    { "DivX", "DivX" },
    { "VCD", "VCD" },
    { "SVCD", "SVCD" },
    { "LD", "LD" },
    { "LaserDisc", "LD" },
    { "Laser Disc", "LD" },
    { "Video CD", "VCD" },
    { "VideoCD", "VCD" },
    { "Super Video CD", "SVCD" },
};

// Appends bytes that are not `out`'s own: sized and copied at once (QByteArray's own append
// goes through its general insertion).
void appendBytes(QByteArray &out, QByteArrayView bytes)
{
    const qsizetype at = out.size();
    out.resize(at + bytes.size());
    if (!bytes.isEmpty())
        std::memcpy(out.data() + at, bytes.data(), size_t(bytes.size()));
}

// The support for a medium name that is not ASCII: compared as text, so a name that folds
// to one of the names above ("ſvcd") is that support; anything else is kept as written.
QString SupportForMedium(QStringView medium)
{
    const QStringView m = medium.trimmed();
    for (const MediumName &n : MediumNames) {
        if (m.compare(QLatin1StringView(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.support);
    }
    return m.toString();
}

// Minutes of a running time that is not plain minutes ("112 min", "1h 52m", "1:52");
// unreadable text is kept.
QString RunningTimeMinutes(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return QString();
    static const QRegularExpression minutesOnly(
        QStringLiteral("^(\\d{1,5})\\s*(m|min|mins|minutes|minute|mn|')?\\.?$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hoursMinutes(
        QStringLiteral("^(\\d{1,3})\\s*(?:h|hr|hrs|hours?|:)\\s*(?:(\\d{1,2})\\s*(?:m|min|mins|"
                       "minutes?|')?\\.?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    auto m = minutesOnly.match(t);
    if (m.hasMatch())
        return QString::number(m.captured(1).toInt());
    m = hoursMinutes.match(t);
    if (m.hasMatch())
        return QString::number(m.captured(1).toInt() * 60 + m.captured(2).toInt());
    return t.toString();
}

bool isAsciiDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

void AppendCleanField(QByteArray &out, QByteArrayView value, bool readAmp)
{
    const QByteArrayView v = trimmedUtf8(value, true);
    const char *const p = v.data();
    const qsizetype n = v.size();
    qsizetype i = 0;
    while (i < n && !changesInField(p[i]))
        ++i;
    appendBytes(out, v.first(i));
    // Most values end here; the rest is copied a byte at a time with its replacements (every
    // character replaced is ASCII, so no byte of another character is ever taken for one).
    for (; i < n; ++i) {
        const char c = p[i];
        switch (c) {
        case '\\':
            out += '/';
            break;
        case '[':
            out += '(';
            break;
        case ']':
            out += ')';
            break;
        case '|':
            out += '!';
            break;
        case '^':
            out += '*';
            break;
        case '\r':
            if (i + 1 < n && p[i + 1] == '\n')
                ++i;
            out += "<BR>";
            break;
        case '\n':
            out += "<BR>";
            break;
        case '&':
            out += '&';
            if (readAmp && v.sliced(i + 1).startsWith("amp;"))
                i += 4;
            break;
        default:
            out += c;
        }
    }
}

bool IsBlankUtf8(QByteArrayView text)
{
    return trimmedUtf8(text, false).isEmpty();
}

void MovieBuilder::reset()
{
    for (QByteArray &f : m_fields)
        f.resize(0);
    m_asWritten.fill(false);
    m_cast.resize(0);
}

QByteArrayView MovieBuilder::utf8(QStringView text, QByteArray &buffer)
{
    buffer.resize(text.size() * 3);
    char *const end = m_encoder.appendToBuffer(buffer.data(), text);
    return QByteArrayView(buffer.constData(), end - buffer.constData());
}

void MovieBuilder::add(int field, QStringView value)
{
    addUtf8(field, utf8(value, m_text));
}

void MovieBuilder::addUtf8(int field, QByteArrayView value)
{
    const QByteArrayView v = trimmedUtf8(value, m_asWritten[size_t(field)]);
    if (v.isEmpty())
        return;
    QByteArray &slot = m_fields[size_t(field)];
    if (!slot.isEmpty())
        appendBytes(slot, ", ");
    appendBytes(slot, v);
}

void MovieBuilder::addCast(QStringView actor, QStringView character)
{
    addCastUtf8(utf8(actor, m_text), utf8(character, m_otherText));
}

void MovieBuilder::addCastUtf8(QByteArrayView actor, QByteArrayView character)
{
    // Cleaned straight into the joined items; an item without an actor is taken back.
    const bool readAmp = !m_asWritten[MovieField::Cast];
    const qsizetype before = m_cast.size();
    if (before > 0)
        m_cast += '\\';
    const qsizetype nameStart = m_cast.size();
    AppendCleanField(m_cast, trimmedUtf8(actor, false), readAmp);
    if (m_cast.size() == nameStart) {
        m_cast.truncate(before);
        if (!IsBlankUtf8(character))
            countUnstored(MovieField::Cast); // a role without its actor has no item
        return;
    }
    const qsizetype roleOpen = m_cast.size();
    m_cast += " [";
    const qsizetype roleStart = m_cast.size();
    AppendCleanField(m_cast, trimmedUtf8(character, false), readAmp);
    if (m_cast.size() == roleStart)
        m_cast.truncate(roleOpen);
    else
        m_cast += ']';
}

void MovieBuilder::addCastList(QStringView text)
{
    addCastListUtf8(utf8(text, m_text));
}

void MovieBuilder::addCastListUtf8(QByteArrayView text)
{
    // Split at "\\", line breaks, and commas or semicolons outside parentheses and brackets;
    // and after a closed "(Role)" or "[Role]" that more text follows which is not another
    // parenthesis ("Ann [Role one] Bob [Role two]" is two items).
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        qsizetype end = i;
        if (i < text.size()) {
            const char c = text[i];
            if (!SplitsOrNestsCast[uchar(c)])
                continue;
            if (c == '(' || c == '[')
                ++depth;
            else if ((c == ')' || c == ']') && depth > 0)
                --depth;
            bool split = c == '\\' || c == '\n' || c == '\r'
                || (depth == 0 && (c == ',' || (c == ';' && !endsReference(text, i))));
            if (!split && depth == 0 && (c == ')' || c == ']')) {
                qsizetype after = i + 1;
                while (after < text.size() && text[after] == ' ')
                    ++after;
                if (after > i + 1 && after < text.size()
                    && !SplitsOrNestsCast[uchar(text[after])]) {
                    split = true;
                    end = i + 1; // the bracket ends this item
                }
            }
            if (!split)
                continue;
        }
        const QByteArrayView item = trimmedUtf8(text.sliced(start, end - start), false);
        start = i + 1;
        if (item.isEmpty())
            continue;
        if (item.contains('[')) {
            const auto [actor, character] = splitItem(item);
            addCastUtf8(actor, character);
            continue;
        }
        // "Actor (Role)": the role is the text of the last parentheses that end the item.
        bool done = false;
        if (item.endsWith(')')) {
            int level = 0;
            for (qsizetype j = item.size() - 1; j >= 0; --j) {
                if (item[j] == ')') {
                    ++level;
                } else if (item[j] == '(' && --level == 0) {
                    if (j > 0) {
                        addCastUtf8(item.first(j), item.sliced(j + 1, item.size() - j - 2));
                        done = true;
                    }
                    break;
                }
            }
        }
        if (!done)
            addCastUtf8(item, QByteArrayView());
    }
}

void MovieBuilder::addStoredCastUtf8(QByteArrayView field)
{
    if (field.isEmpty())
        return;
    for (qsizetype start = 0; start <= field.size();) {
        qsizetype end = field.indexOf('\\', start);
        if (end < 0)
            end = field.size();
        const QByteArrayView item = field.sliced(start, end - start);
        start = end + 1;
        if (isCleanItem(item)) {
            // Made as this program makes items: cleaning it again would not change it.
            if (!m_cast.isEmpty())
                m_cast += '\\';
            appendBytes(m_cast, item);
            continue;
        }
        const auto [actor, character] = splitItem(item);
        addCastUtf8(actor, character);
    }
}

QByteArrayView MovieBuilder::record()
{
    QByteArray &line = m_line;
    line.resize(0);
    for (int i = 0; i < MovieField::Count; ++i) {
        if (i > 0)
            line += '|';
        if (i == MovieField::Cast) {
            appendBytes(line, m_cast);
            continue;
        }
        const bool asWritten = m_asWritten[size_t(i)];
        const QByteArray &value = m_fields[size_t(i)];
        if (asWritten || value.isEmpty()) {
            AppendCleanField(line, value, !asWritten);
            continue;
        }
        // Supports, running times and years in their usual forms are read from the bytes;
        // anything else goes through the text functions.
        const QByteArrayView v = trimmedUtf8(value, false);
        if (i == MovieField::Support)
            AppendCleanField(line, supportForMedium(v));
        else if (i == MovieField::Length)
            AppendCleanField(line, runningTimeMinutes(v));
        else if (i == MovieField::Year) {
            const QByteArrayView year = fourDigitYear(v);
            if (year.isEmpty())
                countUnstored(MovieField::Year);
            AppendCleanField(line, year);
        } else
            AppendCleanField(line, value);
    }
    return line;
}

void MovieBuilder::countUnstored(int field)
{
    if (m_unstored)
        ++(*m_unstored)[MovieField::names()[size_t(field)]];
}

qint64 ImdbTitleNumber(QStringView text)
{
    // "tt" and seven or more digits, standing alone or after "/title/" of an address.
    static const QRegularExpression id(QStringLiteral("(?:^|/title/)tt(\\d{1,15})(?:\\D|$)"));
    const auto m = id.match(text.trimmed());
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

QByteArrayView MovieBuilder::supportForMedium(QByteArrayView medium)
{
    if (!TextEncoding::isAscii(medium))
        return utf8(SupportForMedium(QString::fromUtf8(medium)), m_text);
    for (const MediumName &n : MediumNames) {
        if (QLatin1StringView(medium).compare(QLatin1StringView(n.name), Qt::CaseInsensitive) == 0)
            return n.support;
    }
    return medium;
}

QByteArrayView MovieBuilder::runningTimeMinutes(QByteArrayView text)
{
    if (!text.isEmpty() && text.size() <= 5 && isAsciiDigits(text)) {
        int minutes = 0;
        for (const char digit : text)
            minutes = minutes * 10 + (digit - '0');
        m_text.setNum(minutes);
        return m_text;
    }
    return utf8(RunningTimeMinutes(QString::fromUtf8(text)), m_text);
}

QByteArrayView MovieBuilder::fourDigitYear(QByteArrayView text)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++run;
            continue;
        }
        if (run == 4)
            return text.sliced(i - 4, 4);
        run = 0;
    }
    return {};
}
