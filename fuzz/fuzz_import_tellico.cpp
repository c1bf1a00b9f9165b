// The Tellico reader on any zip, and on any XML document.
#include "ImportChecks.h"

#include "import/XmlImport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = Fuzz::bytes(data, size);
    if (bytes.startsWith("PK")) {
        checkImported(ReadTellicoZipBytes(bytes, QStringLiteral("fuzz.tc")));
        return 0;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    checkImported(ReadTellicoXml(buffer, QStringLiteral("tellico.xml")));
    return 0;
}
