/*
 * Turns page bytes into text and rewrites the markup in one normal form, so that a search for a
 * fixed marker meets one spelling. Decoding goes by a byte order mark, then the header, then a
 * meta tag, with CodePage as the fallback; a saved file without a declaration is tried as UTF-8
 * first. A Normalizer then makes one forward pass in which tag names become upper case, attribute
 * values get double quotes and line ends become CR LF. Its position and output are not reset, so
 * one object serves one run.
 */
#include "web/PageNormalForm.h"

#include "engine/CodePage.h"
#include "web/PageText.h"

#include <QStringDecoder>

namespace {

// The value of a "charset=" parameter that starts at `from`, without quotes; empty when none.
QByteArray charsetAt(const QByteArray &text, qsizetype from)
{
    // The text must be lower-cased already, as an upper-case letter would end the name. Leading
    // quotes and spaces are skipped, so both charset="utf-8" and charset=utf-8 give utf-8.
    qsizetype i = from;
    while (i < text.size() && (text[i] == '"' || text[i] == '\'' || text[i] == ' '))
        ++i;
    const qsizetype begin = i;
    while (i < text.size()) {
        const char c = text[i];
        const bool nameChar = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.' || c == ':';
        if (!nameChar)
            break;
        ++i;
    }
    return text.mid(begin, i - begin);
}

QByteArray charsetFromHeader(const QByteArray &contentType)
{
    const QByteArray lower = contentType.toLower();
    const qsizetype at = lower.indexOf("charset=");
    return at < 0 ? QByteArray() : charsetAt(lower, at + 8);
}

// A <meta charset="..."> or <meta http-equiv=... content="text/html; charset=..."> in the
// first few kilobytes of the page.
QByteArray charsetFromMeta(const QByteArray &body)
{
    const QByteArray head = body.left(8192).toLower();
    qsizetype meta = head.indexOf("<meta");
    while (meta >= 0) {
        const qsizetype end = head.indexOf('>', meta);
        // A tag cut off by the 8192-byte limit has no closing bracket; the length -1 then takes
        // all that is left.
        const QByteArray tag = head.mid(meta, end < 0 ? -1 : end - meta);
        const qsizetype at = tag.indexOf("charset=");
        if (at >= 0)
            return charsetAt(tag, at + 8);
        meta = head.indexOf("<meta", meta + 5);
    }
    return {};
}

QString decodeAs(const QByteArray &charset, QByteArrayView bytes)
{
    // Pages that call themselves Latin-1 or ASCII are written in Windows-1252 in practice.
    static const QByteArrayList singleByte = { "windows-1252", "cp1252", "iso-8859-1", "iso8859-1",
        "latin1", "latin-1", "us-ascii", "ascii" };
    if (!charset.isEmpty() && !singleByte.contains(charset)) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            // One decoding error discards the whole result, and the bytes are read again from the
            // start by CodePage, so a page is not left half in one charset.
            if (!decoder.hasError())
                return text;
        }
    }
    return CodePage::toUnicode(bytes);
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u':' || c == u'_';
}

class Normalizer
{
public:
    explicit Normalizer(QStringView in)
        : m_in(in)
    {
        m_out.reserve(in.size() + in.size() / 8);
    }

    QString run()
    {
        // Every branch moves `m_i` forward by at least one character, which is what ends this
        // loop. The comment test must precede the one for declarations, since a comment may
        // contain ">" before its real end.
        while (m_i < m_in.size()) {
            if (m_in[m_i] != u'<') {
                copyUntil(m_in.indexOf(u'<', m_i));
            } else if (m_in.mid(m_i).startsWith(u"<!--")) {
                const qsizetype end = m_in.indexOf(u"-->", m_i + 4);
                copyUntil(end < 0 ? -1 : end + 3);
            } else if (peek(1) == u'!' || peek(1) == u'?') {
                copyThroughTagEnd();
            } else if (peek(1) == u'/' && isNameStart(peek(2))) {
                m_out += u"</";
                m_i += 2;
                copyName();
                copyThroughTagEnd();
            } else if (isNameStart(peek(1))) {
                startTag();
            } else {
                // A "<" that opens no tag, as in "a < b", stays in the text as it is.
                m_out += u'<';
                ++m_i;
            }
        }
        return m_out;
    }

private:
    QChar peek(qsizetype ahead) const
    {
        // Past the end this gives a null character, which equals none of those tested for, so
        // callers can look ahead without a bounds check.
        return m_i + ahead < m_in.size() ? m_in[m_i + ahead] : QChar();
    }

