#include "import/ImportedMovie.h"

#include "engine/RecordRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace {

QStringView trimmedBlank(QStringView text, bool asWritten)
{
    return asWritten ? spacesTrimmed(text) : text.trimmed();
}

// The characters the cleaning of a field changes.
constexpr bool changesInField(char16_t c)
{
    return c == u'\\' || c == u'[' || c == u']' || c == u'|' || c == u'^' || c == u'\r'
        || c == u'\n' || c == u'&';
}

// Actor and character of one cast item "Actor [Character]" or "Actor": the character ends at
// the first "]" after the "[" (without one it runs to the end).
std::pair<QStringView, QStringView> splitItem(QStringView item)
{
    const qsizetype open = item.indexOf(u'[');
    if (open < 0)
        return { item, QStringView() };
    const qsizetype close = item.indexOf(u']');
    const qsizetype end = close > open ? close : item.size();
    return { item.first(open), item.sliced(open + 1, end - open - 1) };
}

// True when the ";" at `at` ends a character reference ("&amp;", "&#233;"): it does not
// separate two cast entries.
bool endsReference(QStringView text, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && at - i <= 10; --i) {
        const QChar c = text[i];
        if (c == u'&')
            return i + 1 < at;
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'#')))
            return false;
    }
    return false;
}

// True for "Actor" or "Actor [Character]" with no blank at either end of the actor or the
// character and none of the characters cleaning changes: the item it would be made into.
bool isCleanItem(QStringView item)
{
    if (item.isEmpty() || item.front().isSpace() || item.back().isSpace())
        return false;
    const qsizetype open = item.indexOf(u'[');
    QStringView actor = item;
    if (open >= 0) {
        // "Actor [Character]": one space before "[", the "]" last, a character between.
        if (open < 2 || item[open - 1] != u' ' || item[open - 2].isSpace() || item.back() != u']'
            || item.size() - open < 3 || item[open + 1].isSpace()
            || item[item.size() - 2].isSpace())
            return false;
        const QStringView character = item.sliced(open + 1, item.size() - open - 2);
        if (std::any_of(character.begin(), character.end(),
                [](QChar c) { return changesInField(c.unicode()); }))
            return false;
        actor = item.first(open - 1);
    }
    return std::none_of(
        actor.begin(), actor.end(), [](QChar c) { return changesInField(c.unicode()); });
}

} // namespace

void AppendCleanField(QString &out, QStringView value, bool readAmp)
{
    const QStringView v = trimmedBlank(value, true);
    const char16_t *const p = v.utf16();
    const qsizetype n = v.size();
    qsizetype i = 0;
    while (i < n && !changesInField(p[i]))
        ++i;
    out.append(v.first(i));
    // Most values end here; the rest is copied a character at a time with its replacements.
    for (; i < n; ++i) {
        const char16_t c = p[i];
        switch (c) {
        case u'\\':
            out += u'/';
            break;
        case u'[':
            out += u'(';
            break;
        case u']':
            out += u')';
            break;
        case u'|':
            out += u'!';
            break;
        case u'^':
            out += u'*';
            break;
        case u'\r':
            if (i + 1 < n && p[i + 1] == u'\n')
                ++i;
            out += QStringView(u"<BR>");
            break;
        case u'\n':
            out += QStringView(u"<BR>");
            break;
        case u'&':
            out += u'&';
            if (readAmp && v.sliced(i + 1).startsWith(QStringView(u"amp;")))
                i += 4;
            break;
        default:
            out += QChar(c);
        }
    }
}

namespace {

// Blocks from this size on are aligned to, and may be backed by, large pages of this size.
constexpr qsizetype LargePage = qsizetype(2) << 20;
constexpr qsizetype LargestBlock = qsizetype(16) << 20;

} // namespace

RecordArena::~RecordArena()
{
    for (char *block : m_blocks)
        std::free(block);
}

QByteArrayView RecordArena::add(QByteArrayView bytes)
{
    if (bytes.size() > m_left) {
        // Each block is twice the last, up to the largest; a longer record has one of its own.
        qsizetype size = std::max(bytes.size(), m_nextBlock);
        m_nextBlock = std::min(m_nextBlock * 2, LargestBlock);
        void *block = nullptr;
        if (size >= LargePage) {
            size = (size + LargePage - 1) / LargePage * LargePage;
            block = std::aligned_alloc(size_t(LargePage), size_t(size));
#ifdef MADV_HUGEPAGE
            // A hint only: the records are written once, and a large page takes one fault
            // where small pages take hundreds.
            if (block)
                madvise(block, size_t(size), MADV_HUGEPAGE);
#endif
        } else {
            block = std::malloc(size_t(size));
        }
        if (!block)
            throw std::bad_alloc();
        m_blocks.push_back(static_cast<char *>(block));
        m_free = static_cast<char *>(block);
        m_left = size;
    }
    if (!bytes.isEmpty())
        std::memcpy(m_free, bytes.data(), size_t(bytes.size()));
    const QByteArrayView copy(m_free, bytes.size());
    m_free += bytes.size();
    m_left -= bytes.size();
    return copy;
}

void MovieBuilder::reset()
{
    for (QString &f : m_fields)
        f.resize(0);
    m_asWritten.fill(false);
    m_cast.resize(0);
}

