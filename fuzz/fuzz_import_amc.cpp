// The Ant Movie Catalog reader on any document.
#include "ImportChecks.h"

#include "import/XmlImport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = Fuzz::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    checkImported(ReadAntMovieCatalog(buffer, QStringLiteral("fuzz.xml")));
    return 0;
}