    // Copies text up to `end` (the end of the input when -1), every line end as CR LF.
    void copyUntil(qsizetype end)
    {
        if (end < 0)
            end = m_in.size();
        while (m_i < end) {
            const QChar c = m_in[m_i++];
            // CR LF is consumed as one line end and a lone CR or LF is completed to a pair, so
            // normalizing text a second time adds no further line ends.
            if (c == u'\r') {
                if (m_i < m_in.size() && m_in[m_i] == u'\n')
                    ++m_i;
                m_out += u"\r\n";
            } else if (c == u'\n') {
                m_out += u"\r\n";
            } else {
                m_out += c;
            }
        }
    }

    void copyThroughTagEnd()
    {
        const qsizetype end = m_in.indexOf(u'>', m_i);
        copyUntil(end < 0 ? -1 : end + 1);
    }

    // Copies a tag name upper-cased and returns it.
    QString copyName()
    {
        const qsizetype begin = m_i;
        while (m_i < m_in.size() && isNameChar(m_in[m_i]))
            ++m_i;
        const QString name = upperPerCharacter(m_in.mid(begin, m_i - begin));
        m_out += name;
        return name;
    }

    void skipSpace()
    {
        while (m_i < m_in.size() && isSpace(m_in[m_i]))
            ++m_i;
    }

    // An attribute value as it will stand between double quotes.
    void copyValue(QStringView value)
    {
        for (qsizetype k = 0; k < value.size(); ++k) {
            const QChar c = value[k];
            // The value may have stood in single quotes or none, where a double quote is allowed;
            // copied unchanged, it would end the new value early.
            if (c == u'"') {
                m_out += u"&quot;";
            } else if (c == u'\r') {
                if (k + 1 < value.size() && value[k + 1] == u'\n')
                    ++k;
                m_out += u"\r\n";
            } else if (c == u'\n') {
                m_out += u"\r\n";
            } else {
                m_out += c;
            }
        }
    }

    void startTag()
    {
        m_out += u'<';
        ++m_i;
        m_afterValueless = false;
        const QString name = copyName();
        bool selfClosing = false;
        while (m_i < m_in.size()) {
            skipSpace();
            if (m_i >= m_in.size())
                break;
            const QChar c = m_in[m_i];
            if (c == u'>') {
                m_out += u'>';
                ++m_i;
                break;
            }
            // A slash directly before ">" is written as " />"; elsewhere between attributes it is
            // dropped and reading goes on behind it.
            if (c == u'/') {
                ++m_i;
                if (peek(0) == u'>') {
                    m_out += u" />";
                    ++m_i;
                    selfClosing = true;
                    break;
                }
                continue;
            }
            attribute();
        }
        // Without this, a "<" inside a script would be taken for a tag and its text rewritten.
        // `name` is already upper-cased by copyName.
        if (!selfClosing && (name == u"SCRIPT" || name == u"STYLE"))
            rawText(name);
    }

