// CleanField and RecordMatches on any text.
#include "FuzzInput.h"

#include "engine/RecordRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::parts(data, size, 3);
    const QString line = CodePage::toUnicode(parts[0]);
    const QString search = CodePage::toUnicode(parts[1]);
    const QString key = CodePage::toUnicode(parts[2]);

    // A cleaned value fits in one field of one record and has no spaces at its ends.
    const QString clean = CleanField(line);
    for (QChar c : { u'|', u'\\', u'^', u'[', u']', u'\r', u'\n' })
        Fuzz::check(!clean.contains(c), "a cleaned value keeps a separator", clean);
    Fuzz::check(
        !clean.startsWith(u' ') && !clean.endsWith(u' '), "a cleaned value keeps spaces", clean);

    const bool matches = RecordMatches(line, search, key);
    Fuzz::check(!(matches && search.isEmpty()), "an empty search text matched");

    // A line matches the search text made of its own fields under a key of plain indexes.
    const QStringList fields = line.split(u'|');
    QStringList own;
    for (const QString &entry : key.split(u',')) {
        bool ok = entry.size() <= 3 && !entry.isEmpty();
        for (QChar c : entry)
            ok = ok && c >= u'0' && c <= u'9';
        const int index = ok ? entry.toInt() : -1;
        if (index < 0 || index >= fields.size())
            return 0;
        own.append(fields[index]);
    }
    const QString ownSearch = own.join(u'|');
    if (!ownSearch.isEmpty())
        Fuzz::check(RecordMatches(line, ownSearch, key), "a line does not match its own fields",
            line.left(200) + u'\n' + ownSearch + u'\n' + key);
    return 0;
}
