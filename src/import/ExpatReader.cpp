#include "import/ExpatReader.h"

#include "import/XmlImport.h"

#include <QStringDecoder>

#include <expat.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The bytes handed to the parser at a time, while elements keep ending.
constexpr qint64 ChunkSize = qint64(1) << 18;
// The most handed over at once while one token (a huge attribute) is still being read.
constexpr qint64 MaxChunkSize = qint64(1) << 30;

// The UTF-16 form a document starts in (by its mark, or "<?" without one), or nullptr. Such a
// document is converted before expat sees it: expat takes a lone leading surrogate together
// with the character after it, which would be lost.
const char *utf16Form(QByteArrayView head)
{
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return "UTF-16";
    if (head.startsWith(QByteArrayView("<\0?\0", 4)))
        return "UTF-16LE";
    if (head.startsWith(QByteArrayView("\0<\0?", 4)))
        return "UTF-16BE";
    return nullptr;
}

// Decoded text in UTF-8 for the parser. A lone surrogate becomes U+FFFD and the character
// after it is kept; a leading surrogate at the end of a block waits for the next block, which
// may hold its pair.
class Utf8Feed
{
public:
    // `last`: no more text follows.
    const QByteArray &convert(QString text, bool last)
    {
        if (!m_waiting.isNull()) {
            text.prepend(m_waiting);
            m_waiting = QChar();
        }
        if (!last && !text.isEmpty() && text.back().isHighSurrogate()) {
            m_waiting = text.back();
            text.chop(1);
        }
        QChar *const chars = text.data();
        const qsizetype size = text.size();
        for (qsizetype i = 0; i < size; ++i) {
            if (chars[i].isHighSurrogate() && i + 1 < size && chars[i + 1].isLowSurrogate())
                ++i;
            else if (chars[i].isSurrogate())
                chars[i] = QChar::ReplacementCharacter;
        }
        m_bytes = text.toUtf8();
        return m_bytes;
    }

private:
    QChar m_waiting;
    QByteArray m_bytes;
};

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
    static void XMLCALL start(void *data, const XML_Char *name, const XML_Char **attributes)
    {
        auto *reader = static_cast<ExpatReader *>(data);
        ++reader->m_events;
        if (++reader->m_depth > XmlImport::MaxDepth)
            reader->refuse(XmlImport::nestedTooDeep());
        else if (reader->m_allowExternalDtd && refersToUndeclared(reader->m_parser))
            return; // refused
        else
            reader->startElement(name, attributes);
    }
    static void XMLCALL end(void *data, const XML_Char *name)
    {
        auto *reader = static_cast<ExpatReader *>(data);
        reader->endElement(name);
        --reader->m_depth;
    }
    static void XMLCALL text(void *data, const XML_Char *text, int length)
    {
        auto *reader = static_cast<ExpatReader *>(data);
        ++reader->m_events;
        reader->characters(text, length);
    }
    // A reference to an entity the document does not declare, in the text of a document that
    // names an external DTD (the DTD might declare it; it is not read).
    static void XMLCALL skippedEntity(void *reader, const XML_Char *name, int)
    {
        static_cast<ExpatReader *>(reader)->refuse(
            XmlImport::refersToEntity(QString::fromUtf8(name)));
    }
    // In an attribute value of such a document expat leaves the reference out without a word:
    // the start tag's own bytes are looked at for one. Only the five predefined entities and
    // character references are read.
    static bool refersToUndeclared(XML_Parser parser)
    {
        int offset = 0;
        int size = 0;
        const char *buffer = XML_GetInputContext(parser, &offset, &size);
        const int count = XML_GetCurrentByteCount(parser);
        if (!buffer || count <= 0 || offset + count > size)
            return false;
        const QByteArrayView tag(buffer + offset, count);
        for (qsizetype at = tag.indexOf('&'); at >= 0; at = tag.indexOf('&', at + 1)) {
            const qsizetype end = tag.indexOf(';', at);
            if (end < 0)
                break;
            const QByteArrayView name = tag.sliced(at + 1, end - at - 1);
            if (name.startsWith('#') || name == "amp" || name == "lt" || name == "gt"
                || name == "quot" || name == "apos")
                continue;
            auto *reader = static_cast<ExpatReader *>(XML_GetUserData(parser));
            reader->refuse(XmlImport::refersToEntity(QString::fromUtf8(name)));
            return true;
        }
        return false;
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
    static int XMLCALL notStandalone(void *data)
    {
        auto *reader = static_cast<ExpatReader *>(data);
        if (reader->m_allowExternalDtd)
            return XML_STATUS_OK;
        reader->m_refusal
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

void ExpatReader::characters(const char *, int) { }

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
    if (const char *form = utf16Form(device.peek(4))) {
        m_otherEncoding = form;
        parse(device, name, true, status);
        return status;
    }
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
    m_depth = 0;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &Parser::start, &Parser::end);
    XML_SetEntityDeclHandler(m_parser, &Parser::entityDeclared);
    XML_SetNotationDeclHandler(m_parser, &Parser::notationDeclared);
    XML_SetNotStandaloneHandler(m_parser, &Parser::notStandalone);
    XML_SetSkippedEntityHandler(m_parser, &Parser::skippedEntity);
    if (m_readText)
        XML_SetCharacterDataHandler(m_parser, &Parser::text);
    XML_SetUnknownEncodingHandler(m_parser, &Parser::otherEncoding, this);

    // Input expat reads itself goes straight into its buffer; converted input through ours.
    std::optional<QStringDecoder> decoder;
    Utf8Feed feed;
    QByteArray chunk;
    if (convert)
        decoder.emplace(m_otherEncoding.constData());
    qint64 chunkSize = ChunkSize;
    for (;;) {
        if (decoder)
            chunk.resize(chunkSize);
        char *const buffer
            = decoder ? chunk.data() : static_cast<char *>(XML_GetBuffer(m_parser, int(chunkSize)));
        if (!buffer) {
            status = outOfMemory(name);
            break;
        }
        const qint64 eventsBefore = m_events;
        const qint64 got = device.read(buffer, chunkSize);
        if (got < 0) {
            status = Status::failure(
                name + QStringLiteral(": the file cannot be read: ") + device.errorString());
            break;
        }
        const bool last = got == 0;
        XML_Status parsed;
        if (decoder) {
            const QByteArray &converted
                = feed.convert(decoder->decode(QByteArrayView(buffer, got)), last);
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
        // Expat reads an unfinished token again from its start with each block: while one
        // token (a huge attribute) runs on, blocks twice as large keep the whole read linear.
        // Text is handed over as it comes, so a long text keeps the blocks small.
        chunkSize = m_events == eventsBefore ? std::min(chunkSize * 2, MaxChunkSize) : ChunkSize;
        // No larger than what is left of a file (and one byte to see its end).
        if (!device.isSequential())
            chunkSize = std::clamp(device.size() - device.pos() + 1, qint64(1), chunkSize);
    }
    m_parser = nullptr;
    return Outcome::Read;
}
