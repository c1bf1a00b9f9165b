// Ant Movie Catalog XML exports: <AntMovieCatalog><Catalog><Contents> holding one <Movie .../>
// per movie, every field an attribute; the cast as one text "Actor (Role), Actor (Role)".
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
};

// Attributes of the catalogue's own bookkeeping, not values of the movie.
constexpr QByteArrayView Bookkeeping[]
    = { "Number", "Checked", "FormattedTitle", "Picture", "Date", "ColorTag" };

class AmcDocument final : public ExpatReader
{
public:
    ImportData data;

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
            ++m_inMovie; // custom fields and extras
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
        QByteArrayView original;
        QByteArrayView translated;
        for (const char **a = attributes; *a; a += 2) {
            const QByteArrayView field(a[0]);
            const QByteArrayView value(a[1]);
            if (field == "Actors")
                m_movie.addCastListUtf8(value);
            else if (field == "OriginalTitle")
                original = value;
            else if (field == "TranslatedTitle")
                translated = value;
            else if (const int f = fieldOf(field); f >= 0)
                m_movie.addUtf8(f, value);
            else if (!isBookkeeping(field) && !IsBlankUtf8(value))
                countDrop(field);
        }
        // The title is the one the catalogue shows (translated when there is one); the
        // original title is kept beside it.
        m_movie.addUtf8(MovieField::Movie, IsBlankUtf8(translated) ? original : translated);
        m_movie.addUtf8(MovieField::OriginalTitle, original);
        data.add(m_movie.record(), line());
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
