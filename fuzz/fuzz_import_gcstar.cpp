// The GCstar reader on any document.
#include "ImportChecks.h"

#include "import/XmlImport.h"

#include <QBuffer>

// Wraps the input in a read-only in-memory device for ReadGcstar and passes what it returns to
// checkImported.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = Fuzz::bytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    checkImported(ReadGcstar(buffer, QStringLiteral("fuzz.gcs")));
    return 0;
}