    void attribute()
    {
        const qsizetype begin = m_i;
        while (m_i < m_in.size()) {
            const QChar c = m_in[m_i];
            // A "/" ends the name, as in a browser: kept in the name, it would make the tag
            // self-closing when the name is followed by ">" in the normal form.
            if (isSpace(c) || c == u'=' || c == u'>' || c == u'/')
                break;
            ++m_i;
        }
        // A stray "=" where a name should start is taken as a one-character name, so the reader
        // always moves on. After an attribute without a value it is dropped instead: written
        // there, it would read as that attribute's value the next time.
        if (m_i == begin) {
            ++m_i;
            if (m_afterValueless)
                return;
        }
        m_out += u' ';
        m_out += m_in.mid(begin, m_i - begin);
        const qsizetype afterName = m_i;
        // Space around the "=" is dropped: width = 5 becomes width="5". When no "=" follows, the
        // position goes back to the end of the name and startTag skips the space.
        skipSpace();
        if (m_i >= m_in.size() || m_in[m_i] != u'=') {
            m_i = afterName;
            m_afterValueless = true;
            return;
        }
        m_afterValueless = false;
        ++m_i;
        skipSpace();
        m_out += u"=\"";
        const QChar quote = peek(0);
        if (quote == u'"' || quote == u'\'') {
            const qsizetype close = m_in.indexOf(quote, m_i + 1);
            // A quote that is never closed makes the rest of the input the value; the closing
            // quote is still written.
            const qsizetype end = close < 0 ? m_in.size() : close;
            copyValue(m_in.mid(m_i + 1, end - m_i - 1));
            m_i = close < 0 ? end : end + 1;
        } else {
            const qsizetype start = m_i;
            // Only space or ">" ends an unquoted value, so the slashes in href=/a/b/ belong to it,
            // even the last one before ">".
            while (m_i < m_in.size() && !isSpace(m_in[m_i]) && m_in[m_i] != u'>')
                ++m_i;
            copyValue(m_in.mid(start, m_i - start));
        }
        m_out += u'"';
    }

    // The contents of a script or style element, up to its end tag, are not markup.
    void rawText(const QString &name)
    {
        const QString endTag = u"</" + name;
        qsizetype k = m_i;
        for (;;) {
            k = m_in.indexOf(u"</", k);
            if (k < 0)
                break;
            if (upperPerCharacter(m_in.mid(k, endTag.size())) == endTag)
                break;
            k += 2;
        }
        // Stops in front of the end tag, which run() then handles like any other. With no end tag
        // `k` is -1 and everything left is copied.
        copyUntil(k);
    }

    QStringView m_in;
    QString m_out;
    qsizetype m_i = 0;
    bool m_afterValueless = false; // the last attribute written has no value
};

} // namespace

QString DecodePage(const QByteArray &body, const QByteArray &contentType)
{
    // A byte order mark outranks the header and the meta tag. It is sliced off, three bytes for
    // UTF-8 and two for UTF-16, so that it does not reach the decoder.
    if (body.startsWith("\xEF\xBB\xBF"))
        return decodeAs("utf-8", QByteArrayView(body).sliced(3));
    if (body.startsWith("\xFF\xFE"))
        return decodeAs("utf-16le", QByteArrayView(body).sliced(2));
    if (body.startsWith("\xFE\xFF"))
        return decodeAs("utf-16be", QByteArrayView(body).sliced(2));
    QByteArray charset = charsetFromHeader(contentType);
    if (charset.isEmpty())
        charset = charsetFromMeta(body);
    return decodeAs(charset, body);
}

QString NormalizeMarkup(QStringView markup)
{
    return Normalizer(markup).run();
}

QString RemoveCrLfPairs(QString text)
{
    // Nothing is put in place of a pair: "Night", CR LF, "Train" becomes "NightTrain". A lone CR
    // or LF stays, so the text should be in normal form first.
    text.replace(QStringLiteral("\r\n"), QString());
    return text;
}

QString DecodeSavedPage(const QByteArray &bytes)
{
    const bool declared = bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE")
        || bytes.startsWith("\xFE\xFF") || !charsetFromMeta(bytes).isEmpty();
    // Valid UTF-8 is accepted only when the file declares nothing; a declared charset goes through
    // DecodePage, even if the bytes would also pass as UTF-8.
    if (!declared && bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    return DecodePage(bytes);
}

QString PageTextFromFile(const QByteArray &bytes)
{
    return NormalizeMarkup(DecodeSavedPage(bytes));
}
