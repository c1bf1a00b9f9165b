// Ant Movie Catalog XML exports: <AntMovieCatalog><Catalog><Contents> holding one <Movie .../>
// per movie, every field an attribute; the cast as one text "Actor (Role), Actor (Role)".

#include "import/XmlImport.h"

namespace {

using namespace XmlImport;

bool isBookkeeping(QStringView name)
{
    return name == u"Number" || name == u"Checked" || name == u"FormattedTitle"
        || name == u"Picture" || name == u"Date" || name == u"ColorTag";
}

} // namespace

Result<ImportData> ReadAntMovieCatalog(QIODevice &device, const QString &name)
{
    QXmlStreamReader xml(&device);
    ImportData data;
    QString refusal;
    bool sawRoot = false;
    MovieBuilder m;
    while (next(xml, refusal)) {
        if (!xml.isStartElement())
            continue;
        if (!sawRoot) {
            sawRoot = true;
            if (xml.name() != u"AntMovieCatalog") {
                xml.raiseError(QStringLiteral("not an Ant Movie Catalog export"));
                break;
            }
            continue;
        }
        if (xml.name() != u"Movie")
            continue; // <Catalog>, <Contents>; properties are skipped below
        m.reset();
        const qsizetype where = xml.lineNumber();
        // The attributes stay with the reader until it moves on: their values are read in place.
        const QXmlStreamAttributes attributes = xml.attributes();
        QStringView original;
        QStringView translated;
        for (const QXmlStreamAttribute &a : attributes) {
            const QStringView field = a.name();
            const QStringView value = a.value();
            if (field == u"OriginalTitle")
                original = value;
            else if (field == u"TranslatedTitle")
                translated = value;
            else if (field == u"MediaType")
                m.add(MovieField::Support, value);
            else if (field == u"MediaLabel")
                m.add(MovieField::CdLabel, value);
            else if (field == u"Director")
                m.add(MovieField::Director, value);
            else if (field == u"Country")
                m.add(MovieField::Country, value);
            else if (field == u"Category")
                m.add(MovieField::Genre, value);
            else if (field == u"Year")
                m.add(MovieField::Year, value);
            else if (field == u"Length")
                m.add(MovieField::Length, value);
            else if (field == u"Actors")
                m.addCastList(value);
            else if (field == u"Description")
                m.add(MovieField::PlotOutline, value);
            else if (field == u"Languages")
                m.add(MovieField::OriginalLanguage, value);
            else if (field == u"Rating")
                m.add(MovieField::Rating, value);
            else if (field == u"Borrower")
                m.add(MovieField::LendTo, value);
            else if (field == u"Disks")
                m.add(MovieField::TotalCd, value);
            else if (field == u"VideoBitrate")
                m.add(MovieField::Bitrate, value);
            else if (field == u"AudioFormat")
                m.add(MovieField::Audio, value);
            else if (!isBookkeeping(field))
                drop(data, field.toString(), value);
        }
        // The title is the one the catalogue shows (translated when there is one); the
        // original title is kept beside it.
        m.add(MovieField::Movie, translated.trimmed().isEmpty() ? original : translated);
        m.add(MovieField::OriginalTitle, original);
        xml.skipCurrentElement(); // custom fields and extras
        data.add(m.record(), where);
    }
    if (xml.hasError() || !refusal.isEmpty())
        return Status::failure(errorText(name, xml, refusal));
    if (!sawRoot)
        return Status::failure(name + QStringLiteral(": not an Ant Movie Catalog export"));
    return data;
}
