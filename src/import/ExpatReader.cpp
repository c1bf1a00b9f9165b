#include "import/ExpatReader.h"

#include "import/XmlImport.h"

#include <QStringDecoder>

#include <expat.h>

#include <memory>
#include <optional>

namespace {

// The bytes handed to the parser at a time.
constexpr qint64 ChunkSize = qint64(1) << 18;

// Errors expat gives when the input stops inside the document.
bool stopsInside(XML_Error error)
{
    return error == XML_ERROR_NO_ELEMENTS || error == XML_ERROR_UNCLOSED_TOKEN
        || error == XML_ERROR_PARTIAL_CHAR || error == XML_ERROR_UNCLOSED_CDATA_SECTION;
}

Status outOfMemory(const QString &name)
{
    return Status::failure(name + QStringLiteral(": not enough memory to read the file"));
}

struct ParserFree
{
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

} // namespace

// The callbacks expat calls, with the reader as their user data.
class ExpatReader::Parser
{
public:
    static void XMLCALL start(void *reader, const XML_Char *name, const XML_Char **attributes)
    {
        static_cast<ExpatReader *>(reader)->startElement(name, attributes);
    }
    static void XMLCALL end(void *reader, const XML_Char *name)
    {
        static_cast<ExpatReader *>(reader)->endElement(name);
    }
    static void XMLCALL entityDeclared(void *reader, const XML_Char *, int, const XML_Char *, int,
        const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        static_cast<ExpatReader *>(reader)->refuse(XmlImport::declaresEntities());
    }
    static void XMLCALL notationDeclared(
        void *reader, const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *)
    {
        entityDeclared(reader, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    }
    // A document that names an external DTD (and is not standalone) may take entities from
    // it; expat drops a reference to one in an attribute value without a word, so such a
    // document is refused rather than read with text missing.
    static int XMLCALL notStandalone(void *reader)
    {
        static_cast<ExpatReader *>(reader)->m_refusal
            = QStringLiteral("the document depends on an external DTD, which is not read");
        return XML_STATUS_ERROR;
    }
    // An encoding expat does not read itself: the document is read again, converted, when the
    // program knows the encoding.
    static int XMLCALL otherEncoding(void *data, const XML_Char *name, XML_Encoding *)
    {
        auto *reader = static_cast<ExpatReader *>(data);
        if (QStringDecoder(name).isValid())
            reader->m_otherEncoding = name;
        else
            reader->m_refusal = QStringLiteral("the document's encoding \"")
                + QString::fromUtf8(name) + QStringLiteral("\" is not known");
        return XML_STATUS_ERROR;
    }
};

ExpatReader::~ExpatReader() = default;

void ExpatReader::endElement(const char *) { }

void ExpatReader::refuse(const QString &reason)
{
    if (m_refusal.isEmpty())
        m_refusal = reason;
    XML_StopParser(m_parser, XML_FALSE);
}

qsizetype ExpatReader::line() const
{
    return qsizetype(XML_GetCurrentLineNumber(m_parser));
}

Status ExpatReader::read(QIODevice &device, const QString &name)
{
    const qint64 start = device.pos();
    m_refusal.clear();
    m_otherEncoding.clear();
    Status status;
    if (parse(device, name, false, status) == Outcome::OtherEncoding) {
        if (!device.seek(start))
            return Status::failure(
                name + QStringLiteral(": the file cannot be read again: ") + device.errorString());
        parse(device, name, true, status);
    }
    return status;
}

ExpatReader::Outcome ExpatReader::parse(
    QIODevice &device, const QString &name, bool convert, Status &status)
{
    // Converted input is UTF-8, which expat then reads whatever the declaration says.
    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreate(convert ? "UTF-8" : nullptr));
    if (!parser) {
        status = outOfMemory(name);
        return Outcome::Read;
    }
    m_parser = parser.get();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &Parser::start, &Parser::end);
    XML_SetEntityDeclHandler(m_parser, &Parser::entityDeclared);
    XML_SetNotationDeclHandler(m_parser, &Parser::notationDeclared);
    XML_SetNotStandaloneHandler(m_parser, &Parser::notStandalone);
    XML_SetUnknownEncodingHandler(m_parser, &Parser::otherEncoding, this);

    // Input expat reads itself goes straight into its buffer; converted input through ours.
    std::optional<QStringDecoder> decoder;
    QByteArray chunk;
    if (convert) {
        decoder.emplace(m_otherEncoding.constData());
        chunk.resize(ChunkSize);
    }
    QByteArray converted;
    for (;;) {
        char *const buffer
            = decoder ? chunk.data() : static_cast<char *>(XML_GetBuffer(m_parser, int(ChunkSize)));
        if (!buffer) {
            status = outOfMemory(name);
            break;
        }
        const qint64 got = device.read(buffer, ChunkSize);
        if (got < 0) {
            status = Status::failure(
                name + QStringLiteral(": the file cannot be read: ") + device.errorString());
            break;
        }
        const bool last = got == 0;
        XML_Status parsed;
        if (decoder) {
            converted = QString(decoder->decode(QByteArrayView(buffer, got))).toUtf8();
            parsed = XML_Parse(m_parser, converted.constData(), int(converted.size()), last);
        } else {
            parsed = XML_ParseBuffer(m_parser, int(got), last);
        }
        if (parsed != XML_STATUS_OK) {
            const XML_Error error = XML_GetErrorCode(m_parser);
            if (error == XML_ERROR_UNKNOWN_ENCODING && !m_otherEncoding.isEmpty()) {
                m_parser = nullptr;
                return Outcome::OtherEncoding;
            }
            QString reason = m_refusal;
            if (reason.isEmpty()) {
                reason = last && stopsInside(error) ? XmlImport::endsEarly()
                                                    : QString::fromUtf8(XML_ErrorString(error));
            }
            status = Status::failure(
                XmlImport::errorAt(name, qint64(XML_GetCurrentLineNumber(m_parser)),
                    qint64(XML_GetCurrentColumnNumber(m_parser)) + 1, reason));
            break;
        }
        if (last)
            break;
    }
    m_parser = nullptr;
    return Outcome::Read;
}
