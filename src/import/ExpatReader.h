#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

struct XML_ParserStruct;

// Reads an XML document with expat, handing each element's start and end (and, when asked,
// its text) to the subclass in UTF-8, whatever the document's encoding: those expat knows itself
// (UTF-8, ISO-8859-1, US-ASCII) are read as they are; UTF-16 and any other the program knows
// (windows-1252, Shift_JIS, …) are converted to UTF-8 on the way in. A document that declares
// entities or notations, refers to an entity it does not define, or depends on an external DTD
// (unless allowed) is refused, so no entity is ever expanded or fetched, nor one silently left
// out. Elements nested deeper than XmlImport::MaxDepth are refused as well.
class ExpatReader
{
public:
    ExpatReader() = default;
    ExpatReader(const ExpatReader &) = delete;
    ExpatReader &operator=(const ExpatReader &) = delete;
    virtual ~ExpatReader();

    // Reads the document from the device's current place to its end. `name` is the file name
    // failures give: "FILE: line L, column C: reason".
    Status read(QIODevice &device, const QString &name);

protected:
    // `attributes` holds name, value, name, value, … and ends with nullptr; both stay valid
    // only during the call. During both calls depth() is the element's own (1 for the root).
    virtual void startElement(const char *name, const char **attributes) = 0;
    virtual void endElement(const char *name);
    // A piece of the text of the document in UTF-8 (one run of text may come in several
    // pieces); called only after readText().
    virtual void characters(const char *text, int length);

    // Hands the document's text to characters() (before read()).
    void readText() { m_readText = true; }
    // Reads a document that names an external DTD, which it does not read (Tellico files name
    // theirs); a reference to an entity the document does not declare is still refused, in
    // the text and in attribute values alike.
    void allowExternalDtd() { m_allowExternalDtd = true; }
    int depth() const { return m_depth; }

    // Stops reading: read() fails with `reason` at the current place.
    void refuse(const QString &reason);
    // The line (from 1) where the element being handed over starts.
    qsizetype line() const;

private:
    class Parser;
    enum class Outcome { Read, OtherEncoding };
    // Reads the document once; `convert` reads it converted from m_otherEncoding.
    Outcome parse(QIODevice &device, const QString &name, bool convert, Status &status);

    XML_ParserStruct *m_parser = nullptr;
    int m_depth = 0; // the elements open around the parser's place
    bool m_readText = false;
    bool m_allowExternalDtd = false;
    qint64 m_events = 0; // the elements begun and pieces of text handed over so far
    QString m_refusal;
    // The encoding a document declared that expat does not read itself.
    QByteArray m_otherEncoding;
};
