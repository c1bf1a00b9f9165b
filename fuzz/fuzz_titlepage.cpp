// Title page extraction on any page.
#include "FuzzInput.h"

#include "web/PageNormalForm.h"
#include "web/TitlePage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::parts(data, size, 2);
    const QString row = CodePage::toUnicode(parts[1].left(300));
    const QString page = RemoveCrLfPairs(PageTextFromFile(parts[0]));
    const TitlePageValues values
        = ExtractTitlePage(page, row.isEmpty() ? QStringLiteral("X (2000)") : row);
    // Cast items are cleaned: none can split the cast list or the record.
    for (const QString &item : values.cast) {
        for (QChar c : { u'|', u'\\', u'^', u'\r', u'\n' })
            Fuzz::check(!item.contains(c), "a cast item keeps a separator", item);
    }
    (void)OriginalTitleFromRow(row);
    return 0;
}
