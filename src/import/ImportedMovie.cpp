#include "import/ImportedMovie.h"

#include "engine/RecordRules.h"

#include <QRegularExpression>

namespace {

QString simplifiedBlank(const QString &text, bool asWritten)
{
    return asWritten ? trimSpaces(text) : text.trimmed();
}

} // namespace

void MovieBuilder::add(int field, const QString &value)
{
    const QString v = simplifiedBlank(value, m_asWritten[size_t(field)]);
    if (v.isEmpty())
        return;
    QString &slot = m_fields[size_t(field)];
    if (!slot.isEmpty())
        slot += QStringLiteral(", ");
    slot += v;
}

void MovieBuilder::set(int field, const QString &value)
{
    m_fields[size_t(field)] = simplifiedBlank(value, m_asWritten[size_t(field)]);
}

void MovieBuilder::addCast(const QString &actor, const QString &character)
{
    const QString item = MakeCastItem(actor.trimmed(), character.trimmed());
    if (!item.isEmpty())
        m_cast.append(item);
}

void MovieBuilder::addCastList(const QString &text)
{
    // Split at "\", line breaks, and commas or semicolons outside parentheses and brackets.
    QList<QStringView> items;
    qsizetype start = 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[')
            ++depth;
        else if ((c == u')' || c == u']') && depth > 0)
            --depth;
        const bool split
            = c == u'\\' || c == u'\n' || c == u'\r' || (depth == 0 && (c == u',' || c == u';'));
        if (split) {
            items.append(QStringView(text).sliced(start, i - start));
            start = i + 1;
        }
    }
    items.append(QStringView(text).sliced(start));
    for (const QStringView raw : std::as_const(items)) {
        const QString item = raw.trimmed().toString();
        if (item.isEmpty())
            continue;
        const qsizetype bracket = item.indexOf(u'[');
        if (bracket >= 0) {
            const CastItem parts = SplitCastItem(item);
            addCast(parts.actor, parts.character);
            continue;
        }
        // "Actor (Role)": the role is the text of the last parentheses that end the item.
        if (item.endsWith(u')')) {
            int level = 0;
            for (qsizetype i = item.size() - 1; i >= 0; --i) {
                if (item[i] == u')')
                    ++level;
                else if (item[i] == u'(' && --level == 0) {
                    if (i > 0) {
                        addCast(item.left(i), item.mid(i + 1, item.size() - i - 2));
                        goto next;
                    }
                    break;
                }
            }
        }
        addCast(item, QString());
    next:;
    }
}

void MovieBuilder::addStoredCast(const QString &field)
{
    for (const QString &item : SplitCast(field)) {
        const CastItem parts = SplitCastItem(item);
        addCast(parts.actor, parts.character);
    }
}

QString MovieBuilder::record() const
{
    MovieFields fields = m_fields;
    if (!m_asWritten[MovieField::Support])
        fields[MovieField::Support] = SupportForMedium(fields[MovieField::Support]);
    if (!m_asWritten[MovieField::Length])
        fields[MovieField::Length] = RunningTimeMinutes(fields[MovieField::Length]);
    if (!m_asWritten[MovieField::Year])
        fields[MovieField::Year] = FourDigitYear(fields[MovieField::Year]);
    return AssembleMovieRecord(fields, m_cast);
}

QString SupportForMedium(const QString &medium)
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
    const QString m = medium.trimmed();
    for (const auto &n : names) {
        if (m.compare(QStringView(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(n.support);
    }
    return m;
}

QString RunningTimeMinutes(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return t;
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
    return t;
}

QString FourDigitYear(const QString &text)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) {
            ++run;
            continue;
        }
        if (run == 4)
            return text.mid(i - 4, 4);
        run = 0;
    }
    return {};
}
