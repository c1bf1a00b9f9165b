// Ant Movie Catalog XML exports: <AntMovieCatalog><Catalog><Contents> holding one <Movie .../>
// per movie, every field an attribute, and the user's own fields as the attributes of a
// <CustomFields .../> inside it. The writer turns each line break of a value into "|"; the cast
// is one line per actor, "Actor ... Role" or "Actor (Role)" (or a list "Actor (Role), Actor").
// Read with expat: the values come as the UTF-8 the records are made of.

#include "import/ExpatReader.h"
#include "import/XmlImport.h"

#include <QByteArrayView>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The attributes that hold a field, and the field; the cast and the titles are read apart.
struct FieldAttribute
{
    QByteArrayView name;
    int field;
};
constexpr FieldAttribute FieldAttributes[] = {
    { "MediaType", MovieField::Support },
    { "Director", MovieField::Director },
    { "Year", MovieField::Year },
    { "Length", MovieField::Length },
    { "Category", MovieField::Genre },
    { "Description", MovieField::PlotOutline },
    { "Country", MovieField::Country },
    { "Languages", MovieField::OriginalLanguage },
    { "Rating", MovieField::Rating },
    { "MediaLabel", MovieField::CdLabel },
    { "Borrower", MovieField::LendTo },
    { "Disks", MovieField::TotalCd },
    { "VideoBitrate", MovieField::Bitrate },
    { "AudioFormat", MovieField::Audio },
    { "Certification", MovieField::MPAARating },
    { "FilePath", MovieField::FileName },
};

// Attributes of the catalogue's own bookkeeping, not values of the movie.
constexpr QByteArrayView Bookkeeping[]
    = { "Number", "Checked", "FormattedTitle", "Picture", "Date", "ColorTag" };

class AmcDocument final : public ExpatReader
{
public:
    ImportData data;

    AmcDocument() { m_movie.countUnstoredIn(&data.unstored); }

    // The counts of the dropped values, by attribute, into the data.
    void countDropped()
    {
        for (const auto &[name, count] : m_dropped)
            data.dropped[QString::fromUtf8(name)] += count;
    }

protected:
    void startElement(const char *name, const char **attributes) override
    {
        if (m_inMovie > 0) {
            // The user's own fields have no field here; extras are not values of the movie.
            if (m_inMovie++ == 1 && QByteArrayView(name) == "CustomFields") {
                for (const char **a = attributes; *a; a += 2) {
                    if (!IsBlankUtf8(a[1]))
                        countDrop(a[0]);
                }
            }
            return;
        }
        const QByteArrayView element(name);
        if (!m_sawRoot) {
            m_sawRoot = true;
            if (element != "AntMovieCatalog")
                refuse(QStringLiteral("not an Ant Movie Catalog export"));
            return;
        }
        if (element != "Movie")
            return; // <Catalog>, <Properties>, <Contents>
        m_inMovie = 1;
        readMovie(attributes);
    }

    void endElement(const char *) override
    {
        if (m_inMovie > 0)
            --m_inMovie;
    }

private:
    void readMovie(const char **attributes)
    {
        m_movie.reset();
        m_values.clear();
        QByteArrayView original;
        QByteArrayView translated;
        qint64 imdb = 0;
        for (const char **a = attributes; *a; a += 2) {
            const QByteArrayView field(a[0]);
            const QByteArrayView value = lineBreaks(a[1]);
            if (field == "Actors")
                addActors(value);
            else if (field == "OriginalTitle")
                original = value;
            else if (field == "TranslatedTitle")
                translated = value;
            else if (const int f = fieldOf(field); f >= 0)
                m_movie.addUtf8(f, value);
            else if (field == "URL" && (imdb = ImdbTitleNumber(QString::fromUtf8(value))) != 0)
                continue; // the movie's IMDb page: used to complete it from the movie index
            else if (!isBookkeeping(field) && !IsBlankUtf8(value))
                countDrop(field);
        }
        // The title is the one the catalogue shows (translated when there is one); the
        // original title is kept beside it.
        m_movie.addUtf8(MovieField::Movie, IsBlankUtf8(translated) ? original : translated);
        m_movie.addUtf8(MovieField::OriginalTitle, original);
        data.add(m_movie.record(), line(), imdb);
    }

    // `value` with each "|" the writer put for a line break turned back into one (a value
    // without any is handed back as it is).
    QByteArrayView lineBreaks(const char *value)
    {
        const QByteArrayView v(value);
        if (!v.contains('|'))
            return v;
        // Moving a QByteArray keeps its bytes where they are, so the views stay valid.
        m_values.push_back(v.toByteArray().replace('|', '\n'));
        return m_values.back();
    }

    // One actor a line, the role after " ... " or in parentheses; a line without either may
    // still be a list of several.
    void addActors(QByteArrayView text)
    {
        for (qsizetype start = 0; start <= text.size();) {
            qsizetype end = text.indexOf('\n', start);
            if (end < 0)
                end = text.size();
            const QByteArrayView line = text.sliced(start, end - start);
            start = end + 1;
            const qsizetype dots = line.indexOf(" ... ");
            if (dots > 0)
                m_movie.addCastUtf8(line.first(dots), line.sliced(dots + 5));
            else
                m_movie.addCastListUtf8(line);
        }
    }

    static int fieldOf(QByteArrayView attribute)
    {
        for (const FieldAttribute &f : FieldAttributes) {
            if (f.name == attribute)
                return f.field;
        }
        return -1;
    }

    static bool isBookkeeping(QByteArrayView attribute)
    {
        return std::find(std::begin(Bookkeeping), std::end(Bookkeeping), attribute)
            != std::end(Bookkeeping);
    }

    void countDrop(QByteArrayView attribute)
    {
        for (auto &[name, count] : m_dropped) {
            if (name == attribute) {
                ++count;
                return;
            }
        }
        m_dropped.emplace_back(attribute.toByteArray(), 1);
    }

    MovieBuilder m_movie;
    std::vector<QByteArray> m_values; // values with line breaks, alive while a movie is read
    bool m_sawRoot = false;
    int m_inMovie = 0; // the depth inside the <Movie> being read; 0 outside any
    std::vector<std::pair<QByteArray, qsizetype>> m_dropped;
};

} // namespace

Result<ImportData> ReadAntMovieCatalog(QIODevice &device, const QString &name)
{
    AmcDocument document;
    const Status status = document.read(device, name);
    if (!status)
        return status;
    document.countDropped();
    return std::move(document.data);
}
