/*
 * Converts between a catalogue line and its parts. A line is a fixed row of fields, and its cast
 * field is in turn a list of items such as "Ann [Queen]". Writing goes from MakeCastItem through
 * JoinCast to AssembleMovieRecord, and reading goes back through SplitMovieRecord, SplitCast and
 * SplitCastItem. A line with an oversized field is described by movieRecordProblem, which names
 * the movie and the field.
 */
#include "catalogue/MovieRecord.h"

#include "engine/RecordRules.h"

namespace MovieField {

const std::array<QString, Count> &names()
{
    // A name's place here is its field's index in a record, so the order must follow the
    // MovieField constants.
    static const std::array<QString, Count> table { QStringLiteral("support"),
        QStringLiteral("movie"), QStringLiteral("original_title"), QStringLiteral("director"),
        QStringLiteral("quality"), QStringLiteral("length"), QStringLiteral("aspect_ratio"),
        QStringLiteral("genre"), QStringLiteral("original_language"), QStringLiteral("year"),
        QStringLiteral("rating"), QStringLiteral("cast"), QStringLiteral("tagline"),
        QStringLiteral("plot_outline"), QStringLiteral("country"), QStringLiteral("color"),
        QStringLiteral("sound"), QStringLiteral("original_sound"), QStringLiteral("MPAA_rating"),
        QStringLiteral("file_name"), QStringLiteral("cd_label"), QStringLiteral("total_cd"),
        QStringLiteral("bitrate"), QStringLiteral("audio"), QStringLiteral("lend_to"),
        QStringLiteral("lend_date") };
    return table;
}

int indexOf(const QString &name)
{
    const auto &all = names();
    for (int i = 0; i < Count; ++i) {
        if (all[size_t(i)] == name)
            return i;
    }
    return -1;
}

} // namespace MovieField

QString JoinCast(const QStringList &items)
{
    return items.join(u'\\');
}

QStringList SplitCast(const QString &field)
{
    // Splitting an empty text would give one empty item instead of none.
    if (field.isEmpty())
        return {};
    return field.split(u'\\');
}

CastItem SplitCastItem(const QString &item)
{
    const qsizetype open = item.indexOf(u'[');
    if (open < 0)
        return { item, QString() };
    const qsizetype close = item.indexOf(u']');
    // The character ends at the first "]" after the "["; without one it runs to the end.
    const qsizetype end = close > open ? close : item.size();
    // In "Ann [Queen]" open is 4 and close is 10, so the actor is "Ann" and mid(5, 5) gives
    // "Queen".
    return { trimSpaces(item.left(open)), item.mid(open + 1, end - open - 1) };
}

QString MakeCastItem(const QString &actor, const QString &character)
{
    // Cleaning removes brackets and backslashes, so the only brackets in the item are those added
    // below.
    const QString name = CleanField(actor);
    if (name.isEmpty())
        return {};
    const QString role = CleanField(character);
    if (role.isEmpty())
        return name;
    return name + QStringLiteral(" [") + role + u']';
}

QString AssembleMovieRecord(const MovieFields &texts, const QStringList &castItems)
{
    // The cleaned fields first, so the line is allocated once at its size.
    MovieFields parts;
    // Starts at the number of separators, one fewer than the fields.
    qsizetype size = MovieField::Count - 1;
    for (int i = 0; i < MovieField::Count; ++i) {
        QString &part = parts[size_t(i)];
        // CleanField would remove the backslashes between cast items, so the cast is joined as
        // given and its items must already be cleaned.
        part = i == MovieField::Cast ? JoinCast(castItems) : CleanField(texts[size_t(i)]);
        size += part.size();
    }
    QString line;
    line.reserve(size);
    for (int i = 0; i < MovieField::Count; ++i) {
        if (i > 0)
            line += FieldSeparator;
        line += parts[size_t(i)];
    }
    return line;
}

namespace {

QString movieSizeMessage(int field, QStringView record)
{
    const QList<QStringView> fields = record.split(FieldSeparator);
    // A record may have too few fields; a missing one reads as empty.
    const auto value = [&](int k) { return k < fields.size() ? fields[k] : QStringView(); };
    const QString subject = QStringLiteral("movie \u201c")
        + shortenedForMessage(value(MovieField::Movie)) + QStringLiteral("\u201d (")
        + shortenedForMessage(value(MovieField::Support)) + u')';
    // A field past the table has no name and is numbered from 1.
    const QString fieldName = field < MovieField::Count
        ? MovieField::names()[size_t(field)]
        : QString(QStringLiteral("field ") + QString::number(field + 1));
    return oversizedFieldMessage(subject, fieldName);
}

} // namespace

QString movieRecordProblem(QStringView record)
{
    const int field = oversizedField(record);
    return field < 0 ? QString() : movieSizeMessage(field, record);
}

QString movieRecordProblem(QByteArrayView utf8Record)
{
    const int field = oversizedField(utf8Record);
    // The record is decoded only when there is a problem to report.
    return field < 0 ? QString() : movieSizeMessage(field, QString::fromUtf8(utf8Record));
}

MovieFields movieFieldsFromList(const QStringList &fields)
{
    MovieFields result;
    // A short line leaves its missing fields empty, and fields past Count are dropped.
    for (int i = 0; i < MovieField::Count && i < fields.size(); ++i)
        result[size_t(i)] = fields[i];
    return result;
}

MovieFields SplitMovieRecord(const QString &line)
{
    return movieFieldsFromList(line.split(FieldSeparator));
}

QString plotForDisplay(const QString &stored)
{
    // replace() changes the string in place, so it works on a copy.
    return QString(stored).replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
}

QString movieSearchText(const QString &support, const QString &title)
{
    return support + FieldSeparator + title;
}