void MovieBuilder::add(int field, QStringView value)
{
    const QStringView v = trimmedBlank(value, m_asWritten[size_t(field)]);
    if (v.isEmpty())
        return;
    QString &slot = m_fields[size_t(field)];
    if (!slot.isEmpty())
        slot += QStringView(u", ");
    slot += v;
}

void MovieBuilder::set(int field, QStringView value)
{
    QString &slot = m_fields[size_t(field)];
    slot.resize(0);
    slot += trimmedBlank(value, m_asWritten[size_t(field)]);
}

void MovieBuilder::addCast(QStringView actor, QStringView character)
{
    // Cleaned straight into the joined items; an item without an actor is taken back.
    const bool readAmp = !m_asWritten[MovieField::Cast];
    const qsizetype before = m_cast.size();
    if (before > 0)
        m_cast += u'\\';
    const qsizetype nameStart = m_cast.size();
    AppendCleanField(m_cast, actor.trimmed(), readAmp);
    if (m_cast.size() == nameStart) {
        m_cast.truncate(before);
        return;
    }
    const qsizetype roleOpen = m_cast.size();
    m_cast += QStringView(u" [");
    const qsizetype roleStart = m_cast.size();
    AppendCleanField(m_cast, character.trimmed(), readAmp);
    if (m_cast.size() == roleStart)
        m_cast.truncate(roleOpen);
    else
        m_cast += u']';
}

void MovieBuilder::addCastList(QStringView text)
{
    // Split at "\", line breaks, and commas or semicolons outside parentheses and brackets.
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size()) {
            const QChar c = text[i];
            if (c == u'(' || c == u'[')
                ++depth;
            else if ((c == u')' || c == u']') && depth > 0)
                --depth;
            const bool split = c == u'\\' || c == u'\n' || c == u'\r'
                || (depth == 0 && (c == u',' || (c == u';' && !endsReference(text, i))));
            if (!split)
                continue;
        }
        const QStringView item = text.sliced(start, i - start).trimmed();
        start = i + 1;
        if (item.isEmpty())
            continue;
        if (item.contains(u'[')) {
            const auto [actor, character] = splitItem(item);
            addCast(actor, character);
            continue;
        }
        // "Actor (Role)": the role is the text of the last parentheses that end the item.
        bool done = false;
        if (item.endsWith(u')')) {
            int level = 0;
            for (qsizetype j = item.size() - 1; j >= 0; --j) {
                if (item[j] == u')') {
                    ++level;
                } else if (item[j] == u'(' && --level == 0) {
                    if (j > 0) {
                        addCast(item.first(j), item.sliced(j + 1, item.size() - j - 2));
                        done = true;
                    }
                    break;
                }
            }
        }
        if (!done)
            addCast(item, QStringView());
    }
}

void MovieBuilder::addStoredCast(QStringView field)
{
    if (field.isEmpty())
        return;
    for (const QStringView item : field.tokenize(u'\\')) {
        if (isCleanItem(item)) {
            // Made as this program makes items: cleaning it again would not change it.
            if (!m_cast.isEmpty())
                m_cast += u'\\';
            m_cast += item;
            continue;
        }
        const auto [actor, character] = splitItem(item);
        addCast(actor, character);
    }
}

QByteArrayView MovieBuilder::record()
{
    QString &line = m_line;
    line.resize(0);
    for (int i = 0; i < MovieField::Count; ++i) {
        if (i > 0)
            line += FieldSeparator;
        if (i == MovieField::Cast) {
            line += m_cast;
            continue;
        }
        const bool asWritten = m_asWritten[size_t(i)];
        const QString &value = m_fields[size_t(i)];
        if (!asWritten && i == MovieField::Support)
            AppendCleanField(line, SupportForMedium(value));
        else if (!asWritten && i == MovieField::Length)
            AppendCleanField(line, RunningTimeMinutes(value));
        else if (!asWritten && i == MovieField::Year)
            AppendCleanField(line, FourDigitYear(value));
        else
            AppendCleanField(line, value, !asWritten);
    }
    m_bytes.resize(line.size() * 3);
    char *const end = m_encoder.appendToBuffer(m_bytes.data(), line);
    return QByteArrayView(m_bytes.constData(), end - m_bytes.constData());
}

QString SupportForMedium(QStringView medium)
{
    static const struct
    {
        const char16_t *name;
        const char16_t *support;
    } names[] = {
        { u"DVD", u"DVD" },
        { u"VHS", u"VHS" },
        { u"DivX", u"DivX" },
        { u"VCD", u"VCD" },
        { u"SVCD", u"SVCD" },
        { u"LD", u"LD" },
        { u"LaserDisc", u"LD" },
        { u"Laser Disc", u"LD" },
        { u"Video CD", u"VCD" },
        { u"VideoCD", u"VCD" },
        { u"Super Video CD", u"SVCD" },
    };
    const QStringView m = medium.trimmed();
    for (const auto &n : names) {
        if (m.compare(QStringView(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(n.support);
    }
    return m.toString();
}

QString RunningTimeMinutes(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // Plain minutes, the usual case, need no pattern.
    if (t.size() <= 5
        && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return QString::number(t.toInt());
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

QString FourDigitYear(QStringView text)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++run;
            continue;
        }
        if (run == 4)
            return text.sliced(i - 4, 4).toString();
        run = 0;
    }
    return {};
}
