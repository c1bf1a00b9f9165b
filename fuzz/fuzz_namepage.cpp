// Name page extraction on any page.
#include "FuzzInput.h"

#include "people/PersonRecord.h"
#include "web/NamePage.h"
#include "web/PageNormalForm.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = RemoveCrLfPairs(PageTextFromFile(Fuzz::bytes(data, size)));
    const NamePageValues values = ExtractNamePage(page);
    // Film entries are listed once each, and each can be stored in a film list.
    Fuzz::check(
        QSet<QString>(values.films.cbegin(), values.films.cend()).size() == values.films.size(),
        "a film is listed twice");
    for (const QString &film : values.films) {
        Fuzz::check(film.startsWith(u'%'), "a film entry without its title part", film);
        for (QChar c : { u'|', u'^', u'\r', u'\n' })
            Fuzz::check(!film.contains(c), "a film entry keeps a separator", film);
    }
    (void)FilmEntryFromLinkText(page.left(500));
    return 0;
}
