// The page normal form: decoding by character set and normalising the markup.
#include "FuzzInput.h"

#include "web/PageNormalForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    // The first part, when the input has two, is the Content-Type header.
    const QByteArray contentType = parts[1].isEmpty() ? QByteArray() : parts[0].left(200);
    const QByteArray body = parts[1].isEmpty() ? parts[0] : parts[1];

    const QString page = DecodePage(body, contentType);
    const QString normal = NormalizeMarkup(page);
    // Markup already in the normal form is left as it is.
    Fuzz::check(
        NormalizeMarkup(normal) == normal, "the normal form is not stable", page.left(2000));
    const QString joined = RemoveCrLfPairs(normal);
    Fuzz::check(
        !joined.contains(QStringLiteral("\r\n")), "a CR LF pair was left", joined.left(2000));
    (void)PageTextFromFile(body);
    return 0;
}
