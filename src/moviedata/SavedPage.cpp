/*
 * Turns the text of a saved web page into movie or person fields. The page's JSON-LD blocks are
 * parsed first and their objects sorted into movies and people; the requested kind and what was
 * found then decide which of the two the result describes. The first object of that sort supplies
 * all the fields. Only when the blocks hold neither sort is the page's markup normalized and
 * handed to the title or name page extractor. Both routes fill the same value types and leave out
 * whatever the page doesn't give.
 */
#include "moviedata/SavedPage.h"

#include "engine/FileReading.h"
#include "engine/RecordRules.h"
#include "web/NamePage.h"
#include "web/PageNormalForm.h"
#include "web/QueryAnswer.h"
#include "web/TitlePage.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

namespace {

// The JSON texts of the page's <script type="application/ld+json"> blocks, in page order.
QStringList jsonLdBlocks(const QString &page)
{
    // Group 1 is the tag's attributes, group 2 its body. The lazy match ends each body at the
    // nearest closing tag; a greedy one would run several scripts together.
    static const QRegularExpression script(QStringLiteral("<script\\b([^>]*)>(.*?)</script\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ldType(
        QStringLiteral("type\\s*=\\s*[\"']?application/ld\\+json"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList blocks;
    for (auto it = script.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (ldType.match(m.capturedView(1)).hasMatch())
            blocks.append(m.captured(2));
    }
    return blocks;
}

// Character references that pages put into JSON-LD strings.
QString decodeEntities(QString text)
{
    // The ampersand comes last so that text is decoded once only: "&amp;lt;" becomes "&lt;", not
    // "<". This runs on strings already parsed from the JSON, since a "&quot;" decoded earlier
    // would end its string too soon.
    static const std::pair<const char16_t *, const char16_t *> entities[]
        = { { u"&quot;", u"\"" }, { u"&apos;", u"'" }, { u"&#39;", u"'" }, { u"&#x27;", u"'" },
              { u"&lt;", u"<" }, { u"&gt;", u">" }, { u"&nbsp;", u" " }, { u"&amp;", u"&" } };
    for (const auto &[from, to] : entities)
        text.replace(QString::fromUtf16(from), QString::fromUtf16(to));
    return text.trimmed();
}

// "@type" may be one string or an array of them. A missing one reads as an empty array, so the
// answer is false.
bool hasType(const QJsonObject &object, QStringView type)
{
    const QJsonValue value = object.value(QStringLiteral("@type"));
    if (value.isString())
        return value.toString() == type;
    for (const QJsonValue &v : value.toArray()) {
        if (v.toString() == type)
            return true;
    }
    return false;
}

// Every object of a block: the block itself, the members of an array, those of an @graph.
void collectObjects(const QJsonValue &value, QList<QJsonObject> &out, int depth = 0)
{
    // Bounds the recursion on deeply nested input. An array of blocks with an @graph needs depth
    // 3: array 0, object 1, graph array 2, its objects 3. Other members aren't followed, so a
    // Person under a movie's "actor" is not taken for a person of the page.
    if (depth > 4)
        return;
    if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            collectObjects(v, out, depth + 1);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        out.append(object);
        if (object.contains(QStringLiteral("@graph")))
            collectObjects(object.value(QStringLiteral("@graph")), out, depth + 1);
    }
}

// A text, a number, or an object's name, as text.
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return decodeEntities(value.toString());
    // Written with up to six significant digits and no trailing zeros: 8.10 gives "8.1" and 1994
    // gives "1994".
    if (value.isDouble())
        return QString::number(value.toDouble());
    // The name wins over the address, and either may itself be an object. An object with neither
    // gives an empty text, as do null, booleans and arrays.
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        if (o.contains(QStringLiteral("name")))
            return textOf(o.value(QStringLiteral("name")));
        if (o.contains(QStringLiteral("address")))
            return textOf(o.value(QStringLiteral("address")));
    }
    return {};
}

// The names of a value that may be one item or an array of them.
QStringList namesOf(const QJsonValue &value)
{
    QStringList names;
    // A single item is wrapped so that one loop serves both forms; a missing value yields no text
    // and so an empty list.
    const QJsonArray items = value.isArray() ? value.toArray() : QJsonArray { value };
    for (const QJsonValue &v : items) {
        const QString name = textOf(v);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

MovieDataValues movieFromJsonLd(const QJsonObject &o)
{
    MovieDataValues fields;
    // An empty value adds no key, so a key's presence means the page gave something for it.
    auto put = [&](const char *name, const QString &value) {
        if (!value.isEmpty())
            fields.values.insert(QString::fromLatin1(name), value);
    };
    put("original_title", textOf(o.value(QStringLiteral("name"))));
    put("director", namesOf(o.value(QStringLiteral("director"))).join(QStringLiteral(", ")));
    put("genre", namesOf(o.value(QStringLiteral("genre"))).join(QStringLiteral(", ")));
    static const QRegularExpression year(QStringLiteral("^\\s*(\\d{4})"));
    // Only leading digits count: "1994-09-23" gives "1994", while a date that starts with its day
    // gives no year.
    const QRegularExpressionMatch y = year.match(textOf(o.value(QStringLiteral("datePublished"))));
    if (y.hasMatch())
        put("year", y.captured(1));
    const int minutes = DurationMinutes(textOf(o.value(QStringLiteral("duration"))));
    if (minutes >= 0)
        put("length", QString::number(minutes));
    put("MPAA_rating", textOf(o.value(QStringLiteral("contentRating"))));
    // A rating that isn't an object becomes an empty one here, and the field is left out.
    put("rating",
        textOf(o.value(QStringLiteral("aggregateRating"))
                   .toObject()
                   .value(QStringLiteral("ratingValue"))));
    put("plot_outline", textOf(o.value(QStringLiteral("description"))));
    QStringList cast;
    // The JSON-LD gives actors without their characters: each is the actor alone, as a typed
    // one is.
    for (const QString &actor : namesOf(o.value(QStringLiteral("actor")))) {
        const QString name = CleanField(actor);
        if (!name.isEmpty())
            cast.append(name);
    }
    if (!cast.isEmpty())
        fields.cast = cast;
    return fields;
}

PersonDataValues personFromJsonLd(const QJsonObject &o)
{
    PersonDataValues fields;
    // A full date is written as a name page writes it ("March 3, 1950").
    const QString birthDate = textOf(o.value(QStringLiteral("birthDate")));
    // A bare year such as "1950" is no valid ISO date and is kept as written. The English locale
    // keeps month names independent of the user's settings.
    const QDate date = QDate::fromString(birthDate, Qt::ISODate);
    if (date.isValid())
        fields.birthDate = QLocale(QLocale::English).toString(date, QStringLiteral("MMMM d, yyyy"));
    else if (!birthDate.isEmpty())
        fields.birthDate = birthDate;
    const QString birthPlace = textOf(o.value(QStringLiteral("birthPlace")));
    if (!birthPlace.isEmpty())
        fields.birthPlace = birthPlace;
    return fields;
}

MovieDataValues movieFromTitlePage(const TitlePageValues &v)
{
    MovieDataValues fields;
    // The keys match those of movieFromJsonLd, with tagline, country, original_language, color and
    // original_sound besides. The pointers refer into v, which outlives the table.
    const std::pair<const char *, const QString *> values[]
        = { { "original_title", &v.originalTitle }, { "year", &v.year },
              { "director", &v.director }, { "genre", &v.genre }, { "tagline", &v.tagline },
              { "plot_outline", &v.plotOutline }, { "rating", &v.rating },
              { "MPAA_rating", &v.mpaa }, { "length", &v.length }, { "country", &v.country },
              { "original_language", &v.language }, { "color", &v.color },
              { "original_sound", &v.sound } };
    for (const auto &[name, value] : values) {
        if (!value->isEmpty())
            fields.values.insert(QString::fromLatin1(name), *value);
    }
    if (!v.cast.isEmpty())
        fields.cast = v.cast;
    return fields;
}

// Real name and films come by this route alone; personFromJsonLd sets neither.
PersonDataValues personFromNamePage(const NamePageValues &v)
{
    PersonDataValues fields;
    if (!v.realName.isEmpty())
        fields.realName = v.realName;
    if (!v.birthDate.isEmpty())
        fields.birthDate = v.birthDate;
    if (!v.birthPlace.isEmpty())
        fields.birthPlace = v.birthPlace;
    if (!v.films.isEmpty())
        fields.films = v.films;
    return fields;
}

} // namespace

// "P1DT2H30M" gives 1440 + 120 + 30 = 1590. Seconds are accepted but dropped. The result is -1 for
// text of another form, for a duration without days, hours or minutes ("PT90S"), and above 100000
// minutes, which also keeps the cast to int in range.
int DurationMinutes(const QString &duration)
{
    static const QRegularExpression iso(
        QStringLiteral("^P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = iso.match(duration.trimmed());
    if (!m.hasMatch() || (m.capturedLength(1) + m.capturedLength(2) + m.capturedLength(3) == 0))
        return -1;
    const qint64 minutes = m.captured(1).toLongLong() * 1440 + m.captured(2).toLongLong() * 60
        + m.captured(3).toLongLong();
    return minutes > 100000 ? -1 : int(minutes);
}

SavedPageValues ExtractSavedPage(const QString &page, QStringView kind)
{
    const bool wantPerson = !isTitleKind(kind);
    QList<QJsonObject> movies;
    QList<QJsonObject> people;
    for (const QString &block : jsonLdBlocks(page)) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(block.trimmed().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            continue; // a malformed block is passed over
        QList<QJsonObject> objects;
        collectObjects(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), objects);
        for (const QJsonObject &o : objects) {
            // An object typed as both counts as a movie.
            if (hasType(o, u"Movie"))
                movies.append(o);
            else if (hasType(o, u"Person"))
                people.append(o);
        }
    }
    SavedPageValues values;
    // The requested kind gives way only when the blocks hold the other kind alone: a title request
    // on a page with just a Person returns a person. With both or neither found, the request
    // stands.
    const bool person = wantPerson ? !people.isEmpty() || movies.isEmpty()
                                   : movies.isEmpty() && !people.isEmpty();
    values.isPerson = person;
    if (person && !people.isEmpty()) {
        values.fromJsonLd = true;
        values.person = personFromJsonLd(people.first());
    } else if (!person && !movies.isEmpty()) {
        values.fromJsonLd = true;
        values.movie = movieFromJsonLd(movies.first());
    } else if (person) {
        // Reached only when both lists are empty, so JSON-LD values are never mixed with values
        // from the markup.
        values.person = personFromNamePage(ExtractNamePage(RemoveCrLfPairs(NormalizeMarkup(page))));
    } else {
        values.movie = movieFromTitlePage(
            ExtractTitlePage(RemoveCrLfPairs(NormalizeMarkup(page)), QString()));
    }
    return values;
}

// Only a failed read is an error; a page with nothing recognizable still succeeds, with its fields
// unset.
Result<SavedPageValues> ReadSavedPage(const QString &path, QStringView kind)
{
    const Result<QByteArray> bytes = FileIO::readAll(path);
    if (!bytes)
        return Status::failure(bytes.error());
    return ExtractSavedPage(DecodeSavedPage(bytes.value()), kind);
}
