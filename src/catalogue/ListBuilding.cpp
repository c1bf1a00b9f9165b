/*
 * Turns the filters kept in AppState into ListSpecs, with which Class_myDB::Refresh reads a
 * catalogue. For lent movies the catalogue is read a second time under the same filter, and the
 * loan texts are lined up with the entries already listed. The splitting functions go the other
 * way, from an entry's text back to support and title.
 */
#include "catalogue/ListBuilding.h"

#include "catalogue/MovieRecord.h"
#include "engine/RecordRules.h"
#include "shell/AppState.h"

#include <QHash>

ListSpec movieTreeSpec(const AppState &state)
{
    ListSpec spec;
    spec.fields = QStringLiteral("0,1");
    spec.separator = QStringLiteral("  ");
    spec.imageKeyPos = 0;
    spec.filter = state.MovieFilterText;
    spec.filterField = state.MovieFilterField;
    spec.supportImageKeys = state.SupportImageKeys;
    return spec;
}

ListSpec nameListSpec(const AppState &state)
{
    ListSpec spec;
    spec.fields = QStringLiteral("0");
    spec.imageKeyPos = -1;
    spec.filter = state.NameFilterText;
    bool ok = false;
    spec.filterField = state.NameFilterField.toInt(&ok);
    // A filter field that is not a number falls back to field 0.
    if (!ok)
        spec.filterField = 0;
    return spec;
}

Result<ListEntries> RefreshMovieTree(Class_myDB &db, const AppState &state)
{
    return db.Refresh(state.MovieCataloguePath, movieTreeSpec(state));
}

QStringList lentMovieDetails(Class_myDB &db, const AppState &state, const ListEntries &entries)
{
    if (state.MovieFilterText != u"*" || state.MovieFilterField != MovieField::LendTo)
        return {};
    // The same records again, with their loan: "|" cannot occur inside a field, so each
    // entry splits into exactly its four fields.
    ListSpec spec = movieTreeSpec(state);
    spec.fields = QStringLiteral("0,1,24,25");
    spec.separator = QStringLiteral("|");
    spec.imageKeyPos = -1;
    const auto loans = db.Refresh(state.MovieCataloguePath, spec);
    if (!loans.ok())
        return {};
    QHash<QString, QString> byEntry;
    QStringList keys;
    QStringList details;
    for (qsizetype i = 0; i < loans->size(); ++i) {
        const QStringList f = loans->text(i).split(u'|');
        // Skipping an entry can leave keys shorter than entries, which turns off the match by
        // position below and leaves the lookup by text.
        if (f.size() != 4)
            continue;
        QString detail = QStringLiteral("lent to ") + f[2];
        if (!f[3].isEmpty())
            detail += QStringLiteral(" since ") + f[3];
        // This must be joined with the separator of movieTreeSpec, or no key would equal an
        // entry's text.
        keys.append(f[0] + QStringLiteral("  ") + f[1]);
        details.append(detail);
        if (!byEntry.contains(keys.last())) // the first record with a key is the one loaded
            byEntry.insert(keys.last(), detail);
    }
    // The lists match entry for entry unless the file changed between the two readings.
    QStringList result;
    result.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString text = entries.text(i);
        // Two copies of "DVD  Alien" lent to different people have the same text, so position
        // tells them apart. A text that is not found gets an empty detail, which keeps one result
        // per entry.
        if (keys.size() == entries.size() && keys[i] == text)
            result.append(details[i]);
        else
            result.append(byEntry.value(text));
    }
    return result;
}

Result<ListEntries> RefreshNameList(Class_myDB &db, const AppState &state)
{
    return db.Refresh(state.CastCataloguePath, nameListSpec(state));
}

TreeEntryKey splitTreeEntry(const QString &text)
{
    const qsizetype space = text.indexOf(u' ');
    if (space < 0)
        return { text, QString() };
    return { text.left(space), trimSpaces(text.mid(space + 1)) };
}

QList<TreeEntryKey> treeEntryKeys(const QString &text)
{
    QList<TreeEntryKey> keys { splitTreeEntry(text) };
    const QString separator = QStringLiteral("  ");
    // "Blu ray  Title" is first read as "Blu" and "ray  Title"; the double space at 7 then adds
    // "Blu ray" and "Title".
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1))
        keys.append({ text.left(at), text.mid(at + separator.size()) });
    return keys;
}
