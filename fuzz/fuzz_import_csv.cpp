// The CSV reader on any file, with each separator; the first row it reads names as many
// columns as each row has, and every row read is a movie.
#include "ImportChecks.h"

#include "import/CsvReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    for (const QChar separator : { QChar(), QChar(u','), QChar(u';'), QChar(u'\t') }) {
        CsvOptions options;
        options.separator = separator;
        CsvLayout layout;
        const auto read = ReadCsvBytes(bytes, QStringLiteral("fuzz.csv"), options, &layout);
        checkImported(read);
        if (read.ok())
            Fuzz::check(layout.fields.size() == layout.header.size(), "a column without its field",
                layout.header.join(u','));
    }
    return 0;
}
