// The result list of a search page and the answer to a query.
#include "FuzzInput.h"

#include "web/PageNormalForm.h"
#include "web/QueryAnswer.h"

// Reads the same page text with ReadResultList for each link marker and with ReadQueryAnswer for
// each kind, and requires as many links as rows every time.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = RemoveCrLfPairs(PageTextFromFile(Fuzz::bytes(data, size)));
    for (QStringView marker : { u"/Title?", u"/Name?" }) {
        const QueryResults results = ReadResultList(page, marker);
        Fuzz::check(results.rows.size() == results.links.size(), "rows without links");
    }
    for (QStringView kind : { u"T", u"N" }) {
        // The query text is fixed, so only the page varies between runs.
        const QueryResults answer = ReadQueryAnswer(page, kind, QStringLiteral("Night Train"));
        Fuzz::check(answer.rows.size() == answer.links.size(), "answer rows without links");
    }
    return 0;
}
