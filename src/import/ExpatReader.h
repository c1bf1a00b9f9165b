#pragma once

#include "engine/Result.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

struct XML_ParserStruct;

// Reads an XML document with expat, handing each element's start and end to the subclass with
// names and attribute values in UTF-8, whatever the document's encoding: those expat knows
// itself (UTF-8, UTF-16, ISO-8859-1, US-ASCII) are read as they are, any other the program
// knows (windows-1252, Shift_JIS, …) is converted to UTF-8 on the way in. A document that
// declares entities or notations, refers to an entity it does not define, or depends on an
// external DTD is refused, so no entity is ever expanded or fetched, nor one silently left out.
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
    // only during the call.
    virtual void startElement(const char *name, const char **attributes) = 0;
    virtual void endElement(const char *name);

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
    QString m_refusal;
    // The encoding a document declared that expat does not read itself.
    QByteArray m_otherEncoding;
};
